/*
 * Opens a real main window on an ini file written for the case and checks what the operator sees,
 * such as captions, tabs, list lines, property rows and the tray, and what ends up in the ini and
 * log files. A case that needs settings writes the ini before it calls open. Runs happen on a
 * worker thread, so a case starts one, pumps events until a condition holds and then flushes
 * before it looks at widgets. The fixture's scheduler, prompts, steps and clock are shared between
 * the test body and the window, and the expected file names and dates rest on that clock standing
 * at 31 January 2024.
 */
#include "WindowFixture.h"
#include "shell/Texts.h"
#include "ui/DateDialog.h"
#include "ui/LogViews.h"
#include "ui/StatusPanels.h"
#include "ui/TaskListView.h"
#include "ui/TaskPage.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QProgressBar>
#include <QSet>
#include <QTreeView>
#include <QElapsedTimer>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Takes the first top-level row whose first column equals the caption. An absent row gives
// "<missing>", which keeps it apart from a row with an empty value; the outcome test expects that
// marker when a task has no error file.
QString PropertyValue(MainWindow& w, const QString& caption)
{
    const QTreeWidget* list = w.taskPage()->properties();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == caption)
            return list->topLevelItem(i)->text(1);
    }
    return "<missing>";
}

// A title that no tab carries gives false just as a hidden tab does. The cases that expect true
// for the same titles are what pin the spelling, so change a tab title in both kinds.
bool TabShown(MainWindow& w, const QString& title)
{
    for (int i = 0; i < w.pages()->count(); ++i) {
        if (w.pages()->tabText(i) == title)
            return w.pages()->isTabVisible(i);
    }
    return false;
}

// Runs the event loop until `done` holds or a generous deadline passes.
template <typename Done> bool WaitUntil(Done done)
{
    // This measures real time, so moving the fixture's clock forward neither shortens nor
    // lengthens the deadline of 20000 milliseconds.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        // The condition is tested before events are pumped, so one that already holds returns
        // without running the event loop. It may have a side effect, as tryAcquire does: the loop
        // stops at the first true, so just one permit is taken.
        if (done())
            return true;
        // Timers and signals queued by the worker are delivered here, on the test's own thread.
        // Sleeping or blocking instead would freeze the very window that is being watched.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return false;
}

// Adds nothing to the fixture; TEST_F takes the suite name from the class, so the type keeps these
// cases apart from other suites built on WindowFixture.
class MainWindowTest : public WindowFixture {};

} // namespace

// The title is the application name, or ZVK when the key is missing, then a dash and a product
// name chosen by the executable's name. The rows include near misses: MORGASET2 still counts as
// Morgaset despite capitals and a digit, while talvire, one letter short, falls back to the same
// title as vantreo.
TEST_F(MainWindowTest, CaptionTitleAndTrayMenuFollowTheOperatingMode)
{
    struct Case {
        QString exe;
        QString applicationName; // empty: key missing
        QString title;
        bool salesMonitor;
    };
    const Case cases[] = {
        {"vantreo", "", "ZVK - Ostrand Manager", false},
        {"talviren", "Chain HQ", "Chain HQ - Talviren Manager", true},
        {"talvire", "", "ZVK - Ostrand Manager", false},
        {"MORGASET2", "", "ZVK - Morgaset Manager", false},
        {"peluntar", "", "ZVK - Peluntar Manager", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe.toStdString());
        // Each pass needs a new window, so the fixture is torn down inside the loop and once more
        // by the test framework at the end; TearDown must bear being repeated. The base name
        // changes before writeIni so that the ini belongs to the executable about to be opened.
        TearDown();
        baseName = c.exe;
        writeIni(c.applicationName.isEmpty() ? "" : "[Setting]\nApplication_Name=" + c.applicationName + "\n");
        MainWindow& w = open(c.exe);
        EXPECT_EQ(w.windowTitle(), c.title + " v12.5.1.0");
        EXPECT_EQ(w.trayIcon()->openAction()->text(), "Open " + c.title);
        EXPECT_EQ(w.trayIcon()->hideAction()->text(), "Hide " + c.title);
        EXPECT_EQ(w.trayIcon()->quitAction()->text(), "Quit");
        // The Sales Monitor and Task pages exclude each other, and the command to run a task goes
        // with the Task page.
        EXPECT_EQ(TabShown(w, "Sales Monitor"), c.salesMonitor);
        EXPECT_EQ(TabShown(w, "Task"), !c.salesMonitor);
        EXPECT_EQ(w.actions().runSelected->isVisible(), !c.salesMonitor);
    }
}

