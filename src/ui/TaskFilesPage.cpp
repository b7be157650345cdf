/*
 * Shows a task's source and destination endpoints in two lists and lets the operator add, edit and
 * delete them. Each row carries its stored entry as item data beside a readable description, and
 * the entries are read back from that data, so the lists themselves are the page's only copy.
 * Adding goes from a button through a pop-up menu to the dialog for the chosen kind; editing picks
 * the dialog from the kind of the stored entry. An empty dialog result means no change. The
 * dialogs take their surroundings from the context provider, which should be set before they are
 * used.
 */
#include "ui/TaskFilesPage.h"
#include "definition/EndpointEntry.h"
#include "ui/EndpointDescription.h"
#include "ui/EndpointTexts.h"
#include "ui/FtpSiteDialog.h"
#include "ui/OperatorPrompts.h"
#include "ui/SelectDirectoryDialog.h"
#include "ui/SelectFileDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

namespace {

// Each line keeps its entry as stored and shows it in words, with the picture of its kind.
constexpr int kEntryRole = Qt::UserRole;

// Sets data, text, tooltip and icon together, for new rows and edited ones alike, so a row's
// description cannot drift from its entry.
void SetEntry(QListWidgetItem* item, const QString& entry, EndpointSide side)
{
    const QString shown = DescribeEndpoint(entry, side);
    item->setData(kEntryRole, entry);
    item->setText(shown);
    item->setToolTip(shown);
    item->setIcon(EndpointIcon(entry, side));
}

void AddEntry(QListWidget* list, const QString& entry, EndpointSide side)
{
    // Constructing the item with the list as parent appends it and gives the list ownership.
    SetEntry(new QListWidgetItem(list), entry, side);
}

// Returns the entries in row order, as stored and not as described.
QStringList Entries(const QListWidget* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->item(i)->data(kEntryRole).toString();
    return entries;
}

// One list with its caption and its Add / Edit / Delete row.
QVBoxLayout* ListColumn(const char* caption, QListWidget* list, QPushButton* add, QPushButton* edit,
                        QPushButton* remove)
{
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(caption));
    column->addWidget(list, 1);
    column->addLayout(buttons);
    return column;
}

} // namespace

// The menu actions are created from the menus in this initialiser list. Members are initialised in
// the order of their declaration, so both menus must be declared before their actions.
TaskFilesPage::TaskFilesPage(OperatingMode mode, OperatorPrompts& prompts, QWidget* parent)
    : QWidget(parent)
    , mode_(mode)
    , prompts_(prompts)
    , sourceList_(new QListWidget(this))
    , destinationList_(new QListWidget(this))
    , sourceAdd_(new QPushButton(EndpointTexts::Add, this))
    , sourceEdit_(new QPushButton(EndpointTexts::Edit, this))
    , sourceDelete_(new QPushButton(EndpointTexts::Delete, this))
    , destinationAdd_(new QPushButton(EndpointTexts::Add, this))
    , destinationEdit_(new QPushButton(EndpointTexts::Edit, this))
    , destinationDelete_(new QPushButton(EndpointTexts::Delete, this))
    , sourceMenu_(new QMenu(this))
    , destinationMenu_(new QMenu(this))
    , sourceFiles_(sourceMenu_->addAction(EndpointTexts::Files))
    , sourceDirectory_(sourceMenu_->addAction(EndpointTexts::Directory))
    , sourceFtpSite_(sourceMenu_->addAction(EndpointTexts::FtpSite))
    , destinationDirectory_(destinationMenu_->addAction(EndpointTexts::Directory))
    , destinationFtpSite_(destinationMenu_->addAction(EndpointTexts::FtpSite))
{
    // Hiding the actions removes FTP sites from the choice when the mode does not allow them;
    // addFtpSite and edit test the mode as well, for entries already in the list and for direct
    // calls.
    sourceFtpSite_->setVisible(ftpAllowed());
    destinationFtpSite_->setVisible(ftpAllowed());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ListColumn(EndpointTexts::Source, sourceList_, sourceAdd_, sourceEdit_, sourceDelete_), 1);
    layout->addLayout(ListColumn(EndpointTexts::Destination, destinationList_, destinationAdd_, destinationEdit_,
                                 destinationDelete_), 1);

    connect(sourceAdd_, &QPushButton::clicked, this, [this] { popUp(sourceMenu_, sourceAdd_); });
    connect(destinationAdd_, &QPushButton::clicked, this, [this] { popUp(destinationMenu_, destinationAdd_); });
    connect(sourceEdit_, &QPushButton::clicked, this, [this] { edit(Side::Source); });
    connect(destinationEdit_, &QPushButton::clicked, this, [this] { edit(Side::Destination); });
    connect(sourceDelete_, &QPushButton::clicked, this, [this] { remove(Side::Source); });
    connect(destinationDelete_, &QPushButton::clicked, this, [this] { remove(Side::Destination); });
    connect(sourceFiles_, &QAction::triggered, this, [this] { addFile(); });
    connect(sourceDirectory_, &QAction::triggered, this, [this] { addDirectory(Side::Source); });
    connect(sourceFtpSite_, &QAction::triggered, this, [this] { addFtpSite(Side::Source); });
    connect(destinationDirectory_, &QAction::triggered, this, [this] { addDirectory(Side::Destination); });
    connect(destinationFtpSite_, &QAction::triggered, this, [this] { addFtpSite(Side::Destination); });
}

