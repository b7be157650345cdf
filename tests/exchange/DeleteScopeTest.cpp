/*
 * Checks which old rows a receiver may delete after a full export of a table. RuleDeleteScope()
 * gives the scope for a category and table, SectionDeleteScope() finds the same from the letter,
 * table and caption of a section, and DeleteScopeRecords collects the section's records and builds
 * the Delete statement from them. Where the scope is not certain there is no statement, but a
 * reason. The last test covers the check of letters and tables that may be written to at all.
 */
#include "ExchangeTestSupport.h"
#include "exchange/DeleteScope.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/KnownTargets.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

using Fixed = QList<QPair<QString, QString>>;

// The receiver-side scope of each rule: which rows a full export of one of its
// tables speaks for.
TEST(DeleteScope, EveryRuleHasTheScopeItsSenderSelects)
{
    struct Case {
        const char* category;
        const char* table;
        // False where the rows a section speaks for cannot be told or must be kept; then nothing
        // may be deleted.
        bool known;
        // Columns with the one value the sender selects by. MAS_BLACKLIST is sent by both Customer
        // and Membership, so M_TYPE keeps each from deleting the other's rows.
        Fixed fixed;
        // Column that limits the delete to the stores found in the records; empty where the scope
        // has no store.
        const char* storeColumn;
    };
    const Case cases[] = {
        {"Config_Option", "TBL_SETUP", false, {}, ""},                    // setup: never deleted
        {"POS_Receipt", "TBL_SETUP", false, {}, ""},                      // POS setup: never deleted
        {"Barcode_Label", "TBL_BARCODE_LABEL", true, {}, ""},             // plain: the whole table
        {"Housekeeping_Browse_Grid", "TBL_GRID_USER", true, {}, ""},      // plain
        {"Store_Zone", "MAS_STORE_ZON", true, {}, ""},                    // master: the whole table
        {"Stock", "MAS_STOCK_COST_STORE", true, {}, ""},                  // master
        {"Customer", "MAS_BLACKLIST", true, {{"M_TYPE", "C"}}, ""},       // master, customer rows only
        {"Membership", "MAS_BLACKLIST", true, {{"M_TYPE", "M"}}, ""},     // master, member rows only
        {"Customer", "MAS_CUSTOMER", true, {}, ""},                       // master
        {"Inventory_SKI", "STK_SKI", true, {{"S_DOC_STATUS", "P"}}, "S_STORE"},          // document
        {"Inventory_SKI", "STK_SKI_DETAIL_SN", true, {{"S_DOC_STATUS", "P"}}, "S_STORE"}, // document
        {"Customer_CDO", "AR_CDO_DETAIL", true, {{"S_DOC_STATUS", "P"}}, "S_STORE"},      // document
        {"Customer_CQT", "AR_CQT", false, {}, ""},                        // document kept as first received
        {"Customer_CSO", "AR_CSO_DETAIL", false, {}, ""},
        {"Supplier_SPQ", "AP_SPQ_DETAIL_PACKAGE", false, {}, ""},
        {"Supplier_SPO", "AP_SPO", false, {}, ""},
        {"Inventory_REQ", "STK_REQ", false, {}, ""},                      // transfer out, and kept
        {"Inventory_TFO", "STK_TFO", false, {}, ""},                      // transfer out: two store columns
        {"Inventory_TFI", "STK_TFI_DETAIL", false, {}, ""},               // transfer in
        {"Inventory_POS", "STK_POS", true, {}, "S_STORE"},                // consolidated
        {"Inventory_POS", "STK_POS_DETAIL_SN", true, {}, "S_STORE"},
        {"Stock_Movement_MTD", "STK_MOVEMENT", true, {}, "S_STORE"},      // movement
        {"Stock_Movement_Year", "STK_MOVEMENT_YEAR", true, {}, "S_STORE"},
        {"POS_Time_Attendance", "TA_LOG", true, {}, "A_STORE"},           // attendance
        {"POS_POSSVRKIRREL", "POS_SALES", false, {}, ""},                 // POS server: letter F
        {"POS_POSOLPOS", "OL_SALES", false, {}, ""},                      // on-line sales: letter O
        {"POS_POSKIRREL", "OL_SALES", false, {}, ""},                     // on-line summary: letter T
    };
    for (const Case& c : cases) {
        const DeleteScope scope = RuleDeleteScope(test::Category(c.category), c.table);
        EXPECT_EQ(scope.known, c.known) << c.category << " " << c.table;
        EXPECT_EQ(scope.fixedValues, c.fixed) << c.category << " " << c.table;
        EXPECT_EQ(scope.storeColumn, QString(c.storeColumn)) << c.category << " " << c.table;
        // A scope has a reason exactly when it is not known; the receiver can then say why it
        // deleted nothing.
        EXPECT_EQ(scope.reason.isEmpty(), c.known) << c.category << " " << c.table;
    }
}

