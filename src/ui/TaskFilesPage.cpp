#include "ui/TaskFilesPage.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vantreo {

namespace {

QStringList Entries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->text();
    return entries;
}

} // namespace

TaskFilesPage::TaskFilesPage(OperatingMode mode, OperatorPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
    , prompts_(prompts)
    , sourceList_(new QListWidget(this))
    , destinationList_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Source", this));
    layout->addWidget(sourceList_);
    layout->addWidget(new QLabel("Destination", this));
    layout->addWidget(destinationList_);
}

void TaskFilesPage::setContextProvider(std::function<TaskFilesContext()> provider)
{
    context_ = std::move(provider);
}

void TaskFilesPage::setSources(const QStringList& entries)
{
    sourceList_->clear();
    sourceList_->addItems(entries);
}

void TaskFilesPage::setDestinations(const QStringList& entries)
{
    destinationList_->clear();
    destinationList_->addItems(entries);
}

QStringList TaskFilesPage::sources() const { return Entries(sourceList_); }
QStringList TaskFilesPage::destinations() const { return Entries(destinationList_); }

} // namespace vantreo
