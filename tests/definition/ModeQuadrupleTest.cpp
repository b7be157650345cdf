/*
 * Checks how a stored export mode, four comma-separated flags whose position picks the mode, is
 * turned into an ExportMode. The two readers differ on bad input: ModeQuadruple::parse takes an
 * unreadable field as false and still yields a mode, while ReadExportMode gives no value when it
 * meets such a field before a true one. The last test pins a few entries of the category and stock
 * field tables that supply the settings keys.
 */
#include "definition/ModeQuadruple.h"
#include "definition/TaskCatalogue.h"

#include <gtest/gtest.h>

using namespace vantreo;

TEST(ModeQuadruple, EditorReadsEachFieldByPosition)
{
    struct Case {
        const char* text;
        ExportMode mode;
        const char* written;
    };
    const Case cases[] = {
        {"-1,0,0,0", ExportMode::None, "-1,0,0,0"},
        {"0,-1,0,0", ExportMode::Differences, "0,-1,0,0"},
        {"0,0,TRUE,0", ExportMode::All, "0,0,-1,0"},
        {"0,0,0,1", ExportMode::AllIfChanged, "0,0,0,-1"},
        {"0,0,0,0", ExportMode::None, "0,0,0,0"},       // no choice means None
        {"0,x,-1", ExportMode::All, "0,0,-1,0"},        // unreadable and missing fields are false
        {"", ExportMode::None, "0,0,0,0"},
        {"0,-1,-1,0", ExportMode::Differences, "0,-1,-1,0"}, // the first set flag wins
    };
    for (const Case& c : cases) {
        // Parsing keeps the flags themselves as well as the mode, so "0,-1,-1,0" is written back
        // with both set, and 1 or TRUE comes back as -1.
        const ModeQuadruple q = ModeQuadruple::parse(c.text);
        EXPECT_EQ(q.mode(), c.mode) << c.text;
        EXPECT_EQ(q.toText(), c.written) << c.text;
    }
}

TEST(ModeQuadruple, ExportReadRejectsUnreadableFieldsBeforeTheChosenOne)
{
    EXPECT_EQ(ReadExportMode("-1,0,0,0"), ExportMode::None);
    EXPECT_EQ(ReadExportMode("false,0,true,x"), ExportMode::All); // fields after the choice are not looked at
    EXPECT_EQ(ReadExportMode("0,0,0,0"), ExportMode::None);
    EXPECT_EQ(ReadExportMode("0,,-1,0"), std::nullopt);
    // Three false fields make the reader go on to the fourth, which is missing.
    EXPECT_EQ(ReadExportMode("0,0,0"), std::nullopt);
    EXPECT_EQ(ReadExportMode("0,-1,-1,0"), ExportMode::Differences); // the first true field wins
    EXPECT_EQ(ReadExportMode("0,0,-1"), ExportMode::All);            // a missing field after the choice is fine
    EXPECT_EQ(ReadExportMode("0,TRUE,0,0"), ExportMode::Differences);
    EXPECT_EQ(ReadExportMode(""), std::nullopt);
    EXPECT_EQ(ExportModeLetter(ExportMode::AllIfChanged), "AC");
}

TEST(TaskCatalogue, TablesHoldTheKeysOfTheSettingsFile)
{
    EXPECT_EQ(CategoryKey(Categories().front()), "Processing_File_Config_Option");
    EXPECT_EQ(CategoryKey(Categories().back()), "Processing_File_Stock_Movement_Year");
    const int kirrel = CategoryIndex("pos_poskirrel");
    // Stops the test on a negative index, which the cast below would turn into a huge one.
    ASSERT_GE(kirrel, 0);
    EXPECT_EQ(Categories()[static_cast<size_t>(kirrel)].offered, unsigned{OffersNone | OffersDifferences});
    EXPECT_EQ(StockFieldKey(StockFields()[24]), "Processing_Stock_No_Field_M_P1_S1");
    EXPECT_STREQ(StockFields().back().name, "M_CONDIMENT_MAX");
}
