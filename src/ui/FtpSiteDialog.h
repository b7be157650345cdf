#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantreo {

class OperatorPrompts;

class FtpClient;
struct FtpSettings;

// "FTP Site": the values of one FTP site entry, with a test log-in. The site
// is plain FTP, FTPS (with an optional pinned certificate fingerprint) or SFTP
// (password or private key file); "&Test" verifies the server as a run does
// and asks the operator before it trusts a new host key or pins a certificate.
class FtpSiteDialog final : public QDialog {
    Q_OBJECT
public:
    explicit FtpSiteDialog(OperatorPrompts& prompts, QWidget* parent = nullptr);
    ~FtpSiteDialog() override;

    // The installation's known-hosts file, which SFTP tests check and add to.
    void setKnownHostsFile(const QString& path) { knownHostsFile_ = path; }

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
    QComboBox* securityBox() const { return securityBox_; }
    QLineEdit* fingerprintEdit() const { return fingerprintEdit_; }
    QLineEdit* keyFileEdit() const { return keyFileEdit_; }
    QPushButton* keyFileButton() const { return keyFileButton_; }
    QLineEdit* passphraseEdit() const { return passphraseEdit_; }
    QPushButton* testButton() const { return testButton_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QLabel* pleaseWaitLabel() const { return pleaseWait_; }

private:
    bool isSource() const { return mode_ == "NEWS" || mode_ == "EDITS"; }
    QString hostMessage(const char* event) const;
    // The stored word of the chosen security ("", "FTPS", "SFTP" or a word kept as read).
    QString securityWord() const;
    void showSecurityFields();
    void browseKeyFile();
    // One log-in with `settings`; empty on success, else why not. A server that is
    // not verified may be trusted by the operator, and is then tried again.
    QString tryLogIn(FtpClient& client, FtpSettings& settings);

    OperatorPrompts& prompts_;
    QLineEdit* hostEdit_;
    QLineEdit* portEdit_;
    QLineEdit* userEdit_;
    QLineEdit* passwordEdit_;
    QLineEdit* directoryEdit_;
    QCheckBox* deleteSourceBox_;
    QCheckBox* replaceBox_;
    QCheckBox* passiveBox_;
    QComboBox* securityBox_;
    QLineEdit* fingerprintEdit_;
    QLineEdit* keyFileEdit_;
    QPushButton* keyFileButton_;
    QLineEdit* passphraseEdit_;
    QFormLayout* form_;
    QWidget* keyFileRow_;
    QPushButton* testButton_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
    QLabel* pleaseWait_;
    QString mode_;
    QString entry_;
    QString knownHostsFile_;
    bool testing_ = false;
};

// Shows the FTP site dialog in `modeText` (see FtpSiteDialog::load); the new
// entry after OK, empty after Cancel. SFTP tests use `knownHostsFile`.
QString EditFtpSite(OperatorPrompts& prompts, QWidget* parent, const QString& modeText,
                    const QString& knownHostsFile = {});

} // namespace vantreo