// Every column a scope names is a column of every table it applies to, in the
// sample back office the schema describes.
TEST(DeleteScope, TheColumnsOfEveryScopeAreInItsTables)
{
    QFile schema(test::SchemaDir() + "/backoffice.sql");
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(schema.readAll());
    // Captures a table's name and the text between its brackets. The body may hold no semicolon,
    // as the match runs to the first one.
    const QRegularExpression tableDefinition("CREATE TABLE (\\w+) \\(([^;]*)\\);");
    QHash<QString, QString> columns;
    for (auto match = tableDefinition.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        columns.insert(m.captured(1), m.captured(2));
    }
    int scoped = 0;
    for (const CategoryInfo& category : Categories()) {
        // The schema read above is the back office's, so tables of other letters would not be
        // found in it.
        if (category.database != 'B')
            continue;
        for (const QString& table : CategoryTables(category, false)) {
            ASSERT_TRUE(columns.contains(table)) << table.toStdString();
            const DeleteScope scope = RuleDeleteScope(category, table);
            QStringList named;
            for (const auto& fixed : scope.fixedValues)
                named << fixed.first;
            if (!scope.storeColumn.isEmpty())
                named << scope.storeColumn;
            for (const QString& column : named) {
                // The name must start a line and be followed by white space, so a longer column
                // name or a mention further along a line does not count as a declaration.
                const QRegularExpression declared("(^|\\n)\\s*" + column + "\\s");
                EXPECT_TRUE(declared.match(columns.value(table)).hasMatch())
                    << category.suffix << " " << table.toStdString() << " " << column.toStdString();
            }
            scoped += named.isEmpty() ? 0 : 1;
        }
    }
    // Without this the test would also pass if no scope named a column and nothing had been
    // compared.
    EXPECT_GT(scoped, 0);
}

// The caption is needed only where several categories send the same table: "Customer" and
// "Membership" lead MAS_BLACKLIST to different M_TYPE values, and "Blacklist" fits neither. Table
// names match in any case. A valid caption does not help a table outside the catalogue or under
// the wrong letter.
TEST(DeleteScope, ASectionFindsItsCategoryByLetterTableAndCaption)
{
    EXPECT_EQ(SectionDeleteScope('B', "MAS_BLACKLIST", "Customer").fixedValues, Fixed({{"M_TYPE", "C"}}));
    EXPECT_EQ(SectionDeleteScope('B', "mas_blacklist", "Membership").fixedValues, Fixed({{"M_TYPE", "M"}}));
    // Two categories send it and the caption names neither: which rows it speaks for is not known.
    EXPECT_FALSE(SectionDeleteScope('B', "MAS_BLACKLIST", "Blacklist").known);
    // One category sends it: the caption does not matter.
    EXPECT_TRUE(SectionDeleteScope('B', "MAS_STORE_ZON", "Zones").known);
    EXPECT_FALSE(SectionDeleteScope('B', "TBL_SETUP", "Configuration / Options").known);
    EXPECT_FALSE(SectionDeleteScope('B', "RDB$DATABASE", "Store Zone").known);
    EXPECT_FALSE(SectionDeleteScope('F', "MAS_STORE_ZON", "Store Zone").known);
}

