/*
 * Tests the task editor dialog from opening to saving: first alone, then on a sample back office
 * database, and last as the main window opens it. The usual path is that writeIni lays down a
 * settings file and builds a context over it, edit opens the dialog on one task, and the test
 * works its widgets. Results are read from currentDefinition while the dialog is open, or from the
 * settings after OK. Table-driven tests start each case from a known state. In the main window
 * tests the answers to modal dialogs are set up before the call that opens them.
 */
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "WindowFixture.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "engine/Query.h"
#include "engine/TaskDatabases.h"
#include "shell/LinkKey.h"
#include "ui/CategoryPanel.h"
#include "ui/CodeLookup.h"
#include "ui/FilterCriteriaPanel.h"
#include "ui/LinkBar.h"
#include "ui/PasswordDialog.h"
#include "ui/ProcessingFilesGroup.h"
#include "ui/TaskEditDialog.h"
#include "ui/TaskFilesPage.h"
#include "ui/StatusPanels.h"
#include "ui/TaskListView.h"
#include "ui/TaskPage.h"
#include "ui/TaskProcessingPage.h"
#include "ui/TaskSchedulePage.h"
#include "ui/TimeOfDayField.h"

#include <QApplication>
#include <QClipboard>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QKeyEvent>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// One installation in a temporary folder, its settings written by the test.
class TaskEditorTest : public ::testing::Test {
protected:
    // With no task section in the file, an editor opened straight away shows the defaults.
    void SetUp() override { writeIni("[Setting]\nLog_Events=1\n"); }

    // Starts the installation over with `text` as its settings. It may be called many times in one
    // test; whatever an earlier edit() returned is gone afterwards.
    void writeIni(const QString& text)
    {
        // Destroyed from user to used: the editor was given the databases and the context, the
        // databases were given the context.
        editor.reset();
        databases.reset();
        context.reset();
        writeFileBytes(dir.path() + "/" + exeName + ".ini", text.toUtf8());
        // Built after the file is written, so that it reads the new settings. The regional formats
        // are passed in, which keeps dates and times independent of the machine the test runs on.
        context = std::make_unique<AppContext>(dir.path() + "/" + exeName, clock, pause, frontEnd,
                                               RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
        // The logger does not take the setting by itself here; without this line Log_Events in the
        // file would have no effect on it.
        context->logger.setEnabled(ReadKey(context->settings, Key::SettingSection, Key::LogEvents));
    }

    // A fresh editor of `task`; with `connect`, on the task's databases.
    TaskEditDialog& edit(int task, bool connect = false)
    {
        // Goes first because it may point to the databases the next line replaces.
        editor.reset();
        databases = std::make_unique<TaskDatabases>(*context);
        // The databases are created either way, but the dialog gets them only with `connect`. The
        // caption is computed now, from the stored name, and does not follow later edits.
        editor = std::make_unique<TaskEditDialog>(*context, prompts, task, TaskDatabases::TaskCaption(*context, task),
                                                  connect ? databases.get() : nullptr);
        // Not exec(): control comes back to the test with the dialog open.
        editor->show();
        return *editor;
    }

    // Reads the settings and not the dialog, so an edit shows here only once OK has saved it.
    QString key(int task, const QString& name) const { return context->settings.readText(QString::number(task), name); }
    QString categoryText(const char* suffix) const
    {
        // Four numbers with -1 at the chosen mode, in the order none, Differences, All,
        // AllIfChanged. So "0,0,-1,0" means All, and "0,0,0,0" means that nothing is chosen.
        return editor->currentDefinition().categories[static_cast<size_t>(CategoryIndex(suffix))].toText();
    }
    // Needs an open editor. The group belongs to that dialog, so fetch it again after each edit().
    ProcessingFilesGroup* group() const { return editor->processingPage()->files(); }
    FilterCriteriaPanel* filters() const { return group()->filters(); }

    // Declared ahead of the context and the editor: members are destroyed in reverse order, so the
    // folder is removed after everything that uses it.
    QTemporaryDir dir;
    // Names both the program and its settings file. A new value takes effect at the next writeIni,
    // which builds the context from it.
    QString exeName = "vantreo";
    ManualClock clock;
    RecordingPause pause;
    QueuedFrontEnd frontEnd;
    // Shared by the editors of a test, so errors recorded in one case are still there in the next
    // unless the test clears them.
    ScriptedPrompts prompts;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<TaskDatabases> databases;
    std::unique_ptr<TaskEditDialog> editor;
};

} // namespace

