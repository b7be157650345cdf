/*
 * Runs the sales monitor inside the real main window and checks what the two do to each other:
 * which tab is shown, when Options can be used, what the status bar says, how sample data arrives
 * and what is saved on quitting or minimizing. The fixture's open() builds a scheduler and then a
 * window over the installation's context, with held steps and scripted prompts in place of real
 * ones. Modal maintenance screens are worked by a timer that must be armed before the screen
 * opens. The database checks use the fixture's own count of the sales rows.
 */
#include "SalesMonitorFixture.h"
#include "WindowFixture.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "shell/Settings.h"
#include "ui/MasterScreen.h"
#include "ui/PasswordDialog.h"
#include "ui/StatusPanels.h"
#include "ui/TaskPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// The second pass gives work queued while the first was running a chance to be handled.
void Flush()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A hidden tab keeps its index, so being in the tab widget is not enough to count as shown. A page
// that is not in it gives index -1 and counts as not shown.
bool TabShown(MainWindow& w, QWidget* page)
{
    const int index = w.pages()->indexOf(page);
    return index >= 0 && w.pages()->isTabVisible(index);
}

// The main window of a Talviren installation whose on-line sales and back
// office databases are real embedded files.
class SalesMonitorWindowTest : public SalesMonitorFixture {
protected:
    // The scheduler comes first because the window is built on a reference to it. The flush lets
    // the events raised by start() run before a test looks at the window.
    MainWindow& open()
    {
        AppContext& context = installation.context();
        scheduler = std::make_unique<TaskScheduler>(context, steps);
        MainWindowOptions options;
        // A fixed answer keeps the window's behaviour the same on machines with and without a
        // system tray.
        options.trayAvailable = [] { return true; };
        window = std::make_unique<MainWindow>(context, *scheduler, prompts, options);
        window->start();
        Flush();
        return *window;
    }

    // The window goes before the scheduler it refers to, and the flush handles events still queued
    // while the installation exists.
    void TearDown() override
    {
        window.reset();
        scheduler.reset();
        Flush();
    }

    // Declared ahead of the scheduler and window that use them: members are destroyed in reverse
    // order, so these two outlive their users.
    HeldSteps steps;
    ScriptedPrompts prompts;
    std::unique_ptr<TaskScheduler> scheduler;
    std::unique_ptr<MainWindow> window;
};

// Its open() takes the executable name, which lets a test start the window in a mode other than
// Talviren.
class DefaultModeWindowTest : public WindowFixture {};

// Answers the maintenance gate with the first master password, then clicks
// "Create On-Line Sample Data" and closes the screen.
void DriveMaintenance(QObject* owner)
{
    // The maintenance screens are modal, so the caller is held inside openMaintenance() while they
    // are up. A repeating timer still fires in their event loop and can act on whichever dialog is
    // active.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* gate = qobject_cast<PasswordDialog*>(modal)) {
            gate->findChild<QLineEdit*>()->setText("PLUMWAGONHERD");
            // The accepting button is found by its role, which does not depend on its caption.
            for (QAbstractButton* button : gate->findChild<QDialogButtonBox*>()->buttons()) {
                if (gate->findChild<QDialogButtonBox*>()->buttonRole(button) == QDialogButtonBox::AcceptRole)
                    button->click();
            }
        } else if (auto* screen = qobject_cast<MasterScreen*>(modal)) {
            // Stopped before the click, so no later tick can press the button a second time.
            // accept() then lets openMaintenance() return.
            timer->stop();
            screen->sampleDataButton()->click();
            screen->accept();
        }
    });
    timer->start(10);
}

} // namespace

TEST_F(SalesMonitorWindowTest, TheSalesMonitorIsTheTalvirenWindowsPage)
{
    MainWindow& w = open();
    SalesMonitorPage* page = w.salesMonitorPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(TabShown(w, page));
    EXPECT_EQ(w.pages()->currentWidget(), page);
    EXPECT_FALSE(TabShown(w, w.taskPage()));
}

// Outside the Talviren mode the page still exists and keeps its place among the tabs, so the index
// is valid and just the tab is invisible. Options are not held back by it.
TEST_F(DefaultModeWindowTest, TheSalesMonitorPageIsHiddenOutsideTheTalvirenMode)
{
    MainWindow& w = open("vantreo");
    const int index = w.pages()->indexOf(w.salesMonitorPage());
    ASSERT_GE(index, 0);
    EXPECT_FALSE(w.pages()->isTabVisible(index));
    EXPECT_TRUE(w.actions().options->isEnabled());
}

