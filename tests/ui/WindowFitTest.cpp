/*
 * Checks that windows stay on the screen, first as plain rectangle arithmetic and then with real
 * windows. The fixture reads the screen's available area in SetUp(), and expectInside() compares
 * each window's frame and smallest possible size with it. The tests then open the main window, its
 * pages, the dialogs and the splash, repeating the check after each page change because a page can
 * alter the space needed. Settings that a window should start with are written before open().
 */
#include "WindowFixture.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "salesmonitor/ViewSettingsPanel.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/DatFileView.h"
#include "ui/DateDialog.h"
#include "ui/FtpSiteDialog.h"
#include "ui/LinkBar.h"
#include "ui/MasterScreen.h"
#include "ui/OptionsDialog.h"
#include "ui/PasswordDialog.h"
#include "ui/ProcessingFilesGroup.h"
#include "ui/ScreenFit.h"
#include "ui/SelectDirectoryDialog.h"
#include "ui/SelectFileDialog.h"
#include "ui/Splash.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskLogDialog.h"
#include "ui/TaskProcessingPage.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <functional>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Both geometry and fitted exclude the frame, which is added around them when the fit is judged.
struct FitCase {
    QRect geometry;
    QMargins frame;
    QRect available;
    QRect fitted;
};

TEST(FittedGeometryTest, MovesAndShrinksAWindowSoItsFrameLiesInsideTheAvailableArea)
{
    const QRect screen(0, 0, 1024, 768);
    // Left, top, right, bottom. On the 1024x768 screen this leaves 1016x734 for the window itself,
    // starting at 4,30, which is the result for the oversized case.
    const QMargins frame(4, 30, 4, 4);
    // For the window over the right and bottom edges, x is 1024-4-400=620 and y is 768-4-300=464.
    // On the second screen the area starts at y 40, so the 30-high title bar puts the window at y
    // 70 while x stays 1500.
    const FitCase cases[] = {
        // Already inside: unchanged.
        {{100, 100, 400, 300}, frame, screen, {100, 100, 400, 300}},
        // Saved in the top-left corner: the title bar comes back onto the screen.
        {{0, 0, 400, 300}, frame, screen, {4, 30, 400, 300}},
        // Placed off the screen at -512,-384 and twice the screen's size.
        {{-512, -384, 2048, 1536}, frame, screen, {4, 30, 1016, 734}},
        // Hanging over the right and bottom edges: moved back, size kept.
        {{900, 600, 400, 300}, frame, screen, {620, 464, 400, 300}},
        // A second screen to the right, with a panel at its top.
        {{1500, 10, 300, 200}, frame, QRect(1024, 40, 1280, 760), {1500, 70, 300, 200}},
        // No frame (a splash): the window itself is kept inside.
        {{-10, -10, 300, 100}, QMargins(), screen, {0, 0, 300, 100}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(QString("%1,%2 %3x%4").arg(c.geometry.x()).arg(c.geometry.y()).arg(c.geometry.width())
                         .arg(c.geometry.height()).toStdString());
        EXPECT_EQ(FittedGeometry(c.geometry, c.frame, c.available), c.fitted);
    }
}

// Opens every top-level window and dialog on the screen the test runs with.
// CTest runs this suite once per screen size and scale (ui_fit_*): the offscreen
// platform takes the screen from a configuration file, the scale from QT_SCALE_FACTOR.
class WindowFitTest : public WindowFixture {
protected:
    void SetUp() override
    {
        screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        // The available area leaves out space reserved by panels or task bars, so it can be
        // smaller than the screen.
        available = screen->availableGeometry();
        // The run names the screen it asked for: make sure it got it.
        const QString asked = qEnvironmentVariable("VANTREO_FIT_SCREEN");
        // Without the variable the suite accepts whatever screen it runs on.
        if (!asked.isEmpty()) {
            // Qt reports screen sizes after scaling, so the requested physical size is divided by
            // the factor: 1920x1080 at 1.5 must appear as 1280x720. An unset factor counts as 1.
            const double scale = qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
            const QSize physical(asked.section('x', 0, 0).toInt(), asked.section('x', 1, 1).toInt());
            ASSERT_EQ(screen->geometry().size(), (QSizeF(physical) / scale).toSize());
        }
    }

    // The window lies inside the screen and could be made as small as the screen.
    void expectInside(QWidget* window, const QString& what)
    {
        SCOPED_TRACE(what.toStdString());
        // Showing a window or changing its page can leave layout work pending, so the frame is
        // measured only after this.
        flush();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(available.contains(frame))
            << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
            << " on " << available.width() << "x" << available.height();
        const QMargins margins = FrameMargins(window);
        const QSize room = available.marginsRemoved(margins).size();
        // A window's lower limit is the larger of its explicit minimum and the one its layout asks
        // for, taken separately for width and height. It must fit in the room left once the frame
        // is taken off.
        const QSize smallest = window->minimumSize().expandedTo(window->minimumSizeHint());
        EXPECT_LE(smallest.width(), room.width()) << "cannot be made narrow enough";
        EXPECT_LE(smallest.height(), room.height()) << "cannot be made low enough";
    }

    void expectDialogInside(QDialog& dialog, const QString& what)
    {
        // show() returns at once, unlike exec(), so the dialog can be measured from here and
        // hidden again without anyone answering it.
        dialog.show();
        expectInside(&dialog, what);
        dialog.hide();
    }

    QScreen* screen = nullptr;
    QRect available;
};

// Two tasks with different processing and schedule types, the first with a directory source, so
// that the windows open with content.
const char* const kTasks = "[Setting]\nLog_Events=1\nTotal_Count=2\n"
                           "[1]\nGeneral_Task_Name=Export stock\nProcessing_Type=2\nSchedule_Type=1\n"
                           "[1_Source]\nSource_File_Count=1\nSource_File_1=*D*->/srv/out->T\n"
                           "[2]\nGeneral_Task_Name=Receive\nProcessing_Type=1\nSchedule_Type=5\n";

} // namespace