TEST_F(MainWindowTest, ClosingHidesInTheTrayAndKeepsTasksScheduled)
{
    // An enabled task with this schedule type is armed as soon as the window opens, which gives
    // the check on slot 1 something that closing could wrongly disarm. Slots are numbered like the
    // ini sections, from 1.
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Disabled=0\nSchedule_Type=5\n");
    MainWindow& w = open();
    w.show();
    // Qt's close returns false when the window ignores the close event. Either answer is accepted
    // here as long as the window is gone; the next checks settle that it is hidden in the tray and
    // not quitting.
    EXPECT_TRUE(w.close() == false || w.isHidden());
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(w.isHiddenInTray());
    EXPECT_FALSE(w.isQuitting());
    EXPECT_TRUE(scheduler->table().slot(1).armed);
    w.showFromTray();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isHiddenInTray());
}

TEST_F(MainWindowTest, WithoutANotificationAreaClosingMinimisesInsteadOfStranding)
{
    // The second argument opens the window as on a desktop without a notification area. A window
    // hidden there would have no icon to bring it back, so closing has to leave it minimised,
    // which Qt does not count as hidden.
    MainWindow& w = open("vantreo", false);
    w.show();
    w.close();
    EXPECT_FALSE(w.isHidden());
    EXPECT_TRUE(w.isMinimized());
    EXPECT_FALSE(w.isHiddenInTray());
}

TEST_F(MainWindowTest, QuitAsksFirstAndOnlyAConfirmedQuitWritesStopped)
{
    writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\n[1]\nGeneral_Task_Disabled=0\nSchedule_Type=5\n");
    MainWindow& w = open();
    w.show();
    bool finished = false;
    // Connected before the first request, so the signal is caught whether it arrives during
    // requestQuit or during the flush after it.
    QObject::connect(&w, &MainWindow::quitFinished, [&finished] { finished = true; });

    prompts.answer = false;
    w.requestQuit();
    EXPECT_EQ(prompts.confirmations, QStringList{"Are You Sure To Quit ?"});
    EXPECT_FALSE(w.isQuitting());
    EXPECT_TRUE(scheduler->table().slot(1).armed); // re-armed after No
    // The program's own lines go to task number 0, hence Task0000 and File0000, and the date part
    // comes from the fixture's clock.
    const QString log = dir.path() + "/Log/Task0000/File0000_20240131.log";
    EXPECT_TRUE(readFileText(log).contains("\"vantreo\" Started"));
    // The refused request must leave no trace in the log: a Stopped line written before the answer
    // was known would show up here.
    EXPECT_FALSE(readFileText(log).contains("Stopped"));

    prompts.answer = true;
    w.requestQuit();
    // The ending is carried by queued events, so they are delivered before the signal, the hidden
    // window and the log file are checked.
    flush();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(w.isHidden());
    EXPECT_TRUE(readFileText(log).contains("\"vantreo\" Stopped\r\n"));
}

