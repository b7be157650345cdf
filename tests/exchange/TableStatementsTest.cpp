/*
 * Checks the SQL text that BuildTableStatement composes for one table out of its category, the
 * export mode, the frame of dates and the store settings, without running any of it. Tables of
 * cases feed the function, with Stores filling the settings and Expand putting the frame's dates
 * into the expected select texts. Of the result, select fetches the rows to send and changeTest
 * asks for the newest change date. Texts are compared exactly, so blanks, letter case and the
 * order of conditions count, and an empty text means that there is no such statement.
 */
#include "ExchangeTestSupport.h"
#include "exchange/TableStatements.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// {F} and {T} stand for the frame bounds as quoted literals.
QString Expand(const char* text)
{
    // The dates are month/day/year, bring their own quotes and must match test::March15Frame: from
    // the start of 14 March to the last second of 15 March. A text without placeholders comes back
    // unchanged.
    return QString(text)
        .replace("{F}", "'03/14/2024 00:00:00'")
        .replace("{T}", "'03/15/2024 23:59:59'");
}

// The rules draw on different codes: pos for the POS, attendance and on-line sales tables, inv for
// the inventory tables, fromTo for the far end of a transfer, move for stock movements. allStores
// keeps its default, and a test that wants it sets it on the result.
StoreSettings Stores(const char* pos, const char* inv, const char* fromTo, const char* move,
                     const char* condition = "=")
{
    StoreSettings stores;
    stores.storeCode = pos;
    stores.storeInvCode = inv;
    stores.storeInvFromToCode = fromTo;
    stores.storeMoveCode = move;
    stores.storeMoveCondition = condition;
    return stores;
}

// With no code and allStores not set, a table filtered by store gets no statement at all, rather
// than one that takes in all stores.
const StoreSettings kNoCodes = Stores("", "", "", "");
// Four different values, so a code taken from the wrong field shows up in the text: 'S1' can come
// from storeCode alone.
const StoreSettings kCodes = Stores("S1", "I1", "X1", "M1");

struct StatementCase {
    const char* suffix;
    const char* table;
    ExportMode mode;
    StoreSettings stores;
    // Holds {F} and {T} where the frame's dates go; empty when nothing is to be sent.
    const char* select;
};

