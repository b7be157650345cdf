/*
 * Tests the options dialog first alone and then as opened from the main window. Alone, a case
 * loads an ini, edits fields, calls save and compares the ini text, the program-wide context and
 * the task engine's connections. From the window, the dialog is modal and sits behind a password
 * gate, so the driving is queued before openOptions is called. The dialog, the window and the
 * engine share one context and one ini, which is why a change is checked both in memory and on
 * disk.
 */
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "engine/Database.h"
#include "engine/DatabaseLogin.h"
#include "engine/TaskDatabases.h"
#include "salesmonitor/SalesLayoutFile.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"
#include "salesmonitor/ViewSettingsPanel.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"
#include "ui/LogViews.h"
#include "ui/OptionsDialog.h"
#include "ui/PasswordDialog.h"
#include "ui/StatusPanels.h"
#include "ui/TaskPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

using namespace vantreo;
using namespace vantreo::test;

namespace {

using File = OptionsDialog::DatabaseFile;

// An empty database file, made by the embedded engine.
void CreateDatabaseFile(const QString& path)
{
    Database database;
    database.setParameters(EmbeddedParameters(path));
    database.create("WIN1252", 4096, false);
    // Closed again, so that the connection under test is the one that opens the file.
    database.close();
}

// The key names of the settings file in file order, "[Section]" lines included.
QStringList KeyLines(const QString& ini)
{
    QStringList keys;
    for (const QString& line : ini.split('\n', Qt::SkipEmptyParts)) {
        // Trimming removes a carriage return at the end as well. The key is the text before the
        // first equals sign, so Total_Count=12 gives Total_Count.
        const QString trimmed = line.trimmed();
        keys << (trimmed.startsWith('[') ? trimmed : trimmed.section('=', 0, 0));
    }
    return keys;
}

// The dialog on one installation, with the task engine's connections.
class OptionsDialogTest : public ::testing::Test {
protected:
    // Builds a new installation with its own ini on each call, so a test may call it in a loop.
    // References from an earlier call to the dialog or its context are dead afterwards.
    OptionsDialog& open(const QString& ini, const QString& exeName = "vantreo")
    {
        // The dialog points to the engine, and the engine uses the installation's context, so they
        // are destroyed in that order and rebuilt in reverse.
        dialog.reset();
        engine.reset();
        installation = std::make_unique<TestInstallation>(exeName);
        // Written before the dialog is built, because the dialog fills its fields from this text.
        installation->writeIni(ini);
        AppContext& context = installation->context();
        engine = std::make_unique<TaskDatabases>(context);
        dialog = std::make_unique<OptionsDialog>(context, engine.get(), prompts);
        return *dialog;
    }
    Settings& settings() { return installation->context().settings; }
    QString iniText() const { return readFileText(installation->context().settings.path()); }
    // The fallback text keeps a key that is absent apart from one that is stored empty.
    QString read(const char* section, const char* key) { return settings().readText(section, key, "<missing>"); }

    // Members are destroyed in reverse order of declaration: dialog, engine, installation and last
    // the prompts that the dialog refers to. Keep this order when adding one.
    ScriptedPrompts prompts;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<TaskDatabases> engine;
    std::unique_ptr<OptionsDialog> dialog;
};

} // namespace