TEST_F(MainWindowTest, PlacementIsRestoredAsSavedAndMaximisedIgnoresBounds)
{
    writeIni("[Setup]\nfrmMainMenu_Maximized=0\nfrmMainMenu_Height=500\nfrmMainMenu_Width=700\n"
             "frmMainMenu_Left=40\nfrmMainMenu_Top=30\n");
    MainWindow& w = open();
    // QRect takes left, top, width and height, whereas the ini above lists height and width first.
    EXPECT_EQ(w.geometry(), QRect(40, 30, 700, 500));
    w.setGeometry(QRect(60, 70, 640, 480));
    prompts.answer = true;
    w.requestQuit();
    flush();
    const QString ini = readFileText(dir.path() + "/vantreo.ini");
    EXPECT_TRUE(ini.contains("frmMainMenu_Width=640")) << ini.toStdString();
    // Tearing down destroys the window but leaves the ini on disk. The second window therefore has
    // only the saved file to learn the new bounds from.
    TearDown();
    MainWindow& again = open();
    EXPECT_EQ(again.geometry(), QRect(60, 70, 640, 480));
}

TEST_F(MainWindowTest, MinimizeSavesTheListLayoutAndShowingRestoresIt)
{
    MainWindow& w = open();
    w.show();
    TaskPage* page = w.taskPage();
    page->taskList()->setColumnWidth(1, 333);
    page->properties()->setColumnWidth(0, 144);
    w.minimizeToTray();
    EXPECT_TRUE(w.isHiddenInTray());
    // These widths are set after the layout was saved and while the window is hidden. They must be
    // overwritten when it is shown again, which proves that showing restores the saved 333 and 144
    // and does not merely leave the columns alone.
    page->taskList()->setColumnWidth(1, 50);
    page->properties()->setColumnWidth(0, 50);
    w.showFromTray();
    EXPECT_EQ(page->taskList()->columnWidth(1), 333);
    EXPECT_EQ(page->properties()->columnWidth(0), 144);
}

TEST_F(MainWindowTest, SelectingATaskShowsItsPropertiesAndDeselectingTheGeneralOnes)
{
    writeIni("[Setting]\nTotal_Count=2\n[Database]\nDB_Filename_BackEnd=/data/back.fdb\n"
             "[1]\nGeneral_Task_Name=Weekly\nSchedule_Type=2\nSchedule_Day_Mon=1\nSchedule_Day_Sun=1\nSchedule_Time=08:30\n"
             "[2]\nGeneral_Task_Name=Send\nProcessing_Type=2\nProcessing_File_Dat_Prefix=A\nProcessing_File_Dat=7\n"
             "Processing_Min_Day=1\nProcessing_Days=3\n");
    MainWindow& w = open();
    EXPECT_EQ(PropertyValue(w, "Total Task"), "2");
    EXPECT_EQ(PropertyValue(w, "Back End DB"), "/data/back.fdb");

    // List rows count from 0 and ini sections from 1, so row 0 is the task in section [1].
    w.taskPage()->taskList()->selectRow(0);
    EXPECT_EQ(PropertyValue(w, "Task Name"), "Weekly");
    // The first day is written in full and the later one shortened, so Monday and Sunday give
    // "Monday,Sun".
    EXPECT_EQ(PropertyValue(w, "Days Of The Week"), "Monday,Sun");
    EXPECT_EQ(w.selectedProcessingKind(), "");

    w.taskPage()->taskList()->selectRow(1);
    // The prefix A and the number 7 are joined with the number padded to four digits, giving
    // FileA0007.dat.
    EXPECT_EQ(PropertyValue(w, "File____.dat"), "FileA0007.dat");
    EXPECT_EQ(PropertyValue(w, "Database Sync Time Frame"), "3 Day");
    // Processing_Type=2 gives the kind "O"; the first task has no such key and gives an empty
    // kind.
    EXPECT_EQ(w.selectedProcessingKind(), "O");

    // Row -1 clears the selection, and the panel goes back to the general rows it showed after
    // opening.
    w.taskPage()->taskList()->selectRow(-1);
    EXPECT_EQ(PropertyValue(w, "Total Task"), "2");
}

