// Draws the operator's window, its tray menu, the password gate, the task editor's
// pages and the pages of the Options dialog of a small demo installation into PNG
// files for the documentation (scripts/screenshots.sh). With "--scaled" it draws
// only the main window and the editor, named "-2x", for a run at QT_SCALE_FACTOR=2.
#include "definition/ProgramSettings.h"
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/QueuedFrontEnd.h"
#include "tasks/NullTaskSteps.h"
#include "tasks/TaskScheduler.h"
#include "ui/MainWindow.h"
#include "ui/OperatorPrompts.h"
#include "ui/LinkBar.h"
#include "ui/OptionsDialog.h"
#include "ui/PasswordDialog.h"
#include "ui/ProcessingFilesGroup.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskProcessingPage.h"
#include "ui/TaskListView.h"
#include "ui/TaskPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>

using namespace vantreo;

namespace {

// Total_Count matches the numbered task sections, and each file count matches the numbered entries
// below it, so a new task or entry needs its count raised too. The tasks differ in schedule type
// and last outcome (completed, with errors, failed, none) to give the list varied rows.
const char* const kDemoSettings =
    "[Setting]\nApplication_Name=Chain HQ\nLog_Events=1\nTotal_Count=4\n"
    "[Database]\nDB_Filename_BackEnd=/srv/firebird/backoffice.fdb\nDB_Filename_SvrKirrel=/srv/firebird/possvr.fdb\n"
    "[1]\nGeneral_Task_Name=Send sales\nGeneral_Task_Disabled=0\nProcessing_Type=2\nProcessing_Directory=Data/Task0001\n"
    "Processing_File_Dat_Prefix=A\nProcessing_File_Dat=7\nProcessing_Min_Day=1\nProcessing_Days=1\n"
    "Schedule_Type=1\nSchedule_Time=23:30\nSchedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n"
    "Last_Run=31/01/2024 23:30:05\nLast_Outcome=Completed\n"
    "[1_Source]\nSource_File_Count=1\nSource_File_1=*D*->/srv/vantreo/Data/Task0001->T\n"
    "[1_Destination]\nDestination_File_Count=2\nDestination_File_1=*D*->/srv/outbox->F\n"
    "Destination_File_2=*T*->ftp.chain.example->21->store12->c2VjcmV0->/incoming->T->T\n"
    "[2]\nGeneral_Task_Name=Receive sales\nGeneral_Task_Disabled=0\nProcessing_Type=1\nSchedule_Type=5\nSchedule_Timer=10\n"
    "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\nLast_Run=31/01/2024 23:50:12\n"
    "Last_Outcome=Completed With Errors\nLast_Outcome_Text=3 records\n"
    "Last_Error_File=Log/Task0002/File0002_20240131.err\n"
    "[3]\nGeneral_Task_Name=Weekly prices\nGeneral_Task_Disabled=0\nSchedule_Type=2\nSchedule_Day_Mon=1\nSchedule_Day_Sun=1\n"
    "Schedule_Time=06:00\nLast_Run=29/01/2024 06:00:41\nLast_Outcome=Failed\n"
    "Last_Outcome_Text=the task's databases did not open\nLast_Error_File=Log/Task0003/File0003_20240129.err\n"
    "[4]\nGeneral_Task_Name=Archive by hand\nGeneral_Task_Disabled=0\nSchedule_Type=6\n";

// Renders the widget itself into a PNG rather than copying the screen. Success is reported on
// stdout and failure on stderr, and the result is returned for the exit code.
bool Save(QWidget* widget, const QString& file)
{
    const bool ok = widget->grab().save(file, "PNG");
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "cannot write", qPrintable(file));
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [--scaled]\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // The option is recognised only as the second argument. Its suffix keeps both sets apart in
    // one folder: main-window.png and main-window-2x.png.
    const bool scaled = argc > 2 && QString(argv[2]) == "--scaled";
    const QString suffix = scaled ? "-2x" : "";
    QDir().mkpath(out);
    // The folder is deleted with this object, so it is declared before the contexts that use paths
    // inside it.
    QTemporaryDir dir;
    QFile ini(dir.filePath("vantreo.ini"));
    // The flush brings a failed write to light here, before the settings are loaded.
    if (!ini.open(QIODevice::WriteOnly) || ini.write(kDemoSettings) < 0 || !ini.flush())
        return 1;
    ini.close();

