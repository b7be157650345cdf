/*
 * Turns a measure, which is a pair of source table and amount column, into one grouped Select.
 * ShapeOf is the gate for both public functions: it matches the pair against fixed shapes, so an
 * unknown pair ends a parsed list and gives an empty statement. A shape joins the table's own
 * column names with the measure's sum and condition, and SummaryMeasureStatement puts the store,
 * terminal and day between them.
 */
#include "exchange/SalesSummary.h"
#include "engine/SqlText.h"
#include "exchange/ExportFrame.h"

#include <QStringList>
#include <optional>

namespace vantreo {

namespace {

// The pieces of one source table's statements.
struct SourceShape {
    const char* table;
    const char* columns; // store, terminal and close date columns, as selected and tested
    const char* prefix;  // column name prefix of the three tests
    const char* groupBy;
};

// The five sources name their columns differently but share the aliases O_STORE, O_TERMINAL and
// O_CLOSEDATE, so the results of all measures have the same leading columns.
constexpr SourceShape kSales{"POS_SALES", "Sales_Store O_STORE, Sales_CtrNo O_TERMINAL, Sales_CloseDate O_CLOSEDATE",
                             "Sales_", "Sales_Store, Sales_CtrNo, Sales_CloseDate"};
constexpr SourceShape kPayment{"POS_PAYMENT", "Pymt_Store O_STORE, Pymt_CtrNo O_TERMINAL, Pymt_CloseDate O_CLOSEDATE",
                               "Pymt_", "Pymt_Store, Pymt_CtrNo, Pymt_CloseDate"};
constexpr SourceShape kDetail{"POS_SALESDTL", "Sdtl_Store O_STORE, Sdtl_CtrNo O_TERMINAL, Sdtl_CloseDate O_CLOSEDATE",
                              "Sdtl_", "Sdtl_Store, Sdtl_CtrNo, Sdtl_CloseDate"};
constexpr SourceShape kVoid{"POS_TRANSVOID", "Tv_Store O_STORE, Tv_CtrNo O_TERMINAL, Tv_CloseDate O_CLOSEDATE", "Tv_",
                            "Tv_Store, TV_CtrNo, Tv_CloseDate"};
constexpr SourceShape kPaySummary{"POS_PAYSUMM",
                                  "PySumm_Store O_STORE, PySumm_CtrNo O_TERMINAL, PySumm_CloseDate O_CLOSEDATE",
                                  "PySumm_", "PySumm_Store, PySumm_CtrNo, PySumm_CloseDate"};

// Sum expression (with its trailing blank) and condition (ending in a blank) of a measure.
struct MeasureShape {
    // Points at one of the constants above, which live as long as the program, so a returned shape
    // can be copied freely.
    const SourceShape* source;
    QString sum;
    QString condition;
};

std::optional<MeasureShape> ShapeOf(const SummaryMeasure& measure)
{
    const QString& a = measure.amount;
    const QString& t = measure.table;
    if (t == kSales.table && a == "O_GROSS")
        return MeasureShape{&kSales, "Sum(Sales_Gross + Sales_SumDiscByMny) ", "Sales_Status = 'NS' "};
    if (t == kSales.table && a == "O_NET")
        return MeasureShape{&kSales, "Sum(Sales_NetSales) ", "Sales_Status = 'NS' "};
    // The tender code is cut from the amount name and set into the condition without escaping, so
    // only codes from this list may get there. "O_CS" gives "CS" and the test Pymt_PayByCode =
    // 'CS'.
    static const QStringList tenders{"CS", "CC", "CA", "CQ", "PP", "GV", "HB", "EW", "OT"};
    if (t == kPayment.table && a.startsWith("O_") && tenders.contains(a.mid(2)))
        return MeasureShape{&kPayment, "Sum(Pymt_ActPaid) ",
                            "Pymt_PayByCode = '" + a.mid(2) + "' And " + "Pymt_Status Not In ('SI', 'TV') "};
    if (t == kDetail.table && a == "O_DISCOUNT")
        return MeasureShape{&kDetail, "Sum(Sdtl_DiscByMny + Sdtl_DiscSubTotal) ", "Sdtl_Status = 'NS' "};
    // The sum is multiplied by -1 to turn its sign. In the Like pattern each underscore stands for
    // exactly one character, so the second character must be "1" and the length is fixed too.
    if (t == kDetail.table && a == "O_REFUND")
        return MeasureShape{&kDetail, "Sum(Sdtl_NetPrice) * -1 ",
                            QString("Sdtl_Status = 'NS' And ") +
                                "Sdtl_FuncStatus Like '_1______________________________________' "};
    if (t == kVoid.table && a == "O_TRANSVOID")
        return MeasureShape{&kVoid, "Sum(Tv_Voidamt) ", "Tv_SeqNo = 0 "};
    if (t == kPaySummary.table && a == "O_ALLVOID")
        return MeasureShape{&kPaySummary, "Sum(PySumm_Total) ", "PySumm_Code = 'AV' "};
    return std::nullopt;
}

} // namespace

QList<SummaryMeasure> SummaryMeasures(const QString& list)
{
    QList<SummaryMeasure> measures;
    for (const QString& entry : list.split(',')) {
        // The table is the text before the first bar and the amount all that follows it. An entry
        // without a bar gets an empty amount, which matches no shape.
        const SummaryMeasure measure{entry.section('|', 0, 0), entry.section('|', 1)};
        // Stops instead of skipping: valid entries after an unknown one are dropped as well. An
        // empty list splits into one empty entry and so gives no measures.
        if (!ShapeOf(measure))
            break;
        measures << measure;
    }
    return measures;
}

QString SummaryMeasureStatement(const SummaryMeasure& measure, const QString& store, const QString& terminal,
                                const QDate& day)
{
    const std::optional<MeasureShape> shape = ShapeOf(measure);
    if (!shape)
        return {};
    const SourceShape& source = *shape->source;
    const QString p = source.prefix;
    // The sum and the condition bring their own trailing blanks, so none is added after them here.
    // The amount enters unquoted as the alias of the sum, which is possible because ShapeOf has
    // already matched it.
    return "Select " + QString(source.columns) + ", " + shape->sum + measure.amount + " From " + source.table +
           " Where " + p + "Store = " + SqlText::Quote(store) + " And " + p + "CtrNo = " + SqlText::Quote(terminal) +
           " And " + p + "CloseDate = " + SqlDateLiteral(day) + " And " + shape->condition + "Group By " +
           source.groupBy;
}

} // namespace vantreo