TEST_F(MainWindowTest, CommandsOnATaskWithoutASelectionSayNoSelectedItems)
{
    // The list does have a line, so the two errors below come from the missing selection and not
    // from an empty list. Each command reports once and goes no further.
    writeIni("[Setting]\nTotal_Count=1\n");
    MainWindow& w = open();
    w.editTask();
    w.runSelectedTask();
    EXPECT_EQ(prompts.errors, (QStringList{"No Selected Items !", "No Selected Items !"}));
}

TEST_F(MainWindowTest, ManualRunOfProcessOutAsksForThePeriodAndCancelRunsNothing)
{
    writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\n[1]\nGeneral_Task_Name=Send\nProcessing_Type=2\n"
             "Processing_Days=3\nSchedule_Type=6\n");
    MainWindow& w = open();
    w.taskPage()->taskList()->selectRow(0);
    QDate shownFrom, shownTo;
    QString title;
    // runSelectedTask blocks in the modal dialog's own event loop, so the driving has to be queued
    // before the call. The zero timer fires inside that loop, and the captured locals outlive it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<DateDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this lambda, not the test, but it does keep the lines below
        // from using a null dialog.
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        shownFrom = dialog->fromEdit()->date();
        shownTo = dialog->toEdit()->date();
        dialog->close(); // the close box counts as Cancel
    });
    w.runSelectedTask();
    EXPECT_EQ(title, "Select Date");
    // The period ends today by the fixture's clock and starts Processing_Days earlier: 31 January
    // less 3 days is 28 January.
    EXPECT_EQ(shownFrom, QDate(2024, 1, 28));
    EXPECT_EQ(shownTo, QDate(2024, 1, 31));
    EXPECT_FALSE(scheduler->isRunning());
    EXPECT_FALSE(readFileText(dir.path() + "/Log/Task0000/File0000_20240131.log").contains("Start Run"));
}

TEST_F(MainWindowTest, LogViewShowsTheErrorFileAfterAnErrorLineAndTheLogAfterTheNextLine)
{
    writeIni("[Setting]\nLog_Events=1\n");
    MainWindow& w = open();
    EXPECT_TRUE(TabShown(w, "Log"));
    // An error line for task 0 goes to the .err file, and the log page follows the file written
    // last. The ordinary line further down switches it back to the .log file.
    context->logErrorLine(0, "01/01/2024 00:00:00   bad statement");
    flush();
    EXPECT_TRUE(w.logView()->shownFile().endsWith("File0000_20240131.err"));
    EXPECT_TRUE(w.logView()->toPlainText().contains("bad statement"));
    context->logLine(0, "vantreo", "next line");
    flush();
    EXPECT_TRUE(w.logView()->shownFile().endsWith("File0000_20240131.log"));
    EXPECT_TRUE(w.logView()->toPlainText().contains("\"vantreo\" next line"));
    // The page shows one file at a time, so the error text has to vanish along with its file.
    EXPECT_FALSE(w.logView()->toPlainText().contains("bad statement"));
}

TEST_F(MainWindowTest, LogPagesFollowTheirSwitches)
{
    writeIni("[Setting]\nTotal_Count=1\nLog2=1\n");
    MainWindow& w = open();
    // Log_Events is missing from the ini, which hides both the Log page and the command that opens
    // a task log, while Log2 governs its own page alone.
    EXPECT_FALSE(TabShown(w, "Log"));
    EXPECT_FALSE(w.actions().viewTaskLog->isVisible());
    EXPECT_TRUE(TabShown(w, "Log 2"));
    // The trace is compared as a whole, so one list refresh more or less while the window opens
    // fails here.
    EXPECT_EQ(w.traceView()->toPlainText(), "RefreshViewListCount(1, 0, True)\n\nRefreshViewActivate(1, False)\n\n");
}

TEST_F(MainWindowTest, ViewTaskLogPicksFromTheLogFolder)
{
    writeIni("[Setting]\nLog_Events=1\n");
    MainWindow& w = open();
    w.viewTaskLog(); // the picker is cancelled: nothing opens
    EXPECT_EQ(prompts.folders, QStringList{dir.path() + "/Log"});
}