TEST(TableStatements, SelectTextPerRuleAndMode)
{
    using enum ExportMode;
    // The codes stay filled in, so these cases show that allStores outranks them: STK_SKI loses
    // its "And S_STORE = 'I1'" although that code is set.
    StoreSettings allStores = kCodes;
    allStores.allStores = true;
    // The category picks the rule, not the table alone: TBL_SETUP gets different conditions under
    // Config_Option and POS_Receipt, and MAS_BLACKLIST a different M_Type under Customer and
    // Membership. For a transfer, one blank code drops its half but keeps the brackets, and two
    // blank codes give no statement. The brackets matter because "and" binds tighter than "or":
    // without them the S_DOC_STATUS condition would cover the first store alone. POS_COUNTER has
    // no date column, so even in mode Differences its rows are filtered by store alone.
    const StatementCase cases[] = {
        // setup and POS setup
        {"Config_Option", "TBL_SETUP", All, kCodes,
         "Select * From TBL_SETUP Where T_FILE <> 'POS' and T_HEAD <> 'POS' and T_FILE <> 'DBase' and "
         "T_HEAD <> 'Database'"},
        {"Config_Option", "TBL_SETUP", Differences, kCodes,
         "Select * From TBL_SETUP Where T_FILE <> 'POS' and T_HEAD <> 'POS' and T_FILE <> 'DBase' and "
         "T_HEAD <> 'Database' and T_DATE_UPDATE >= {F} And T_DATE_UPDATE <= {T}"},
        {"POS_Receipt", "TBL_SETUP", All, kCodes, "Select * From TBL_SETUP Where T_FILE = 'POS' and T_HEAD = 'POS'"},
        {"POS_Receipt", "TBL_SETUP", Differences, kCodes,
         "Select * From TBL_SETUP Where T_FILE = 'POS' and T_HEAD = 'POS' and T_DATE_UPDATE >= {F} And "
         "T_DATE_UPDATE <= {T}"},
        // plain
        {"Barcode_Label", "TBL_BARCODE_LABEL", All, kCodes, "Select * From TBL_BARCODE_LABEL"},
        {"Housekeeping_Browse_Grid", "TBL_GRID_USER", Differences, kCodes,
         "Select * From TBL_GRID_USER Where T_DATE_UPDATE >= {F} And T_DATE_UPDATE <= {T}"},
        // master, with no blank before "And" in mode D, and the blacklist types
        {"Store_Zone", "MAS_STORE_ZON", All, kCodes, "Select * From MAS_STORE_ZON"},
        {"Store_Zone", "MAS_STORE_ZON", Differences, kCodes,
         "Select * From MAS_STORE_ZON Where M_DATE_UPDATE >= {F}And M_DATE_UPDATE <= {T}"},
        {"Customer", "MAS_BLACKLIST", All, kCodes, "Select * From MAS_BLACKLIST Where M_Type = 'C'"},
        {"Membership", "MAS_BLACKLIST", Differences, kCodes,
         "Select * From MAS_BLACKLIST Where M_DATE_UPDATE >= {F}And M_DATE_UPDATE <= {T} and M_Type = 'M'"},
        {"Customer", "MAS_CUSTOMER", All, kCodes, "Select * From MAS_CUSTOMER"},
        // document: lower-case "where" in mode A with a filter
        {"Inventory_SKI", "STK_SKI", All, kCodes, "Select * From STK_SKI where S_DOC_STATUS = 'P' And S_STORE = 'I1'"},
        {"Inventory_SKI", "STK_SKI", All, allStores, "Select * From STK_SKI Where S_DOC_STATUS = 'P'"},
        {"Inventory_SKI", "STK_SKI_DETAIL", Differences, kCodes,
         "Select * From STK_SKI_DETAIL Where S_DOC_STATUS = 'P' And S_DATE_UPDATE >= {F} And S_DATE_UPDATE <= {T} "
         "And S_STORE = 'I1'"},
        {"Customer_CQT", "AR_CQT", Differences, allStores,
         "Select * From AR_CQT Where S_DOC_STATUS = 'P' And S_DATE_UPDATE >= {F} And S_DATE_UPDATE <= {T}"},
        {"Inventory_SKI", "STK_SKI", All, kNoCodes, ""},
        // transfer out and in: either code, joined by "or"
        {"Inventory_TFO", "STK_TFO", All, kCodes,
         "Select * From STK_TFO Where S_DOC_STATUS = 'P' And (S_STORE = 'I1' or S_STORE_TO = 'X1')"},
        {"Inventory_REQ", "STK_REQ", All, Stores("", "I1", "", ""),
         "Select * From STK_REQ Where S_DOC_STATUS = 'P' And (S_STORE = 'I1')"},
        {"Inventory_TFI", "STK_TFI", Differences, Stores("", "", "X1", ""),
         "Select * From STK_TFI Where S_DOC_STATUS = 'P' And S_DATE_UPDATE >= {F} And S_DATE_UPDATE <= {T} And "
         "(S_STORE_FROM = 'X1')"},
        {"Inventory_TFI", "STK_TFI", All, kNoCodes, ""},
        {"Inventory_TFO", "STK_TFO", All, allStores, "Select * From STK_TFO Where S_DOC_STATUS = 'P'"},
        // consolidated
        {"Inventory_POS", "STK_POS", All, kCodes, "Select * From STK_POS where S_STORE = 'I1'"},
        {"Inventory_POS", "STK_POS", All, allStores, "Select * From STK_POS"},
        {"Inventory_POS", "STK_POS_DETAIL", Differences, kCodes,
         "Select * From STK_POS_DETAIL Where S_DATE_UPDATE >= {F} And S_DATE_UPDATE <= {T} And S_STORE = 'I1'"},
        // movement with its comparison
        {"Stock_Movement_MTD", "STK_MOVEMENT", All, kCodes, "Select * From STK_MOVEMENT where S_STORE = 'M1'"},
        {"Stock_Movement_Year", "STK_MOVEMENT_YEAR", Differences, Stores("", "", "", "M1", "<>"),
         "Select * From STK_MOVEMENT_YEAR Where S_DATE_UPDATE >= {F} And S_DATE_UPDATE <= {T} And S_STORE <> 'M1'"},
        {"Stock_Movement_Month", "STK_MOVEMENT_MONTH", All, allStores, "Select * From STK_MOVEMENT_MONTH"},
        {"Stock_Movement_Month", "STK_MOVEMENT_MONTH", All, kNoCodes, ""},
        // POS transaction, with each table's order
        {"POS_POSSVRKIRREL", "POS_SALES", All, kCodes,
         "Select * From POS_SALES Where SALES_STORE = 'S1' Order By SALES_STORE, SALES_CTRNO, SALES_TRANSNO, "
         "SALES_OPERID"},
        {"POS_POSSVRKIRREL", "POS_AUDIT", Differences, kCodes,
         "Select * From POS_AUDIT Where AUD_CLOSEDATE >= {F} And AUD_CLOSEDATE <= {T} And AUD_STORE = 'S1' "
         "Order By AUD_CLOSEDATE, AUD_STORE, AUD_CODE"},
        {"POS_POSSVRKIRREL", "FNB_EOS", Differences, allStores,
         "Select * From FNB_EOS Where F_CLOSEDATE >= {F} And F_CLOSEDATE <= {T} Order By F_STORE, F_CTRNO, "
         "F_CLOSEDATE, F_SHIFT"},
        {"POS_POSSVRKIRREL", "POS_COUNTER", Differences, kCodes,
         "Select * From POS_COUNTER Where CTR_STORE = 'S1' Order By CTR_STORE, CTR_CODE"},
        {"POS_POSSVRKIRREL", "POS_SALES", All, kNoCodes, ""},
        // attendance
        {"POS_Time_Attendance", "TA_LOG", All, kCodes, "Select * From TA_LOG Where A_STORE = 'S1'"},
        {"POS_Time_Attendance", "TA_LOG", Differences, kCodes,
         "Select * From TA_LOG Where A_DATETIME >= {F} And A_DATETIME <= {T} And A_STORE = 'S1'"},
        // on-line sales: mode A only
        {"POS_POSOLPOS", "OL_SALES", All, kCodes, "Select * From OL_SALES Where O_STORE = 'S1'"},
        {"POS_POSOLPOS", "OL_SALES", All, allStores, "Select * From OL_SALES"},
        {"POS_POSOLPOS", "OL_SALES", Differences, kCodes, ""},
        {"POS_POSOLPOS", "OL_SALES", AllIfChanged, kCodes, ""},
        // mode N sends nothing
        {"Store_Zone", "MAS_STORE_ZON", None, kCodes, ""},
    };
    const ExportFrame frame = test::March15Frame();
    for (const StatementCase& c : cases) {
        const TableStatement statement =
            BuildTableStatement(test::Category(c.suffix), c.table, c.mode, frame, c.stores);
        // A failed comparison does not end the loop, so one run shows all the wrong texts. The
        // mode is printed as its number.
        EXPECT_EQ(statement.select, Expand(c.select)) << c.suffix << " " << c.table << " " << int(c.mode);
    }
}