void TaskFilesPage::setContextProvider(std::function<TaskFilesContext()> provider)
{
    context_ = std::move(provider);
}

void TaskFilesPage::setSources(const QStringList& entries)
{
    // Clearing deletes the old items, so calling this again replaces the list instead of adding to
    // it.
    sourceList_->clear();
    for (const QString& entry : entries)
        AddEntry(sourceList_, entry, EndpointSide::Source);
}

void TaskFilesPage::setDestinations(const QStringList& entries)
{
    destinationList_->clear();
    for (const QString& entry : entries)
        AddEntry(destinationList_, entry, EndpointSide::Destination);
}

QString TaskFilesPage::entryAt(QListWidget* list, int row)
{
    // A row outside the list has no item and gives an empty string.
    QListWidgetItem* item = list->item(row);
    return item ? item->data(kEntryRole).toString() : QString();
}

QStringList TaskFilesPage::sources() const { return Entries(sourceList_); }
QStringList TaskFilesPage::destinations() const { return Entries(destinationList_); }

TaskFilesContext TaskFilesPage::context() const
{
    // Asks the provider anew each time; with none set, the dialogs get a default context.
    return context_ ? context_() : TaskFilesContext{};
}

void TaskFilesPage::popUp(QMenu* menu, QPushButton* under)
{
    // Opens at the button's top right corner and returns at once; the choice arrives later through
    // the action's triggered signal.
    menu->popup(under->mapToGlobal(QPoint(under->width(), 0)));
}

void TaskFilesPage::addFile()
{
    // A new file starts without a path and with flag "F". The result is the path with its flag,
    // such as D:\in\a.dat->T, and gets the file marker and separator in front to become a stored
    // entry.
    const QString result = EditFileEndpoint(prompts_, context(), this, {}, "S", "F");
    if (!result.isEmpty())
        AddEntry(sourceList_, QString(kFileMarker) + kEntrySeparator + result, EndpointSide::Source);
}

void TaskFilesPage::addDirectory(Side side)
{
    const QString result = EditDirectoryEndpoint(prompts_, context(), this, {}, role(side), "F");
    if (!result.isEmpty())
        AddEntry(list(side), QString(kDirectoryMarker) + kEntrySeparator + result, endpointSide(side));
}

void TaskFilesPage::addFtpSite(Side side)
{
    if (!ftpAllowed())
        return;
    // The prefix tells the dialog that the entry is new and which side it belongs to. Unlike the
    // path dialogs, this one returns a complete entry, so no marker is added.
    const QString entry = EditFtpSite(prompts_, this, side == Side::Source ? "NEWS->" : "NEWD->",
                                      context().knownHostsFile);
    if (!entry.isEmpty())
        AddEntry(list(side), entry, endpointSide(side));
}

void TaskFilesPage::edit(Side side)
{
    QListWidgetItem* item = list(side)->currentItem();
    // A list can have a current item that is not selected; acting on it would change a row the
    // operator does not see highlighted.
    if (!item || !item->isSelected())
        return;
    const QString entry = item->data(kEntryRole).toString();
    // Stays empty when the dialog is cancelled or FTP is not allowed, and the row is then left
    // untouched.
    QString replacement;
    switch (EntryKind(entry)) {
    case EndpointKind::File: {
        // A file destination is never offered, so it is not edited either.
        if (side != Side::Source)
            return;
        // Splits the stored entry so the dialog opens with its present path and flag; the marker
        // is put back afterwards.
        const PathEndpoint path = ReadPathEntry(entry);
        const QString result = EditFileEndpoint(prompts_, context(), this, path.path, "S", path.flag);
        if (!result.isEmpty())
            replacement = QString(kFileMarker) + kEntrySeparator + result;
        break;
    }
    case EndpointKind::Directory: {
        const PathEndpoint path = ReadPathEntry(entry);
        const QString result = EditDirectoryEndpoint(prompts_, context(), this, path.path, role(side), path.flag);
        if (!result.isEmpty())
            replacement = QString(kDirectoryMarker) + kEntrySeparator + result;
        break;
    }
    case EndpointKind::FtpSite:
        // The whole stored entry follows the prefix, so the dialog can start from its present
        // values.
        if (ftpAllowed())
            replacement = EditFtpSite(prompts_, this, (side == Side::Source ? "EDITS->" : "EDITD->") + entry,
                                      context().knownHostsFile);
        break;
    // An entry of unknown kind has no dialog and is kept exactly as stored, though it can still be
    // deleted.
    case EndpointKind::Unknown:
        return;
    }
    // Rewrites the same item, so the entry keeps its place in the list. The item pointer is held
    // while the dialog is open, so the list must not be refilled in that time.
    if (!replacement.isEmpty())
        SetEntry(item, replacement, endpointSide(side));
}

void TaskFilesPage::remove(Side side)
{
    QListWidgetItem* item = list(side)->currentItem();
    if (!item || !item->isSelected())
        return;
    // Deleting the item also takes it out of its list.
    if (prompts_.confirm(this, EndpointTexts::AreYouSureToDelete))
        delete item;
}

} // namespace vantreo
