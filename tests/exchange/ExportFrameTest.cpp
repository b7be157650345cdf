/*
 * Checks how a run's time becomes the export period, and how that period and the file number
 * appear in SQL, file names and log lines. The tests compute a frame with ComputeExportFrame from
 * a fixed time, or take the shared March frame, and compare the results with literal dates and
 * texts.
 */
#include "ExchangeTestSupport.h"
#include "shell/Error.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// A time in mid-morning, so a result at midnight proves that the time of day was cut off.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 0, 0));

struct FrameCase {
    int days;
    int minDay;
    QDateTime from;
};

TEST(ExportFrame, FromByUnitAndToJustBeforeMidnight)
{
    // Worked through for the first row: 30 * 0.000694444 day is 1,799,998.848 ms, rounded to
    // 1,799,999. With unit 1, 7 goes back from 15 to 8 March at midnight. With unit 2, 5 gives
    // midnight of the same day.
    const FrameCase cases[] = {
        // 30 "minutes" of 0.000694444 day each: a little less than 30 minutes.
        {30, 0, kNow.addMSecs(-1799999)},
        {1, 1, QDateTime(QDate(2024, 3, 14), QTime(0, 0))},
        {7, 1, QDateTime(QDate(2024, 3, 8), QTime(0, 0))},
        {5, 2, QDateTime(QDate(2024, 3, 15), QTime(0, 0))},
    };
    for (const FrameCase& c : cases) {
        const ExportFrame frame = ComputeExportFrame(kNow, c.days, c.minDay, std::nullopt);
        EXPECT_EQ(frame.exportDate, QDate(2024, 3, 15));
        EXPECT_EQ(frame.from, c.from) << c.days << "/" << c.minDay;
        EXPECT_EQ(frame.to, QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
        EXPECT_FALSE(frame.manual);
    }
    // The start is really 09:30:00.001, and the literal drops the milliseconds.
    EXPECT_EQ(SqlDateTimeLiteral(ComputeExportFrame(kNow, 30, 0, std::nullopt).from), "'03/15/2024 09:30:00'");
}

TEST(ExportFrame, ManualPeriodReplacesFromAndToButNotTheExportDate)
{
    const ManualPeriod period{QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
                              QDateTime(QDate(2024, 3, 3), QTime(23, 59, 59))};
    const ExportFrame frame = ComputeExportFrame(kNow, 1, 1, period);
    EXPECT_TRUE(frame.manual);
    EXPECT_EQ(frame.exportDate, QDate(2024, 3, 15));
    EXPECT_EQ(SqlDateTimeLiteral(frame.from), "'03/01/2024 00:00:00'");
    EXPECT_EQ(SqlDateTimeLiteral(frame.to), "'03/03/2024 23:59:59'");
}

TEST(ExportFrame, InFrameIncludesBothBounds)
{
    const ExportFrame frame = test::March15Frame();
    EXPECT_TRUE(InFrame(frame, frame.from));
    EXPECT_TRUE(InFrame(frame, frame.to));
    // One second outside either bound is out: 13 March 23:59:59 here and 16 March 00:00:00 below.
    // A null date is out as well.
    EXPECT_FALSE(InFrame(frame, frame.from.addSecs(-1)));
    EXPECT_FALSE(InFrame(frame, QDateTime(QDate(2024, 3, 16), QTime(0, 0))));
    EXPECT_FALSE(InFrame(frame, QDateTime()));
    // Values read from the database carry no zone: only the wall clock counts.
    EXPECT_TRUE(InFrame(frame, QDateTime(QDate(2024, 3, 15), QTime(23, 0), Qt::UTC)));
}

TEST(ExportFrame, DataFileNames)
{
    // The number is padded to four digits and a longer one is kept whole. A minus sign stands
    // before the padding, so -5 gives -0005. A slash at the end of the folder is not doubled.
    EXPECT_EQ(MakeDataFileNames("/d/Data/Task0007", "", "7", "").dataFile, "/d/Data/Task0007/File0007.dat");
    EXPECT_EQ(MakeDataFileNames("/d/Data/Task0007/", "______", "7", "").dataFile,
              "/d/Data/Task0007/File______0007.dat");
    const DataFileNames dated = MakeDataFileNames("/d", "", "3", DataFileDateSuffix(QDate(2024, 3, 15), true));
    EXPECT_EQ(dated.dataFile, "/d/File0003_20240315.dat");
    EXPECT_EQ(dated.archive, "/d/File0003_20240315.zip");
    EXPECT_EQ(DataFileDateSuffix(QDate(2024, 3, 15), false), "");
    EXPECT_EQ(MakeDataFileNames("/d", "", "12345", "").dataFile, "/d/File12345.dat");
    EXPECT_EQ(MakeDataFileNames("/d", "", "-5", "").dataFile, "/d/File-0005.dat");
    // Caught by hand because the message is compared too. The failure line is reached when nothing
    // was thrown.
    try {
        MakeDataFileNames("/d", "", "7a", "");
        ADD_FAILURE() << "no error for a number that is not an integer";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "'7a' is not a valid integer value");
    }
    // A name part that would lead out of the folder is refused.
    EXPECT_THROW(MakeDataFileNames("/d", "../x", "7", ""), Error);
}

TEST(ExportFrame, RunLogMessages)
{
    const RegionalSettings regional = RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss");
    // A start at midnight is shown as a date alone, while 09:30 below keeps its time. The end
    // shows no time in either case.
    EXPECT_EQ(TimeFrameLogMessage(test::March15Frame(), regional), "- Date : 14/03/2024 To 15/03/2024");
    EXPECT_EQ(TimeFrameLogMessage(ComputeExportFrame(kNow, 30, 0, std::nullopt), regional),
              "- Date : 15/03/2024 09:30:00 To 15/03/2024");
    EXPECT_EQ(ProcessingOutLogMessage("/d/File0007.dat"), "- Processing Out /d/File0007.dat");
}

} // namespace
} // namespace vantreo
