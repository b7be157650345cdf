/*
 * Checks how log lines reach their dated files and how the front end is told which file to show. A
 * line goes to the program-wide file and the task's own file, both named after the current day of
 * the test clock, and the view then follows the program-wide file. The clock is set by hand, so
 * stamps and file names are predictable. The later tests block paths with a file or folder of the
 * wrong kind to see how failures are reported, and use two threads to check that lines neither mix
 * nor wait for an open error report.
 */
#include "TestSupport.h"
#include "shell/Error.h"
#include "shell/Logger.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <thread>

using namespace vantreo;
using namespace vantreo::test;

TEST(DatedFileName, InsertsTheDaySuffixBeforeTheExtension)
{
    const QDate day(2024, 1, 31);
    EXPECT_EQ(DatedFileName("/x/Log/Task0003/File0003.log", day), "/x/Log/Task0003/File0003_20240131.log");
    EXPECT_EQ(DatedFileName("/x/Log/Task0003/File0003.err", day), "/x/Log/Task0003/File0003_20240131.err");
    // The dot in the folder name "a.b" is not taken for an extension; without one in the file
    // name, the suffix goes at the end.
    EXPECT_EQ(DatedFileName("/x/a.b/noext", day), "/x/a.b/noext_20240131");
}

TEST(Logger, TaskLinesReachTheTaskFileAndTheProgramWideFileOfTheDay)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    // The clock is set before the context is built, so the whole test runs at one known moment.
    inst.clock.set(QDateTime(QDate(2024, 1, 31), QTime(9, 5, 7)));
    AppContext& ctx = inst.context();

    ctx.logLine(12, "12.Upload", "- Sent");

    // The 19-character stamp is padded to 20, which gives the blank before the quoted name.
    const QString expected = "31/01/2024 09:05:07 \"12.Upload\" - Sent\r\n";
    EXPECT_EQ(readFileText(inst.path("Log/Task0012/File0012_20240131.log")), expected);
    EXPECT_EQ(readFileText(inst.path("Log/Task0000/File0000_20240131.log")), expected);
    ASSERT_FALSE(inst.frontEnd.logFiles.isEmpty());
    // The view gets the dated name of the program-wide file, not that of the task file.
    EXPECT_EQ(inst.frontEnd.logFiles.last(), inst.path("Log/Task0000/File0000_20240131.log"));
}

TEST(Logger, LineHeadIsPaddedToTwentyCharactersAndNeverCut)
{
    TestInstallation inst;
    AppContext& ctx = inst.context();
    EXPECT_EQ(ctx.logger.LogLineHead(), "31/01/2024 10:00:00 ");
    TestInstallation longFormat("vantreo", RegionalSettings::fromFormats("dddd dd/MM/yyyy", "HH:mm:ss"));
    // This head has 29 characters, past the width of 20, so it gets neither a cut nor a trailing
    // blank.
    EXPECT_EQ(longFormat.context().logger.LogLineHead(), "Wednesday 31/01/2024 10:00:00");
}

TEST(Logger, ARunSpanningMidnightWritesIntoBothDaysFiles)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    inst.clock.set(QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59)));
    AppContext& ctx = inst.context();
    ctx.logLine(3, "3.Send", "Start Run The Task");
    // Two seconds move the clock from 23:59:59 to 00:00:01 on 1 February. The same context must
    // pick the new day by itself, so a dated file name must not be kept from one line to the next.
    inst.clock.advanceSeconds(2);
    ctx.logLine(3, "3.Send", "- Task Completed");
    EXPECT_TRUE(readFileText(inst.path("Log/Task0003/File0003_20240131.log")).contains("Start Run The Task"));
    EXPECT_TRUE(readFileText(inst.path("Log/Task0003/File0003_20240201.log")).contains("- Task Completed"));
}

TEST(Logger, SwitchedOffTouchesNoFileAndLeavesTheViewAlone)
{
    TestInstallation inst;
    AppContext& ctx = inst.context(); // Log_Events missing: off
    ctx.logLine(1, "1.A", "x");
    ctx.logErrorLine(1, "error");
    // Not even the folder may appear while logging is off.
    EXPECT_FALSE(QDir(inst.path("Log")).exists());
    EXPECT_TRUE(inst.frontEnd.logFiles.isEmpty());
}

TEST(Logger, EmptyLineOrNoProgramWideFileClearsTheView)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    AppContext& ctx = inst.context();
    // An empty line writes nothing but still refreshes the view, which is how it gets cleared.
    ctx.logger.WriteLog(ctx.mainLogFile, ctx.taskLogFile(1), "");
    ctx.logger.WriteLog("", ctx.taskLogFile(1), "only task");
    // Both calls cleared the view: the first had no line, the second no program-wide file to show,
    // although its task line was written.
    EXPECT_EQ(inst.frontEnd.logFiles, QStringList({"", ""}));
    EXPECT_FALSE(QFile::exists(inst.path("Log/Task0000/File0000_20240131.log")));
    EXPECT_TRUE(readFileText(inst.path("Log/Task0001/File0001_20240131.log")).contains("only task"));
}

TEST(Logger, ErrorLinesSwitchTheViewToTheErrorFileAndBack)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    AppContext& ctx = inst.context();
    ctx.logErrorLine(2, "bad");
    // The view moves to the program-wide error file, task 0000, even though the error belongs to
    // task 2. The next ordinary line moves it back.
    EXPECT_EQ(inst.frontEnd.logFiles.last(), inst.path("Log/Task0000/File0000_20240131.err"));
    ctx.logLine(2, "2.B", "good");
    EXPECT_EQ(inst.frontEnd.logFiles.last(), inst.path("Log/Task0000/File0000_20240131.log"));
}