    SystemClock clock;
    ThreadPause pause;
    QueuedFrontEnd frontEnd;
    // The path has the base name of the settings file written above, without its extension; keep
    // the two names in step.
    AppContext context(dir.filePath("vantreo"), clock, pause, frontEnd);
    LoadProgramSettings(context);
    NullTaskSteps steps;
    TaskScheduler scheduler(context, steps);
    OperatorPrompts prompts;
    MainWindowOptions options;
    // Answers true whatever the desktop offers, because the tray menu is fetched through
    // window.trayIcon() further down.
    options.trayAvailable = [] { return true; };
    MainWindow window(context, scheduler, prompts, options);
    // The front end had to exist before the context and so before the window. It gets its target
    // here, ahead of start(), so that the window is already in place when work begins.
    frontEnd.setTarget(&window);
    window.start();
    window.show();
    window.taskPage()->taskList()->selectRow(0);
    window.showStatus("Waiting for the next task");
    // Handling the first layout and paint events can queue further ones, so several passes run
    // before the picture is taken.
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    bool ok = Save(&window, out + "/main-window" + suffix + ".png");
    if (scaled) {
        // The scaled run ends in this block with its second picture. `&&` binds tighter than `?:`,
        // so a main window that failed to save gives exit code 1 even when the editor is saved.
        TaskEditDialog editor(context, prompts, 1, "1.Send sales", nullptr, &window);
        editor.show();
        editor.pageLinks()->link("Processing")->click();
        editor.processingPage()->files()->links()->link("POS")->click();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        return Save(&editor, out + "/task-editor-processing" + suffix + ".png") && ok ? 0 : 1;
    }

    QMenu* menu = window.trayIcon()->menu();
    // popup() returns at once, unlike exec(), so the code can go on to draw the open menu. It is
    // hidden again afterwards because an open popup holds the mouse and keyboard input.
    menu->popup(window.geometry().center());
    QApplication::processEvents();
    ok = Save(menu, out + "/tray-menu.png") && ok;
    menu->hide();

    PasswordDialog gate(context.settings, prompts, PasswordDialog::Mode::EditTask, &window);
    gate.field()->setText("granolax");
    // show() does not wait for an answer as exec() would. The text only fills the field; nothing
    // here accepts the dialog.
    gate.show();
    QApplication::processEvents();
    ok = Save(&gate, out + "/password-gate.png") && ok;
    gate.hide();

    // The task editor on each of its pages, and the filter criteria of "Processing Files".
    TaskEditDialog editor(context, prompts, 1, "1.Send sales", nullptr, &window);
    editor.show();
    // Each pair is the text of a link in the editor and the file for its page. The text must match
    // an existing link, as the result of link() is used directly.
    const std::pair<const char*, const char*> pages[] = {{"General", "task-editor-general.png"},
                                                         {"Processing", "task-editor-processing.png"},
                                                         {"Files", "task-editor-files.png"},
                                                         {"Schedule", "task-editor-schedule.png"}};
    for (const auto& [link, file] : pages) {
        editor.pageLinks()->link(link)->click();
        if (QString(link) == "Processing")
            editor.processingPage()->files()->links()->link("POS")->click();
        QApplication::processEvents();
        ok = Save(&editor, out + "/" + file) && ok;
    }
    // The loop left the editor on "Schedule", so it has to return to "Processing" before the
    // filter criteria can be chosen.
    editor.pageLinks()->link("Processing")->click();
    editor.processingPage()->files()->links()->link("Filter Criteria")->click();
    QApplication::processEvents();
    ok = Save(&editor, out + "/task-editor-filter-criteria.png") && ok;
    editor.hide();
    // Shows one page of the dialog and draws it. The result is kept until after hide(), so the
    // dialog also closes when saving fails and can be used for the next page.
    const auto savePage = [&](OptionsDialog& dialog, QWidget* page, const QString& file) {
        dialog.pages()->setCurrentWidget(page);
        dialog.show();
        QApplication::processEvents();
        const bool saved = Save(&dialog, file);
        dialog.hide();
        return saved;
    };
    {
        OptionsDialog options(context, nullptr, prompts, &window);
        ok = savePage(options, options.generalPage(), out + "/options-general.png") && ok;
        ok = savePage(options, options.databasePage(), out + "/options-database.png") && ok;
    }
    {
        // The "Data" page belongs to the on-line sales program.
        QueuedFrontEnd salesFrontEnd;
        // This context shares the clock and pause but has its own base name and front end. No
        // settings file of that name is written here, so the demo tasks are not part of it.
        AppContext sales(dir.filePath("talviren"), clock, pause, salesFrontEnd);
        LoadProgramSettings(sales);
        OptionsDialog options(sales, nullptr, prompts, &window);
        ok = savePage(options, options.dataPage(), out + "/options-data.png") && ok;
    }
    // One failed picture is enough for exit code 1, though the remaining ones are still attempted.
    return ok ? 0 : 1;
}