TEST_F(MainWindowTest, ARunKeepsTheWindowPaintingAndTheClockTicking)
{
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Hold\nSchedule_Type=6\n");
    MainWindow& w = open();
    w.show();
    w.taskPage()->taskList()->selectRow(0);
    // Set before the run starts; otherwise the worker could pass the step before it was told to
    // wait there.
    steps.hold = true;
    w.runSelectedTask();
    // The worker signals through this semaphore that it has reached the held step. Trying instead
    // of blocking lets the event loop run between attempts.
    ASSERT_TRUE(WaitUntil([this] { return steps.entered.tryAcquire(); }));
    flush();
    // The run is held in its transfer on the worker; the window is busy but alive.
    EXPECT_TRUE(w.pleaseWaitShown());
    EXPECT_FALSE(w.centralWidget()->isEnabled());
    EXPECT_EQ(w.trayPicture(), TrayPicture::Running);

    // Counts the paint events of the widget it is installed on. Returning false passes each event
    // on, so the widget still paints as usual.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QLabel* clockPanel = w.statusPanels()->panel(0);
    clockPanel->installEventFilter(&counter);
    // Only the fixture's clock moves. The test never asks the window to tick, so the new text can
    // reach the panel only through the window's own timer.
    clock.advanceSeconds(5);
    const QString expected = context->regional.formatDateTime(clock.now());
    // The status timer itself ticks the clock panel while the run holds.
    EXPECT_TRUE(WaitUntil([&] { return clockPanel->text() == expected && counter.paints > 0; }));
    // Checked after the wait, so the ticking and the painting are known to have happened during
    // the run and not after it.
    EXPECT_TRUE(scheduler->isRunning());

    // Switched off before the worker is let go, so that a step looking at it after the release
    // does not find it still set.
    steps.hold = false;
    steps.release();
    EXPECT_TRUE(WaitUntil([this] { return !scheduler->isRunning(); }));
    // The scheduler may stop counting as running before the window has handled the news, so the
    // queued updates are delivered before the idle state is checked.
    flush();
    EXPECT_FALSE(w.pleaseWaitShown());
    EXPECT_TRUE(w.centralWidget()->isEnabled());
    EXPECT_EQ(w.trayPicture(), TrayPicture::Idle);
}

TEST_F(MainWindowTest, AManualRunLogsUnderTheTasksCaptionWithItsName)
{
    writeIni("[Setting]\nLog_Events=1\nTotal_Count=1\n[1]\nGeneral_Task_Name=Export stock\nSchedule_Type=6\n");
    MainWindow& w = open();
    w.taskPage()->taskList()->selectRow(0);
    w.runSelectedTask();
    ASSERT_TRUE(WaitUntil([this] { return !scheduler->isRunning(); }));
    flush();
    const QString log = readFileText(dir.path() + "/Log/Task0000/File0000_20240131.log");
    // A task's caption is its number, a dot and its name. The check below catches a caption that
    // has lost the name, which would read "1." alone.
    EXPECT_TRUE(log.contains("\"1.Export stock\" Start Run Selected Task")) << log.toStdString();
    EXPECT_FALSE(log.contains("\"1.\" ")) << log.toStdString();
}

