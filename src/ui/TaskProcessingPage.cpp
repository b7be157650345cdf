#include "ui/TaskProcessingPage.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "shell/Helpers.h"
#include "ui/OperatorPrompts.h"
#include "ui/ProcessingFilesGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
      files_(new ProcessingFilesGroup)
{
    type_->addItems({"None", "Process In", "Process Out"});
    browse_->setText("...");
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
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(files_, 1);

    connect(type_, &QComboBox::currentIndexChanged, this, &TaskProcessingPage::applyEnablement);
    connect(unit_, &QComboBox::currentIndexChanged, this, &TaskProcessingPage::applyEnablement);
    connect(defaultButton_, &QPushButton::clicked, this, &TaskProcessingPage::setDefaultDirectory);
    connect(browse_, &QToolButton::clicked, this, [this] {
        const QString chosen = chooseFolder_(browseStart_);
        if (!chosen.isEmpty())
            directory_->setText(NormalizePath(chosen));
    });
    setDefaultDirectory();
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

void TaskProcessingPage::applyEnablement()
{
    const bool out = type_->currentIndex() == ProcessingOut;
    for (QWidget* w : std::initializer_list<QWidget*>{directoryLabel_, directory_, browse_, defaultButton_})
        w->setVisible(directoryInUse());
    for (QWidget* w : std::initializer_list<QWidget*>{daysLabel_, days_, unit_, files_})
        w->setVisible(out);
    // Never shown: the editor always encrypts and numbers the file after the task.
    for (QWidget* w : std::initializer_list<QWidget*>{encryption_, datLabel_, datNumber_})
        w->setVisible(false);
}

void TaskProcessingPage::load(const TaskDefinition& d)
{
    type_->setCurrentIndex(d.processingType >= ProcessingNone && d.processingType <= ProcessingOut ? d.processingType
                                                                                                   : ProcessingNone);
    directory_->setText(d.processingDirectory);
    days_->setValue(d.processingDays);
    unit_->setCurrentIndex(d.processingMinDay == 0 ? 0 : 1);
    files_->load(d);
    applyEnablement();
}

void TaskProcessingPage::store(TaskDefinition& d) const
{
    d.processingType = type_->currentIndex();
    d.processingDirectory = directory_->text();
    d.processingDays = days_->value();
    d.processingMinDay = unit_->currentIndex();
    files_->store(d);
}

bool TaskProcessingPage::check(OperatorPrompts& prompts, QWidget* parent)
{
    if (!directoryInUse())
        return true;
    const QString folder = NormalizePath(directory_->text().trimmed());
    const QString shown = QDir::toNativeSeparators(folder);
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
        if (QDir().mkpath(folder))
            return true;
        prompts.error(parent, QString(kCannotCreate).arg(shown));
    }
    return false;
}

} // namespace vantreo
