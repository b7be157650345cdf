/*
 * Produces SQL statements that fill the OL_SALES table with a fixed set of sample sales, one
 * statement per row of `kRows`. Numbers and texts are formatted by `Amount` and `Quoted` before
 * they are joined into the value list.
 */
#include "ui/SampleSalesData.h"

namespace vantreo {

namespace {
struct SampleRow {
    const char* store;
    const char* terminal;
    double gross, net, cs, cc, cq, discount, refund, transVoid, allVoid;
    const char* description;
    const char* zone;
    const char* region;
    const char* area;
    const char* group;
};

// The figures of each row agree: `net` is `cs` + `cc` + `cq`, and `gross` is `net` + `discount`.
// In the first row 500 + 430 + 200 = 1130, and 1130 + 150 = 1280.
constexpr SampleRow kRows[] = {
    {"0001", "0001A", 1280, 1130, 500, 430, 200, 150, 10, 65, 38, "ABC (M) SDN BHD", "MALAYSIA", "SELANGOR", "SGBULUH", "SHOWROOM"},
    {"0001", "0001B", 1080, 930, 300, 330, 300, 150, 30, 25, 48, "ABC (M) SDN BHD", "MALAYSIA", "SELANGOR", "SGBULUH", "SHOWROOM"},
    {"0001", "0001C", 1580, 1230, 400, 430, 400, 350, 30, 25, 48, "ABC (M) SDN BHD", "MALAYSIA", "SELANGOR", "SGBULUH", "SHOWROOM"},
    {"0002", "0002A", 2080, 1930, 1300, 530, 100, 150, 40, 215, 148, "ABC (TM) SDN BHD", "MALAYSIA", "PERAK", "TMALIM", "SHOWROOM"},
    {"0002", "0002B", 2580, 2330, 1400, 630, 300, 250, 50, 265, 248, "ABC (TM) SDN BHD", "MALAYSIA", "PERAK", "TMALIM", "SHOWROOM"},
    {"0003", "0003A", 3280, 2930, 1300, 1530, 100, 350, 640, 115, 158, "ABC (JB) SDN BHD", "MALAYSIA", "JOHOR", "JOHORBARU", "WAREHOUSE"},
};

QString Amount(double value)
{
    // `QString::number` ignores the system locale, so the decimal sign is always a point, as SQL
    // needs: 1280 becomes 1280.00.
    return QString::number(value, 'f', 2);
}

QString Quoted(const char* text)
{
    // Doubling single quotes keeps the SQL literal whole: Men's becomes 'Men''s'.
    return "'" + QString(text).replace("'", "''") + "'";
}
} // namespace

QStringList SampleSalesStatements()
{
    QStringList statements;
    for (const SampleRow& r : kRows) {
        // Column order: store, terminal, close date, the fifteen measures, the five store texts.
        const QStringList values = {
            Quoted(r.store), Quoted(r.terminal), "'04/22/2009 00:00:00'",
            Amount(r.gross), Amount(r.net), Amount(r.cs), Amount(r.cc), Amount(0), Amount(r.cq), Amount(0),
            Amount(0), Amount(0), Amount(0), Amount(0), Amount(r.discount), Amount(r.refund), Amount(r.transVoid),
            Amount(r.allVoid), Quoted(r.description), Quoted(r.zone), Quoted(r.region), Quoted(r.area),
            Quoted(r.group)};
        // Values are matched to columns by position only, so both lists must change together.
        // O_CA, O_PP, O_GV, O_HB, O_EW and O_OT receive the fixed zeros.
        statements << "Update or Insert Into OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET, O_CS, "
                      "O_CC, O_CA, O_CQ, O_PP, O_GV, O_HB, O_EW, O_OT, O_DISCOUNT, O_REFUND, O_TRANSVOID, "
                      "O_ALLVOID, O_STORE_DESCRIPTION, O_STORE_ZON, O_STORE_REGION, O_STORE_AREA, "
                      "O_STORE_GROUP) Values (" +
                          values.join(", ") + ")";
    }
    return statements;
}

} // namespace vantreo