TEST_F(MainWindowTest, SelectionAndPropertiesStayInStepAfterADialogSavesAndAfterARun)
{
    writeIni("[Setting]\nTotal_Count=2\n[1]\nGeneral_Task_Name=First\nSchedule_Type=6\n"
             "[2]\nGeneral_Task_Name=Second\nSchedule_Type=5\nSchedule_Timer=30\n"
             "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n");
    MainWindow& w = open();
    w.taskPage()->taskList()->selectRow(1);
    ASSERT_EQ(PropertyValue(w, "Timer (Minutes)"), "30");

    // What the editor does: every timer stops, the file changes, all tasks are read again.
    ASSERT_TRUE(scheduler->suspendForDialog());
    // Only the second task's timer and start time differ from the first file, so 1 and 00:09 in
    // the properties can come from nowhere but a fresh reading of the ini.
    writeIni("[Setting]\nTotal_Count=2\n[1]\nGeneral_Task_Name=First\nSchedule_Type=6\n"
             "[2]\nGeneral_Task_Name=Second\nSchedule_Type=5\nSchedule_Timer=1\n"
             "Schedule_Auto_Run_Time_From=00:09\nSchedule_Auto_Run_Time_To=23:59\n");
    scheduler->resumeAfterDialog();
    flush();
    EXPECT_EQ(w.taskPage()->taskList()->selectedRow(), 1);
    EXPECT_EQ(PropertyValue(w, "Timer (Minutes)"), "1");
    EXPECT_EQ(PropertyValue(w, "Auto Run Time Range"), "00:09 - 23:59");

    // A manual run reloads the list: the selection stays, so Run works again.
    w.runSelectedTask();
    ASSERT_TRUE(WaitUntil([this] { return !scheduler->isRunning(); }));
    flush();
    EXPECT_EQ(w.taskPage()->taskList()->selectedRow(), 1);
    EXPECT_EQ(PropertyValue(w, "Task Name"), "Second");
    w.runSelectedTask();
    ASSERT_TRUE(WaitUntil([this] { return !scheduler->isRunning(); }));
    // Had either reload dropped the selection, a run would have put "No Selected Items !" in this
    // list instead of starting.
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();

    // A list that no longer has the line shows the general properties.
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=First\nSchedule_Type=6\n");
    w.refreshList();
    // The selected second line no longer exists; the selection is cleared and does not slide to
    // the first task.
    EXPECT_EQ(w.taskPage()->taskList()->selectedRow(), -1);
    EXPECT_EQ(PropertyValue(w, "Total Task"), "1");
}

TEST_F(MainWindowTest, ARunsProgressShowsInItsLineTheStatusLabelAndTheStatusBar)
{
    writeIni("[Setting]\nTotal_Count=2\n[1]\nGeneral_Task_Name=Idle\nSchedule_Type=6\n"
             "[2]\nGeneral_Task_Name=Hold\nSchedule_Type=6\n");
    MainWindow& w = open();
    // Qt reports a child as visible only while its whole chain of parents is shown, so the checks
    // on the progress bar need a shown window.
    w.show();
    w.taskPage()->taskList()->selectRow(1);
    steps.hold = true;
    w.runSelectedTask();
    ASSERT_TRUE(WaitUntil([this] { return steps.entered.tryAcquire(); }));
    flush();
    QProgressBar* bar = w.statusPanels()->runProgress();
    EXPECT_TRUE(bar->isVisible());
    // What the transfer step reports, through the queued front end as from the worker.
    frontEnd.showStatus("[Total] 40% [Files] 2 of 5 \r\n[Source] /out/b.dat \r\n[Destination] /in/b.dat");
    flush();
    QAbstractItemModel* rows = w.taskPage()->taskList()->shownModel();
    // The line breaks of the reported text are folded into single spaces, so it fits one line of
    // the list. Row 1, column 1 is the second task's last-run column, which a run borrows for its
    // progress.
    EXPECT_EQ(rows->index(1, 1).data().toString(),
              "[Total] 40% [Files] 2 of 5 [Source] /out/b.dat [Destination] /in/b.dat");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "-"); // the other line keeps its last run
    EXPECT_TRUE(w.taskPage()->statusText()->text().startsWith("2. [Total] 40% [Files] 2 of 5 "));
    // The bar takes its value from the total in the reported text, here 40%.
    EXPECT_EQ(bar->value(), 40);

    steps.hold = false;
    steps.release();
    ASSERT_TRUE(WaitUntil([this] { return !scheduler->isRunning(); }));
    flush();
    EXPECT_FALSE(bar->isVisible());
    // The progress text starts with these seven characters, so their absence shows that the
    // borrowed column was given back.
    EXPECT_NE(rows->index(1, 1).data().toString().left(7), "[Total]"); // its last run again
    EXPECT_TRUE(w.taskPage()->statusText()->text().isEmpty());
}

