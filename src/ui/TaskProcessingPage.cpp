/*
 * Edits the processing settings of one task: type, folder, time frame, files and link key. load
 * fills the widgets from a TaskDefinition, store writes them back, and check belongs before store
 * because it can ask the operator to correct the key or create the folder. The chosen type decides
 * which widgets are visible. load also remembers the key in its stored and its readable form, and
 * the later steps compare the field with these to tell an untouched key from an edited one.
 */
#include "ui/TaskProcessingPage.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"
#include "ui/OperatorPrompts.h"
#include "ui/ProcessingFilesGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantreo {

namespace {
const char* const kNoFolder = "The Processing Directory is empty. Please choose a folder.";
const char* const kCreateFolder = "The Processing Directory \"%1\" does not exist.\nCreate it now?";
const char* const kCannotCreate = "The Processing Directory \"%1\" could not be created.";
const char* const kNotAFolder = "The Processing Directory \"%1\" is a file, not a folder.";
const char* const kBadLinkKey = "The Link Key is not a valid key (a character wrong or missing?). Paste it again "
                                "from the other task, or make a new one with \"New key\" and give it to both tasks.";
const char* const kUnreadableLinkKey = "The stored key cannot be read: enter it again";
} // namespace

TaskProcessingPage::TaskProcessingPage(int task, const QString& defaultDirectory, QWidget* parent)
    : QWidget(parent),
      defaultDirectory_(defaultDirectory),
      type_(new QComboBox),
      directoryLabel_(new QLabel("Processing Directory")),
      directory_(new QLineEdit),
      browse_(new QToolButton),
      defaultButton_(new QPushButton("Default Processing Directory")),
      daysLabel_(new QLabel("Data Sync Time Frame")),
      days_(new QSpinBox),
      unit_(new QComboBox),
      encryption_(new QCheckBox("File Encryption")),
      datLabel_(new QLabel("File____.dat")),
      datNumber_(new QSpinBox),
      linkKeyLabel_(new QLabel("Link Key")),
      linkKey_(new QLineEdit),
      newKey_(new QPushButton("New key")),
      copyKey_(new QPushButton("Copy")),
      allowUnsealed_(new QCheckBox("Allow unsealed files")),
      files_(new ProcessingFilesGroup)
{
    // The order matters: the index of an entry is what the definition stores, and it is compared
    // with ProcessingIn and ProcessingOut.
    type_->addItems({"None", "Process In", "Process Out"});
    browse_->setText("...");
    // Loaded values pass through this range too: 12000 days would show as 9999, and store would
    // write 9999.
    days_->setRange(0, 9999);
    days_->setToolTip("Within Period Updated");
    unit_->addItems({"Min", "Day"});
    datNumber_->setRange(1, 9999);
    datNumber_->setToolTip("1-9999");
    datNumber_->setValue(task);
    encryption_->setChecked(true);
    chooseFolder_ = [this](const QString& start) { return QFileDialog::getExistingDirectory(this, QString(), start); };

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Processing Type"), 0, 0);
    grid->addWidget(type_, 0, 1);
    grid->addWidget(directoryLabel_, 1, 0);
    auto* folderLine = new QHBoxLayout;
    folderLine->addWidget(directory_, 1);
    folderLine->addWidget(browse_);
    folderLine->addWidget(defaultButton_);
    grid->addLayout(folderLine, 1, 1);
    grid->addWidget(daysLabel_, 2, 0);
    auto* daysLine = new QHBoxLayout;
    daysLine->addWidget(days_);
    daysLine->addWidget(unit_);
    daysLine->addWidget(encryption_);
    daysLine->addWidget(datLabel_);
    daysLine->addWidget(datNumber_);
    daysLine->addStretch();
    grid->addLayout(daysLine, 2, 1);
    linkKey_->setEchoMode(QLineEdit::Password);
    linkKey_->setToolTip("The same key in the sending and the receiving task seals their data files");
    allowUnsealed_->setToolTip("Also import files that are not sealed, while the senders move over to the key");
    grid->addWidget(linkKeyLabel_, 3, 0);
    auto* keyLine = new QHBoxLayout;
    keyLine->addWidget(linkKey_, 1);
    keyLine->addWidget(newKey_);
    keyLine->addWidget(copyKey_);
    keyLine->addWidget(allowUnsealed_);
    grid->addLayout(keyLine, 3, 1);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(files_, 1);

    connect(type_, &QComboBox::currentIndexChanged, this, &TaskProcessingPage::applyEnablement);
    connect(unit_, &QComboBox::currentIndexChanged, this, &TaskProcessingPage::applyEnablement);
    connect(defaultButton_, &QPushButton::clicked, this, &TaskProcessingPage::setDefaultDirectory);
    connect(browse_, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseFolder_(browseStart_);
        // Cancelling the dialog returns an empty string, which must not wipe the present
        // directory.
        if (!chosen.isEmpty())
            directory_->setText(NormalizePath(chosen));
    });
    connect(newKey_, &QPushButton::clicked, this, [this] { linkKey_->setText(LinkKeyText(NewLinkKey())); });
    connect(copyKey_, &QPushButton::clicked, this, [this] {
        // A key that parses is copied in the form LinkKeyText gives it; other text goes to the
        // clipboard as typed.
        const std::optional<LinkKey> key = ParseLinkKeyText(linkKey_->text());
        QGuiApplication::clipboard()->setText(key ? LinkKeyText(*key) : linkKey_->text());
    });
    setDefaultDirectory();
    // The combo boxes took their first entries before the signals were connected, so the first
    // pass over the visibility has to be made by hand.
    applyEnablement();
}

