#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantreo {

class OperatorPrompts;

// "FTP Site": the values of one FTP site entry, with a test log-in.
class FtpSiteDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FtpSiteDialog(OperatorPrompts& prompts, QWidget* parent = nullptr);

    // `modeText`: "NEWS->", "NEWD->", or "EDITS->" / "EDITD->" followed by the
    // whole entry, whose values then fill the form.
    void load(const QString& modeText);
    // The mode word: "NEWS", "NEWD", "EDITS" or "EDITD".
    QString mode() const { return mode_; }
    // The entry built by OK; empty after Cancel.
    QString entry() const { return entry_; }

    // "&Test": logs in with the typed values and out again, telling the operator how it went.
    void test();
    // "OK": builds the entry from the box texts as they stand and closes.
    void confirm();
    // Ignored while a test log-in is under way.
    void reject() override;

    QLineEdit* hostEdit() const { return hostEdit_; }
    QLineEdit* portEdit() const { return portEdit_; }
    QLineEdit* userEdit() const { return userEdit_; }
    QLineEdit* passwordEdit() const { return passwordEdit_; }
    QLineEdit* directoryEdit() const { return directoryEdit_; }
    QCheckBox* deleteSourceBox() const { return deleteSourceBox_; }
    QCheckBox* replaceBox() const { return replaceBox_; }
    QCheckBox* passiveBox() const { return passiveBox_; }
    QPushButton* testButton() const { return testButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* pleaseWaitLabel() const { return pleaseWait_; }

private:
    bool isSource() const { return mode_ == "NEWS" || mode_ == "EDITS"; }
    QString hostMessage(const char* event) const;

    OperatorPrompts& prompts_;
    QLineEdit* hostEdit_;
    QLineEdit* portEdit_;
    QLineEdit* userEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* directoryEdit_;
    QCheckBox* deleteSourceBox_;
    QCheckBox* replaceBox_;
    QCheckBox* passiveBox_;
    QPushButton* testButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QLabel* pleaseWait_;
    QString mode_;
    QString entry_;
    bool testing_ = false;
};

// Shows the FTP site dialog in `modeText` (see FtpSiteDialog::load); the new
// entry after OK, empty after Cancel.
QString EditFtpSite(OperatorPrompts& prompts, QWidget* parent, const QString& modeText);

} // namespace vantreo