TEST_F(WindowFitTest, TheMainWindowOpensInsideTheScreenAtItsDesignedSizeOrLess)
{
    writeIni(kTasks);
    MainWindow& w = open();
    w.show();
    expectInside(&w, "main window");
}

TEST_F(WindowFitTest, TheSalesMonitorWindowFitsWithItsPagesShown)
{
    MainWindow& w = open("talviren");
    w.show();
    expectInside(&w, "sales monitor, stopped");
    // What a started monitor shows: the view settings and the analysis pages.
    SalesMonitorPage* page = w.salesMonitorPage();
    // The panels are shown directly, so their size can be checked without starting a monitor.
    page->settingsPanel()->show();
    page->analysisPages()->show();
    // Each page is brought to the front before measuring, so a failure names the tab that caused
    // it.
    for (int i = 0; i < page->analysisPages()->count(); ++i) {
        page->analysisPages()->setCurrentIndex(i);
        expectInside(&w, "sales monitor page " + page->analysisPages()->tabText(i));
    }
}

TEST_F(WindowFitTest, TheTaskEditorFitsOnEveryPageAndPanel)
{
    writeIni(kTasks);
    MainWindow& w = open();
    // The editor lives on the stack with the main window as parent, so it must be destroyed before
    // that window, which it is at the end of the test.
    TaskEditDialog editor(*context, prompts, 1, "1.Export stock", nullptr, &w);
    editor.show();
    expectInside(&editor, "editor");
    LinkBar* links = editor.pageLinks();
    for (int i = 0; i < links->count(); ++i) {
        links->link(i)->click();
        expectInside(&editor, "editor page " + links->link(i)->text());
    }
    // The loop above ends on the last page, so the processing page is brought back before its own
    // panels are measured.
    links->link("Processing")->click();
    LinkBar* panels = editor.processingPage()->files()->links();
    for (int i = 0; i < panels->count(); ++i) {
        panels->link(i)->click();
        expectInside(&editor, "processing panel " + panels->link(i)->text());
    }
}