TEST_F(MainWindowTest, TheLogPageShowsTodaysLogFromTheStart)
{
    writeIni("[Setting]\nLog_Events=1\n");
    // Lies in the log folder before the window opens, under the name for the clock's date. Both
    // this line and the new Started line must then show, so opening has to append to the file and
    // not replace it.
    writeFileBytes(dir.path() + "/Log/Task0000/File0000_20240131.log", "01/31/2024 07:00:00  \"vantreo\" earlier\r\n");
    MainWindow& w = open();
    EXPECT_TRUE(w.logView()->shownFile().endsWith("File0000_20240131.log"));
    EXPECT_TRUE(w.logView()->toPlainText().contains("\"vantreo\" earlier"));
    EXPECT_TRUE(w.logView()->toPlainText().contains("\"vantreo\" Started"));
}

TEST_F(MainWindowTest, TheListStartsAsAReportWithWholeCaptionsAndTheMenusMarkTheStyle)
{
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Export stock to every store of the chain\n");
    MainWindow& w = open();
    w.show();
    flush();
    TaskListView* list = w.taskPage()->taskList();
    EXPECT_EQ(list->style(), TaskListView::Style::Report);
    // Measured with the list's own font. The column may be wider than the caption, which includes
    // the number and dot, but must not cut it.
    const QFontMetrics metrics(list->reportView()->font());
    EXPECT_GE(list->columnWidth(0), metrics.horizontalAdvance("1.Export stock to every store of the chain"));
    EXPECT_TRUE(w.actions().styleReport->isChecked());
    w.actions().styleIcons->trigger();
    EXPECT_EQ(list->style(), TaskListView::Style::Icons);
    EXPECT_TRUE(w.actions().styleIcons->isChecked());
    EXPECT_FALSE(w.actions().styleReport->isChecked());
}

TEST_F(MainWindowTest, TheListLayoutIsSavedWhenTheProgramEndsWithoutAQuitCommand)
{
    MainWindow& w = open();
    w.show();
    flush();
    w.taskPage()->taskList()->setColumnWidth(1, 321);
    w.taskPage()->properties()->setColumnWidth(0, 123);
    w.quitConfirmed(); // as SIGTERM and the end of the desktop session do
    flush();
    const QString ini = readFileText(dir.path() + "/vantreo.ini");
    // The number at the end of these keys is the column, not a task: column 1 of the list was set
    // to 321 and column 0 of the properties to 123.
    EXPECT_TRUE(ini.contains("Task_List_Width_Task_1=321")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Properties_List_Width_Task_0=123")) << ini.toStdString();
}

TEST_F(MainWindowTest, MessageBoxesCarryTheInstallationsTitle)
{
    writeIni("[Setting]\nApplication_Name=Chain HQ\n");
    open();
    EXPECT_EQ(prompts.title(), "Chain HQ - Ostrand Manager");
}

TEST_F(MainWindowTest, TheStatusBarsPanelsShrinkOnANarrowWindow)
{
    MainWindow& w = open();
    w.show();
    w.resize(420, w.height());
    flush();
    EXPECT_LE(w.statusPanels()->minimumSizeHint().width(), 420);
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(w.statusPanels()->panel(i)->minimumSizeHint().width(), 20) << i;
}

TEST_F(MainWindowTest, EndpointsShowInThePropertiesInWordsWithTheirKind)
{
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Send\n"
             "[1_Source]\nSource_File_Count=1\nSource_File_1=*D*->/srv/out->T\n"
             "[1_Destination]\nDestination_File_Count=1\nDestination_File_1=*T*->ftp.example->21->shop->x->in->F->T\n");
    MainWindow& w = open();
    w.taskPage()->taskList()->selectRow(0);
    // The stored fields are separated by "->". The words shown leave out the x that stands between
    // the user and the folder of the destination.
    EXPECT_EQ(PropertyValue(w, "Source"), "/srv/out (delete after copy)");
    EXPECT_EQ(PropertyValue(w, "Destination"), "shop@ftp.example:21/in (keep existing, passive)");
}

