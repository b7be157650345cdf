/*
 * Checks that the generated sample databases are fit to test exports and sales summaries with. The
 * rule lists tie groups of tables to the date column, filter and order an export category uses;
 * ExpectRuleStatementsOpen turns them into SQL, and tablesOf flattens them into names for counting
 * and scanning. ScanAwkwardValues reads all rows of the given tables and notes which difficult
 * values turn up. Further tests run the summary queries and look at stored bytes, document states
 * and the key of the on-line sales table. Each test creates its databases in a temporary directory
 * of its own.
 */
#include "EngineTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>

namespace vantreo {
namespace {

// The tables the export categories read, by the category's rule: the date
// column that dates a row, the store column(s), and the order of POS tables.
struct RuleTables {
    // Used for the date range and inside Max(), so every table in the list must have this column.
    const char* dateColumn;
    // Goes into the statement as it stands after And, so a condition with Or needs its own
    // parentheses.
    const char* storeCondition; // empty: no store filter
    // The column list after Order By; opening the statement also proves that these columns exist.
    const char* order;          // empty: none
    QStringList tables;
};

// Kept apart from the plain tables because its rule filters on T_FILE and T_HEAD.
const QStringList kSetupTables = {"TBL_SETUP"};
// Dated by the same column as the setup table, but read without a filter.
const QStringList kPlainTables = {"TBL_BARCODE_LABEL", "TBL_GRID", "TBL_GRID_USER"};
// All dated by M_DATE_UPDATE. MAS_BLACKLIST also appears under a second rule with a condition,
// which is why tablesOf removes duplicates.
const QStringList kMasterTables = {
    "MAS_PRICE_LEVEL", "MAS_COST_LEVEL", "MAS_PRICE_SHIFT", "MAS_VOUCHER", "MAS_STORE_ZON", "MAS_STORE_REGION",
    "MAS_STORE_AREA", "MAS_STORE_GROUP", "MAS_STORE", "MAS_STORE_TERMINAL", "MAS_STORE_FORECAST", "MAS_USER_GROUP",
    "MAS_USER_GROUP_ACCESS", "MAS_USER_GROUP_POS", "MAS_USER_GROUP_REPORT", "MAS_USER", "MAS_USER_LINK", "MAS_USER_PC",
    "MAS_USER_STORE", "MAS_SALESPERSON", "MAS_SALESPERSON_GROUP", "MAS_PROMOTER", "MAS_PROMOTER_GROUP",
    "MAS_EMPLOYEE_GROUP", "MAS_EMPLOYEE_CLASS", "MAS_EMPLOYEE", "MAS_SHELF", "MAS_MEASUREMENT", "MAS_MEASUREMENT_LINK",
    "MAS_ATTRIBUTE_SIZE", "MAS_ATTRIBUTE_SIZE_LINK_A", "MAS_ATTRIBUTE_SIZE_LINK_S", "MAS_GROUP", "MAS_DEPARTMENT",
    "MAS_SUB_DEPARTMENT", "MAS_CATEGORY", "MAS_BRAND", "MAS_STOCK", "MAS_STOCK_ATTRSIZE", "MAS_STOCK_ATTRSIZE_A",
    "MAS_STOCK_ATTRSIZE_S", "MAS_STOCK_BARCODE", "MAS_STOCK_BLACKLIST", "MAS_STOCK_CATEGORY", "MAS_STOCK_CONDIMENT",
    "MAS_STOCK_COST", "MAS_STOCK_CUSTOMER", "MAS_STOCK_PACKAGE", "MAS_STOCK_PRICE", "MAS_STOCK_QUEUE",
    "MAS_STOCK_RELATED", "MAS_STOCK_SCALE", "MAS_STOCK_SETMENU", "MAS_STOCK_SHELF", "MAS_STOCK_SHELF_STORE",
    "MAS_STOCK_STORE", "MAS_STOCK_SUPPLIER", "MAS_STOCK_ORDER", "MAS_STOCK_COST_STORE", "MAS_REASON", "MAS_BUSINESS",
    "MAS_AREA", "MAS_CURRENCY_RATE", "MAS_CURRENCY_RATE_DATE", "MAS_TERMS", "MAS_BANK", "MAS_COST_TYPE",
    "MAS_DISCOUNT_TYPE", "MAS_RELIGION", "MAS_RACE", "MAS_SUPPLIER_GROUP", "MAS_SUPPLIER_CLASS", "MAS_SUPPLIER",
    "MAS_SUPPLIER_BRANCH", "MAS_CUSTOMER_GROUP", "MAS_CUSTOMER_CLASS", "MAS_CUSTOMER", "MAS_CUSTOMER_BRANCH",
    "MAS_BLACKLIST", "MAS_CUSTOMER_CARD", "MAS_CUSTOMER_SUB_GROUP", "MAS_CUSTOMER_SUB_CLASS", "MAS_MEMBERSHIP_COUNTRY",
    "MAS_MEMBERSHIP_STATE", "MAS_MEMBERSHIP_CITY", "MAS_MEMBERSHIP_POINT_TABLE", "MAS_MEMBERSHIP_OCCUPATION",
    "MAS_MEMBERSHIP_GROUP", "MAS_MEMBERSHIP_CLASS", "MAS_MEMBERSHIP", "MAS_MEMBERSHIP_CARD", "MAS_SHIFT",
    "MAS_DISCOUNT", "MAS_PREMIUM", "MAS_PAYMENT", "MAS_MONEY_NOTE", "MAS_TAX", "MAS_QUESTION", "MAS_QUESTION_ANSWER",
    "MAS_PROMOTION", "MAS_PROMOTION_ITEM", "MAS_PROMOTION_QUANTITY", "MAS_PROMOTION_STOCK", "MAS_PROMOTION_STORE",
    "MAS_CONDIMENT_LIST", "MAS_CONDIMENT_LIST_PRICE", "MAS_CONDIMENT_GROUP", "MAS_CONDIMENT_GROUP_STOCK", "MAS_QUEUE",
    "MAS_QUEUE_PRINTER"};

// Expands each document name into its header, detail and package tables, plus the serial number
// table if asked. STK_REQ without serial numbers gives STK_REQ, STK_REQ_DETAIL and
// STK_REQ_DETAIL_PACKAGE; STK_TFO with them gives four names.
QStringList documentTables(const QStringList& bases, bool serialNumbers)
{
    QStringList tables;
    for (const QString& base : bases) {
        // The + binds tighter than <<, so each joined name is added as one entry.
        tables << base << base + "_DETAIL" << base + "_DETAIL_PACKAGE";
        if (serialNumbers)
            tables << base + "_DETAIL_SN";
    }
    return tables;
}

// The conditions are written out for store S001, with S002 as the other store of a transfer. Most
// document rules also ask for S_DOC_STATUS = 'P', and DocumentTablesHoldPostedAndDraftRows picks
// its rules by that column name. The first of them covers five documents without serial numbers
// and nine with them: 15 + 36 = 51 tables.
std::vector<RuleTables> backOfficeRules()
{
    return {
        {"T_DATE_UPDATE", "T_FILE <> 'POS' and T_HEAD <> 'POS'", "", kSetupTables},
        {"T_DATE_UPDATE", "", "", kPlainTables},
        {"M_DATE_UPDATE", "", "", kMasterTables},
        {"M_DATE_UPDATE", "M_Type = 'C'", "", {"MAS_BLACKLIST"}},
        {"S_DATE_UPDATE", "S_DOC_STATUS = 'P' And S_STORE = 'S001'", "",
         documentTables({"AR_CQT", "AR_CSO", "AP_SPQ", "AP_SPO", "STK_AJC"}, false) +
             documentTables({"AR_CDO", "AR_CRF", "AP_SRC", "AP_SRF", "STK_SKI", "STK_SKO", "STK_AJQ", "STK_PRO",
                             "STK_STE"},
                            true)},
        {"S_DATE_UPDATE", "S_DOC_STATUS = 'P' And (S_STORE = 'S001' or S_STORE_TO = 'S002')", "",
         documentTables({"STK_REQ"}, false) + documentTables({"STK_TFO"}, true)},
        {"S_DATE_UPDATE", "S_DOC_STATUS = 'P' And (S_STORE = 'S001' or S_STORE_FROM = 'S002')", "",
         documentTables({"STK_TFI"}, true)},
        {"S_DATE_UPDATE", "S_STORE = 'S001'", "", documentTables({"STK_POS"}, true)},
        {"S_DATE_UPDATE", "S_STORE <> 'S001'", "",
         {"STK_MOVEMENT", "STK_MOVEMENT_SN", "STK_MOVEMENT_MONTH", "STK_MOVEMENT_YEAR"}},
        {"A_DATETIME", "A_STORE = 'S001'", "", {"TA_LOG"}},
    };
}

// Column names carry a prefix that differs from table to table, so each table needs a rule of its
// own. Most are dated by a close date; POS_ACTIVITIES uses OR_DATE and POS_COUNTER uses
// CTR_DATE_UPDATE.
std::vector<RuleTables> posServerRules()
{
    return {
        {"OR_DATE", "OR_STORE = 'S001'", "OR_DATE, OR_STORE, OR_CTRNO, OR_CODE, OR_STATUS, OR_OPERID, OR_SHIFT, OR_TRANSNO, OR_RCPTNO, OR_SEQNO, OR_DATETIME", {"POS_ACTIVITIES"}},
        {"AUD_CLOSEDATE", "AUD_STORE = 'S001'", "AUD_CLOSEDATE, AUD_STORE, AUD_CODE", {"POS_AUDIT"}},
        {"CI_CLOSEDATE", "CI_STORE = 'S001'", "CI_STORE, CI_CTRNO, CI_CLOSEDATE", {"POS_CLOSEINFO"}},
        {"CTR_DATE_UPDATE", "CTR_STORE = 'S001'", "CTR_STORE, CTR_CODE", {"POS_COUNTER"}},
        {"EW_CLOSEDATE", "EW_STORE = 'S001'", "EW_STORE, EW_CTRNO, EW_TRANSNO, EW_SEQNO", {"POS_EWALLET"}},
        {"PYMT_CLOSEDATE", "PYMT_STORE = 'S001'", "PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO", {"POS_PAYMENT"}},
        {"PYSUMM_CLOSEDATE", "PYSUMM_STORE = 'S001'", "PYSUMM_STORE, PYSUMM_CTRNO, PYSUMM_CODE, PYSUMM_CLOSEDATE, PYSUMM_SHIFT, PYSUMM_OPERID, PYSUMM_SEQ", {"POS_PAYSUMM"}},
        {"SALES_CLOSEDATE", "SALES_STORE = 'S001'", "SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_OPERID", {"POS_SALES"}},
        {"SDTL_CLOSEDATE", "SDTL_STORE = 'S001'", "SDTL_STORE, SDTL_CTRNO, SDTL_TRANSNO, SDTL_SEQNO", {"POS_SALESDTL"}},
        {"SD_CLOSEDATE", "SD_STORE = 'S001'", "SD_DTLLINK, SD_DTLSEQNO, SD_HMSEQNO, SD_SNSEQNO", {"POS_SUBDTL"}},
        {"TV_CLOSEDATE", "TV_STORE = 'S001'", "TV_STORE, TV_CTRNO, TV_TRANSNO, TV_VBSHIFT, TV_VOIDBY, TV_SEQNO", {"POS_TRANSVOID"}},
        {"F_CLOSEDATE", "F_STORE = 'S001'", "F_STORE, F_CTRNO, F_CLOSEDATE, F_SHIFT", {"FNB_EOS"}},
    };
}

// Every table exists with its rule's columns: the rule's statement opens, and
// the table has rows (the seed fills some of them) or none.
void ExpectRuleStatementsOpen(Database& database, const std::vector<RuleTables>& rules)
{
    // One Query serves all tables: each setSql replaces the statement before it.
    Query query(database);
    for (const RuleTables& rule : rules) {
        for (const QString& table : rule.tables) {
            // Covers two whole days, both ends included; the second is the day the samples in this
            // file are sized for.
            QString sql = "Select * From " + table + " Where " + rule.dateColumn + " >= '03/14/2024 00:00:00' And " +
                          rule.dateColumn + " <= '03/15/2024 23:59:59'";
            // Looks at the first character, which is the terminator in an empty string. The
            // pointer itself must not be null.
            if (*rule.storeCondition)
                sql += QString(" And ") + rule.storeCondition;
            if (*rule.order)
                sql += QString(" Order By ") + rule.order;
            query.setSql(sql);
            // A failure is reported with its SQL and the loop goes on, so one run names every
            // table that lacks a column.
            EXPECT_NO_THROW(query.open()) << sql.toStdString();
            // Asks for the newest date in the table. Max without Group By returns one row even for
            // an empty table, so this opens with or without rows.
            query.setSql("Select Max(" + QString(rule.dateColumn) + ") From " + table);
            EXPECT_NO_THROW(query.open()) << table.toStdString();
            query.close();
        }
    }
}

// The smallest sample the seed scripts write: no stock rows or transactions asked for.
const test::SampleSize kSmallest{0, 0, {2024, 3, 15}};

QStringList tablesOf(const std::vector<RuleTables>& rules)
{
    QStringList tables;
    for (const RuleTables& rule : rules)
        tables << rule.tables;
    // Keeps the first of equal names, so the list still begins with the first rule's first table,
    // which serves as a label in failure messages.
    tables.removeDuplicates();
    return tables;
}

// What the rows of some tables hold that an exporter or importer can get wrong.
struct AwkwardValues {
    // Gathered while rows are read, so a table without rows adds nothing. The two sets are equal
    // when every kind that may be NULL has a NULL in at least one row.
    std::set<QString> nullableKinds; // column kinds that allow NULL
    std::set<QString> nullKinds;     // column kinds that hold a NULL somewhere
    // These four cover character columns and text blobs. A flag that has become true stays true
    // for the rest of the scan.
    bool bar = false, doubleQuote = false, singleQuote = false, nonAscii = false;
    // The first two look at text blobs only; binary means a blob of another sub type that is not
    // empty.
    bool multiLineText = false, emptyText = false, binary = false;
    // Taken from date and timestamp columns.
    bool monthEnd = false, lastSecondOfYear = false;
};

// Adds the sub type for blobs, so that text and binary blobs count as two kinds and each has to
// show its own NULL.
QString kindName(const Query& query, int k)
{
    const ColumnKind kind = query.columnKind(k);
    return QString::number(static_cast<int>(kind)) +
           (kind == ColumnKind::Blob ? "/" + QString::number(query.columnSubType(k)) : QString());
}

// Makes two passes for each table: the first asks the system tables which columns allow NULL, the
// second reads every row and sorts each value by the kind of its column.
AwkwardValues ScanAwkwardValues(Database& database, const QStringList& tables)
{
    AwkwardValues found;
    Query query(database);
    for (const QString& table : tables) {
        // NOT NULL can be set on the column or on the domain behind it. Coalesce takes the
        // column's flag, then the domain's, then 0, so only columns with neither flag are listed.
        // Trim removes the blanks that pad system names, which would spoil the lookup by name
        // below.
        query.setSql("Select Trim(r.RDB$FIELD_NAME) From RDB$RELATION_FIELDS r "
                     "Join RDB$FIELDS f On f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE Where r.RDB$RELATION_NAME = '" +
                     table + "' And Coalesce(r.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0) = 0");
        // Has to be filled before the query is given its next statement.
        std::set<QString> nullable;
        for (query.open(); !query.eof(); query.next())
            nullable.insert(query.text(0));
        query.setSql("Select * From " + table);
        for (query.open(); !query.eof(); query.next()) {
            for (int k = 0; k < query.columnCount(); ++k) {
                const QString kind = kindName(query, k);
                // Noted before the NULL check, so a nullable column counts whether or not this row
                // has a value.
                if (nullable.count(query.columnName(k)))
                    found.nullableKinds.insert(kind);
                // A NULL is noted and then skipped, so that a NULL blob is not mistaken for an
                // empty text.
                if (query.isNull(k)) {
                    found.nullKinds.insert(kind);
                    continue;
                }
                const ColumnKind columnKind = query.columnKind(k);
                const QByteArray bytes = query.bytes(k);
                // Handled before the text branch, so bytes that happen to lie in a picture cannot
                // set the quote or "|" flags.
                if (columnKind == ColumnKind::Blob && query.columnSubType(k) != 1) {
                    found.binary = found.binary || !bytes.isEmpty();
                } else if (columnKind == ColumnKind::Text || columnKind == ColumnKind::VarText ||
                           columnKind == ColumnKind::Blob) {
                    found.bar = found.bar || bytes.contains('|');
                    found.doubleQuote = found.doubleQuote || bytes.contains('"');
                    found.singleQuote = found.singleQuote || bytes.contains('\'');
                    // char may be signed, in which case byte 0xE9 would be negative and never
                    // reach 0x80 without the cast.
                    found.nonAscii = found.nonAscii || std::any_of(bytes.begin(), bytes.end(),
                                                                   [](char c) { return static_cast<uchar>(c) >= 0x80; });
                    if (columnKind == ColumnKind::Blob) {
                        found.multiLineText = found.multiLineText || bytes.contains('\n');
                        found.emptyText = found.emptyText || bytes.isEmpty();
                    }
                } else if (columnKind == ColumnKind::Timestamp || columnKind == ColumnKind::Date) {
                    const QDateTime moment = query.dateTime(k);
                    // The length of the month depends on the year: 29 February is a month end in
                    // 2024, while 28 February is not.
                    found.monthEnd = found.monthEnd || moment.date().day() == moment.date().daysInMonth();
                    // The time has to match exactly, so 23:59:59 with a fraction of a second does
                    // not count.
                    found.lastSecondOfYear = found.lastSecondOfYear ||
                                             (moment.date().month() == 12 && moment.date().day() == 31 &&
                                              moment.time() == QTime(23, 59, 59));
                }
            }
        }
        query.close();
    }
    return found;
}

class SampleDatabaseTest : public ::testing::Test {
protected:
    // A new fixture is made for each test, so tests can reuse file names such as Back.fdb. The
    // directory and its contents go when the fixture does, after the databases local to the test
    // body are closed.
    QTemporaryDir dir;
};

TEST_F(SampleDatabaseTest, TheBackOfficeHoldsEveryExportedTable)
{
    // Uses the default sample size, which the count of 20 stock items below belongs to.
    auto database = test::CreateSampleDatabase(dir.path() + "/Back.fdb", test::SampleKind::BackOffice, test::SampleSize{});
    ExpectRuleStatementsOpen(*database, backOfficeRules());
    EXPECT_EQ(test::ScalarText(*database, "Select Count(*) From MAS_STOCK"), "20");
    // The store master the sales monitor and the summary import read.
    Query query(*database);
    // Each statement must open and return at least one row; a missing column makes open() throw
    // and ends the test.
    for (const char* sql : {"Select M_CODE, M_DESC, M_STORE_ZON, M_STORE_REGION, M_STORE_AREA, M_STORE_GROUP "
                            "From MAS_STORE Order by M_CODE",
                            "Select * From MAS_STORE_REGION Order By M_ZON, M_CODE",
                            "Select * From MAS_STORE_AREA Order By M_ZON, M_REGION, M_CODE",
                            "Select M_STORE, M_CODE, M_DESC From MAS_STORE_TERMINAL Order By M_STORE, M_CODE"}) {
        query.setSql(sql);
        query.open();
        EXPECT_FALSE(query.eof()) << sql;
    }
}

TEST_F(SampleDatabaseTest, ThePosDatabaseHoldsEveryPosTableAndTheSummarySources)
{
    // Twenty transactions a terminal: every tender, discounts, a refund and voids.
    auto database =
        test::CreateSampleDatabase(dir.path() + "/Pos.fdb", test::SampleKind::Pos, test::SampleSize{20, 20, {2024, 3, 15}});
    ExpectRuleStatementsOpen(*database, posServerRules());
    // Every on-line sales measure finds the day's takings of S001/T01.
    const QString tests = " Where %1_Store = 'S001' And %1_CtrNo = 'T01' And %1_CloseDate = '03/15/2024' And ";
    // Starts without a blank, so each condition has to end with one.
    const QString group = "Group By %1_Store, %1_CtrNo, %1_CloseDate";
    // Selects three key columns, which puts the measure itself at index 3.
    const QString head = "Select %1_Store O_STORE, %1_CtrNo O_TERMINAL, %1_CloseDate O_CLOSEDATE, ";
    // Refunds are the sales lines whose Sdtl_FuncStatus has a 1 in second place; in Like each
    // underscore stands for exactly one character. Their sum is multiplied by -1 because the check
    // below expects takings above 0.
    const struct {
        const char* prefix;
        const char* sum;
        const char* table;
        const char* condition;
    } measures[] = {
        {"Sales", "Sum(Sales_Gross + Sales_SumDiscByMny) O_GROSS", "POS_SALES", "Sales_Status = 'NS' "},
        {"Sales", "Sum(Sales_NetSales) O_NET", "POS_SALES", "Sales_Status = 'NS' "},
        {"Pymt", "Sum(Pymt_ActPaid) O_CS", "POS_PAYMENT", "Pymt_PayByCode = 'CS' And Pymt_Status Not In ('SI', 'TV') "},
        {"Sdtl", "Sum(Sdtl_DiscByMny + Sdtl_DiscSubTotal) O_DISCOUNT", "POS_SALESDTL", "Sdtl_Status = 'NS' "},
        {"Sdtl", "Sum(Sdtl_NetPrice) * -1 O_REFUND", "POS_SALESDTL",
         "Sdtl_Status = 'NS' And Sdtl_FuncStatus Like '_1______________________________________' "},
        {"Tv", "Sum(Tv_Voidamt) O_TRANSVOID", "POS_TRANSVOID", "Tv_SeqNo = 0 "},
        {"PySumm", "Sum(PySumm_Total) O_ALLVOID", "POS_PAYSUMM", "PySumm_Code = 'AV' "},
    };
    Query query(*database);
    for (const auto& m : measures) {
        query.setSql(head.arg(m.prefix) + m.sum + " From " + m.table + tests.arg(m.prefix) + m.condition +
                     group.arg(m.prefix));
        query.open();
        // With Group By, a filter that matches nothing returns no row at all, so there would be no
        // sum to read. ASSERT stops before that.
        ASSERT_FALSE(query.eof()) << m.table;
        EXPECT_GT(query.number(3), 0) << m.sum;
    }
}

// Even the smallest sample gives every export category rows to send, with the
// values that trip up a writer or reader: a NULL in every kind of nullable column,
// "|", both quotes, Windows-1252 bytes, multi-line and empty text blobs, binary
// blobs, month ends and the last second of a year.
TEST_F(SampleDatabaseTest, EveryExportedTableHoldsRowsAndAwkwardValuesAtTheSmallestSize)
{
    // The blobs flag says whether the sample must hold multi-line and empty text blobs; the
    // on-line sales table is not asked for them.
    const struct {
        test::SampleKind kind;
        QStringList tables;
        bool blobs;
    } samples[] = {
        {test::SampleKind::BackOffice, tablesOf(backOfficeRules()), true},
        {test::SampleKind::Pos, tablesOf(posServerRules()), true},
        {test::SampleKind::Online, {"OL_SALES"}, false},
    };
    for (const auto& sample : samples) {
        auto database = test::CreateSampleDatabase(dir.path() + "/Sample.fdb", sample.kind, kSmallest);
        // Counted table by table, because the scan mixes its findings from all tables and would
        // not show that one of them is empty.
        for (const QString& table : sample.tables)
            EXPECT_NE(test::ScalarText(*database, "Select Count(*) From " + table), "0") << table.toStdString();
        const AwkwardValues found = ScanAwkwardValues(*database, sample.tables);
        const QString which = sample.tables.first();
        // Comparing whole sets makes a failure print both, so the kind without a NULL can be read
        // off.
        EXPECT_EQ(found.nullKinds, found.nullableKinds) << which.toStdString();
        EXPECT_TRUE(found.bar && found.doubleQuote && found.singleQuote && found.nonAscii) << which.toStdString();
        EXPECT_TRUE(found.monthEnd && found.lastSecondOfYear) << which.toStdString();
        if (sample.blobs) {
            EXPECT_TRUE(found.multiLineText && found.emptyText) << which.toStdString();
        }
        // Non-empty binary blobs are asked of the back office only.
        if (sample.kind == test::SampleKind::BackOffice) {
            EXPECT_TRUE(found.binary);
        }
        // The next pass uses the same file name, so this database is let go first.
        database.reset();
    }
}

// Windows-1252 letters arrive as their single bytes, not as UTF-8 sequences.
TEST_F(SampleDatabaseTest, NonAsciiLettersAreStoredAsWindows1252Bytes)
{
    auto database = test::CreateSampleDatabase(dir.path() + "/Back.fdb", test::SampleKind::BackOffice, kSmallest);
    Query query(*database);
    query.setSql("Select M_DESC From MAS_CUSTOMER Where M_CODE = 'C0001'");
    query.open();
    // "\xE9" is one byte here; as UTF-8 the same letter would be the two bytes C3 A9.
    EXPECT_EQ(query.bytes(0), QByteArray("Port Alder Caf\xE9 \"The Quay\""));
    query.setSql("Select S_DESC From AR_CQT_DETAIL Where S_DOC_NO = 'CQT-G0002'");
    query.open();
    // Puts the separator, both quotes and three non-ASCII letters in a row. The middle one, 0x80,
    // is the euro sign in Windows-1252.
    EXPECT_TRUE(query.bytes(0).startsWith("|\"'\xE9\x80\xFC Caf\xE9"));
    // The size is in bytes, so letters stored as UTF-8 would count two or three times.
    EXPECT_EQ(query.bytes(0).size(), 60);
}

// Document categories send posted documents only, so the sample holds both kinds.
TEST_F(SampleDatabaseTest, DocumentTablesHoldPostedAndDraftRows)
{
    auto database = test::CreateSampleDatabase(dir.path() + "/Back.fdb", test::SampleKind::BackOffice, kSmallest);
    for (const RuleTables& rule : backOfficeRules()) {
        // Leaves the rules that do not filter on document status: setup, plain and master tables,
        // STK_POS, the movements and the log.
        if (!QString(rule.storeCondition).contains("S_DOC_STATUS"))
            continue;
        // Detail, package and serial number tables are included, so each of them needs its own
        // S_DOC_STATUS column with rows in both states.
        for (const QString& table : rule.tables) {
            for (const char* status : {"P", "D"})
                EXPECT_NE(test::ScalarText(*database, "Select Count(*) From " + table + " Where S_DOC_STATUS = '" +
                                                          status + "'"),
                          "0")
                    << table.toStdString() << " " << status;
        }
    }
}

// The on-line summary of the smallest sample finds takings for every one of the
// fifteen measures on each terminal of two stores, and the terminals differ.
TEST_F(SampleDatabaseTest, EveryOnLineMeasureHasTakingsOnEachTerminalAtTheSmallestSize)
{
    auto database = test::CreateSampleDatabase(dir.path() + "/Kirrel.fdb", test::SampleKind::Pos, kSmallest);
    struct Measure {
        QString prefix, sum, table, condition;
    };
    // Two measures here, nine tenders and the four added after them make the fifteen. The gross
    // sum must stay first, because the loop below picks it out by position.
    std::vector<Measure> measures = {
        {"Sales", "Sum(Sales_Gross + Sales_SumDiscByMny)", "POS_SALES", "Sales_Status = 'NS' "},
        {"Sales", "Sum(Sales_NetSales)", "POS_SALES", "Sales_Status = 'NS' "},
    };
    // The tenders differ only in the payment code, so one text with a placeholder serves all nine.
    for (const char* tender : {"CS", "CC", "CA", "CQ", "PP", "GV", "HB", "EW", "OT"})
        measures.push_back({"Pymt", "Sum(Pymt_ActPaid)", "POS_PAYMENT",
                            QString("Pymt_PayByCode = '%1' And Pymt_Status Not In ('SI', 'TV') ").arg(tender)});
    measures.push_back({"Sdtl", "Sum(Sdtl_DiscByMny + Sdtl_DiscSubTotal)", "POS_SALESDTL", "Sdtl_Status = 'NS' "});
    // The same refund rule as in the test of the larger sample: a 1 in second place of
    // Sdtl_FuncStatus, with the sign turned round.
    measures.push_back({"Sdtl", "Sum(Sdtl_NetPrice) * -1", "POS_SALESDTL",
                        "Sdtl_Status = 'NS' And Sdtl_FuncStatus Like '_1______________________________________' "});
    measures.push_back({"Tv", "Sum(Tv_Voidamt)", "POS_TRANSVOID", "Tv_SeqNo = 0 "});
    measures.push_back({"PySumm", "Sum(PySumm_Total)", "POS_PAYSUMM", "PySumm_Code = 'AV' "});
    for (const char* store : {"S001", "S002"}) {
        // Starts empty for each store and ends with two entries, T01 first and T02 second.
        QStringList grossPerTerminal;
        for (const char* terminal : {"T01", "T02"}) {
            for (const Measure& m : measures) {
                // All six values go in with a single arg() call, and %3 is filled in everywhere it
                // occurs. Group By follows %6 directly, so each condition brings the blank between
                // them.
                const QString sql = QString("Select %1 From %2 Where %3_Store = '%4' And %3_CtrNo = '%5' And "
                                            "%3_CloseDate = '03/15/2024' And %6Group By %3_Store, %3_CtrNo, %3_CloseDate")
                                        .arg(m.sum, m.table, m.prefix, store, terminal, m.condition);
                const QString sum = test::ScalarText(*database, sql);
                // Text that is not a number converts to 0, so a sum that comes back empty fails
                // here too.
                EXPECT_GT(sum.toDouble(), 0) << sql.toStdString();
                // Compares addresses to find the first measure, which works because m is a
                // reference into the vector and not a copy.
                if (&m == &measures.front())
                    grossPerTerminal << sum;
            }
        }
        // Equal gross sums would hide a summary that mixed up the two terminals.
        EXPECT_NE(grossPerTerminal[0], grossPerTerminal[1]) << store;
    }
}

TEST_F(SampleDatabaseTest, TheOnLineSalesTableIsKeyedByStoreTerminalAndDate)
{
    auto database = test::CreateSampleDatabase(dir.path() + "/Online.fdb", test::SampleKind::Online, test::SampleSize{});
    // The on-line table is in neither rule list, so its rule is written here, with O_CLOSEDATE as
    // the date column.
    ExpectRuleStatementsOpen(*database, {{"O_CLOSEDATE", "O_STORE = 'S001'", "", {"OL_SALES"}}});
    // Follows the primary key constraint to its index and joins the names of the index columns
    // into one text.
    EXPECT_EQ(test::ScalarText(*database,
                               "Select List(Trim(s.RDB$FIELD_NAME), ',') From RDB$RELATION_CONSTRAINTS c "
                               "Join RDB$INDEX_SEGMENTS s On s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                               "Where c.RDB$RELATION_NAME = 'OL_SALES' And c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"),
              "O_STORE,O_TERMINAL,O_CLOSEDATE");
    // Counted before the write, so that the check does not depend on how many rows the sample has.
    const QString rows = test::ScalarText(*database, "Select Count(*) From OL_SALES");
    // Without a Matching clause the row is found by primary key. The count stays the same only if
    // S001, T01 and 14 March already have a row and this statement updates it instead of adding
    // another.
    test::Execute(*database, "Update or Insert Into OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS) "
                             "Values ('S001', 'T01', '03/14/2024 00:00:00', 99.5)");
    EXPECT_EQ(test::ScalarText(*database, "Select Count(*) From OL_SALES"), rows);
}

} // namespace
} // namespace vantreo
