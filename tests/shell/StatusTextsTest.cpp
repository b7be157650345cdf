/*
 * Pins the exact wording of the status lines that StatusTexts builds. The first test fills a table
 * with finished texts beside their expected strings and compares them in one loop; the second
 * checks progress texts one by one, above all their rounding. The spaces before each line break
 * are part of what is compared.
 */
#include "shell/StatusTexts.h"

#include <gtest/gtest.h>

using namespace vantreo;

TEST(StatusTexts, CopyAndDeleteTextsPutSourceAndDestinationOnLinesOfTheirOwn)
{
    struct Case {
        QString text;
        QString expected;
    };
    // The same host prefix goes in front of copy and delete texts; an empty one leaves no "[Host]"
    // part and no stray space behind.
    const QString host = StatusTexts::HostHead("ftp.example");
    const Case cases[] = {
        {StatusTexts::Copy({}, 50, std::nullopt, "/out/a.dat", "/in/a.dat"),
         "[Total] 50% \r\n[Source] /out/a.dat \r\n[Destination] /in/a.dat"},
        {StatusTexts::Copy({}, 7, StatusTexts::FileOfFolder{2, 9}, "/out/b.dat", "/in/b.dat"),
         "[Total] 7% [Files] 2 of 9 \r\n[Source] /out/b.dat \r\n[Destination] /in/b.dat"},
        {StatusTexts::Copy(host, 100, std::nullopt, "/out/a.dat", "/in/a.dat"),
         "[Host] ftp.example [Total] 100% \r\n[Source] /out/a.dat \r\n[Destination] /in/a.dat"},
        {StatusTexts::Delete({}, {3, 4}, "/out/c.dat"), "[Delete] 3 of 4 [Files] /out/c.dat"},
        {StatusTexts::Delete(host, {1, 1}, "/out/c.dat"), "[Host] ftp.example [Delete] 1 of 1 [Files] /out/c.dat"},
        {StatusTexts::HostEvent("h", "Source", "Connect Fail"), "[Host] h Source Connect Fail"},
        {StatusTexts::HostLine("h Source / Connected"), "[Host] h Source / Connected"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(StatusTexts, ProgressOfDataFilesRoundsTiesToEven)
{
    // (1 + 1) / (7 + 1) = 25%; (0 + 1) / (199 + 1) = 0.5% rounds to 0; 1.5% rounds to 2.
    EXPECT_EQ(StatusTexts::ExportProgress("MAS_STOCK", 1, 7), "[Processing Out MAS_STOCK] 25% 1/7");
    EXPECT_EQ(StatusTexts::ExportProgress("MAS_STOCK", 0, 199), "[Processing Out MAS_STOCK] 0% 0/199");
    EXPECT_EQ(StatusTexts::ExportProgress("MAS_STOCK", 2, 199), "[Processing Out MAS_STOCK] 2% 2/199");
    EXPECT_EQ(StatusTexts::ExportRowsRead("MAS_STOCK", 512), "[Processing Out MAS_STOCK] 512");
    // Zero of zero still reads 100%, in line with (0 + 1) / (0 + 1), so an empty total is a valid
    // input.
    EXPECT_EQ(StatusTexts::ImportProgress(0, 0, "POS_SALES", 3, 3), "[Processing In] 100% [POS_SALES] 100% 3/3");
}
