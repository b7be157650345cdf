#pragma once
#include <QDate>
#include <QList>
#include <QString>

// The export half of the on-line sales summary: the fifteen measures that
// sum one store's and terminal's takings of the day on the POS database.
namespace vantreo {

// The measures in sending order, source table "|" amount column, joined by ",".
inline constexpr const char* SummaryMeasureList =
    "POS_SALES|O_GROSS,POS_SALES|O_NET,POS_PAYMENT|O_CS,POS_PAYMENT|O_CC,POS_PAYMENT|O_CA,POS_PAYMENT|O_CQ,"
    "POS_PAYMENT|O_PP,POS_PAYMENT|O_GV,POS_PAYMENT|O_HB,POS_PAYMENT|O_EW,POS_PAYMENT|O_OT,"
    "POS_SALESDTL|O_DISCOUNT,POS_SALESDTL|O_REFUND,POS_TRANSVOID|O_TRANSVOID,POS_PAYSUMM|O_ALLVOID";

struct SummaryMeasure {
    QString table;  // source table on the POS database
    QString amount; // OL_SALES column the sum fills
};

// The measures of a list text, up to the first entry that names no measure.
QList<SummaryMeasure> SummaryMeasures(const QString& list = SummaryMeasureList);

// Letter of the measure's section: "T," + amount column.
inline QString SummaryLetter(const SummaryMeasure& measure) { return "T," + measure.amount; }

// The measure's statement for the store, terminal and day: one row at most,
// the sum grouped by store, terminal and close date. Store and terminal enter
// as quoted strings. Empty for a pair that is not a measure.
QString SummaryMeasureStatement(const SummaryMeasure& measure, const QString& store, const QString& terminal,
                                const QDate& day);

} // namespace vantreo