TEST_F(OptionsDialogTest, PagesAndGroupsFollowTheOperatingMode)
{
    struct Case {
        QString exe;
        bool general, database, data, processGroups;
    };
    const Case cases[] = {
        {"vantreo", true, true, false, true},
        {"morgaset", true, false, false, false},
        {"peluntar", true, true, false, true},
        {"talviren", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe.toStdString());
        OptionsDialog& d = open("", c.exe);
        EXPECT_EQ(d.objectName(), "TdlgOptions");
        EXPECT_EQ(d.windowTitle(), "Options");
        EXPECT_EQ(d.pageShown(d.generalPage()), c.general);
        EXPECT_EQ(d.pageShown(d.databasePage()), c.database);
        EXPECT_EQ(d.pageShown(d.dataPage()), c.data);
        // isHidden reports whether the widget itself was hidden. isVisible would be false for
        // everything here, as the dialog is not shown.
        EXPECT_EQ(d.processInGroup()->isHidden(), !c.processGroups);
        EXPECT_EQ(d.processOutGroup()->isHidden(), !c.processGroups);
        // The dialog starts on the General page, or on the Database page where the mode takes the
        // General page away.
        EXPECT_EQ(d.pages()->currentWidget(), c.general ? d.generalPage() : d.databasePage());
        // Hidden fields stay hidden in every mode.
        EXPECT_TRUE(d.csv()->isHidden());
        EXPECT_TRUE(d.temporaryDirectory()->isHidden());
    }
}