TEST_F(SalesMonitorWindowTest, OptionsAreUnavailableWhileStartedAndTheConnectionsShowInTheStatusBar)
{
    MainWindow& w = open();
    SalesMonitorPage& page = *w.salesMonitorPage();
    EXPECT_TRUE(w.actions().options->isEnabled());
    EXPECT_EQ(w.statusPanels()->panel(3)->text(), "--");

    startPage(page);
    ASSERT_TRUE(page.monitor().isStarted());
    EXPECT_FALSE(w.actions().options->isEnabled());
    // The panel's text is brought up to date by the status tick, so the test calls it instead of
    // waiting.
    w.statusTick();
    // Each open connection adds its own piece between the dashes; with none open the text shrinks
    // to the bare "--" seen before the start and after the stop.
    EXPECT_EQ(w.statusPanels()->panel(3)->text(), "--LTalviren--LBackEnd--");

    // The end of a run enables the toolbar again, but not Options while started.
    w.setBusy(true);
    w.setBusy(false);
    EXPECT_FALSE(w.actions().options->isEnabled());

    page.stopButton()->click();
    waitIdle(page);
    ASSERT_FALSE(page.monitor().isStarted());
    EXPECT_TRUE(w.actions().options->isEnabled());
    w.statusTick();
    EXPECT_EQ(w.statusPanels()->panel(3)->text(), "--");
}

// The same maintenance steps run twice, first against a stopped monitor and then against a started
// one.
TEST_F(SalesMonitorWindowTest, SampleDataGoesInOnlyWhileStartedAndTheMonitorShowsItAtOnce)
{
    MainWindow& w = open();
    SalesMonitorPage& page = *w.salesMonitorPage();

    // Stopped: the on-line connection is closed, so the button does nothing.
    DriveMaintenance(&w);
    w.openMaintenance();
    EXPECT_EQ(salesRowCount(), 0);

    startPage(page);
    ASSERT_TRUE(page.monitor().snapshot().sales.isEmpty());
    // The rows go in through the monitor's own connection: the settings
    // naming another file since the start do not send them elsewhere.
    Settings& settings = installation.context().settings;
    settings.writeText("Database", "DB_Filename_Lodrin", installation.path("elsewhere.fdb"));
    DriveMaintenance(&w);
    w.openMaintenance();
    // The test asks for no refresh; it just lets events run until the monitor's snapshot has rows.
    EXPECT_TRUE(WaitUntil([&] { return !page.monitor().snapshot().sales.isEmpty(); }));
    EXPECT_EQ(salesRowCount(), 6);
    EXPECT_EQ(page.monitor().snapshot().sales.first().store, "0001");
    EXPECT_FALSE(QFileInfo::exists(installation.path("elsewhere.fdb")));
    // The prompts were shared by both attempts, so a single message also shows that the first one,
    // made while stopped, reported nothing.
    EXPECT_EQ(prompts.informations, QStringList{"Sample data written to OL_SALES"});
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("; ").toStdString();
}

TEST_F(SalesMonitorWindowTest, QuitSavesTheMonitorsSettings)
{
    MainWindow& w = open();
    bool finished = false;
    // Quitting finishes later than quitConfirmed() returns, so the ini file is read only after
    // this signal has come.
    QObject::connect(&w, &MainWindow::quitFinished, [&finished] { finished = true; });
    w.salesMonitorPage()->autoRefreshBox()->setChecked(false);
    w.quitConfirmed();
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    const QString ini = readFileText(installation.path("talviren.ini"));
    EXPECT_TRUE(ini.contains("Auto_Refresh=0")) << ini.toStdString();
    // The test never sets a chart height, yet the key is there: quitting saves it along with the
    // changed tick box.
    EXPECT_TRUE(ini.contains("Store_Chart_Height=")) << ini.toStdString();
}

TEST_F(SalesMonitorWindowTest, MinimizeKeepsTheStoreChartHeightWithTheListLayout)
{
    const QString ini = installation.path("talviren.ini");
    // writeIni() is given the whole text, so the existing content is read back and extended. It
    // happens before open(), which lets the window start with the height of 250.
    installation.writeIni(readFileText(ini) + "[Setup]\nStore_Chart_Height=250\n");
    MainWindow& w = open();
    w.minimizeToTray();
    // The file held 250 already, so what this catches is a minimize that writes some other height
    // over it.
    EXPECT_TRUE(readFileText(ini).contains("Store_Chart_Height=250")) << readFileText(ini).toStdString();
}