TEST_F(WindowFitTest, TheOptionsFitOnEveryPageInEveryMode)
{
    for (const QString exe : {"vantreo", "talviren"}) {
        // Called by hand before each open(), and by the test framework again at the end, so
        // TearDown() must tolerate repeated calls and a call with no window opened yet.
        TearDown();
        MainWindow& w = open(exe);
        // Destroyed at the end of each pass, before the next TearDown() can take away its parent
        // and the context it refers to.
        OptionsDialog options(*context, nullptr, prompts, &w);
        for (int i = 0; i < options.pages()->count(); ++i) {
            options.pages()->setCurrentIndex(i);
            expectDialogInside(options, exe + " options page " + options.pages()->tabText(i));
        }
    }
}

TEST_F(WindowFitTest, EveryOtherDialogFits)
{
    writeIni(kTasks);
    MainWindow& w = open();
    const QString log = dir.path() + "/task.log";
    // Two hundred lines give the log dialog more text than a small screen can show, which must not
    // make it grow past the edge.
    writeFileBytes(log, QByteArray("01/01/2024 00:00:00 \"1.Export stock\" a line\r\n").repeated(200));
    DatFileContent content;
    content.lines = QStringList{"a line of a data file"};
    TaskFilesContext files;
    files.task = 1;

    // The table holds functions instead of dialogs, so each dialog is built only on its turn and
    // destroyed before the next one.
    const std::pair<QString, std::function<std::unique_ptr<QDialog>()>> dialogs[] = {
        {"password gate",
         [&] { return std::make_unique<PasswordDialog>(context->settings, prompts, PasswordDialog::Mode::Options, &w); }},
        {"date", [&] { return std::make_unique<DateDialog>(QDate(2024, 1, 1), QDate(2024, 1, 31), &w); }},
        {"master screen", [&] { return std::make_unique<MasterScreen>(*context, prompts, "1", &w); }},
        {"change passwords", [&] { return std::make_unique<ChangePasswordDialog>(context->settings, prompts, &w); }},
        {"task log", [&] { return std::make_unique<TaskLogDialog>(log, &w); }},
        {"select file", [&] { return std::make_unique<SelectFileDialog>(prompts, files, &w); }},
        {"select directory", [&] { return std::make_unique<SelectDirectoryDialog>(prompts, files, &w); }},
        {"ftp site", [&] { return std::make_unique<FtpSiteDialog>(prompts, &w); }},
        {"data file", [&] { return std::make_unique<DatFileView>(dir.path() + "/File0001.dat", content, &w); }},
    };
    for (const auto& [name, make] : dialogs) {
        std::unique_ptr<QDialog> dialog = make();
        expectDialogInside(*dialog, name);
    }
    // The splash is not part of the dialog table and has no parent, so it is shown and checked
    // directly.
    Splash splash("vantreo");
    splash.show();
    expectInside(&splash, "splash");
}

TEST_F(WindowFitTest, ASavedPlacementOffEveryScreenComesBackOnTheScreen)
{
    // The size saved with each placement is 2048x1536, so on a smaller screen the window has to
    // shrink as well as move.
    const std::pair<const char*, QString> placements[] = {
        {"left of and above the screen", "frmMainMenu_Left=-512\nfrmMainMenu_Top=-384\n"},
        {"far to the right", "frmMainMenu_Left=9000\nfrmMainMenu_Top=100\n"},
        {"in the top-left corner", "frmMainMenu_Left=0\nfrmMainMenu_Top=0\n"},
    };
    for (const auto& [where, keys] : placements) {
        TearDown();
        // The position keys are appended last so that they fall in the [Setup] section. Maximized
        // is 0 to make the saved rectangle count.
        writeIni("[Setup]\nfrmMainMenu_Maximized=0\nfrmMainMenu_Height=1536\nfrmMainMenu_Width=2048\n" + keys);
        MainWindow& w = open();
        w.show();
        expectInside(&w, where);
    }
}