// This mode changes when a table is sent, not what is sent, so its select must equal that of mode
// All to the letter.
TEST(TableStatements, AllIfChangedSendsTheModeAStatement)
{
    const ExportFrame frame = test::March15Frame();
    // One category each for setup, master, document, transfer and movement. On-line sales cannot
    // join them, as OL_SALES has a select in mode All but none in AllIfChanged.
    for (const char* suffix : {"Config_Option", "Store_Zone", "Inventory_SKI", "Inventory_TFO", "Stock_Movement_MTD"}) {
        const CategoryInfo& category = test::Category(suffix);
        // tables is a comma-separated list; section with 0, 0 takes its first name, or the whole
        // text when it holds no comma.
        const QString table = QString(category.tables).section(',', 0, 0);
        EXPECT_EQ(BuildTableStatement(category, table, ExportMode::AllIfChanged, frame, kCodes).select,
                  BuildTableStatement(category, table, ExportMode::All, frame, kCodes).select)
            << suffix;
    }
}

struct ChangeTestCase {
    const char* suffix;
    const char* table;
    ExportMode mode;
    // True builds the frame from a period set by hand, false takes test::March15Frame.
    bool manual;
    // Compared as it stands, without Expand, so dates are written out in full.
    const char* changeTest;
};

TEST(TableStatements, ChangeTestPerRuleAndMode)
{
    using enum ExportMode;
    // The conditions are not those of the select. Under Config_Option, TBL_SETUP keeps its filter
    // in mode Differences and loses it in AllIfChanged; the M_Type of MAS_BLACKLIST and the store
    // codes do not appear at all. A manual period adds an upper bound, with no lower one, to
    // POS_SALES and TA_LOG but not to STK_SKI. The line break and the blank before that "Where"
    // are part of the expected text.
    const ChangeTestCase cases[] = {
        {"Config_Option", "TBL_SETUP", Differences, false,
         "Select Max(T_DATE_UPDATE) From TBL_SETUP Where T_FILE <> 'POS' and T_HEAD <> 'POS' and "
         "T_FILE <> 'DBase' and T_HEAD <> 'Database'"},
        {"Config_Option", "TBL_SETUP", AllIfChanged, false, "Select Max(T_DATE_UPDATE) From TBL_SETUP"},
        {"POS_Receipt", "TBL_SETUP", Differences, false,
         "Select Max(T_DATE_UPDATE) From TBL_SETUP Where T_FILE = 'POS' and T_HEAD = 'POS'"},
        {"Customer", "MAS_BLACKLIST", Differences, false, "Select Max(M_DATE_UPDATE) From MAS_BLACKLIST"},
        {"Customer", "MAS_BLACKLIST", AllIfChanged, false, "Select Max(M_DATE_UPDATE) From MAS_BLACKLIST"},
        {"Inventory_SKI", "STK_SKI", Differences, false, "Select Max(S_DATE_UPDATE) From STK_SKI"},
        {"Inventory_SKI", "STK_SKI", Differences, true, "Select Max(S_DATE_UPDATE) From STK_SKI"},
        {"POS_POSSVRKIRREL", "POS_SALES", AllIfChanged, false, "Select Max(SALES_CLOSEDATE) From POS_SALES"},
        {"POS_POSSVRKIRREL", "POS_SALES", Differences, true,
         "Select Max(SALES_CLOSEDATE) From POS_SALES\r\n Where SALES_CLOSEDATE <= '03/03/2024 23:59:59'"},
        {"POS_Time_Attendance", "TA_LOG", AllIfChanged, true,
         "Select Max(A_DATETIME) From TA_LOG\r\n Where A_DATETIME <= '03/03/2024 23:59:59'"},
        // No date column, or a rule that never tests: no change test.
        {"POS_POSSVRKIRREL", "POS_COUNTER", Differences, false, ""},
        {"POS_POSOLPOS", "OL_SALES", All, false, ""},
        {"Store_Zone", "MAS_STORE_ZON", All, false, ""},
    };
    // Three whole days: midnight of 4 March less 1000 ms is 3 March 23:59:59, the bound in the
    // expected texts. "<=" compares with it, so that last second is still inside.
    const ManualPeriod period{QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                              QDateTime(QDate(2024, 3, 4), QTime(0, 0)).addMSecs(-1000)};
    for (const ChangeTestCase& c : cases) {
        // The first argument lies on 15 March, yet the manual cases expect a bound on 3 March, so
        // the period sets the end of the frame.
        const ExportFrame frame = c.manual
                                      ? ComputeExportFrame(QDateTime(QDate(2024, 3, 15), QTime(9, 0)), 1, 1, period)
                                      : test::March15Frame();
        EXPECT_EQ(BuildTableStatement(test::Category(c.suffix), c.table, c.mode, frame, kCodes).changeTest,
                  QString(c.changeTest))
            << c.suffix << " " << c.table;
    }
}