TEST_F(OptionsDialogTest, OkWithTheGeneralPageHiddenStillWritesTheLoadedSettingValues)
{
    // The values differ from what a missing file would give, so a save that wrote defaults for the
    // unseen page would be caught.
    const QString ini = "[Setting]\nApplication_Name=Chain HQ\nTotal_Count=12\nCSV=;\nTemporary_Directory=C:\\Old\n"
                        "Log_Events=1\nAuto_Minimize=1\nDat_DateTime_Files=1\nShut_Down_Active=1\nShut_Down_Time=07:45\n"
                        "Process_In_Delete_Record=1\nProcess_Out_SVRKIRREL_Summary=1\n";
    OptionsDialog& d = open(ini, "talviren");
    ASSERT_FALSE(d.pageShown(d.generalPage()));
    // Sets the separator in memory apart from the one in the file. The save must write the loaded
    // semicolon, not this bar, and then bring the memory back into line with the file.
    installation->context().csv = "|";
    ASSERT_TRUE(d.save());

    // All values return as they were loaded except Temporary_Directory, where the old path gives
    // way to the installation's own Temp folder.
    const std::pair<const char*, QString> expected[] = {
        {"Application_Name", "Chain HQ"},
        {"Total_Count", "12"},
        {"CSV", ";"},
        {"Temporary_Directory", installation->dir() + "/Temp"},
        {"Log_Events", "1"},
        {"Auto_Minimize", "1"},
        {"Dat_DateTime_Files", "1"},
        {"Shut_Down_Active", "1"},
        {"Shut_Down_Time", "07:45"},
        {"Process_In_Delete_Record", "1"},
        {"Process_Out_SVRKIRREL_Summary", "1"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(read("Setting", key), value) << key;
    // The program-wide values follow the file at once.
    const AppContext& context = installation->context();
    EXPECT_EQ(context.csv, ";");
    EXPECT_TRUE(context.logger.isEnabled());
    EXPECT_TRUE(context.datDateTimeFiles);
    EXPECT_TRUE(context.shutDownActive);
    EXPECT_EQ(context.shutDownTime, QTime(7, 45));
}

TEST_F(OptionsDialogTest, OkWritesEveryKeyInItsOrderSectionBySection)
{
    OptionsDialog& d = open("");
    ASSERT_TRUE(d.save());
    // The whole sequence is compared, so a key that is added, dropped or moved in the dialog's
    // save has to be changed here too.
    QStringList expected{"[Setting]", "Application_Name", "Total_Count", "CSV", "Temporary_Directory", "Log_Events",
                         "Auto_Minimize", "Dat_DateTime_Files", "Shut_Down_Active", "Shut_Down_Time",
                         "Process_In_Delete_Record", "Process_Out_SVRKIRREL_Summary", "[Database]", "DB_Connect",
                         "DB_Filename_Lodrin", "DB_Filename_Kirrel", "DB_Filename_SvrKirrel", "DB_Filename_BackEnd",
                         "User_Name", "Password", "[Graph]"};
    for (const char* suffix : {"Gross", "Net", "CS", "CC", "CA", "CQ", "PP", "GV", "HB", "EW", "OT", "Discount",
                               "Refund", "TransVoid", "AllVoid"})
        expected << QString("Graph_View_") + suffix;
    EXPECT_EQ(KeyLines(iniText()), expected);
    // The defaults of a missing file: ZVK, a bar as separator, connect on, only Net Sales offered.
    EXPECT_EQ(read("Setting", "Application_Name"), "ZVK");
    EXPECT_EQ(read("Setting", "CSV"), "|");
    EXPECT_EQ(read("Setting", "Shut_Down_Time"), "10:00"); // the clock's current time
    EXPECT_EQ(read("Database", "DB_Connect"), "1");
    EXPECT_EQ(read("Graph", "Graph_View_Net"), "1");
    EXPECT_EQ(read("Graph", "Graph_View_Gross"), "0");
}

TEST_F(OptionsDialogTest, CancelWritesNothing)
{
    OptionsDialog& d = open("[Setting]\nTotal_Count=3\n");
    d.totalCount()->setValue(5);
    d.reject();
    // The entire text is compared, which shows that the file was left alone even though a field
    // had changed.
    EXPECT_EQ(iniText(), "[Setting]\nTotal_Count=3\n");
}

TEST_F(OptionsDialogTest, PasswordIsShownInTheClearStoredScrambledAndAnEmptyOneMeansTheDefault)
{
    const QString stored = EncryptText("secret", CipherKeys::kDatabasePasswordKey);
    OptionsDialog& d = open("[Database]\nPassword=" + stored + "\nUser_Name=ALICE\n");
    // The field holds the clear text, while its echo mode keeps it masked on the screen.
    EXPECT_EQ(d.password()->text(), "secret");
    EXPECT_EQ(d.password()->echoMode(), QLineEdit::Password);

    d.password()->setText("n3w pass");
    ASSERT_TRUE(d.save());
    EXPECT_FALSE(iniText().contains("n3w pass"));
    // Read back through the login that connections use, so the scrambling on saving and the
    // unscrambling on loading are checked as a pair.
    EXPECT_EQ(DatabaseLogin::fromSettings(settings()).password, "n3w pass");

    d.password()->clear();
    d.userName()->clear();
    ASSERT_TRUE(d.save());
    // Cleared fields are stored as empty keys, not removed; the fallback user and password appear
    // only when the login is read.
    EXPECT_EQ(read("Database", "Password"), "");
    EXPECT_EQ(read("Database", "User_Name"), "");
    const DatabaseLogin login = DatabaseLogin::fromSettings(settings());
    EXPECT_EQ(login.userName, "SYSDBA");
    EXPECT_EQ(login.password, "quillomet");
}

TEST_F(OptionsDialogTest, TotalTaskCannotExceedNinetyNine)
{
    OptionsDialog& d = open("[Setting]\nTotal_Count=150\n");
    EXPECT_EQ(d.totalCount()->maximum(), 99);
    // The excess is cut when the value is loaded, so opening the dialog and pressing OK is enough
    // to turn 150 into 99 in the file.
    EXPECT_EQ(d.totalCount()->value(), 99);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(read("Setting", "Total_Count"), "99");
}

TEST_F(OptionsDialogTest, AShutDownTimeThatIsNotATimeIsRefusedAtTheField)
{
    for (const QString typed : {"25:00", "7", "ab:cd", "", "12:60"}) {
        SCOPED_TRACE(typed.toStdString());
        OptionsDialog& d = open("[Setting]\nShut_Down_Time=08:00\n");
        // Moves away from the General page first. Finding that page in front afterwards then
        // proves that the refusal took the operator to the faulty field.
        d.pages()->setCurrentWidget(d.databasePage());
        d.shutDownTime()->setText(typed);
        EXPECT_FALSE(d.save());
        EXPECT_FALSE(d.shutDownTimeMessage()->isHidden());
        EXPECT_TRUE(d.shutDownTimeMessage()->text().startsWith("Not a time"));
        EXPECT_EQ(d.pages()->currentWidget(), d.generalPage());
        // A refusal writes nothing at all, not even the fields that were in order.
        EXPECT_EQ(iniText(), "[Setting]\nShut_Down_Time=08:00\n");
    }
    OptionsDialog& d = open("[Setting]\nShut_Down_Time=08:00\n");
    // A single-digit hour is accepted and stored padded as 07:05, whereas the bare "7" above is
    // refused.
    d.shutDownTime()->setText("7:05");
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(d.shutDownTimeMessage()->isHidden());
    EXPECT_EQ(read("Setting", "Shut_Down_Time"), "07:05");
}

TEST_F(OptionsDialogTest, AnUnreadableTimeOnTheHiddenPageGoesBackAsItWasRead)
{
    // In this mode the General page is hidden, so the operator could not correct the field.
    // Refusing the save would lock every other option too, and the text is therefore passed
    // through unchanged.
    OptionsDialog& d = open("[Setting]\nShut_Down_Active=1\nShut_Down_Time=soon\n", "talviren");
    ASSERT_TRUE(d.save());
    EXPECT_EQ(read("Setting", "Shut_Down_Time"), "soon");
    // The switch stays off in memory, and the operator hears why.
    EXPECT_FALSE(installation->context().shutDownActive);
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors.first().contains("Shut_Down_Time \"soon\""));
}

TEST_F(OptionsDialogTest, TestReportsEachFileAndLeavesTheConnectionClosed)
{
    OptionsDialog& d = open("");
    const QString real = installation->path("Talviren.fdb");
    CreateDatabaseFile(real);
    const QString missing = installation->path("missing/Nothing.fdb");
    struct Case {
        QString typed;
        QString information; // empty: an error instead
        QString error;       // its first line
        QString reason;      // what the line under it names, empty when there is none
    };
    // Quotes of either kind around the name are dropped for the connection and in the message. A
    // name that is empty, or empty once unquoted, fails without a reason on a second line.
    const Case cases[] = {
        {real, real + " Connected", "", ""},
        {"'" + real + "'", real + " Connected", "", ""},
        {"\"" + real + "\"", real + " Connected", "", ""},
        {missing, "", missing + " Not Connected", "No such file or directory"},
        {"", "", " Not Connected", ""},
        {"''", "", " Not Connected", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The prompts outlive the passes of the loop, so the records of the previous row are
        // removed first.
        prompts.errors.clear();
        prompts.informations.clear();
        d.fileField(File::Lodrin)->setText(c.typed);
        d.testButton(File::Lodrin)->click();
        EXPECT_EQ(prompts.informations, c.information.isEmpty() ? QStringList{} : QStringList{c.information});
        // An ASSERT, because the lines below take the first error and must not do so on an empty
        // list.
        ASSERT_EQ(prompts.errors.size(), c.error.isEmpty() ? 0 : 1);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(prompts.errors.first().section('\n', 0, 0), c.error);
            // A failed test says why, on the line under the verdict.
            EXPECT_EQ(prompts.errors.first().contains('\n'), !c.reason.isEmpty());
            // With an empty reason this holds for any text; the check above, that there is no
            // second line, is the one that counts for those rows.
            EXPECT_TRUE(prompts.errors.first().section('\n', 1).contains(c.reason)) << prompts.errors.first().toStdString();
        }
        // The Lodrin field tests through the engine's connection 'O', which has to be closed again
        // after success and failure alike.
        EXPECT_FALSE(engine->database('O').isOpen());
    }
    // The test writes nothing.
    EXPECT_EQ(iniText(), "");
}

TEST_F(OptionsDialogTest, TestUsesTheEnginesConnectionOfTheFieldWithTheTypedLogin)
{
    // Gives the file a user name and a default password, so the test can tell apart what comes
    // from the fields and what comes from the ini.
    OptionsDialog& d = open("[Database]\nUser_Name=STORED\nDefault_Password=" +
                            EncryptText("house", CipherKeys::kDatabasePasswordKey) + "\n");
    const QString real = installation->path("Talviren.fdb");
    CreateDatabaseFile(real);
    d.userName()->clear();
    d.password()->clear();
    d.fileField(File::Lodrin)->setText("'" + real + "'");
    d.testButton(File::Lodrin)->click();
    EXPECT_EQ(prompts.informations, QStringList{real + " Connected"});
    // With both fields cleared, the user is the built-in default and not the STORED name from the
    // file, while the password does come from the file's Default_Password. The server name has
    // lost its quotes.
    EXPECT_EQ(engine->database('O').parameters(),
              (QStringList{"USER NAME=SYSDBA", "PASSWORD=house", "SQLDIALECT=3", "SERVER NAME=" + real}));
    // Only the field's own connection is touched.
    for (QChar other : {'B', 'F', 'T'})
        EXPECT_TRUE(engine->database(other).parameters().isEmpty()) << other.toLatin1();

    d.userName()->setText("TYPED");
    d.password()->setText("pw");
    d.fileField(File::BackEnd)->setText(real);
    d.testButton(File::BackEnd)->click();
    // The first two parameters are the login. Typed values win over the ini and over the defaults.
    EXPECT_EQ(engine->database('B').parameters().mid(0, 2), (QStringList{"USER NAME=TYPED", "PASSWORD=pw"}));
}

TEST_F(OptionsDialogTest, QuotedFileNamesAreStoredWithoutQuotes)
{
    OptionsDialog& d = open("");
    d.fileField(File::BackEnd)->setText("\"C:\\Shop\\Back End.fdb\"");
    // The quote in the middle goes as well as the outer pair, so pos'svr.fdb is stored as
    // possvr.fdb. A host in front of the path, as in the next field, is kept.
    d.fileField(File::SvrKirrel)->setText("'/srv/pos'svr.fdb'");
    d.fileField(File::Kirrel)->setText("host:/srv/kirrel.fdb");
    d.fileField(File::Lodrin)->setText("'/srv/online.fdb'");
    ASSERT_TRUE(d.save());
    EXPECT_EQ(read("Database", "DB_Filename_BackEnd"), "C:\\Shop\\Back End.fdb");
    EXPECT_EQ(read("Database", "DB_Filename_SvrKirrel"), "/srv/possvr.fdb");
    EXPECT_EQ(read("Database", "DB_Filename_Kirrel"), "host:/srv/kirrel.fdb");
    EXPECT_EQ(read("Database", "DB_Filename_Lodrin"), "/srv/online.fdb");
}

TEST_F(OptionsDialogTest, BrowseStartsInTheExecutablesFolderUnlessTheFieldNamesSomethingThatExists)
{
    OptionsDialog& d = open("");
    const QString exeDir = installation->dir();
    const QString existing = installation->path("Data/Back.fdb");
    // Creates the Data folder along with the file; the fourth case needs that folder to exist
    // while its own file does not.
    writeFileBytes(existing, "x");
    // The start is the named file if it exists, else its folder if that exists, else the
    // executable's folder. Quotes are removed before looking.
    const std::pair<QString, QString> cases[] = {
        {"", exeDir},
        {existing, existing},
        {"'" + existing + "'", existing},
        {installation->path("Data/New.fdb"), installation->path("Data")},
        {installation->path("Gone/New.fdb"), exeDir},
    };
    for (const auto& [typed, start] : cases) {
        d.fileField(File::BackEnd)->setText(typed);
        EXPECT_EQ(d.browseStart(File::BackEnd), start) << typed.toStdString();
    }
    prompts.fileToOpen = existing;
    d.fileField(File::BackEnd)->clear();
    d.browseButton(File::BackEnd)->click();
    EXPECT_EQ(prompts.folders, QStringList{exeDir});
    EXPECT_EQ(d.fileField(File::BackEnd)->text(), existing);
    prompts.fileToOpen.clear(); // cancelled: the field keeps its text
    d.browseButton(File::BackEnd)->click();
    EXPECT_EQ(d.fileField(File::BackEnd)->text(), existing);
}

// ---------------------------------------------------------------- from the main window

namespace {

// Answers the Options gate, lets `edit` change the dialog and presses OK (or Cancel).
void DriveOptions(QObject* owner, std::function<void(OptionsDialog&)> edit, bool ok = true)
{
    // A repeating timer, because two modal dialogs come one after the other: the gate and then the
    // options. Each tick serves whichever is in front and does nothing if there is none.
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, edit, ok] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* gate = qobject_cast<PasswordDialog*>(modal)) {
            gate->field()->setText("granolax");
            gate->submit();
        } else if (auto* dialog = qobject_cast<OptionsDialog*>(modal)) {
            // Stopped before the edit, since an edit that runs an event loop would otherwise let
            // the next tick start it again. The timer is deleted later because this code runs
            // inside its own signal.
            timer->stop();
            timer->deleteLater();
            edit(*dialog);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        }
    });
    // Returns at once, so it has to be called before openOptions, which blocks until the dialog is
    // closed.
    timer->start(10);
}