// Task 3 has no section in the settings, so the values checked here are the defaults the editor
// falls back on.
TEST_F(TaskEditorTest, ANeverSavedTaskLoadsDisabledManualWithoutProcessingOrEndpoints)
{
    TaskEditDialog& e = edit(3);
    EXPECT_EQ(e.objectName(), "TdlgEditTask");
    // The caption is the number, a dot and the name; with an empty name only "3." is left.
    EXPECT_EQ(e.windowTitle(), "Edit Task [3.]");
    const TaskDefinition d = e.currentDefinition();
    EXPECT_EQ(d.name, "");
    EXPECT_TRUE(d.disabled);
    EXPECT_EQ(e.processingPage()->processingType()->currentText(), "None");
    EXPECT_EQ(e.schedulePage()->scheduleType()->currentText(), "Manually");
    for (const ModeQuadruple& mode : d.categories)
        EXPECT_EQ(mode.toText(), "-1,0,0,0");
    EXPECT_TRUE(d.sources.isEmpty());
    EXPECT_TRUE(d.destinations.isEmpty());
    // The default folder follows from the task number padded to four digits: 3 gives Task0003.
    EXPECT_EQ(d.processingDirectory, dir.path() + "/Data/Task0003");
    // Kept as text, not as a number, which lets the field also hold an empty or zero-led day.
    EXPECT_EQ(d.scheduleDay, "31");
    EXPECT_EQ(d.scheduleMonth, 1);
    // Defaults to the task's own number.
    EXPECT_EQ(e.processingPage()->datNumber()->value(), 3);
    EXPECT_TRUE(e.processingPage()->encryption()->isChecked());
    // Opens on "General"; no "Processing Files" panel until a link is clicked.
    EXPECT_EQ(e.pageLinks()->current(), 0);
    EXPECT_FALSE(e.pageLinks()->link("General")->isEnabled());
    EXPECT_EQ(group()->links()->current(), -1);
    EXPECT_TRUE(group()->links()->link("Customer Movement")->isHidden());
    // Without a connection the filters stay disabled.
    EXPECT_FALSE(filters()->storeLookup()->isEnabled());
    EXPECT_FALSE(filters()->condition()->isEnabled());
    EXPECT_EQ(filters()->stockFields()->count(), kStockFieldCount);
    EXPECT_EQ(filters()->stockFields()->item(1)->text(), "Descripion 2");
}

TEST_F(TaskEditorTest, ALinkShowsItsPageAloneAndMarksItselfDisabled)
{
    TaskEditDialog& e = edit(1);
    for (LinkBar* bar : {e.pageLinks(), group()->links()}) {
        for (int clicked = 0; clicked < bar->count(); ++clicked) {
            // click() does nothing on a disabled button. The first page link is already in that
            // state when the editor opens, and the checks below hold for it all the same.
            bar->link(clicked)->click();
            for (int i = 0; i < bar->count(); ++i) {
                SCOPED_TRACE(bar->link(i)->text().toStdString());
                // Looks only at the page's own hidden flag, so the inner bar can be checked while
                // the page around it is out of view.
                EXPECT_EQ(bar->page(i)->isHidden(), i != clicked);
                EXPECT_EQ(bar->link(i)->isEnabled(), i != clicked);
            }
        }
    }
}

TEST_F(TaskEditorTest, OperatingModeHidesTheProcessingLinkOnlyInTheTransferOnlyMode)
{
    for (const auto& [exe, hidden] : {std::pair{"MORGASET", true}, {"peluntar", false}, {"vantreo", false}}) {
        SCOPED_TRACE(exe);
        // The mode follows from the program name, which the context gets in writeIni; setting
        // exeName alone would change nothing.
        exeName = exe;
        writeIni("");
        EXPECT_EQ(edit(1).pageLinks()->link("Processing")->isHidden(), hidden);
    }
}

TEST_F(TaskEditorTest, ProcessingTypeShowsTheFolderForBothDirectionsAndThePeriodForExportOnly)
{
    struct Case {
        const char* type;
        bool folder, period;
    };
    TaskEditDialog& e = edit(1);
    TaskProcessingPage* p = e.processingPage();
    // Takes the types from most fields to fewest, so each step has to hide something the step
    // before had shown.
    for (const Case& c : {Case{"Process Out", true, true}, Case{"Process In", true, false}, Case{"None", false, false}}) {
        SCOPED_TRACE(c.type);
        p->processingType()->setCurrentText(c.type);
        // The editor is still on the General page, where isVisible() would be false for every one
        // of these. isHidden() tells whether the field itself was hidden.
        EXPECT_EQ(!p->directory()->isHidden(), c.folder);
        EXPECT_EQ(!p->defaultDirectoryButton()->isHidden(), c.folder);
        EXPECT_EQ(!p->days()->isHidden(), c.period);
        EXPECT_EQ(!p->unit()->isHidden(), c.period);
        EXPECT_EQ(!p->files()->isHidden(), c.period);
        // Hidden for every type, though both hold values that are loaded and saved with the task.
        EXPECT_TRUE(p->encryption()->isHidden());
        EXPECT_TRUE(p->datNumber()->isHidden());
    }
}

TEST_F(TaskEditorTest, ScheduleTypeEnablesTheFieldsItUses)
{
    struct Case {
        const char* type;
        bool weekdays, date, time, day, month, timer;
    };
    // One row per schedule type. Yearly, for example, needs a day and a month but no full date,
    // while Once needs the date and neither of those.
    const Case cases[] = {
        {"Once", false, true, true, false, false, false},    {"Daily", false, false, true, false, false, false},
        {"Weekly", true, false, true, false, false, false},  {"Monthly", false, false, true, true, false, false},
        {"Yearly", false, false, true, true, true, false},   {"Timer", false, false, false, false, false, true},
        {"Manually", false, false, false, false, false, false},
    };
    TaskSchedulePage* s = edit(1).schedulePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s->scheduleType()->setCurrentText(c.type);
        // One flag covers all seven boxes: a type uses the whole week or none of it.
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(s->weekday(day)->isEnabled(), c.weekdays);
        EXPECT_EQ(s->date()->isEnabled(), c.date);
        EXPECT_EQ(s->time()->isEnabled(), c.time);
        EXPECT_EQ(s->dayOfMonth()->isEnabled(), c.day);
        EXPECT_EQ(s->month()->isEnabled(), c.month);
        EXPECT_EQ(s->timer()->isEnabled(), c.timer);
        // The run range applies to every type, even to Manually.
        EXPECT_TRUE(s->runRange()->isEnabled());
    }
}