TEST_F(MainWindowTest, EachTasksLastOutcomeShowsInTheListThePropertiesAndTheTray)
{
    // One task for each kind of outcome: clean, completed with errors, failed and never run.
    // Application_Name is set so that the tray's tooltip has a known title.
    writeIni("[Setting]\nApplication_Name=Chain HQ\nTotal_Count=4\n"
             "[1]\nGeneral_Task_Name=Clean\nLast_Run=31/01/2024 06:00:00\nLast_Outcome=Completed\n"
             "[2]\nGeneral_Task_Name=Partial\nLast_Run=31/01/2024 06:10:00\nLast_Outcome=Completed With Errors\n"
             "Last_Outcome_Text=3 records\nLast_Error_File=/log/File0002_20240131.err\n"
             "[3]\nGeneral_Task_Name=Broken\nLast_Run=31/01/2024 06:20:00\nLast_Outcome=Failed\n"
             "Last_Outcome_Text=the task's databases did not open\nLast_Error_File=/log/File0003_20240131.err\n"
             "[4]\nGeneral_Task_Name=New\n");
    MainWindow& w = open();
    struct Case {
        int row;
        QString lastRun;
        QString outcome;
        QString errorFile; // "<missing>": no such row
        bool coloured;
    };
    const Case cases[] = {
        {0, "31/01/2024 06:00:00", "Completed", "<missing>", false},
        {1, "31/01/2024 06:10:00", "Completed With Errors: 3 records", "/log/File0002_20240131.err", true},
        {2, "31/01/2024 06:20:00", "Failed: the task's databases did not open", "/log/File0003_20240131.err", true},
        {3, "-", "Never Run", "<missing>", false},
    };
    QAbstractItemModel* rows = w.taskPage()->taskList()->shownModel();
    QSet<QRgb> colours;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        w.taskPage()->taskList()->selectRow(c.row);
        EXPECT_EQ(PropertyValue(w, "Last Run"), c.lastRun);
        EXPECT_EQ(PropertyValue(w, "Last Outcome"), c.outcome);
        EXPECT_EQ(PropertyValue(w, "Error File"), c.errorFile);
        // An invalid variant means that the line has no colour of its own.
        const QVariant background = rows->index(c.row, 0).data(Qt::BackgroundRole);
        EXPECT_EQ(background.isValid(), c.coloured);
        EXPECT_EQ(rows->index(c.row, 1).data(Qt::BackgroundRole), background); // the whole line
        if (c.coloured)
            colours << background.value<QColor>().rgb();
    }
    EXPECT_EQ(colours.size(), 2); // with errors and failed look different
    EXPECT_EQ(w.tasksNeedingAttention(), 2);
    EXPECT_EQ(w.trayIcon()->toolTip(), "Chain HQ - Ostrand Manager\n2 tasks need attention");

    // A clean run of the failed task: one task left to look at.
    writeIni(readFileText(dir.path() + "/vantreo.ini")
                 .replace("Last_Outcome=Failed", "Last_Outcome=Completed")
                 .replace("Last_Outcome_Text=the task's databases did not open\n", ""));
    // The third task's Last_Error_File is still in the rewritten ini, so the colour and the count
    // must follow the outcome and not the presence of that key.
    w.refreshList();
    EXPECT_EQ(w.trayIcon()->toolTip(), "Chain HQ - Ostrand Manager\n1 task needs attention");
    // The model pointer was taken before the refresh, so the list has to refill its model and not
    // replace it.
    EXPECT_FALSE(rows->index(2, 0).data(Qt::BackgroundRole).isValid());
}