bool TabShown(MainWindow& w, QWidget* page)
{
    // Looks the page up by its widget, so these cases do not depend on the wording of the tabs.
    return w.pages()->isTabVisible(w.pages()->indexOf(page));
}

class OptionsWindowTest : public WindowFixture {
protected:
    void TearDown() override
    {
        // The window and scheduler go first, while the engine that the steps may use is still
        // alive. The pointer is then cleared before the engine is destroyed, so the steps are not
        // left with a dangling one.
        WindowFixture::TearDown();
        steps.engine = nullptr;
        engine.reset();
    }
    std::unique_ptr<TaskDatabases> engine;
};

} // namespace

TEST_F(OptionsWindowTest, LogEventsSwitchedOnShowsTheLogCommandsAtOnceAndTasksAreArmedAgain)
{
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Disabled=0\nSchedule_Type=5\n");
    MainWindow& w = open();
    ASSERT_FALSE(TabShown(w, w.logView()));
    ASSERT_FALSE(w.actions().viewTaskLog->isVisible());

    DriveOptions(&w, [](OptionsDialog& d) {
        d.logEvents()->setChecked(true);
        d.totalCount()->setValue(2);
    });
    w.openOptions();
    // Checked straight after the call and without a flush: the new options have to be in force by
    // the time openOptions returns.
    EXPECT_TRUE(TabShown(w, w.logView()));
    EXPECT_TRUE(w.actions().viewTaskLog->isVisible());
    EXPECT_TRUE(w.actions().popupViewTaskLog->isVisible());
    EXPECT_TRUE(context->logger.isEnabled());
    EXPECT_EQ(w.pages()->currentWidget(), static_cast<QWidget*>(w.taskPage())); // the window stays on its page
    EXPECT_TRUE(scheduler->table().slot(1).armed);
    // The list follows the total of 2 set in the dialog, although the ini describes only the first
    // task.
    EXPECT_EQ(scheduler->list().rowCount(), 2);

    // Cancel: nothing written, tasks armed again all the same.
    DriveOptions(&w, [](OptionsDialog& d) { d.logEvents()->setChecked(false); }, false);
    // The unticked box is thrown away with the dialog, but the timers that were stopped for it
    // must still be armed again.
    w.openOptions();
    EXPECT_TRUE(context->logger.isEnabled());
    EXPECT_TRUE(scheduler->table().slot(1).armed);
}