void TaskProcessingPage::setDefaultDirectory()
{
    directory_->setText(defaultDirectory_);
    browseStart_ = defaultDirectory_;
}

bool TaskProcessingPage::directoryInUse() const
{
    return type_->currentIndex() == ProcessingIn || type_->currentIndex() == ProcessingOut;
}

// None hides all the optional fields. Process In shows the directory, the key and the unsealed
// option; Process Out shows the directory, the key, the time frame and the file group. Hiding a
// field does not clear it, and store writes its value all the same.
void TaskProcessingPage::applyEnablement()
{
    const bool out = type_->currentIndex() == ProcessingOut;
    for (QWidget* w : std::initializer_list<QWidget*>{directoryLabel_, directory_, browse_, defaultButton_,
                                                      linkKeyLabel_, linkKey_, newKey_, copyKey_})
        w->setVisible(directoryInUse());
    allowUnsealed_->setVisible(type_->currentIndex() == ProcessingIn);
    for (QWidget* w : std::initializer_list<QWidget*>{daysLabel_, days_, unit_, files_})
        w->setVisible(out);
    // Never shown: the editor always encrypts and numbers the file after the task.
    for (QWidget* w : std::initializer_list<QWidget*>{encryption_, datLabel_, datNumber_})
        w->setVisible(false);
}

void TaskProcessingPage::load(const TaskDefinition& d)
{
    // A type outside the known range is shown as None, and a later store writes None in its place.
    type_->setCurrentIndex(d.processingType >= ProcessingNone && d.processingType <= ProcessingOut ? d.processingType
                                                                                                   : ProcessingNone);
    directory_->setText(d.processingDirectory);
    days_->setValue(d.processingDays);
    // Zero means "Min" and anything else "Day", so a stored 5 comes back from store as 1.
    unit_->setCurrentIndex(d.processingMinDay == 0 ? 0 : 1);
    files_->load(d);
    loadedKeyStored_ = d.linkKeyStored;
    // Cleared before the read, so that a key that fails to read leaves an empty text here. The
    // field is then empty too, which store recognises as untouched.
    loadedKeyText_.clear();
    linkKey_->setPlaceholderText(QString());
    try {
        if (const std::optional<LinkKey> key = ReadStoredLinkKey(d.linkKeyStored))
            loadedKeyText_ = LinkKeyText(*key);
    } catch (const Error&) {
        // Kept as stored until the operator enters a key: saving never drops it unseen.
        linkKey_->setPlaceholderText(kUnreadableLinkKey);
    }
    linkKey_->setText(loadedKeyText_);
    allowUnsealed_->setChecked(d.allowUnsealed);
    applyEnablement();
}

void TaskProcessingPage::store(TaskDefinition& d) const
{
    d.processingType = type_->currentIndex();
    d.processingDirectory = directory_->text();
    d.processingDays = days_->value();
    d.processingMinDay = unit_->currentIndex();
    files_->store(d);
    const QString text = linkKey_->text().trimmed();
    // This test must stay ahead of the one for empty text. After an unreadable key both the field
    // and loadedKeyText_ are empty, and the stored form is kept; in the other order it would be
    // erased. Emptying the field removes the key only when a readable one was loaded.
    if (text == loadedKeyText_) {
        d.linkKeyStored = loadedKeyStored_;
    } else if (text.isEmpty()) {
        d.linkKeyStored.clear();
    } else if (const std::optional<LinkKey> key = ParseLinkKeyText(text)) {
        d.linkKeyStored = StoredLinkKey(*key);
    } else {
        d.linkKeyStored = loadedKeyStored_; // check() refuses to save it
    }
    d.allowUnsealed = allowUnsealed_->isChecked();
}

bool TaskProcessingPage::checkLinkKey(OperatorPrompts& prompts, QWidget* parent)
{
    const QString text = linkKey_->text().trimmed();
    // No key, the loaded key and any text that parses are all accepted. The field is trimmed as in
    // store, so blanks around a pasted key do no harm.
    if (text.isEmpty() || text == loadedKeyText_ || ParseLinkKeyText(text))
        return true;
    // Sent before the focus moves and the message opens, so a directly connected slot has finished
    // by then.
    emit attentionNeeded();
    linkKey_->setFocus();
    linkKey_->selectAll();
    prompts.error(parent, kBadLinkKey);
    return false;
}

bool TaskProcessingPage::check(OperatorPrompts& prompts, QWidget* parent)
{
    // With None neither key nor folder is examined. store still writes both, and falls back to the
    // loaded key when the text does not parse.
    if (!directoryInUse())
        return true;
    if (!checkLinkKey(prompts, parent))
        return false;
    const QString folder = NormalizePath(directory_->text().trimmed());
    const QString shown = QDir::toNativeSeparators(folder);
    // An existing folder passes without a prompt. What remains is an empty path, a path taken by
    // something other than a folder, and a missing folder, the one case that can still succeed.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return true;
    emit attentionNeeded();
    directory_->setFocus();
    directory_->selectAll();
    if (folder.isEmpty())
        prompts.error(parent, kNoFolder);
    else if (QFileInfo::exists(folder))
        prompts.error(parent, QString(kNotAFolder).arg(shown));
    else if (prompts.confirm(parent, QString(kCreateFolder).arg(shown))) {
        // mkpath also creates missing parent folders. If the operator declines, the check fails
        // without a further message, with the directory field focused for editing.
        if (QDir().mkpath(folder))
            return true;
        prompts.error(parent, QString(kCannotCreate).arg(shown));
    }
    return false;
}

} // namespace vantreo
