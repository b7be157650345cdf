#pragma once
#include "ui/TaskFilesPage.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantreo {

class OperatorPrompts;

// The text with every double and then every single quote character removed, as
// the endpoint dialogs and the Options file fields take a path.
QString WithoutQuotes(const QString& text);

// The form the file and directory dialogs share: a path box with a browse
// button, the two flag boxes (only the one of the role shows), "OK", "Cancel"
// and a button that fills in the task's processing file or folder.
class PathEndpointDialog : public QDialog {
    Q_OBJECT
public:
    // Puts `path` in the box; role "S" shows "Delete Source After Copy", any
    // other "Replace Existing Destination"; the shown box is ticked when `flag` is "T".
    void load(const QString& path, const QString& role, const QString& flag);

    // After OK with a path left once quotes are removed: the path, "->T" or
    // "->F" by the shown box. Empty otherwise.
    QString result() const;
    bool isAccepted() const { return accepted_; }

    // "Browse" button: a file or folder dialog puts its choice in the box.
    virtual void browse() = 0;
    // The "Default Processing ..." button.
    virtual void useDefault() = 0;
    // "OK": closes as accepted unless the path is refused.
    void confirm();

    QLineEdit* pathEdit() const { return pathEdit_; }
    QPushButton* browseButton() const { return browseButton_; }
    QCheckBox* deleteSourceBox() const { return deleteSourceBox_; }
    QCheckBox* replaceBox() const { return replaceBox_; }
    QPushButton* defaultButton() const { return defaultButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    PathEndpointDialog(OperatorPrompts& prompts, const TaskFilesContext& context, const QString& pathLabel,
                       const QString& defaultCaption, bool defaultShown, QWidget* parent);

    // Whether OK may store `path` (quotes removed, not empty); tells the operator why not.
    virtual bool acceptPath(const QString& path) = 0;
    // Where browsing starts when the box names nothing that exists.
    QString programFolder() const;

    OperatorPrompts& prompts_;
    const TaskFilesContext context_;

private:
    QLineEdit* pathEdit_;
    QPushButton* browseButton_;
    QCheckBox* deleteSourceBox_;
    QCheckBox* replaceBox_;
    QPushButton* defaultButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    bool source_ = true;
    bool accepted_ = false;
};

} // namespace vantreo