TEST_F(OptionsWindowTest, TheTestButtonUsesTheTaskEnginesOnLineConnection)
{
    MainWindow& w = open();
    engine = std::make_unique<TaskDatabases>(*context);
    // The window finds the engine through the steps, so this is set before the options are opened.
    steps.engine = engine.get();
    const QString real = dir.path() + "/Talviren.fdb";
    CreateDatabaseFile(real);
    DriveOptions(&w, [&real](OptionsDialog& d) {
        d.fileField(File::Lodrin)->setText(real);
        d.testButton(File::Lodrin)->click();
    }, false);
    w.openOptions();
    EXPECT_EQ(prompts.informations, QStringList{real + " Connected"});
    EXPECT_EQ(engine->database('O').serverName(), real);
    // The sales monitor has a Lodrin connection of its own, which the test button must not open.
    EXPECT_FALSE(w.salesMonitorPage()->monitor().lodrinOpen());
}

TEST_F(OptionsWindowTest, TheConnectionsPanelListsTheOpenTaskConnections)
{
    const QString backEnd = dir.path() + "/BackEnd.fdb";
    const QString online = dir.path() + "/Talviren.fdb";
    CreateDatabaseFile(backEnd);
    CreateDatabaseFile(online);
    // Names only the back end, so the first connect opens a single connection and the panel lists
    // just that one.
    writeIni("[Database]\nDB_Filename_BackEnd=" + backEnd + "\n");
    MainWindow& w = open();
    engine = std::make_unique<TaskDatabases>(*context);
    QLabel* panel = w.statusPanels()->panel(3);
    EXPECT_EQ(panel->text(), "--");

    ASSERT_TRUE(engine->ConnectTaskDatabases(1, "1.", true));
    flush();
    EXPECT_EQ(panel->text(), "--BackEnd--");
    w.statusTick(); // the clock's tick keeps them
    EXPECT_EQ(panel->text(), "--BackEnd--");

    // Written straight to the settings, without the dialog. The next connect reads the file names
    // again and adds the second connection.
    context->settings.writeText("Database", "DB_Filename_Lodrin", online);
    ASSERT_TRUE(engine->ConnectTaskDatabases(1, "1.", true));
    flush();
    EXPECT_EQ(panel->text(), "--BackEnd--Talviren--");

    // The last argument chooses between connecting and disconnecting; false closes both
    // connections and leaves the bare "--".
    engine->ConnectTaskDatabases(1, "1.", false);
    flush();
    EXPECT_EQ(panel->text(), "--");
}