// The statement spares rows that carry the stamp of the current import and removes older ones
// within the scope. For stores S001, S002 and S001 again, with status P, it reads S_DOC_STATUS =
// 'P' And S_STORE In ('S001', 'S002'): each store is named once, and a store without a record
// keeps its rows.
TEST(DeleteScope, TheDeleteNamesTheStoresAndValuesItsRecordsCarry)
{
    struct Case {
        const char* name;
        QChar letter;
        const char* table;
        const char* caption;
        QStringList columns;
        // Each record begins with its "#" mark, so the value of columns[i] is at i + 1.
        QList<QStringList> records;
        QString statement; // empty: no delete
        // Expected reason, empty when a delete is made. It comes from the scope itself (transfers,
        // kept documents, settings) or from the section: a missing store column, or a value other
        // than the fixed one.
        const char* why;
    };
    const QString stamp = "03/16/2024 00:00:00";
    // The insert date stands last here as in the other cases, since the test passes columns.back()
    // as the stamp column.
    const QStringList documentColumns = {"S_DOC_NO", "S_STORE", "S_DOC_STATUS", "S_DATE_INSERT"};
    const Case cases[] = {
        {"whole table", 'B', "MAS_STORE_ZON", "Store Zone", {"M_CODE", "M_DATE_INSERT"},
         {{"#", "N", stamp}},
         "Delete From MAS_STORE_ZON Where M_DATE_INSERT <> '03/16/2024 00:00:00'", ""},
        {"customer blacklist", 'B', "MAS_BLACKLIST", "Customer", {"M_TYPE", "M_CODE", "M_DATE_INSERT"},
         {{"#", "C", "X1", stamp}, {"#", "C", "X2", stamp}},
         "Delete From MAS_BLACKLIST Where M_DATE_INSERT <> '03/16/2024 00:00:00' And M_TYPE = 'C'", ""},
        {"one store's posted documents", 'B', "STK_SKI", "Stock In", documentColumns,
         {{"#", "D1", "S001", "P", stamp}, {"#", "D2", "S001", "P", stamp}},
         "Delete From STK_SKI Where S_DATE_INSERT <> '03/16/2024 00:00:00' And S_DOC_STATUS = 'P' And S_STORE In "
         "('S001')",
         ""},
        {"every store sent", 'B', "STK_SKI", "Stock In", documentColumns,
         {{"#", "D1", "S001", "P", stamp}, {"#", "D2", "S002", "P", stamp}, {"#", "D3", "S001", "P", stamp}},
         "Delete From STK_SKI Where S_DATE_INSERT <> '03/16/2024 00:00:00' And S_DOC_STATUS = 'P' And S_STORE In "
         "('S001', 'S002')",
         ""},
        {"a draft among the records", 'B', "STK_SKI", "Stock In", documentColumns,
         {{"#", "D1", "S001", "P", stamp}, {"#", "D2", "S001", "D", stamp}}, "",
         "a record holds S_DOC_STATUS 'D' where the export sends only 'P'"},
        {"no store column", 'B', "STK_POS", "Consolidated Sales", {"S_DOC_NO", "S_DATE_INSERT"},
         {{"#", "D1", stamp}}, "", "the section has no column S_STORE"},
        {"attendance", 'B', "TA_LOG", "Time && Attendance", {"A_STORE", "A_EMPLOYEE", "A_DATE_INSERT"},
         {{"#", "S003", "E1", stamp}},
         "Delete From TA_LOG Where A_DATE_INSERT <> '03/16/2024 00:00:00' And A_STORE In ('S003')", ""},
        {"transfers", 'B', "STK_TFO", "Transfer Out Slip", documentColumns, {{"#", "D1", "S001", "P", stamp}}, "",
         "the stores a section of STK_TFO speaks for cannot be known"},
        {"documents kept as received", 'B', "AR_CSO", "Sales Order", documentColumns,
         {{"#", "D1", "S001", "P", stamp}}, "", "documents of AR_CSO are kept as they were first received"},
        {"settings", 'B', "TBL_SETUP", "Configuration / Options", {"T_FILE", "T_DATE_INSERT"},
         {{"#", "X", stamp}}, "", "rows of TBL_SETUP are never deleted"},
        {"a store with a quote", 'B', "STK_MOVEMENT", "Stock Movement", {"S_STORE", "S_DATE_INSERT"},
         {{"#", "O'X", stamp}},
         "Delete From STK_MOVEMENT Where S_DATE_INSERT <> '03/16/2024 00:00:00' And S_STORE In ('O''X')", ""},
    };
    for (const Case& c : cases) {
        // The scope and columns are fixed at the start, then all records are added before
        // statement() is asked: one record with another status is enough to call off the delete,
        // as the draft case shows.
        DeleteScopeRecords records(SectionDeleteScope(c.letter, c.table, c.caption), c.columns);
        for (const QStringList& record : c.records)
            records.add(record);
        QString why;
        const QString statement = records.statement(c.table, c.columns.back(), stamp, &why);
        EXPECT_EQ(statement, c.statement) << c.name;
        EXPECT_EQ(why, QString(c.why)) << c.name;
    }
}

