#pragma once
#include "shell/OperatingMode.h"
#include "ui/EndpointDescription.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace vantreo {

class OperatorPrompts;

// What the Files page needs from the rest of the task editor when an
// endpoint dialog opens ("Default Processing File" and its data-file name).
struct TaskFilesContext {
    int task = 0;
    QString datPrefix;              // as the editor stores `Processing_File_Dat_Prefix`
    int datNumber = 0;              // `Processing_File_Dat`
    QString processingType;         // "None", "Process In" or "Process Out"
    QString processingDirectory;    // the editor's "Processing Directory" text
    bool processingDirectoryVisible = false;
    QString programFolder;          // where browsing starts; empty: the executable's folder
    QString knownHostsFile;         // the installation's SFTP known-hosts file, for "&Test"
};

// The task editor's "Files" page: the source and destination endpoint lists,
// one entry per line in words with the picture of its kind (the entry itself
// is kept as stored), with their Add / Edit / Delete buttons.
// "Add" offers the kinds of endpoint each list takes; the dialogs build the entries.
class TaskFilesPage : public QWidget {
    Q_OBJECT
public:
    TaskFilesPage(OperatingMode mode, OperatorPrompts& prompts, QWidget* parent = nullptr);

    // Asked each time a dialog opens, so it sees the editor's current values.
    void setContextProvider(std::function<TaskFilesContext()> provider);

    void setSources(const QStringList& entries);
    void setDestinations(const QStringList& entries);
    QStringList sources() const;
    QStringList destinations() const;

    // The stored entry of a line of either list, empty when there is no such line.
    static QString entryAt(QListWidget* list, int row);

    QListWidget* sourceList() const { return sourceList_; }
    QListWidget* destinationList() const { return destinationList_; }

    // The buttons under each list and the "Add" menus with their items.
    QPushButton* sourceAddButton() const { return sourceAdd_; }
    QPushButton* sourceEditButton() const { return sourceEdit_; }
    QPushButton* sourceDeleteButton() const { return sourceDelete_; }
    QPushButton* destinationAddButton() const { return destinationAdd_; }
    QPushButton* destinationEditButton() const { return destinationEdit_; }
    QPushButton* destinationDeleteButton() const { return destinationDelete_; }
    QMenu* sourceMenu() const { return sourceMenu_; }
    QMenu* destinationMenu() const { return destinationMenu_; }
    QAction* sourceFilesAction() const { return sourceFiles_; }
    QAction* sourceDirectoryAction() const { return sourceDirectory_; }
    QAction* sourceFtpSiteAction() const { return sourceFtpSite_; }
    QAction* destinationDirectoryAction() const { return destinationDirectory_; }
    QAction* destinationFtpSiteAction() const { return destinationFtpSite_; }

private:
    enum class Side { Source, Destination };

    QListWidget* list(Side side) const { return side == Side::Source ? sourceList_ : destinationList_; }
    TaskFilesContext context() const;
    bool ftpAllowed() const { return mode_ != OperatingMode::Peluntar; }
    void popUp(QMenu* menu, QPushButton* under);
    void addFile();
    void addDirectory(Side side);
    void addFtpSite(Side side);
    void edit(Side side);
    void remove(Side side);
    static EndpointSide endpointSide(Side side)
    {
        return side == Side::Source ? EndpointSide::Source : EndpointSide::Destination;
    }
    // "S" or "D", the role the file and directory dialogs take.
    static QString role(Side side) { return side == Side::Source ? "S" : "D"; }

    OperatingMode mode_;
    OperatorPrompts& prompts_;
    std::function<TaskFilesContext()> context_;
    QListWidget* sourceList_;
    QListWidget* destinationList_;
    QPushButton* sourceAdd_;
    QPushButton* sourceEdit_;
    QPushButton* sourceDelete_;
    QPushButton* destinationAdd_;
    QPushButton* destinationEdit_;
    QPushButton* destinationDelete_;
    QMenu* sourceMenu_;
    QMenu* destinationMenu_;
    QAction* sourceFiles_;
    QAction* sourceDirectory_;
    QAction* sourceFtpSite_;
    QAction* destinationDirectory_;
    QAction* destinationFtpSite_;
};

} // namespace vantreo