// The colour most of a widget's pixels have, as the operator sees it drawn.
static QRgb CommonColour(QWidget* widget)
{
    // Draws the widget into an image of its own. The background covers more pixels than text,
    // border or arrows, so the most frequent colour is the fill.
    const QImage image = widget->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Stays 0 for an image without pixels. On a tie the colour met first wins, and QHash promises
    // no order, so a caller should not depend on ties.
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            common = it.key();
            most = it.value();
        }
    }
    return common;
}

TEST_F(TaskEditorTest, EnabledScheduleFieldsAreDrawnInAnotherColourThanDisabledOnes)
{
    TaskEditDialog& e = edit(1);
    e.show();
    e.pageLinks()->link("Schedule")->click();
    TaskSchedulePage* s = e.schedulePage();
    const QColor white = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    // Stops the test here, because with equal colours both distances below would be the same and
    // every field would count as disabled.
    ASSERT_NE(white, face);
    // Nearer the colour of a field one types in than the button face, or the other way round.
    const auto looksEnabled = [&](QRgb drawn) {
        // Adds up the differences of the three channels. With a white of 255,255,255 and a face of
        // 240,240,240, a drawn 250,250,250 is 15 from white and 30 from the face, so it looks
        // enabled. Equal distances count as disabled.
        const auto distance = [drawn](const QColor& c) {
            return std::abs(qRed(drawn) - c.red()) + std::abs(qGreen(drawn) - c.green()) + std::abs(qBlue(drawn) - c.blue());
        };
        return distance(white) < distance(face);
    };
    const std::pair<const char*, QWidget*> fields[] = {{"Date", s->date()},      {"Time", s->time()},
                                                       {"Day", s->dayOfMonth()}, {"Month", s->month()},
                                                       {"Timer", s->timer()}};
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        // Yearly uses every field but the date and the timer; Once the date; Timer the timer.
        for (const char* type : {"Once", "Yearly", "Timer", "Manually"}) {
            s->scheduleType()->setCurrentText(type);
            // Lets the pending style and paint events run, so that the grab shows the new state.
            QApplication::processEvents();
            // Compares the drawing with the field's own state. Which type enables which field is
            // the matter of ScheduleTypeEnablesTheFieldsItUses.
            EXPECT_EQ(looksEnabled(CommonColour(field)), field->isEnabled()) << type;
        }
    }
}