// Quoting doubles each single quote inside a code, so the code stays one literal whatever it
// holds. The comparison is an operator and cannot be quoted, so its text is not copied into the
// statement.
TEST(TableStatements, SettingsValuesEnterOnlyAsQuotedStrings)
{
    const ExportFrame frame = test::March15Frame();
    // Traced for the second code: its four quotes are doubled and a pair is put around it, which
    // gives 'x'' or ''1''=''1', a single string. In the same way z' becomes 'z''', where the last
    // quote is the closing one.
    const StoreSettings hostile = Stores("x' or '1'='1", "x' or '1'='1", "y'--", "z'", "<> '' or 1=1 --");
    EXPECT_EQ(BuildTableStatement(test::Category("Inventory_SKI"), "STK_SKI", ExportMode::All, frame, hostile).select,
              "Select * From STK_SKI where S_DOC_STATUS = 'P' And S_STORE = 'x'' or ''1''=''1'");
    // The two codes are quoted one by one, so the dashes of y'-- stay inside 'y''--' and do not
    // start a comment that would swallow the closing bracket.
    EXPECT_EQ(BuildTableStatement(test::Category("Inventory_TFO"), "STK_TFO", ExportMode::All, frame, hostile).select,
              "Select * From STK_TFO Where S_DOC_STATUS = 'P' And (S_STORE = 'x'' or ''1''=''1' or "
              "S_STORE_TO = 'y''--')");
    // A comparison other than "<>" is taken as "=".
    EXPECT_EQ(
        BuildTableStatement(test::Category("Stock_Movement_MTD"), "STK_MOVEMENT", ExportMode::All, frame, hostile)
            .select,
        "Select * From STK_MOVEMENT where S_STORE = 'z'''");
}

} // namespace
} // namespace vantreo