TEST(Logger, AFolderThatCannotBeCreatedRaisesAfterTheViewRefresh)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    AppContext& ctx = inst.context();
    // A plain file where the program-wide log folder should be.
    writeFileBytes(inst.path("Log/Task0000"), "not a folder");
    try {
        ctx.logLine(5, "5.E", "line");
        FAIL() << "expected an error";
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot create " + inst.path("Log/Task0000"));
    }
    // The view is cleared before the error leaves the call, so it does not go on showing an older
    // file.
    EXPECT_EQ(inst.frontEnd.logFiles, QStringList({""}));
    // Not written to the task file either.
    EXPECT_FALSE(QDir(inst.path("Log/Task0005")).exists());
}

TEST(Logger, ALogFileThatCannotBeWrittenIsReportedOnceUntilItWorksAgain)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    inst.clock.set(QDateTime(QDate(2024, 1, 31), QTime(9, 0, 0)));
    AppContext& ctx = inst.context();
    // A folder where the day's program-wide file should be: it cannot be opened.
    const QString dayFile = inst.path("Log/Task0000/File0000_20240131.log");
    ASSERT_TRUE(QDir().mkpath(dayFile));
    ctx.logLine(0, "vantreo", "one");
    ctx.logLine(0, "vantreo", "two");
    // Two lines failed on the same file, but only the first failure is reported; otherwise a
    // lasting fault would bring up a message for every line.
    ASSERT_EQ(inst.frontEnd.errors.size(), 1);
    EXPECT_TRUE(inst.frontEnd.errors.first().contains("File0000_20240131.log"));
    ASSERT_TRUE(QDir().rmdir(dayFile));
    // This line gets through, which makes the next failure worth reporting again.
    ctx.logLine(0, "vantreo", "three");
    // The line before created a real file under the January name, so a folder can no longer take
    // that place. The blockage is set up under the next day's name, and the clock then moves to
    // that day.
    ASSERT_TRUE(QDir().mkpath(inst.path("Log/Task0000/File0000_20240201.log")));
    inst.clock.set(QDateTime(QDate(2024, 2, 1), QTime(9, 0, 0)));
    ctx.logLine(0, "vantreo", "four");
    EXPECT_EQ(inst.frontEnd.errors.size(), 2); // reported again after a line got through
}

TEST(Logger, LinesFromTwoThreadsStayWhole)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nLog_Events=1\n");
    AppContext& ctx = inst.context();
    // A long line makes it easier to notice when two writers cut into each other.
    const QString payload(300, 'x');
    auto writer = [&](const QString& who) {
        for (int i = 0; i < 200; ++i)
            ctx.logLine(1, who, payload + QString::number(i));
    };
    std::thread worker(writer, "worker");
    std::thread window(writer, "window");
    worker.join();
    window.join();
    const QStringList lines = readFileText(inst.path("Log/Task0001/File0001_20240131.log")).split("\r\n", Qt::SkipEmptyParts);
    // Two threads with 200 lines each; a lost or split line changes the count.
    ASSERT_EQ(lines.size(), 400);
    // The pattern is anchored at both ends and wants exactly 300 x's, so a line holding parts of
    // two others fails. The fixed clock makes the stamp the same throughout.
    const QRegularExpression whole("^31/01/2024 10:00:00 \"(worker|window)\" x{300}\\d+$");
    for (const QString& line : lines)
        EXPECT_TRUE(whole.match(line).hasMatch()) << line.left(60).toStdString();
}

namespace {

// Reports of failed writes wait, like a modal box, until the test lets them go.
class BlockingErrorFrontEnd final : public NullFrontEnd {
public:
    void showError(const QString&) override
    {
        // A promise can be fulfilled only once, so a second report to the same object would throw.
        // The test using it must cause a single failed write.
        entered.set_value();
        // The shared future has to be assigned before the first report, since waiting on one
        // without a state is undefined.
        released.wait();
    }
    std::promise<void> entered;
    std::shared_future<void> released;
};

} // namespace

TEST(Logger, AReportOfAFailedWriteHoldsUpNoOtherLine)
{
    TestInstallation inst;
    const QString logs = inst.path("Log");
    // A folder where the day's file of the first writer should be: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(logs + "/broken_20240131.log"));
    BlockingErrorFrontEnd front;
    std::promise<void> release;
    front.released = release.get_future().share();
    Logger logger(inst.clock, RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"), front);
    logger.setEnabled(true);

    // This thread gets stuck inside showError until the test fulfils the release promise.
    std::thread window([&] { logger.WriteLog(logs + "/broken.log", {}, "lost"); });
    ASSERT_EQ(front.entered.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // While the report waits for its click, the worker's lines still go out.
    auto worker = std::async(std::launch::async, [&] { logger.WriteLog(logs + "/main.log", {}, "written"); });
    // The result is kept instead of asserted here, because the blocked thread must be released and
    // joined first. An early return would leave it waiting.
    const bool wrote = worker.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    // The release comes before both waits below: the window thread cannot end without it, nor
    // could the worker if its line were held up by the report.
    release.set_value();
    window.join();
    worker.get();
    EXPECT_TRUE(wrote) << "a line waited for the report of another";
    EXPECT_TRUE(readFileText(logs + "/main_20240131.log").contains("written"));
}