// Clicking a column caption gives that mode to the rows that offer it, and the others keep what
// they had. In the first case POS_POSKIRREL is stored at Differences and does not offer All, so it
// stays "0,-1,0,0", while POS_POSOLPOS goes from none to "0,0,-1,0".
TEST_F(TaskEditorTest, AColumnCaptionSelectsItsColumnInEveryRowOfItsTabThatOffersIt)
{
    struct Case {
        const char* page;
        const char* tab;
        ExportMode column;
        QString stored;                               // task section lines
        std::vector<std::pair<const char*, QString>> expected; // suffix -> quadruple after the click
    };
    // Each case stores a value in a row that must not simply take the column, next to rows left at
    // their default. A wrong overwrite and a missed row therefore both show.
    const Case cases[] = {
        {"POS", "POS", ExportMode::All, "Processing_File_POS_POSKIRREL=0,-1,0,0\n",
         {{"POS_POSKIRREL", "0,-1,0,0"}, {"POS_POSSVRKIRREL", "0,0,-1,0"}, {"POS_Time_Attendance", "0,0,-1,0"},
          {"POS_POSOLPOS", "0,0,-1,0"}, {"POS_Receipt", "0,0,-1,0"}, {"POS_Shift", "-1,0,0,0"}}},
        // A choice the row does not offer, set by other means, is cleared by its own column.
        {"POS", "POS", ExportMode::All, "Processing_File_POS_POSKIRREL=0,0,-1,0\n", {{"POS_POSKIRREL", "0,0,0,0"}}},
        {"POS", "POS", ExportMode::AllIfChanged, "Processing_File_POS_POSOLPOS=0,0,-1,0\n",
         {{"POS_POSOLPOS", "0,0,-1,0"}, {"POS_POSKIRREL", "-1,0,0,0"}, {"POS_POSSVRKIRREL", "0,0,0,-1"}}},
        {"POS", "POS", ExportMode::Differences, "Processing_File_POS_POSOLPOS=0,0,-1,0\n",
         {{"POS_POSOLPOS", "0,0,-1,0"}, {"POS_POSKIRREL", "0,-1,0,0"}}},
        {"Maintenance", "Stock", ExportMode::Differences, "Processing_File_User=0,0,-1,0\n",
         {{"Department", "0,-1,0,0"}, {"Brand", "0,-1,0,0"}, {"User", "0,0,-1,0"}, {"Store", "-1,0,0,0"}}},
        {"Housekeeping", "Housekeeping", ExportMode::AllIfChanged, "", {{"Housekeeping_Browse_Grid", "0,0,0,-1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + c.stored.toStdString());
        // Rewritten for each case, so the clicks of one case cannot leak into the next.
        writeIni("[1]\n" + c.stored);
        edit(1);
        group()->panel(c.page)->tab(c.tab)->columnCaption(c.column)->click();
        // Checked on the open pages without OK: the click alone must have changed the rows.
        for (const auto& [suffix, text] : c.expected)
            EXPECT_EQ(categoryText(suffix), text) << suffix;
    }
}

TEST_F(TaskEditorTest, CustomerMovementCaptionsSetTheMovementRowsButNotTheSummaryLog)
{
    CategoryTab* tab = edit(1).processingPage()->files()->panel("Customer Movement")->tab("Customer Movement");
    tab->columnCaption(ExportMode::All)->click();
    // Walks the rows the tab reports instead of a fixed list, so a row added to the tab is
    // expected to take All as well.
    for (int row = 0; row < tab->rowCount(); ++row) {
        const bool summary = tab->rowInfo(row).caption == "Customer Summary Log";
        EXPECT_EQ(tab->rowValue(row).toText(), summary ? "-1,0,0,0" : "0,0,-1,0") << tab->rowInfo(row).caption.toStdString();
    }
}

// The column caption also reaches the Voucher row, which the tab does not show. Saving writes its
// new value like the others, but loading does not take it over.
TEST_F(TaskEditorTest, AllOnPreferencesSavesAllFiveRowsAndTheHiddenVoucherReloadsAtNone)
{
    writeIni("[Setting]\nLog_Events=1\n[2]\nGeneral_Task_Name=Prices\n");
    edit(2);
    group()->panel("File")->tab("Preferences")->columnCaption(ExportMode::All)->click();
    editor->okButton()->click();
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    for (const char* suffix : {"Config_Option", "Barcode_Label", "Price_Level", "Price_Shift", "Voucher"})
        EXPECT_EQ(key(2, QString("Processing_File_") + suffix), "0,0,-1,0") << suffix;
    // A second editor reads the same stored values back: Price_Shift keeps All, while Voucher
    // starts at none again.
    edit(2);
    EXPECT_EQ(categoryText("Voucher"), "-1,0,0,0");
    EXPECT_EQ(categoryText("Price_Shift"), "0,0,-1,0");
}

TEST_F(TaskEditorTest, OkSavesTheTaskAndLogsTheChangeToTheMainAndTheTasksOwnLog)
{
    // The stored values are chosen to change on saving: a "<" condition, a date written with
    // hyphens, and three sources of which one will remain.
    writeIni("[Setting]\nLog_Events=1\n[7]\nGeneral_Task_Name=Send\nProcessing_StoreMove_Condition=<\n"
             "Schedule_Date=2024-05-31\n[7_Source]\nSource_File_Count=3\nSource_File_1=*D*->/in\n"
             "Source_File_2=*D*->/two\nSource_File_3=*D*->/three\n");
    TaskEditDialog& e = edit(7);
    EXPECT_EQ(e.schedulePage()->date()->date(), QDate(2024, 5, 31));
    // Replaces the whole list, so the three stored sources become one.
    e.filesPage()->setSources({"*D*->/in"});
    e.taskName()->setText("Send sales");
    e.okButton()->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(key(7, "General_Task_Name"), "Send sales");
    // No number was stored, so the task's own is written.
    EXPECT_EQ(key(7, "Processing_File_Dat"), "7");
    // Six underscores enclose five places for codes; this task has no codes, so all five are
    // empty.
    EXPECT_EQ(key(7, "Processing_File_Dat_Prefix"), "______");
    // The stored "<" is not kept: the task is saved with "=" instead.
    EXPECT_EQ(key(7, "Processing_StoreMove_Condition"), "=");
    // Read with hyphens, written back with slashes.
    EXPECT_EQ(key(7, "Schedule_Date"), "2024/05/31");
    EXPECT_EQ(context->settings.readText("7_Source", "Source_File_Count"), "1");
    // Converted before comparing, because the stored path may use the platform's own separators.
    EXPECT_EQ(QDir::fromNativeSeparators(key(7, "Processing_Directory")), dir.path() + "/Data/Task0007");
    // The line names the task as the list showed it when the editor opened.
    const QString line = "\"7.Send\" Task Has Been Modified And Saved";
    // The date in the file name is that of the test's clock, not of the day the test runs.
    EXPECT_TRUE(readFileText(dir.path() + "/Log/Task0007/0007_20240131.log").contains(line));
    EXPECT_TRUE(readFileText(dir.path() + "/Log/Task0000/File0000_20240131.log").contains(line));
    // Only the main log has "File" in front of its number; the task's own log starts with the bare
    // 0007.
    EXPECT_FALSE(QFile::exists(dir.path() + "/Log/Task0007/File0007_20240131.log"));
}

TEST_F(TaskEditorTest, CancelWritesNothing)
{
    writeIni("[Setting]\nLog_Events=1\n[7]\nGeneral_Task_Name=Send\n");
    // Compared byte by byte below, so even writing the same values back in another layout would
    // fail the test.
    const QByteArray before = readFileBytes(context->settings.path());
    TaskEditDialog& e = edit(7);
    e.taskName()->setText("Changed");
    e.cancelButton()->click();
    EXPECT_EQ(e.result(), QDialog::Rejected);
    EXPECT_EQ(readFileBytes(context->settings.path()), before);
    // Logging is switched on in these settings, so a missing folder shows that nothing was logged.
    EXPECT_FALSE(QDir(dir.path() + "/Log").exists());
}

// OK checks only what the chosen schedule uses. An empty day stops Monthly but not Daily, and a
// half-typed time does not matter to Timer. The run range counts for every type, so a bad From or
// To stops the save even with the default, Manually. When a check fails, the page with the field
// is brought into view.
TEST_F(TaskEditorTest, OkStopsAtAFieldTheRunnerCouldNotUse)
{
    struct Case {
        const char* what;
        std::function<void(TaskEditDialog&)> change;
        bool answer;     // to "Create it now?"
        bool saved;
        const char* page; // in view afterwards
    };
    // The order of the first two cases matters: the first declines to create the folder, so it is
    // still missing when the second accepts.
    const QString missing = dir.path() + "/new/in";
    const Case cases[] = {
        {"missing folder, not created", [&](TaskEditDialog& e) {
             e.processingPage()->processingType()->setCurrentText("Process In");
             e.processingPage()->directory()->setText(missing);
         }, false, false, "Processing"},
        {"missing folder, created", [&](TaskEditDialog& e) {
             // Processing is in view after this case too, although the task is saved: asking about
             // the folder brings that page up. The saved cases that raise no question stay on
             // General.
             e.processingPage()->processingType()->setCurrentText("Process In");
             e.processingPage()->directory()->setText(missing);
         }, true, true, "Processing"},
        {"empty day of the month", [](TaskEditDialog& e) {
             e.schedulePage()->scheduleType()->setCurrentText("Monthly");
             e.schedulePage()->dayOfMonth()->clear();
         }, true, false, "Schedule"},
        {"day with a leading zero", [](TaskEditDialog& e) {
             e.schedulePage()->scheduleType()->setCurrentText("Yearly");
             e.schedulePage()->dayOfMonth()->setText("05");
         }, true, true, "General"},
        {"empty day of the month, not used", [](TaskEditDialog& e) {
             e.schedulePage()->scheduleType()->setCurrentText("Daily");
             e.schedulePage()->dayOfMonth()->clear();
         }, true, true, "General"},
        {"half a time in From", [](TaskEditDialog& e) { e.schedulePage()->runFrom()->setText("2"); },
         true, false, "Schedule"},
        {"no time in To", [](TaskEditDialog& e) { e.schedulePage()->runTo()->clear(); }, true, false, "Schedule"},
        {"half a time, not used by Timer", [](TaskEditDialog& e) {
             // Timer leaves the time field disabled, so its unfinished "1" is not checked.
             e.schedulePage()->scheduleType()->setCurrentText("Timer");
             e.schedulePage()->time()->setText("1");
         }, true, true, "General"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empty settings, so each case starts from the defaults of task 4 and only its own change
        // can stop OK.
        writeIni("");
        prompts.answer = c.answer;
        prompts.errors.clear();
        TaskEditDialog& e = edit(4);
        c.change(e);
        e.okButton()->click();
        EXPECT_EQ(e.result() == QDialog::Accepted, c.saved);
        // Saving writes this entry whatever its value, so an empty text means that nothing was
        // saved.
        EXPECT_EQ(context->settings.readText("4", "General_Task_Disabled").isEmpty(), !c.saved);
        // The list repeats the order of the page links, which turns the page name into an index:
        // "Schedule" is 3.
        EXPECT_EQ(e.pageLinks()->page(e.pageLinks()->current()), e.pageLinks()->page(
            QStringList{"General", "Processing", "Files", "Schedule"}.indexOf(c.page)));
    }
    // Left behind by the second case, whose answer was yes.
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

TEST_F(TaskEditorTest, TheLinkKeyShowsMaskedForBothDirectionsAndUnsealedFilesOnlyForImports)
{
    const LinkKey sharedKey = NewLinkKey();
    writeIni("[7]\nProcessing_Type=1\nProcessing_Link_Key=" + StoredLinkKey(sharedKey) + "\n");
    TaskProcessingPage* p = edit(7).processingPage();
    EXPECT_EQ(p->linkKey()->echoMode(), QLineEdit::Password);
    // The settings hold the key in its stored form; the field holds the readable one, masked by
    // the echo mode above.
    EXPECT_EQ(p->linkKey()->text(), LinkKeyText(sharedKey));
    EXPECT_FALSE(p->allowUnsealed()->isChecked());
    struct Case {
        const char* type;
        bool key, unsealed;
    };
    const Case cases[] = {{"Process In", true, true}, {"Process Out", true, false}, {"None", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        p->processingType()->setCurrentText(c.type);
        EXPECT_EQ(!p->linkKey()->isHidden(), c.key);
        EXPECT_EQ(!p->newLinkKey()->isHidden(), c.key);
        EXPECT_EQ(!p->copyLinkKey()->isHidden(), c.key);
        // Accepting unsealed files concerns only what comes in, so Process Out shows the key
        // without this box.
        EXPECT_EQ(!p->allowUnsealed()->isHidden(), c.unsealed);
    }
    // The key as it might be pasted: blanks in front, no hyphens, a line break behind. Copying
    // must still give the regular form.
    p->linkKey()->setText("  " + LinkKeyText(sharedKey).remove('-') + "\n");
    p->copyLinkKey()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), LinkKeyText(sharedKey));
}

TEST_F(TaskEditorTest, OkSavesTheLinkKeyEncipheredAndRefusesOneWithATypingError)
{
    const LinkKey sharedKey = NewLinkKey();
    const QString stored = StoredLinkKey(sharedKey);
    struct Case {
        const char* what;
        std::function<void(TaskProcessingPage*)> change;
        bool saved;
        // Empty both for a new key and for a removed one; `made` tells the two apart.
        std::optional<LinkKey> expected; // read back from the settings
    };
    // Declared before the cases because a lambda there captures it by reference. It is filled when
    // the new key is made and checked after OK.
    QString made;
    const Case cases[] = {
        {"unchanged", [](TaskProcessingPage*) {}, true, sharedKey},
        {"a new key", [&](TaskProcessingPage* p) {
             p->newLinkKey()->click();
             made = p->linkKey()->text();
         }, true, std::nullopt},
        {"removed", [](TaskProcessingPage* p) { p->linkKey()->clear(); }, true, std::nullopt},
        {"a character wrong", [&](TaskProcessingPage* p) {
             QString text = LinkKeyText(sharedKey);
             // Picks the other letter when the key already has a Q in this place, so the text
             // differs from the key every time.
             text[4] = text[4] == 'Q' ? 'R' : 'Q';
             p->linkKey()->setText(text);
         }, false, sharedKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Points to a folder that exists, so OK has no missing folder to ask about and the link
        // key alone decides the outcome.
        writeIni("[Setting]\nLog_Events=1\n[7]\nProcessing_Type=1\nProcessing_Directory=" + dir.path() +
                 "\nProcessing_Link_Key=" + stored + "\n");
        prompts.errors.clear();
        made.clear();
        TaskEditDialog& e = edit(7);
        c.change(e.processingPage());
        e.processingPage()->allowUnsealed()->setChecked(true);
        e.okButton()->click();
        EXPECT_EQ(e.result() == QDialog::Accepted, c.saved);
        const QString now = key(7, "Processing_Link_Key");
        if (!c.saved) {
            EXPECT_EQ(prompts.errors.size(), 1);
            // value(0) gives an empty string if no error was recorded, so the check fails without
            // a crash.
            EXPECT_TRUE(prompts.errors.value(0).startsWith("The Link Key is not a valid key"));
            // Index 1 is the Processing page, which holds the key field.
            EXPECT_EQ(e.pageLinks()->current(), 1);
            // A refused save leaves the old key in the settings as it was.
            EXPECT_EQ(now, stored);
            continue;
        }
        EXPECT_EQ(key(7, "Processing_Link_Allow_Unsealed"), "1");
        if (!made.isEmpty()) {
            // Compared as keys, not as text: one side comes from the settings, the other from what
            // the field showed.
            EXPECT_EQ(ReadStoredLinkKey(now), ParseLinkKeyText(made));
            EXPECT_FALSE(ReadStoredLinkKey(now) == std::optional<LinkKey>(sharedKey));
        } else if (c.expected) {
            EXPECT_EQ(now, stored); // written back exactly as it was
        } else {
            EXPECT_EQ(now, "");
        }
        // The key's readable beginning must not turn up in the stored value. This says most in the
        // unchanged case, where that very key is stored.
        EXPECT_FALSE(now.contains(LinkKeyText(sharedKey).left(8)));
    }
}

// Types `text` into `field` key by key, as the operator does.
static void Type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        // The key code is 0 and the character travels in the event's text. sendEvent delivers at
        // once and straight to `field`, so each character is accepted or refused before the next
        // one comes.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

TEST_F(TaskEditorTest, TimeFieldsTakeOnlyATimeOfDayAndSelectingAllAndTypingReplacesIt)
{
    writeIni("[4]\nSchedule_Type=1\nSchedule_Time=08:30\nSchedule_Auto_Run_Time_From=00:00\n"
             "Schedule_Auto_Run_Time_To=23:59\n");
    TaskEditDialog& e = edit(4);
    e.show();
    e.pageLinks()->link("Schedule")->click();
    TimeOfDayField* from = e.schedulePage()->runFrom();
    EXPECT_EQ(from->text(), "00:00");
    struct Case {
        const char* typed;
        QString shown;
        QTime time; // invalid: not a whole time
    };
    // "24:00" as an example: the 2 is taken, the 4 refused since no hour is 24, the colon refused
    // because the hour has one digit so far, the first 0 makes "20", and the last 0 is refused
    // where only a colon may follow.
    const Case cases[] = {
        {"25:99", "2", QTime()},         // only the "2" can be typed: not a time
        {"24:00", "20", QTime()},        // never another whole time than the one meant
        {"0930", "09", QTime()},         // the separator is not typed for the operator
        {"7:05", "05", QTime()},         // hours have two digits: the 7 is refused
        {"09:30", "09:30", QTime(9, 30)},
        {"23:59", "23:59", QTime(23, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        from->setFocus();
        // The selection is replaced by the first character accepted, not the first one typed. In
        // "7:05" the refused 7 leaves the old "09" selected, and the 0 then replaces it.
        from->selectAll();
        Type(from, c.typed);
        EXPECT_EQ(from->text(), c.shown);
        // An unfinished time reads as an invalid QTime, which equals QTime().
        EXPECT_EQ(from->time(), c.time);
    }
    from->selectAll();
    // Ends on a whole time, because OK refuses an unfinished one in this field.
    Type(from, "06:15");
    e.okButton()->click();
    EXPECT_EQ(key(4, "Schedule_Auto_Run_Time_From"), "06:15");
}

// Nothing is saved here: the definition is put together from the widgets at the moment of the
// call.
TEST_F(TaskEditorTest, TheCurrentDefinitionHoldsWhatThePagesShowNow)
{
    TaskEditDialog& e = edit(5);
    e.processingPage()->processingType()->setCurrentText("Process Out");
    e.processingPage()->directory()->setText("/data/out");
    filters()->storeInvLookup()->setText("S2"); // typed: the lookup is not connected
    e.filesPage()->setSources({"*D*->/a"});
    // The Files page's dialogs are given these values (the prefix as it would be saved).
    const TaskDefinition d = e.currentDefinition();
    // S2 stands in the third of the five places between the underscores, the one for this lookup;
    // the others are empty.
    EXPECT_EQ(d.datPrefix(), "___S2___");
    EXPECT_EQ(d.sources, QStringList{"*D*->/a"});
    EXPECT_EQ(d.processingDirectory, "/data/out");
}

// ---------------------------------------------------------------- with the back office

namespace {

// Runs the editor against a sample back office. The database is created once for the suite, while
// each test writes its own settings pointing to it.
class TaskEditorDatabaseTest : public TaskEditorTest {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the folder goes away in TearDownTestSuite and not at program
        // exit.
        databaseDir = new QTemporaryDir;
        backOffice = databaseDir->filePath("Back.fdb");
        SampleSize size;
        size.stockRows = 2;
        size.salesPerTerminal = 1;
        auto db = CreateSampleDatabase(backOffice, SampleKind::BackOffice, size);
        Query insert(*db);
        // A terminal that belongs to S003 alone. Without it every store would list the same
        // terminals, and filtering by store could not be seen.
        insert.setSql("INSERT INTO MAS_STORE_TERMINAL (M_STORE, M_CODE, M_DESC) VALUES ('S003', 'T09', 'Gate')");
        insert.execute();
    }
    static void TearDownTestSuite()
    {
        delete databaseDir;
        databaseDir = nullptr;
    }
    void SetUp() override
    {
        // Takes the place of the base settings. Task 6 has codes stored for store, terminal and
        // store move, and the file is named after the current exeName, so SetUp can be run again
        // after changing that.
        writeIni("[Setting]\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=" + backOffice +
                 "\n[6]\nGeneral_Task_Name=Out\nProcessing_Store_Code=S001\nProcessing_Terminal_Code=T02\n"
                 "Processing_StoreMove_Code=S002\nProcessing_StoreMove_Condition=<>\n");
    }
    // Keeps the order of the rows, so comparing the result checks the sorting too.
    static QStringList codes(const CodeLookup* lookup)
    {
        QStringList list;
        for (const CodeRow& row : lookup->rows())
            list << row.code;
        return list;
    }

    static inline QTemporaryDir* databaseDir = nullptr;
    static inline QString backOffice;
};

} // namespace

TEST_F(TaskEditorDatabaseTest, ConnectedLookupsShowTheStoredCodesAgainstTheBackOfficeLists)
{
    edit(6, true);
    FilterCriteriaPanel* f = filters();
    EXPECT_TRUE(f->storeLookup()->isEnabled());
    EXPECT_TRUE(f->condition()->isEnabled());
    EXPECT_EQ(codes(f->storeLookup()), (QStringList{"S001", "S002", "S003"}));
    EXPECT_EQ(codes(f->storeMoveLookup()), (QStringList{"S001", "S002", "S003"}));
    EXPECT_EQ(f->storeLookup()->text(), "S001");
    EXPECT_EQ(f->terminalLookup()->text(), "T02");
    EXPECT_EQ(f->storeMoveLookup()->text(), "S002");
    EXPECT_EQ(f->condition()->currentText(), "<>");
    // T09 is missing because the stored store is S001 and that terminal belongs to S003.
    EXPECT_EQ(codes(f->terminalLookup()), (QStringList{"T01", "T02"}));
    EXPECT_TRUE(f->storeLookup()->warning()->isHidden());
}

TEST_F(TaskEditorDatabaseTest, ChangingTheStoreClearsTheTerminalAndFiltersItsList)
{
    struct Case {
        QString store;
        QStringList terminals;
        bool warned; // a typed code the list does not hold
    };
    // The quote in S0'1 would end a text literal if it were pasted into SQL; the code must simply
    // match nothing and raise the warning. S002 comes last to show that the warning goes away
    // again.
    const Case cases[] = {{"S003", {"T01", "T02", "T09"}, false}, {"S0'1", {}, true}, {"S002", {"T01", "T02"}, false}};
    edit(6, true);
    FilterCriteriaPanel* f = filters();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store.toStdString());
        // Filled before each change of store, so that the clearing can be seen in every case.
        f->terminalLookup()->setText("T01");
        f->storeLookup()->setEditText(c.store);
        EXPECT_EQ(f->terminalLookup()->text(), "");
        EXPECT_EQ(codes(f->terminalLookup()), c.terminals);
        EXPECT_EQ(!f->storeLookup()->warning()->isHidden(), c.warned);
    }
    // A typed code is saved as it stands, quote and all.
    f->storeLookup()->setEditText("S0'1");
    // Has to follow the store, because changing the store clears the terminal.
    f->terminalLookup()->setEditText("T7");
    editor->okButton()->click();
    EXPECT_EQ(key(6, "Processing_Store_Code"), "S0'1");
    EXPECT_EQ(key(6, "Processing_Terminal_Code"), "T7");
    // Store in the first place, terminal in the second, the stored store move code in the fifth;
    // the two between are empty.
    EXPECT_EQ(key(6, "Processing_File_Dat_Prefix"), "_S0'1_T7___S002_");
}

TEST_F(TaskEditorDatabaseTest, WithoutAConnectionTheLookupsStayDisabledAndKeepTheirCodes)
{
    exeName = "MORGASET";
    // Run again because the context built before the test still has the old program name.
    SetUp();
    // Databases are asked for, yet under this program name the lookups get no connection.
    edit(6, true);
    EXPECT_FALSE(filters()->storeLookup()->isEnabled());
    EXPECT_EQ(filters()->storeLookup()->text(), "S001");
    EXPECT_EQ(filters()->terminalLookup()->text(), "T02");
    // Saving must write back the codes the fields show, although no list was loaded to check them
    // against.
    editor->okButton()->click();
    EXPECT_EQ(key(6, "Processing_Terminal_Code"), "T02");
    EXPECT_EQ(key(6, "Processing_StoreMove_Condition"), "<>");
}

// ---------------------------------------------------------------- from the main window

namespace {

class EditTaskCommandTest : public WindowFixture {};

// Calls `answer` with the next modal dialog of type T once it is up.
template <typename T> void WhenModal(std::function<void(T*)> answer)
{
    // A modal dialog runs its own event loop inside the call that opens it, so the test cannot act
    // after that call. The timer also fires in that inner loop and looks every 5 ms until a T is
    // the active modal widget.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before answering, because `answer` may open another dialog whose loop would
            // let the timer fire again. deleteLater is needed since this runs inside the timer's
            // own signal.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start();
}

} // namespace

TEST_F(EditTaskCommandTest, EditingATaskStopsTheTimersWhileOpenAndReArmsThemAfter)
{
    writeIni("[Setting]\nTotal_Count=42\n[42]\nGeneral_Task_Name=Watch\nGeneral_Task_Disabled=0\n"
             "Schedule_Type=5\nSchedule_Timer=10\n");
    MainWindow& w = open();
    // Without an armed timer to begin with, finding it stopped later would prove nothing.
    ASSERT_TRUE(scheduler->table().slot(42).armed);
    // Rows count from 0 and slots from 1, so task 42 is row 41.
    w.taskPage()->taskList()->selectRow(41);
    // Starts as true so that the test fails if the editor never comes up.
    bool armedWhileOpen = true;
    QString shownName;
    WhenModal<PasswordDialog>([&](PasswordDialog* gate) {
        // Set up before the gate is submitted, because submitting leads to the editor, which then
        // blocks in its own loop.
        WhenModal<TaskEditDialog>([&](TaskEditDialog* editor) {
            armedWhileOpen = scheduler->table().slot(42).armed;
            shownName = editor->taskName()->text();
            editor->taskName()->setText("Watch 2");
            editor->okButton()->click();
        });
        gate->field()->setText("granolax");
        gate->submit();
    });
    // Returns only when both dialogs are closed, so the locals the lambdas refer to are still
    // alive when they run.
    w.editTask();
    EXPECT_EQ(shownName, "Watch");
    EXPECT_FALSE(armedWhileOpen);
    EXPECT_TRUE(scheduler->table().slot(42).armed);
    EXPECT_EQ(scheduler->table().caption(42), "42.Watch 2");
    EXPECT_TRUE(prompts.errors.isEmpty());
    // The list keeps the task selected and its properties show what was saved.
    EXPECT_EQ(w.taskPage()->taskList()->selectedRow(), 41);
    const QTreeWidget* properties = w.taskPage()->properties();
    // Guards the access below: topLevelItem(1) is null when there are fewer rows.
    ASSERT_GE(properties->topLevelItemCount(), 2);
    EXPECT_EQ(properties->topLevelItem(1)->text(1), "Watch 2");
}

TEST_F(EditTaskCommandTest, TheStatusBarShowsTheEditorsConnectionsClosedWhenItIsDone)
{
    const QString backOffice = dir.path() + "/back.fdb";
    // Closed at once, so a connection shown later is one the editor opened.
    CreateSampleDatabase(backOffice, SampleKind::BackOffice, std::nullopt)->close();
    writeIni("[Setting]\nTotal_Count=1\n[1]\nGeneral_Task_Name=Send\n[Database]\nDB_Filename_BackEnd=" +
             backOffice + "\n");
    MainWindow& w = open();
    w.taskPage()->taskList()->selectRow(0);
    QString panelWhileOpen;
    WhenModal<PasswordDialog>([&](PasswordDialog* gate) {
        WhenModal<TaskEditDialog>([&](TaskEditDialog* editor) {
            // Has to be read here: the connection is shown only while the editor is open.
            panelWhileOpen = w.statusPanels()->panel(3)->text();
            // Cancel is enough, since the connections must close whether or not the task is saved.
            editor->cancelButton()->click();
        });
        gate->field()->setText("granolax");
        gate->submit();
    });
    w.editTask();
    flush();
    EXPECT_EQ(panelWhileOpen, "--BackEnd--");
    EXPECT_EQ(w.statusPanels()->panel(3)->text(), "--");
}
