/*
 * Holds the export facts of the categories: their order, their tables, and the date column and
 * fixed conditions of each rule. The functions keep no state and answer from the category table or
 * from the POS table list below. Most answers follow from the export rule alone, but the date
 * column of a POS server table is looked up by table name.
 */
#include "exchange/ExportCatalogue.h"

#include <algorithm>

namespace vantreo {

namespace {

// Each row gives the table, its date column, its store column and its sort order. The size must be
// changed along with the rows: with fewer rows than 12, the rest would be entries with a null
// name.
constexpr std::array<PosTransactionTable, 12> kPosTables{{
    {"POS_ACTIVITIES", "OR_DATE", "OR_STORE",
     "OR_DATE, OR_STORE, OR_CTRNO, OR_CODE, OR_STATUS, OR_OPERID, OR_SHIFT, OR_TRANSNO, OR_RCPTNO, OR_SEQNO, "
     "OR_DATETIME"},
    {"POS_AUDIT", "AUD_CLOSEDATE", "AUD_STORE", "AUD_CLOSEDATE, AUD_STORE, AUD_CODE"},
    {"POS_CLOSEINFO", "CI_CLOSEDATE", "CI_STORE", "CI_STORE, CI_CTRNO, CI_CLOSEDATE"},
    {"POS_COUNTER", nullptr, "CTR_STORE", "CTR_STORE, CTR_CODE"},
    {"POS_EWALLET", "EW_CLOSEDATE", "EW_STORE", "EW_STORE, EW_CTRNO, EW_TRANSNO, EW_SEQNO"},
    {"POS_PAYMENT", "PYMT_CLOSEDATE", "PYMT_STORE", "PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO"},
    {"POS_PAYSUMM", "PYSUMM_CLOSEDATE", "PYSUMM_STORE",
     "PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_CODE, PYSUMM_CLOSEDATE, PYSUMM_SHIFT, PYSUMM_OPERID, PYSUMM_SEQ"},
    {"POS_SALES", "SALES_CLOSEDATE", "SALES_STORE", "SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID"},
    {"POS_SALESDTL", "SDTL_CLOSEDATE", "SDTL_STORE", "SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO"},
    {"POS_SUBDTL", "SD_CLOSEDATE", "SD_STORE", "SD_DTLLINK, SD_DTLSEQNO, SD_HMSEQNO, SD_SNSEQNO"},
    {"POS_TRANSVOID", "TV_CLOSEDATE", "TV_STORE",
     "TV_STORE, TV_CTRNO, TV_TRANSNO, TV_VBSHIFT, TV_VOIDBY, TV_SEQNO"},
    {"FNB_EOS", "F_CLOSEDATE", "F_STORE", "F_STORE, F_CTRNO, F_CLOSEDATE, F_SHIFT"},
}};

// Written as a comma-separated list like category.tables, because CategoryTables splits either one
// in the same way.
constexpr const char* kSvrKirrelSummaryTables = "POS_CLOSEINFO";

} // namespace

std::array<const CategoryInfo*, kCategoryCount> CategoriesInExportOrder()
{
    std::array<const CategoryInfo*, kCategoryCount> ordered{};
    const auto rows = Categories();
    // Relies on Categories() giving at least kCategoryCount rows. The pointers refer to those
    // rows, which are not copied.
    for (size_t i = 0; i < ordered.size(); ++i)
        ordered[i] = &rows[i];
    // std::sort does not keep the order of equal elements, so exportOrder has to be unique for the
    // result to be fixed.
    std::sort(ordered.begin(), ordered.end(),
              [](const CategoryInfo* a, const CategoryInfo* b) { return a->exportOrder < b->exportOrder; });
    return ordered;
}

QStringList CategoryTables(const CategoryInfo& category, bool svrKirrelSummary)
{
    // The flag changes the POS server category alone; for the others it has no effect.
    const bool summaryOnly = svrKirrelSummary && category.rule == ExportRule::PosTransaction;
    const QStringList entries = QString(summaryOnly ? kSvrKirrelSummaryTables : category.tables).split(',');
    QStringList tables;
    for (const QString& entry : entries) {
        // An empty entry ends the list instead of being skipped: "A,B,,C" gives A and B. An empty
        // list splits into one empty entry and so gives no tables. Blanks around a name are kept.
        if (entry.isEmpty())
            break;
        tables << entry;
    }
    return tables;
}

std::span<const PosTransactionTable> PosTransactionTables()
{
    return kPosTables;
}

const PosTransactionTable* FindPosTransactionTable(const QString& table)
{
    for (const PosTransactionTable& entry : kPosTables) {
        // The result points into the constant array, so it stays valid and the caller must not
        // free it.
        if (table.compare(entry.name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString RuleDateColumn(ExportRule rule, const QString& table)
{
    switch (rule) {
    case ExportRule::Setup:
    case ExportRule::PosSetup:
    case ExportRule::Plain: return "T_DATE_UPDATE";
    case ExportRule::Master: return "M_DATE_UPDATE";
    case ExportRule::Document:
    case ExportRule::TransferOut:
    case ExportRule::TransferIn:
    case ExportRule::Consolidated:
    case ExportRule::Movement: return "S_DATE_UPDATE";
    case ExportRule::PosTransaction: {
        const PosTransactionTable* entry = FindPosTransactionTable(table);
        // An unknown table and one without a date column both give an empty text, so a caller
        // cannot tell them apart here.
        return entry && entry->dateColumn ? QString(entry->dateColumn) : QString();
    }
    case ExportRule::Attendance: return "A_DATETIME";
    case ExportRule::OnlineSales:
    case ExportRule::OnlineSummary: return {};
    }
    return {};
}

QString RuleFixedCondition(ExportRule rule)
{
    switch (rule) {
    case ExportRule::Setup:
        // A row is left out as soon as one of its two columns holds a listed value, while PosSetup
        // wants 'POS' in both. A row with 'POS' in just one of them meets neither condition.
        return QString("T_FILE <> 'POS' and T_HEAD <> 'POS' and ") + "T_FILE <> 'DBase' and T_HEAD <> 'Database'";
    case ExportRule::PosSetup: return "T_FILE = 'POS' and T_HEAD = 'POS'";
    case ExportRule::Document:
    case ExportRule::TransferOut:
    case ExportRule::TransferIn: return "S_DOC_STATUS = 'P'";
    // A rule added later lands here without a warning and is exported with no fixed condition.
    default: return {};
    }
}

QString BlacklistType(const CategoryInfo& category, const QString& table)
{
    // Both tests are needed, since a Customer or Membership category may be asked about its other
    // tables, which have no type.
    if (category.rule != ExportRule::Master || table.compare("MAS_BLACKLIST", Qt::CaseInsensitive) != 0)
        return {};
    // Unlike the table name, the suffix is compared with regard to case.
    const QString suffix = category.suffix;
    if (suffix == "Customer")
        return "C";
    if (suffix == "Membership")
        return "M";
    return {};
}

} // namespace vantreo
