#pragma once
#include "definition/TaskDefinition.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vantreo {

class AppContext;
class LinkBar;
class OperatorPrompts;
class TaskDatabases;
class TaskFilesPage;
class TaskProcessingPage;
class TaskSchedulePage;
struct TaskDefinition;

// The task editor ("Edit Task"): loads one task's sections of the settings
// file onto four pages and, on OK, saves them, logs the change and closes.
// The caller keeps every task timer stopped while it exists.
class TaskEditDialog : public QDialog {
    Q_OBJECT
public:
    // `displayName`: the task as the task list shows it. `databases`: the
    // task's connections, connected again when the dialog is shown so the
    // filter lookups can offer the back office's stores and terminals; null
    // (or a failed connection) leaves the lookups disabled with their codes.
    TaskEditDialog(AppContext& context, OperatorPrompts& prompts, int task, const QString& displayName,
                   TaskDatabases* databases, QWidget* parent = nullptr);
    ~TaskEditDialog() override;

    // What OK does: checks the fields the runner depends on, saves, logs, closes.
    void saveAndClose();
    // The connection step of showing (done once, at the first show).
    void connectDatabases();

    // The task's values as the pages hold them now.
    TaskDefinition currentDefinition() const;

    LinkBar* pageLinks() const { return pageLinks_; }
    QLineEdit* taskName() const { return name_; }
    QCheckBox* disabled() const { return disabled_; }
    TaskProcessingPage* processingPage() const { return processing_; }
    TaskFilesPage* filesPage() const { return files_; }
    TaskSchedulePage* schedulePage() const { return schedule_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    AppContext& ctx_;
    OperatorPrompts& prompts_;
    const int task_;
    const QString displayName_;
    TaskDatabases* databases_;
    bool shownBefore_ = false;
    TaskDefinition loaded_; // as the settings file held it when the editor opened
    LinkBar* pageLinks_;
    QLineEdit* name_;
    QCheckBox* disabled_;
    TaskProcessingPage* processing_;
    TaskFilesPage* files_;
    TaskSchedulePage* schedule_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The dialog's class name as the operator's tools know it.
using TdlgEditTask = TaskEditDialog;

} // namespace vantreo
