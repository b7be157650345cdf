/*
 * Edits one task in a dialog of four pages. The constructor builds the pages and loads the stored
 * definition into them; the first show then connects the task's databases and loads the filters
 * again with lookup lists. On OK the pages are checked, their values are gathered into a new
 * definition, and that is saved and logged before the dialog closes. The Files page asks back
 * through a context provider for values held on the other pages.
 */
#include "ui/TaskEditDialog.h"
#include "transfer/SshHostKeys.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "engine/TaskDatabases.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "ui/FilterCriteriaPanel.h"
#include "ui/LinkBar.h"
#include "ui/OperatorPrompts.h"
#include "ui/ProcessingFilesGroup.h"
#include "ui/ScreenFit.h"
#include "ui/StoreLists.h"
#include "ui/TaskFilesPage.h"
#include "ui/TaskProcessingPage.h"
#include "ui/TaskSchedulePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantreo {

namespace {
const char* const kCaption = "Edit Task";
// These values are used as positions in the link bar, so they must follow the order in which the
// constructor adds the links.
enum Page { General, Processing, Files, Schedule };
} // namespace

TaskEditDialog::TaskEditDialog(AppContext& context, OperatorPrompts& prompts, int task, const QString& displayName,
                               TaskDatabases* databases, QWidget* parent)
    : QDialog(parent),
      ctx_(context),
      prompts_(prompts),
      task_(task),
      displayName_(displayName),
      databases_(databases),
      pageLinks_(new LinkBar(Qt::Vertical)),
      name_(new QLineEdit),
      disabled_(new QCheckBox("Disabled")),
      processing_(new TaskProcessingPage(task, ctx_.dataDir() + "/Task" + TaskNumberText(task))),
      files_(new TaskFilesPage(ctx_.mode, prompts)),
      schedule_(new TaskSchedulePage(ctx_.regional)),
      ok_(new QPushButton("OK")),
      cancel_(new QPushButton("Cancel"))
{
    setObjectName("TdlgEditTask");
    setWindowTitle(kCaption);

    auto* general = new QWidget;
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow("Task Name", name_);
    generalForm->addRow(QString(), disabled_);

    // The pages scroll when the screen is smaller than the page in view, so
    // the dialog and its OK and Cancel stay on the screen whatever the page.
    auto* pageArea = new QWidget;
    auto* pages = new QVBoxLayout(pageArea);
    pages->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, QWidget*> links[] = {
        {"General", general}, {"Processing", processing_}, {"Files", files_}, {"Schedule", schedule_}};
    for (const auto& [caption, page] : links) {
        pageLinks_->addLink(caption, page);
        pages->addWidget(page);
    }
    // The transfer-only mode never touches a database: no processing to choose.
    pageLinks_->link(Processing)->setVisible(ctx_.mode != OperatingMode::Morgaset);
    pageLinks_->select(General);
    // A page that needs the operator's attention is brought into view, since it may not be the one
    // selected when OK is pressed.
    connect(processing_, &TaskProcessingPage::attentionNeeded, this, [this] { pageLinks_->select(Processing); });
    connect(schedule_, &TaskSchedulePage::attentionNeeded, this, [this] { pageLinks_->select(Schedule); });

    // The context is put together on each request rather than once, so an endpoint dialog sees the
    // Processing page as it is now, unsaved edits included.
    files_->setContextProvider([this] {
        TaskFilesContext c;
        c.task = task_;
        // The prefix is worked out by the definition from its values, so a complete one is
        // gathered from the pages first.
        c.datPrefix = currentDefinition().datPrefix();
        c.datNumber = processing_->datNumber()->value();
        c.processingType = processing_->processingType()->currentText();
        c.processingDirectory = processing_->directory()->text();
        c.processingDirectoryVisible = processing_->directoryInUse();
        c.programFolder = ctx_.exeDir;
        c.knownHostsFile = KnownHostsPath(ctx_);
        return c;
    });

    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TaskEditDialog::saveAndClose);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* body = new QHBoxLayout;
    body->addWidget(pageLinks_);
    body->addWidget(ScrollingPage(pageArea), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    resize(900, 640);

    // Loading comes after all pages exist, because it fills each of them.
    load();
    setWindowTitle(QString(kCaption) + " [" + displayName_ + "]");
    KeepOnScreen(this);
}

TaskEditDialog::~TaskEditDialog() = default;

void TaskEditDialog::load()
{
    // The definition is kept as a member because connectDatabases needs its filter codes again
    // later.
    loaded_ = LoadTaskDefinition(ctx_.settings, ctx_.regional, ctx_.exeDir, task_, ctx_.clock.now());
    const TaskDefinition& d = loaded_;
    name_->setText(d.name);
    disabled_->setChecked(d.disabled);
    processing_->load(d);
    files_->setSources(d.sources);
    files_->setDestinations(d.destinations);
    schedule_->load(d);
}

void TaskEditDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show event also comes when a hidden dialog is shown again; connecting then would reload
    // the stored filters over the operator's edits.
    if (shownBefore_)
        return;
    // Set before connecting, so a further show event that arrives meanwhile does not start a
    // second connection.
    shownBefore_ = true;
    connectDatabases();
}

void TaskEditDialog::connectDatabases()
{
    // Without databases, or when connecting fails, the filters are left as load() set them.
    if (!databases_ || !databases_->ConnectTaskDatabases(task_, true))
        return;
    FilterCriteriaPanel* filters = processing_->files()->filters();
    filters->enableFilters();
    Database& backEnd = databases_->database('B');
    if (backEnd.isOpen()) {
        try {
            // Both lists are read before setLists is called, so a failure in either one leaves the
            // panel without new lists rather than with half of them.
            filters->setLists(ReadStores(backEnd), ReadTerminals(backEnd));
        } catch (const std::exception&) {
            // Without the lists the lookups still take typed codes.
        }
    }
    // The stored codes again, now against the open lists (nothing writes the
    // task while the editor is open).
    filters->loadFilters(loaded_);
}

TaskDefinition TaskEditDialog::currentDefinition() const
{
    // Starts from an empty definition, not from loaded_, so a value that no page stores comes out
    // as its default.
    TaskDefinition d;
    d.name = name_->text();
    d.disabled = disabled_->isChecked();
    processing_->store(d);
    d.sources = files_->sources();
    d.destinations = files_->destinations();
    schedule_->store(d);
    return d;
}

void TaskEditDialog::saveAndClose()
{
    // The schedule is checked only once the processing page has passed, so the operator deals with
    // one page's problem at a time.
    if (!processing_->check(prompts_, this) || !schedule_->check(prompts_, this))
        return;
    const QString caption = windowTitle();
    setWindowTitle(Texts::PleaseWait);
    // Paints at once, because the event loop does not run again until saving is over.
    repaint();
    try {
        SaveTaskDefinition(ctx_.settings, ctx_.regional, task_, currentDefinition());
    } catch (const Error& e) {
        // Nothing was logged: the operator may try again or cancel.
        setWindowTitle(caption);
        prompts_.error(this, e.text());
        return;
    }
    const QString number = TaskNumberText(task_);
    // Logging has its own handler because it follows a successful save: its failure is reported,
    // but the dialog still closes as accepted. logDir is joined without a separator, so it must
    // end with one.
    try {
        ctx_.logger.WriteLog(ctx_.mainLogFile, ctx_.logDir + "Task" + number + "/" + number + ".log",
                             ctx_.logger.SubjectLine(displayName_, Texts::TaskModifiedAndSaved));
    } catch (const Error& e) {
        prompts_.error(this, e.text()); // the task itself is saved
    }
    accept();
}

} // namespace vantreo