// Too many stores call off the whole delete. A list cut short would not be an answer, as the
// statement would then no longer cover what the section speaks for.
TEST(DeleteScope, ASectionOfTooManyStoresDeletesNothing)
{
    DeleteScopeRecords records(SectionDeleteScope('B', "STK_POS", "Consolidated Sales"), {"S_STORE", "S_DATE_INSERT"});
    // Runs to kMaxStores inclusive, so it adds S0 to S1000, 1001 stores and one over the limit.
    // They must differ, because a repeated store counts once.
    for (int i = 0; i <= DeleteScopeRecords::kMaxStores; ++i)
        records.add({"#", "S" + QString::number(i), "03/16/2024 00:00:00"});
    QString why;
    EXPECT_EQ(records.statement("STK_POS", "S_DATE_INSERT", "03/16/2024 00:00:00", &why), "");
    EXPECT_TRUE(why.contains("more than 1000 stores")) << why.toStdString();
}

// A table is a target only under a letter whose categories send it: OL_SALES is known for T and O
// but not for B, and POS_SALES for F but not for T. System tables and tables outside the catalogue
// are refused under B as well.
TEST(KnownTargets, OnlyTheCatalogueTablesOfEachLetterAreTargets)
{
    struct Case {
        const char* letter;
        const char* table;
        bool known;
    };
    const Case cases[] = {
        {"B", "MAS_STORE_ZON", true},   {"B", "mas_stock_cost_store", true}, {"B", "TBL_SETUP", true},
        {"B", "STK_POS_DETAIL_SN", true}, {"B", "OL_SALES", false},        {"B", "POS_SALES", false},
        {"B", "RDB$DATABASE", false},   {"B", "MAS_USERS", false},        {"F", "POS_SALES", true},
        {"F", "FNB_EOS", true},         {"F", "POS_CLOSEINFO", true},     {"F", "MAS_STORE", false},
        {"T", "OL_SALES", true},        {"T", "POS_SALES", false},        {"O", "OL_SALES", true},
        {"O", "MAS_STORE", false},      {"Z", "MAS_STORE", false},        {"BB", "MAS_STORE", false},
        {"", "MAS_STORE", false},
    };
    for (const Case& c : cases) {
        const QString letter = c.letter;
        // The letter is tested as a whole string first, so "BB" is refused although its first
        // character is a known letter. The empty string gets a null QChar, as letter[0] would be
        // out of range.
        const bool known = IsKnownSectionLetter(letter) && IsKnownSectionTable(letter.isEmpty() ? QChar() : letter[0],
                                                                                c.table);
        EXPECT_EQ(known, c.known) << c.letter << " " << c.table;
    }
}

} // namespace
} // namespace vantreo
