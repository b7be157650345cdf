/*
 * Checks the export catalogue against literal expectations and then against real databases. The
 * first tests pin the order, captions, table lists, database letters and rules that other code
 * looks up by category suffix. The last one creates sample databases and runs the statement built
 * for the tables in them, so a renamed table or column shows up here.
 */
#include "ExchangeTestSupport.h"
#include "engine/SqlText.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/TableStatements.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace vantreo {
namespace {

TEST(ExportCatalogue, ExportOrderIsEachPositionOnce)
{
    const auto ordered = CategoriesInExportOrder();
    // Index i must hold position i + 1, which rules out gaps and duplicates. The literal indexes
    // below are therefore one less than the position: index 16 is the 17th category exported.
    for (int i = 0; i < kCategoryCount; ++i)
        EXPECT_EQ(ordered[size_t(i)]->exportOrder, i + 1);
    // The walk differs from the editor's order where the pages group rows differently.
    EXPECT_STREQ(ordered[16]->suffix, "Shelf");
    EXPECT_STREQ(ordered[46]->suffix, "POS_POSKIRREL");
    EXPECT_STREQ(ordered[48]->suffix, "POS_Receipt");
    EXPECT_STREQ(ordered[83]->suffix, "Inventory_POS");
}

TEST(ExportCatalogue, ExportCaptionsDifferFromEditorCaptionsWhereTheyShould)
{
    EXPECT_STREQ(test::Category("Price_Level").exportCaption, "Price Level");
    EXPECT_STREQ(test::Category("Price_Level").caption, "Cost / Price Level");
    EXPECT_STREQ(test::Category("POS_Question").exportCaption, "Questionnaire");
    EXPECT_STREQ(test::Category("Stock_Movement_MTD").exportCaption, "Stock Movement");
    EXPECT_STREQ(test::Category("POS_Time_Attendance").exportCaption, "Time && Attendance");
}

TEST(ExportCatalogue, TableLists)
{
    const QStringList stock = CategoryTables(test::Category("Stock"), false);
    // An assertion that ends the test, because front and back below need a list that is not empty.
    ASSERT_EQ(stock.size(), 22);
    EXPECT_EQ(stock.front(), "MAS_STOCK");
    EXPECT_EQ(stock.back(), "MAS_STOCK_COST_STORE");

    const CategoryInfo& server = test::Category("POS_POSSVRKIRREL");
    EXPECT_EQ(CategoryTables(server, false).join(','),
              "POS_ACTIVITIES,POS_AUDIT,POS_CLOSEINFO,POS_COUNTER,POS_EWALLET,POS_PAYMENT,POS_PAYSUMM,POS_SALES,"
              "POS_SALESDTL,POS_SUBDTL,POS_TRANSVOID,FNB_EOS");
    // With the switch on, the twelve tables above shrink to this one.
    EXPECT_EQ(CategoryTables(server, true), QStringList({"POS_CLOSEINFO"}));
    // The switch concerns the POS server category only.
    EXPECT_EQ(CategoryTables(test::Category("Store"), true),
              QStringList({"MAS_STORE", "MAS_STORE_TERMINAL", "MAS_STORE_FORECAST"}));

    // The same table belongs to two categories, so its type letter has to come from the category
    // and not from the table name. A table other than the blacklist gives an empty type.
    EXPECT_EQ(QString(test::Category("Customer").tables).count("MAS_BLACKLIST"), 1);
    EXPECT_EQ(QString(test::Category("Membership").tables).count("MAS_BLACKLIST"), 1);
    EXPECT_EQ(BlacklistType(test::Category("Customer"), "MAS_BLACKLIST"), "C");
    EXPECT_EQ(BlacklistType(test::Category("Membership"), "MAS_BLACKLIST"), "M");
    EXPECT_EQ(BlacklistType(test::Category("Membership"), "MAS_MEMBERSHIP"), "");
}

TEST(ExportCatalogue, DatabaseLettersAndRules)
{
    EXPECT_EQ(test::Category("POS_POSKIRREL").database, 'T');
    EXPECT_EQ(test::Category("POS_POSKIRREL").rule, ExportRule::OnlineSummary);
    EXPECT_EQ(test::Category("POS_POSSVRKIRREL").database, 'F');
    EXPECT_EQ(test::Category("POS_POSOLPOS").database, 'O');
    EXPECT_EQ(test::Category("Inventory_REQ").rule, ExportRule::TransferOut);
    EXPECT_EQ(test::Category("Inventory_TFI").rule, ExportRule::TransferIn);
    EXPECT_EQ(test::Category("Inventory_POS").rule, ExportRule::Consolidated);
    int backOffice = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const CategoryInfo& category : Categories())
        backOffice += category.database == 'B';
    EXPECT_EQ(backOffice, 81);
}

// Every table the catalogue names exists in the sample database of its letter,
// with the columns its rule reads.
TEST(ExportCatalogue, EveryTableExistsInItsDatabase)
{
    // Declared before the databases, so it is destroyed after them and the directory is removed
    // once they are gone.
    QTemporaryDir dir;
    const auto back = test::CreateSampleDatabase(dir.path() + "/B.fdb", test::SampleKind::BackOffice, std::nullopt);
    const auto pos = test::CreateSampleDatabase(dir.path() + "/F.fdb", test::SampleKind::Pos, std::nullopt);
    const auto online = test::CreateSampleDatabase(dir.path() + "/O.fdb", test::SampleKind::Online, std::nullopt);
    const ExportFrame frame = test::March15Frame();
    for (const CategoryInfo& category : Categories()) {
        // Letters other than B and O, here T and F, share the one POS sample.
        Database& database = category.database == 'B' ? *back : category.database == 'O' ? *online : *pos;
        for (const QString& table : CategoryTables(category, false)) {
            // Firebird stores unquoted names in upper case and ignores trailing blanks when it
            // compares, so the plain name matches exactly one row.
            const QString exists = "Select RDB$RELATION_NAME From RDB$RELATIONS Where RDB$RELATION_NAME = " +
                                   SqlText::Quote(table);
            EXPECT_EQ(test::RowCount(database, exists), 1)
                << category.suffix << " " << table.toStdString();
            // Such a category has its tables checked for existence, but no statement is built for
            // it here.
            if (category.rule == ExportRule::OnlineSummary)
                continue;
            StoreSettings stores;
            // One code serves all three store fields. It need not match a row, since the test asks
            // whether the statement runs and not what it returns.
            stores.storeCode = stores.storeInvCode = stores.storeMoveCode = "S1";
            // Mode D reads the date and store columns: the statement must run.
            const QString select =
                BuildTableStatement(category, table, ExportMode::Differences, frame, stores).select;
            // An empty select leaves nothing to run and is accepted.
            if (!select.isEmpty()) {
                EXPECT_NO_THROW(test::RowCount(database, select)) << select.toStdString();
            }
        }
    }
}

} // namespace
} // namespace vantreo
