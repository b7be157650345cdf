/*
 * Lets the operator edit the global settings on tabbed pages and stores them in three sections.
 * Construction builds all the fields, fills them from the settings, and only then hides what the
 * operating mode does not use, so hidden fields hold loaded values too. OK runs accept, which
 * calls save: the shut-down time is checked first, then the sections are written and the running
 * program's switches are reloaded. Browse and Test work on the text typed in the fields and store
 * nothing.
 */
#include "ui/OptionsDialog.h"
#include "definition/ProgramSettings.h"
#include "definition/SettingsKeys.h"
#include "definition/TaskKeys.h"
#include "engine/Database.h"
#include "engine/DatabaseLogin.h"
#include "engine/TaskDatabases.h"
#include "shell/AppContext.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "ui/OperatorPrompts.h"
#include "ui/PathEndpointDialog.h"
#include "ui/ScreenFit.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vantreo {

namespace {

// The four file fields: caption, key, and the letter of the engine connection its "Test" uses.
struct FileSpec {
    // Label shown in front of the field on the database page.
    const char* caption;
    // Settings key the path is loaded from.
    TextKey key;
    char letter;
};
// Indexed by DatabaseFile, so the rows must stay in the order of that enum. For example, Kirrel
// has the value 2 and picks the third row, with letter 'T'. A row moved here alone would load and
// test the wrong database for its field.
constexpr FileSpec kFiles[OptionsDialog::kDatabaseFileCount] = {
    {"Back End DB File :", Key::DbFilenameBackEnd, 'B'},
    {"POS (SvrKirrel.fdb) :", Key::DbFilenameSvrKirrel, 'F'},
    {"POS (Kirrel.fdb) :", Key::DbFilenameKirrel, 'T'},
    {"On-Line (Talviren.fdb) :", Key::DbFilenameLodrin, 'O'},
};

constexpr const char* kDatabaseFilter = "All (*.fdb *.gdb *.ib);;FireBird Database (*.fdb);;"
                                        "Interbase Database (*.gdb);;Interbase 7 Database (*.ib)";
constexpr const char* kLeaveBlank = "(Leave blank, if it is default)";
constexpr const char* kNotATime = "Not a time: type hours and minutes as HH%1mm, from 00%100 to 23%159.";

// Switches are stored as the texts "1" and "0", so that they fit the same key and text lists as
// the other settings.
QString Flag(const QCheckBox* box)
{
    return box->isChecked() ? "1" : "0";
}

} // namespace

// The order of the steps matters: the pages create the fields that load fills, and the tabs must
// exist before applyOperatingMode can hide them.
OptionsDialog::OptionsDialog(AppContext& context, TaskDatabases* engine, OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), context_(context), engine_(engine), prompts_(prompts)
{
    setObjectName("TdlgOptions");
    setWindowTitle("Options");
    pages_ = new QTabWidget;
    // Each page scrolls when the screen is smaller than the page.
    general_ = ScrollingPage(buildGeneralPage());
    database_ = ScrollingPage(buildDatabasePage());
    data_ = ScrollingPage(buildDataPage());
    pages_->addTab(general_, "General");
    pages_->addTab(database_, "Database");
    pages_->addTab(data_, "Data");

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    // Enter presses OK, and so goes through the same checks as a click.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &OptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);

    load();
    // Selected before the mode is applied, because the Talviren mode hides this page and moves to
    // the database page instead.
    pages_->setCurrentWidget(general_);
    applyOperatingMode();
    KeepOnScreen(this);
}