TEST(TaskConnectionLabelsTest, InThePanelsOrder)
{
    OpenTaskConnections open;
    EXPECT_TRUE(TaskConnectionLabels(open).isEmpty());
    // All are switched on together, so the order of the labels must come from the function and not
    // from the order of opening.
    open.lodrin = open.kirrel = open.svrKirrel = open.backEnd = true;
    EXPECT_EQ(TaskConnectionLabels(open), (QStringList{"-BackEnd-", "-SvrKirrel-", "-Kirrel-", "-Talviren-"}));
    // The text is one dash, the labels as they are and one more dash. Each label brings its own
    // pair, so neighbours meet with two, and no labels at all give "--".
    EXPECT_EQ(ConnectionsPanelText(TaskConnectionLabels(open) << "-LTalviren-"),
              "--BackEnd--SvrKirrel--Kirrel--Talviren--LTalviren--");
}

TEST_F(OptionsWindowTest, MeasuresOfferedInTheOptionsReachTheMonitorWhichKeepsItsOwnChoices)
{
    MainWindow& w = open("talviren");
    ViewSettingsPanel* panel = w.salesMonitorPage()->settingsPanel();
    ASSERT_FALSE(panel->measureBox(kNetMeasure)->isHidden());
    ASSERT_TRUE(panel->measureBox(2)->isHidden()); // Cash not offered yet
    // A click toggles the box, which was ticked by default. The choice made here must survive the
    // options being saved later.
    panel->measureBox(kNetMeasure)->click();        // the operator unticks Net Sales
    panel->valueFormatEdit()->setText(",0.0;-,0.0");

    DriveOptions(&w, [](OptionsDialog& d) {
        EXPECT_TRUE(d.measureBox(kNetMeasure)->isChecked());
        EXPECT_FALSE(d.measureBox(2)->isChecked());
        // Offers the measure in the options only. On the panel its box has to appear, but
        // unticked, because offering and switching on are separate states.
        d.measureBox(2)->setChecked(true);
    });
    w.openOptions();
    const QString ini = readFileText(context->settings.path());
    EXPECT_TRUE(ini.contains("Graph_View_CS=1")) << ini.toStdString();
    EXPECT_FALSE(panel->measureBox(2)->isHidden());
    EXPECT_FALSE(panel->measureBox(2)->isChecked());           // offered, not switched on
    EXPECT_FALSE(panel->measureBox(kNetMeasure)->isChecked()); // the operator's choice survives
    EXPECT_EQ(panel->settings().valueFormat, ",0.0;-,0.0");

    // Withdrawn in the options: gone from the panel.
    DriveOptions(&w, [](OptionsDialog& d) { d.measureBox(2)->setChecked(false); });
    w.openOptions();
    // Clearing the offer hides the box on the panel again.
    EXPECT_TRUE(panel->measureBox(2)->isHidden());
}

