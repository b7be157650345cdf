#pragma once
#include "shell/OperatingMode.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QListWidget;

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
};

// The task editor's "Files" page: the source and destination endpoint lists,
// one entry per line exactly as stored, with their Add / Edit / Delete buttons.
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

    QListWidget* sourceList() const { return sourceList_; }
    QListWidget* destinationList() const { return destinationList_; }

private:
    OperatingMode mode_;
    OperatorPrompts& prompts_;
    std::function<TaskFilesContext()> context_;
    QListWidget* sourceList_;
    QListWidget* destinationList_;
};

} // namespace vantreo
