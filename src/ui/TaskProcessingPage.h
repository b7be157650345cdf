#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace vantreo {

class OperatorPrompts;
class ProcessingFilesGroup;
struct TaskDefinition;

// The task editor's "Processing" page: the processing type, the processing
// folder, the link key, the period of an export and the "Processing Files"
// group. The type shows what it uses: the folder and the link key for
// "Process In" and "Process Out", "Allow unsealed files" for "Process In",
// the period and the group for "Process Out" only.
class TaskProcessingPage : public QWidget {
    Q_OBJECT
public:
    // `defaultDirectory`: the task's own folder, Data/TaskNNNN beside the program.
    TaskProcessingPage(int task, const QString& defaultDirectory, QWidget* parent = nullptr);

    void load(const TaskDefinition& definition);
    void store(TaskDefinition& definition) const;
    // True when the folder the type uses exists, or was created on the
    // operator's word. Otherwise the operator is told why, with the folder
    // field focused, and the page is not to be saved.
    bool check(OperatorPrompts& prompts, QWidget* parent);

    // Chooses a folder, starting at the given one; empty when cancelled.
    void setFolderChooser(std::function<QString(const QString& start)> chooser) { chooseFolder_ = std::move(chooser); }

    QComboBox* processingType() const { return type_; }
    QLineEdit* directory() const { return directory_; }
    QToolButton* browse() const { return browse_; }
    QPushButton* defaultDirectoryButton() const { return defaultButton_; }
    QSpinBox* days() const { return days_; }
    QComboBox* unit() const { return unit_; }
    QCheckBox* encryption() const { return encryption_; }
    QSpinBox* datNumber() const { return datNumber_; }
    QLineEdit* linkKey() const { return linkKey_; }
    QPushButton* newLinkKey() const { return newKey_; }
    QPushButton* copyLinkKey() const { return copyKey_; }
    QCheckBox* allowUnsealed() const { return allowUnsealed_; }
    ProcessingFilesGroup* files() const { return files_; }
    // Whether the type shows the folder (the Files page's dialogs ask).
    bool directoryInUse() const;

signals:
    // A check found a field to correct: the page is to be brought into view.
    void attentionNeeded();

private:
    void applyEnablement();
    void setDefaultDirectory();
    bool checkLinkKey(OperatorPrompts& prompts, QWidget* parent);

    QString defaultDirectory_;
    QString browseStart_;
    std::function<QString(const QString&)> chooseFolder_;
    QComboBox* type_;
    QLabel* directoryLabel_;
    QLineEdit* directory_;
    QToolButton* browse_;
    QPushButton* defaultButton_;
    QLabel* daysLabel_;
    QSpinBox* days_;
    QComboBox* unit_;
    QCheckBox* encryption_;
    QLabel* datLabel_;
    QSpinBox* datNumber_;
    // The link key, shown masked; the stored form and the text it was loaded
    // as, so a key that is not changed is saved exactly as it was.
    QLabel* linkKeyLabel_;
    QLineEdit* linkKey_;
    QPushButton* newKey_;
    QPushButton* copyKey_;
    QCheckBox* allowUnsealed_;
    QString loadedKeyStored_;
    QString loadedKeyText_;
    ProcessingFilesGroup* files_;
};

} // namespace vantreo