TEST_F(OptionsWindowTest, TalvirenToolbarCommandsAndTheTrayHideItemSaveTheMonitorLayoutFirst)
{
    MainWindow& w = open("talviren");
    const QString layoutFile = OperatorLayoutFile(context->logDir);
    w.show();
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Minimize", [&w] { w.minimizeToTray(); }},
        {"tray Hide", [&w] { w.trayIcon()->hideAction()->trigger(); }},
        {"Options", [&w] {
             // The dialog is cancelled, so the layout file can only come from the command itself
             // and not from accepted options.
             DriveOptions(&w, [](OptionsDialog&) {}, false);
             w.openOptions();
         }},
        {"Quit refused", [&w, this] {
             prompts.answer = false;
             w.requestQuit();
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Removed before each command, so the file found afterwards was written by that command
        // and not by an earlier one.
        QFile::remove(layoutFile);
        command();
        EXPECT_TRUE(QFile::exists(layoutFile));
        // Minimize and Hide leave the window in the tray; the next command starts from a shown
        // window again.
        w.showFromTray();
    }
}

TEST_F(OptionsWindowTest, OutsideTheTalvirenModeCommandsLeaveTheMonitorLayoutAlone)
{
    MainWindow& w = open("vantreo");
    w.minimizeToTray();
    // The same minimise command writes this file in the talviren mode, as the test above shows;
    // here the mode alone must prevent it.
    EXPECT_FALSE(QFile::exists(OperatorLayoutFile(dir.path() + "/Log/")));
}

TEST_F(OptionsWindowTest, QuitWritesAutoRefreshInEveryMode)
{
    for (const QString exe : {"vantreo", "talviren"}) {
        SCOPED_TRACE(exe.toStdString());
        TearDown();
        baseName = exe;
        writeIni("");
        MainWindow& w = open(exe);
        bool finished = false;
        QObject::connect(&w, &MainWindow::quitFinished, [&finished] { finished = true; });
        // Set in both modes, even where the Sales Monitor page has no visible tab, because the
        // page exists there too and its switch is saved.
        w.salesMonitorPage()->autoRefreshBox()->setChecked(false);
        w.quitConfirmed();
        flush();
        // The ini is read only after the window has reported the end of quitting, when the switch
        // must have been written.
        ASSERT_TRUE(WaitFor([&] { return finished; }));
        EXPECT_TRUE(readFileText(dir.path() + "/" + exe + ".ini").contains("Auto_Refresh=0"));
    }
}