// Builds the fields without values; load fills them afterwards. Fields that are not shown are
// created as well, since load and save use them without testing for null.
QWidget* OptionsDialog::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* setting = new QGroupBox("Setting");
    auto* form = new QFormLayout(setting);
    applicationName_ = new QLineEdit;
    form->addRow("App Name :", applicationName_);
    totalCount_ = new QSpinBox;
    totalCount_->setRange(0, kMaxTasks); // two characters: at most 99 tasks
    form->addRow("Total Task :", totalCount_);
    logEvents_ = new QCheckBox("Log Events");
    form->addRow(logEvents_);
    autoMinimize_ = new QCheckBox("Auto Minimize When Start Up");
    form->addRow(autoMinimize_);
    datDateTimeFiles_ = new QCheckBox("xxxx.dat File With Date Format");
    form->addRow(datDateTimeFiles_);
    shutDownActive_ = new QCheckBox("Auto Shut Down");
    shutDownTime_ = new QLineEdit;
    shutDownTime_->setPlaceholderText(context_.regional.shortTimeFormat());
    shutDownTime_->setMaximumWidth(80);
    auto* shutDown = new QHBoxLayout;
    shutDown->addWidget(shutDownActive_);
    shutDown->addWidget(shutDownTime_);
    shutDown->addStretch();
    form->addRow(shutDown);
    shutDownTimeMessage_ = new QLabel(QString(kNotATime).arg(context_.regional.timeSeparator));
    shutDownTimeMessage_->setStyleSheet("color: #b00020");
    shutDownTimeMessage_->setWordWrap(true);
    shutDownTimeMessage_->hide();
    form->addRow(shutDownTimeMessage_);
    // textEdited fires for the operator's typing but not for setText, so the message goes away
    // with the first correction and filling the field from code does not touch it.
    connect(shutDownTime_, &QLineEdit::textEdited, shutDownTimeMessage_, &QWidget::hide);
    // Not shown: the separator is written back as read, the temporary folder is fixed.
    csv_ = new QLineEdit;
    temporaryDirectory_ = new QLineEdit;
    auto* csvLabel = new QLabel("Column Separator Value :");
    auto* temporaryLabel = new QLabel("Temporary Directory :");
    form->addRow(csvLabel, csv_);
    form->addRow(temporaryLabel, temporaryDirectory_);
    // The element type is spelled out because the list mixes labels and line edits, from which no
    // common type can be deduced.
    for (QWidget* hidden : std::initializer_list<QWidget*>{csvLabel, csv_, temporaryLabel, temporaryDirectory_})
        hidden->hide();

    processInGroup_ = new QGroupBox("Process In");
    processInDeleteRecord_ = new QCheckBox("Delete Existing Records Which Not In The Master List [All Mode]");
    (new QVBoxLayout(processInGroup_))->addWidget(processInDeleteRecord_);
    processOutGroup_ = new QGroupBox("Process Out");
    processOutSvrKirrelSummary_ = new QCheckBox("POS Sales Data - Summary Data Only (SvrKirrel)");
    (new QVBoxLayout(processOutGroup_))->addWidget(processOutSvrKirrelSummary_);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(setting);
    layout->addWidget(processInGroup_);
    layout->addWidget(processOutGroup_);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildDatabasePage()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox("Select Database");
    auto* form = new QFormLayout(group);
    dbConnect_ = new QCheckBox("Connect XE Database");
    form->addRow(dbConnect_);
    // One pass per entry of kFiles; row f of files_, the caption and the enum value all share the
    // same index.
    for (int f = 0; f < kDatabaseFileCount; ++f) {
        FileRow& row = files_[f];
        row.field = new QLineEdit;
        row.browse = new QPushButton("...");
        row.browse->setToolTip("Browse");
        row.browse->setFixedWidth(32);
        row.test = new QPushButton("Test");
        auto* line = new QHBoxLayout;
        line->addWidget(row.field, 1);
        line->addWidget(row.browse);
        line->addWidget(row.test);
        form->addRow(kFiles[f].caption, line);
        // Captured by value below, since the buttons are clicked long after the loop variable is
        // gone. The enum value is enough to find both the field and its kFiles entry.
        const auto file = static_cast<DatabaseFile>(f);
        connect(row.browse, &QPushButton::clicked, this, [this, file] { browse(file); });
        connect(row.test, &QPushButton::clicked, this, [this, file] { testConnection(file); });
    }
    userName_ = new QLineEdit;
    password_ = new QLineEdit;
    // Only the display is masked; text() still returns the plain password, which testing and
    // saving need.
    password_->setEchoMode(QLineEdit::Password);
    for (auto [caption, field] : {std::pair{"User Name :", userName_}, std::pair{"Password :", password_}}) {
        auto* line = new QHBoxLayout;
        line->addWidget(field, 1);
        line->addWidget(new QLabel(kLeaveBlank));
        form->addRow(caption, line);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

QWidget* OptionsDialog::buildDataPage()
{
    auto* page = new QWidget;
    auto* group = new QGroupBox("View");
    auto* grid = new QVBoxLayout(group);
    // Box m belongs to entry m of SalesMeasures(), and load and save rely on the same index to
    // build its key.
    for (int m = 0; m < kMeasureCount; ++m) {
        measures_[m] = new QCheckBox(SalesMeasures()[m].caption);
        grid->addWidget(measures_[m]);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addStretch();
    return page;
}

// Copies the stored settings into the fields, including those the operating mode is about to hide.
// Because save writes all sections, a field left out here would replace its stored value with an
// empty or unchecked one.
void OptionsDialog::load()
{
    const Settings& s = context_.settings;
    const QString setting = Key::SettingSection;
    applicationName_->setText(ReadKey(s, setting, Key::ApplicationName));
    // Limited while still 64 bits wide, and narrowed to int only afterwards. A stored 5000000000
    // becomes kMaxTasks, whereas narrowing first could turn it into an unrelated number; -5
    // becomes 0.
    totalCount_->setValue(static_cast<int>(std::clamp<qint64>(ReadKey(s, setting, Key::TotalCount), 0, kMaxTasks)));
    csv_->setText(ReadKey(s, setting, Key::Csv));
    temporaryDirectory_->setText(ReadKey(s, setting, Key::TemporaryDirectory));
    logEvents_->setChecked(ReadKey(s, setting, Key::LogEvents));
    autoMinimize_->setChecked(ReadKey(s, setting, Key::AutoMinimize));
    datDateTimeFiles_->setChecked(ReadKey(s, setting, Key::DatDateTimeFiles));
    shutDownActive_->setChecked(ReadKey(s, setting, Key::ShutDownActive));
    // A missing key gives the current time in the regional short format. The text is also
    // remembered exactly as read, so that checkedShutDownTime can return it when the page is
    // hidden.
    loadedShutDownTime_ = s.readText(setting, Key::ShutDownTime.name,
                                     context_.clock.now().time().toString(context_.regional.shortTimeFormat()));
    shutDownTime_->setText(loadedShutDownTime_);
    processInDeleteRecord_->setChecked(ReadKey(s, setting, Key::ProcessInDeleteRecord));
    processOutSvrKirrelSummary_->setChecked(ReadKey(s, setting, Key::ProcessOutSvrKirrelSummary));

    const QString database = Key::DatabaseSection;
    dbConnect_->setChecked(ReadKey(s, database, Key::DbConnect));
    for (int f = 0; f < kDatabaseFileCount; ++f)
        files_[f].field->setText(ReadKey(s, database, kFiles[f].key));
    userName_->setText(ReadKey(s, database, Key::UserName));
    // Decrypted with the same key that save encrypts with; the two calls have to change together.
    password_->setText(DecryptText(ReadKey(s, database, Key::Password), CipherKeys::kDatabasePasswordKey));

    // Where a measure has no stored value, only the one at kNetMeasure starts out ticked.
    for (int m = 0; m < kMeasureCount; ++m)
        measures_[m]->setChecked(
            s.readBool(Key::GraphSection, KeyName(Key::GraphView, SalesMeasures()[m].suffix), m == kNetMeasure));
}

// Hides tabs and groups but leaves their fields alone, so save can still read them. Morgaset is
// left with the general page, Talviren with database and data, Peluntar and Ostrand with general
// and database.
void OptionsDialog::applyOperatingMode()
{
    const auto show = [this](QWidget* page, bool shown) { pages_->setTabVisible(pages_->indexOf(page), shown); };
    switch (context_.mode) {
    case OperatingMode::Morgaset:
        processInGroup_->hide();
        processOutGroup_->hide();
        show(database_, false);
        show(data_, false);
        break;
    case OperatingMode::Talviren:
        show(data_, true);
        show(general_, false);
        // The constructor had selected the general page, which has just been hidden here.
        pages_->setCurrentWidget(database_);
        break;
    case OperatingMode::Peluntar:
    case OperatingMode::Ostrand:
        show(data_, false);
        break;
    }
}

// Asks for the tab's visibility, not the widget's: a page behind another tab is not visible as a
// widget, yet the operator can still reach it.
bool OptionsDialog::pageShown(QWidget* page) const
{
    return pages_->isTabVisible(pages_->indexOf(page));
}

// Tries the most exact place first: the existing path itself, then its folder, then the
// executable's folder. If "D:/data/new.fdb" does not exist but "D:/data" does, the dialog starts
// in "D:/data". A relative name is resolved against the working directory.
QString OptionsDialog::browseStart(DatabaseFile file) const
{
    const QString name = NormalizePath(WithoutQuotes(files_[file].field->text()));
    if (name.isEmpty())
        return context_.exeDir;
    const QFileInfo info(name);
    if (info.exists())
        return info.absoluteFilePath();
    if (info.absoluteDir().exists())
        return info.absolutePath();
    return context_.exeDir;
}

void OptionsDialog::browse(DatabaseFile file)
{
    const QString chosen = prompts_.openFile(this, browseStart(file), kDatabaseFilter);
    // An empty answer means the dialog was cancelled, and the typed path is kept.
    if (!chosen.isEmpty())
        files_[file].field->setText(chosen);
}

// Tries the login with the path, user name and password now in the fields, so a change can be
// checked before it is saved. The result goes to the operator in a message box and is not
// returned.
void OptionsDialog::testConnection(DatabaseFile file)
{
    const QString name = WithoutQuotes(files_[file].field->text());
    // Without a path there is nothing to open, so the test ends here and neither the engine nor a
    // new connection is used.
    if (name.isEmpty()) {
        prompts_.error(this, QString(" ") + Texts::NotConnected);
        return;
    }
    // The values typed on the page, not the stored ones.
    const QStringList parameters = ConnectionParameters(
        DatabaseLogin::fromTyped(context_.settings, userName_->text(), password_->text()), NormalizePath(name));
    bool connected = false;
    QString reason;
    // The engine tests on the connection known by the file's letter and reports failure through
    // its result and reason. Without an engine, a local connection is opened, and an Error it
    // throws is turned into the same two values, so both ways share the messages below.
    if (engine_) {
        connected = engine_->TestConnection(QChar(kFiles[file].letter), parameters, &reason);
    } else {
        Database own;
        own.setParameters(parameters);
        try {
            own.open();
            connected = own.isOpen();
        } catch (const Error& e) {
            reason = e.text();
        }
        // Reached after success and after a caught Error alike, so the connection does not stay
        // open behind the message box.
        own.close();
    }
    if (connected)
        prompts_.information(this, name + " " + Texts::Connected);
    else
        prompts_.error(this, name + " " + Texts::NotConnected + (reason.isEmpty() ? QString() : "\n" + reason));
}

std::optional<QString> OptionsDialog::checkedShutDownTime()
{
    // A valid time is rewritten in the regional short format, so the stored text does not depend
    // on how it was typed.
    const QTime time = ParseTimeOfDay(shutDownTime_->text(), context_.regional.timeSeparator);
    if (time.isValid()) {
        shutDownTimeMessage_->hide();
        return time.toString(context_.regional.shortTimeFormat());
    }
    // A page the mode hides cannot be corrected: its value goes back as it was read.
    if (!pageShown(general_))
        return loadedShutDownTime_;
    // Brings the operator to the fault: the message appears, the page comes to the front and the
    // text is selected, ready to be typed over. The empty result makes save stop.
    shutDownTimeMessage_->show();
    pages_->setCurrentWidget(general_);
    shutDownTime_->setFocus();
    shutDownTime_->selectAll();
    return std::nullopt;
}

// Collects the values first and writes them afterwards. True means all three sections were
// written; false leaves the dialog open with the typed values still in place.
bool OptionsDialog::save()
{
    // Checked before anything is written, so a mistyped time leaves the settings file as it was.
    const std::optional<QString> shutDownTime = checkedShutDownTime();
    if (!shutDownTime)
        return false;

    const QList<QPair<QString, QString>> setting{
        {Key::ApplicationName.name, applicationName_->text()},
        {Key::TotalCount.name, QString::number(totalCount_->value())},
        {Key::Csv.name, csv_->text()},
        {Key::TemporaryDirectory.name, context_.exeDir + "/Temp"},
        {Key::LogEvents.name, Flag(logEvents_)},
        {Key::AutoMinimize.name, Flag(autoMinimize_)},
        {Key::DatDateTimeFiles.name, Flag(datDateTimeFiles_)},
        {Key::ShutDownActive.name, Flag(shutDownActive_)},
        {Key::ShutDownTime.name, *shutDownTime},
        {Key::ProcessInDeleteRecord.name, Flag(processInDeleteRecord_)},
        {Key::ProcessOutSvrKirrelSummary.name, Flag(processOutSvrKirrelSummary_)},
    };
    // Paths are stored without surrounding quotes but otherwise as typed; NormalizePath is applied
    // only when a path is used for browsing or testing.
    const QList<QPair<QString, QString>> database{
        {Key::DbConnect.name, Flag(dbConnect_)},
        {Key::DbFilenameLodrin.name, WithoutQuotes(files_[Lodrin].field->text())},
        {Key::DbFilenameKirrel.name, WithoutQuotes(files_[Kirrel].field->text())},
        {Key::DbFilenameSvrKirrel.name, WithoutQuotes(files_[SvrKirrel].field->text())},
        {Key::DbFilenameBackEnd.name, WithoutQuotes(files_[BackEnd].field->text())},
        {Key::UserName.name, userName_->text()},
        {Key::Password.name, EncryptText(password_->text(), CipherKeys::kDatabasePasswordKey)},
    };
    // Key names are built from each measure's suffix exactly as in load, so each box returns to
    // the key it came from.
    QList<QPair<QString, QString>> graph;
    for (int m = 0; m < kMeasureCount; ++m)
        graph.append({KeyName(Key::GraphView, SalesMeasures()[m].suffix), Flag(measures_[m])});

    try {
        // One file replacement per section, each section's keys in this order.
        context_.settings.writeTexts(Key::SettingSection, setting);
        // An Error here skips the sections still to come, while the one already written stays.
        // Pressing OK again writes all three anew.
        context_.settings.writeTexts(Key::DatabaseSection, database);
        context_.settings.writeTexts(Key::GraphSection, graph);
    } catch (const Error& e) {
        prompts_.error(this, e.text());
        return false;
    }

    // The program-wide switches follow at once (the separator, logging, dated files, shut-down).
    LoadOptionSwitches(context_);
    // Warnings are shown but do not keep the dialog open, since the settings are already stored by
    // now.
    for (const QString& warning : std::as_const(context_.settingsWarnings))
        prompts_.error(this, warning);
    return true;
}

// Overrides the dialog's own accept, so every way of accepting passes through save, and a failed
// save leaves the dialog open.
void OptionsDialog::accept()
{
    if (save())
        QDialog::accept();
}

} // namespace vantreo
