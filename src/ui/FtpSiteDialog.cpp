/*
 * Edits one FTP site entry and can try it out against the server. EditFtpSite() shows the order of
 * calls: known-hosts file, load(), exec(), then entry(). The chosen security word decides which
 * rows are visible, which values confirm() writes and which client test() creates. Only confirm()
 * sets entry_, so it stays empty when the dialog is cancelled. The test's network calls go through
 * RunOffThread(), while testing_ holds off a second test and Cancel.
 */
#include "ui/FtpSiteDialog.h"
#include "ui/ScreenFit.h"
#include "definition/EndpointEntry.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "transfer/FtpConnection.h"
#include "transfer/FtpsCertificateCheck.h"
#include "transfer/ServerVerification.h"
#include "transfer/SftpConnection.h"
#include "transfer/SshHostKeys.h"
#include "ui/BackgroundCall.h"
#include "ui/EndpointTexts.h"
#include "ui/OperatorPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace vantreo {

namespace {

constexpr int kTestTimeoutMs = 10000;

// Accepts 1 to 65535 inclusive; empty text, "abc", "0" and "65536" all fail.
bool IsPortNumber(const QString& text)
{
    bool isNumber = false;
    const int port = text.toInt(&isNumber);
    return isNumber && port >= 1 && port <= 65535;
}

} // namespace

FtpSiteDialog::FtpSiteDialog(OperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent)
    , prompts_(prompts)
    , hostEdit_(new QLineEdit)
    , portEdit_(new QLineEdit)
    , userEdit_(new QLineEdit)
    , passwordEdit_(new QLineEdit)
    , directoryEdit_(new QLineEdit)
    , deleteSourceBox_(new QCheckBox(EndpointTexts::DeleteSourceAfterCopy))
    , replaceBox_(new QCheckBox(EndpointTexts::ReplaceExistingDestination))
    , passiveBox_(new QCheckBox(EndpointTexts::UsePassiveTransfer))
    , securityBox_(new QComboBox)
    , fingerprintEdit_(new QLineEdit)
    , keyFileEdit_(new QLineEdit)
    , keyFileButton_(new QPushButton(EndpointTexts::Browse))
    , passphraseEdit_(new QLineEdit)
    , form_(new QFormLayout)
    , keyFileRow_(new QWidget)
    , testButton_(new QPushButton(EndpointTexts::Test))
    , okButton_(new QPushButton(EndpointTexts::Ok))
    , cancelButton_(new QPushButton(EndpointTexts::Cancel))
    , pleaseWait_(new QLabel(EndpointTexts::PleaseWait))
{
    setObjectName("TdlgFTPSite");
    setWindowTitle(EndpointTexts::FtpSite);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    passphraseEdit_->setEchoMode(QLineEdit::Password);
    hostEdit_->setMinimumWidth(280);
    pleaseWait_->hide();
    okButton_->setDefault(true);
    // In a dialog, an auto-default button takes the Enter key while it has the focus. Switching
    // that off for these two leaves Enter with OK.
    testButton_->setAutoDefault(false);
    keyFileButton_->setAutoDefault(false);
    // Each choice carries its stored word as item data, which securityWord() reads back. Plain FTP
    // is stored as an empty word.
    securityBox_->addItem(EndpointTexts::SecurityPlain, QString());
    securityBox_->addItem(EndpointTexts::SecurityFtps, QString(kFtpsWord));
    securityBox_->addItem(EndpointTexts::SecuritySftp, QString(kSftpWord));

    // The box and its button share one widget so that the form can show or hide them as a single
    // row.
    auto* keyFileLayout = new QHBoxLayout(keyFileRow_);
    keyFileLayout->setContentsMargins(0, 0, 0, 0);
    keyFileLayout->addWidget(keyFileEdit_, 1);
    keyFileLayout->addWidget(keyFileButton_);

    form_->addRow(EndpointTexts::Security, securityBox_);
    form_->addRow(EndpointTexts::Host, hostEdit_);
    form_->addRow(EndpointTexts::Port, portEdit_);
    form_->addRow(EndpointTexts::UserName, userEdit_);
    form_->addRow(EndpointTexts::Password, passwordEdit_);
    form_->addRow(EndpointTexts::WorkingDirectory, directoryEdit_);
    form_->addRow(EndpointTexts::CertificateFingerprint, fingerprintEdit_);
    form_->addRow(EndpointTexts::PrivateKeyFile, keyFileRow_);
    form_->addRow(EndpointTexts::KeyPassphrase, passphraseEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(testButton_);
    buttons->addWidget(pleaseWait_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_);
    layout->addWidget(deleteSourceBox_);
    layout->addWidget(replaceBox_);
    layout->addWidget(passiveBox_);
    layout->addLayout(buttons);
    // Needs the form rows added above. No signal is connected yet, so the first choice has to be
    // applied by hand.
    showSecurityFields();

    connect(securityBox_, &QComboBox::currentIndexChanged, this, &FtpSiteDialog::showSecurityFields);
    connect(keyFileButton_, &QPushButton::clicked, this, &FtpSiteDialog::browseKeyFile);
    connect(testButton_, &QPushButton::clicked, this, &FtpSiteDialog::test);
    connect(okButton_, &QPushButton::clicked, this, &FtpSiteDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &FtpSiteDialog::reject);
    KeepOnScreen(this);
}

FtpSiteDialog::~FtpSiteDialog() = default;

QString FtpSiteDialog::securityWord() const
{
    return securityBox_->currentData().toString();
}

// Only visibility changes here; hidden boxes keep their text, so switching the security back and
// forth loses nothing typed.
void FtpSiteDialog::showSecurityFields()
{
    const LinkSecurity security = SecurityOfWord(securityWord());
    form_->setRowVisible(fingerprintEdit_, security == LinkSecurity::Ftps);
    form_->setRowVisible(keyFileRow_, security == LinkSecurity::Sftp);
    form_->setRowVisible(passphraseEdit_, security == LinkSecurity::Sftp);
    // SFTP has no data connections to make passive or active.
    passiveBox_->setVisible(security != LinkSecurity::Sftp);
    // Only a hint: an empty box still counts as empty text, which confirm() asks about and test()
    // refuses.
    portEdit_->setPlaceholderText(security == LinkSecurity::Sftp ? "22" : "21");
}

void FtpSiteDialog::browseKeyFile()
{
    const QString folder = QFileInfo(keyFileEdit_->text()).absolutePath();
    const QString chosen = prompts_.openFile(this, folder, EndpointTexts::KeyFileFilter);
    if (!chosen.isEmpty())
        keyFileEdit_->setText(chosen);
}

void FtpSiteDialog::load(const QString& modeText)
{
    // Has to be set first, because isSource() reads it for the boxes below.
    mode_ = EntryField(modeText, 0);
    deleteSourceBox_->setVisible(isSource());
    replaceBox_->setVisible(!isSource());
    // The two modes for a new site carry no entry, so the form keeps its initial values.
    if (mode_ != "EDITS" && mode_ != "EDITD")
        return;
    // The entry follows the mode word, so its fields are the mode text's fields 1 and on.
    const FtpSiteEndpoint site = ReadFtpSiteEntry(modeText.mid(mode_.size() + QString(kEntrySeparator).size()));
    hostEdit_->setText(site.host);
    portEdit_->setText(site.port);
    userEdit_->setText(site.user);
    passwordEdit_->setText(site.password);
    directoryEdit_->setText(site.workingDirectory);
    // The entry has one flag whose meaning depends on the side: delete the source after copying,
    // or replace the existing destination. "T" in an "EDITD" entry therefore ticks only
    // replaceBox_.
    deleteSourceBox_->setChecked(isSource() && site.flag == "T");
    replaceBox_->setChecked(!isSource() && site.flag == "T");
    passiveBox_->setChecked(site.passive == "T");
    // An entry that names plain FTP and one that leaves the word empty both select the first item,
    // whose data is empty. findData() returns -1 for a word not in the list.
    int index = securityBox_->findData(site.security == kPlainFtpWord ? QString() : site.security);
    if (index < 0) {
        // A word this program does not know is kept as it is, never turned into plain FTP.
        securityBox_->addItem(site.security, site.security);
        index = securityBox_->count() - 1;
    }
    securityBox_->setCurrentIndex(index);
    fingerprintEdit_->setText(site.fingerprint);
    keyFileEdit_->setText(site.keyFile);
    passphraseEdit_->setText(site.keyPassphrase);
}

// Every check comes before entry_ is touched, so a refused value leaves the dialog open and the
// entry unset.
void FtpSiteDialog::confirm()
{
    // The separator in a field would shift every later field of the entry.
    for (QLineEdit* box : {hostEdit_, portEdit_, userEdit_, directoryEdit_, fingerprintEdit_, keyFileEdit_}) {
        if (box->text().contains(kEntrySeparator)) {
            prompts_.error(this, QString(EndpointTexts::SeparatorInText).arg(box->text()));
            box->setFocus();
            return;
        }
    }
    const LinkSecurity security = SecurityOfWord(securityWord());
    // Stays empty unless FTPS is chosen, so text left in the hidden fingerprint box is not stored.
    // A blank box is allowed under FTPS too.
    QString fingerprint;
    if (security == LinkSecurity::Ftps && !fingerprintEdit_->text().trimmed().isEmpty()) {
        const QByteArray digest = ParseCertificateFingerprint(fingerprintEdit_->text());
        if (digest.isEmpty()) {
            prompts_.error(this, QString(EndpointTexts::NotAFingerprint).arg(fingerprintEdit_->text()));
            fingerprintEdit_->setFocus();
            return;
        }
        // Stored in the formatter's notation, not as typed.
        fingerprint = FormatCertificateFingerprint(digest);
    }
    // The engine cannot connect with such a port; the operator may still keep it.
    if (!IsPortNumber(portEdit_->text()) &&
        !prompts_.confirm(this, QString(EndpointTexts::PortNotANumber).arg(portEdit_->text()))) {
        // The operator declined to keep the port; with its text selected, typing replaces it.
        portEdit_->setFocus();
        portEdit_->selectAll();
        return;
    }
    FtpSiteEndpoint site;
    site.host = hostEdit_->text();
    site.port = portEdit_->text();
    site.user = userEdit_->text();
    site.password = passwordEdit_->text();
    site.workingDirectory = directoryEdit_->text();
    // The same single flag that load() splits over two boxes; only the box shown for this side
    // counts.
    const bool ticked = isSource() ? deleteSourceBox_->isChecked() : replaceBox_->isChecked();
    site.flag = ticked ? "T" : "F";
    site.passive = passiveBox_->isChecked() ? "T" : "F";
    site.security = securityWord();
    site.fingerprint = fingerprint;
    // Only the values of the chosen kind are kept.
    if (security == LinkSecurity::Sftp || security == LinkSecurity::Unsupported) {
        // An unknown security word keeps its key file and passphrase as loaded, although their
        // rows are hidden. For plain FTP and FTPS both stay empty.
        site.keyFile = keyFileEdit_->text();
        site.keyPassphrase = passphraseEdit_->text();
    }
    entry_ = BuildFtpSiteEntry(site);
    accept();
}

// Escape and the window's close button arrive here too, so testing_ holds off all of them while
// test() is still using the dialog.
void FtpSiteDialog::reject()
{
    if (!testing_)
        QDialog::reject();
}

QString FtpSiteDialog::hostMessage(const char* event) const
{
    return QString(EndpointTexts::Host) + " " + hostEdit_->text() + " " + event;
}

// Each pass makes one connection attempt. Only a newly trusted host key or a newly pinned
// certificate leads to another pass; everything else returns.
QString FtpSiteDialog::tryLogIn(FtpClient& client, FtpSettings& settings)
{
    for (;;) {
        // Declared inside the loop so that a refusal from one pass cannot be mistaken for the
        // result of the next.
        std::optional<ServerNotVerified> refused;
        QString failure;
        pleaseWait_->show();
        RunOffThread([&] {
            // Both exceptions are caught inside the lambda and carried out as values, so the
            // operator is asked only after the call is over, outside the network code.
            try {
                client.connect(settings);
            } catch (const ServerNotVerified& e) {
                refused = e;
            } catch (const Error& e) {
                failure = e.text();
            }
        });
        pleaseWait_->hide();
        if (!refused)
            return failure;
        const QString host = hostEdit_->text();
        // Trusted only on the operator's word; a run never asks and never trusts.
        if (refused->reason() == ServerNotVerified::Reason::HostKeyUnknown
            && prompts_.confirm(this, QString(EndpointTexts::TrustHostKey)
                                          .arg(host, refused->fingerprint(), knownHostsFile_))) {
            // The key goes into the same file the SFTP client was created with, so the next
            // attempt can find it. If it cannot be written, trying again is pointless and the
            // reason is returned.
            try {
                TrustHostKey(knownHostsFile_, refused->knownHostsLine());
            } catch (const Error& e) {
                return e.text();
            }
            continue;
        }
        if (refused->reason() == ServerNotVerified::Reason::CertificateNotTrusted
            && prompts_.confirm(this, QString(EndpointTexts::PinCertificate).arg(host, refused->fingerprint()))) {
            // Set in both places: the box so that OK stores the pin, the settings so that the next
            // attempt uses it.
            fingerprintEdit_->setText(refused->fingerprint());
            settings.certificateFingerprint = refused->fingerprint();
            continue;
        }
        // Reached when the operator says no, or when the reason is one that is not open to a
        // question.
        return refused->text();
    }
}

void FtpSiteDialog::test()
{
    if (testing_)
        return;
    bool isNumber = false;
    FtpSettings settings;
    settings.host = hostEdit_->text();
    settings.user = userEdit_->text();
    settings.password = passwordEdit_->text();
    settings.port = portEdit_->text().toInt(&isNumber);
    settings.passive = passiveBox_->isChecked();
    settings.connectTimeoutMs = kTestTimeoutMs;
    settings.readTimeoutMs = kTestTimeoutMs;
    settings.security = SecurityOfWord(securityWord());
    const bool sftp = settings.security == LinkSecurity::Sftp;
    if (settings.security == LinkSecurity::Ftps)
        settings.certificateFingerprint = fingerprintEdit_->text();
    if (sftp) {
        settings.keyFile = keyFileEdit_->text();
        settings.keyPassphrase = passphraseEdit_->text();
    }
    // Text such as "abc" stops here, while "0" is a valid integer and is stopped by the check
    // below.
    if (!isNumber) {
        prompts_.error(this, QString(Texts::NotAValidInteger).arg(portEdit_->text()));
        return;
    }
    // SFTP can log in with a key file alone; the other kinds need a password.
    const bool login = !settings.password.isEmpty() || (sftp && !settings.keyFile.isEmpty());
    if (settings.host.isEmpty() || settings.user.isEmpty() || !login || settings.port == 0) {
        prompts_.error(this, sftp ? EndpointTexts::SftpTestNeedsLogin : EndpointTexts::TestNeedsLogin);
        return;
    }

    // Set only after the early returns above, which would otherwise leave the dialog unable to
    // test or cancel.
    testing_ = true;
    std::unique_ptr<FtpClient> client;
    if (sftp)
        client = std::make_unique<SftpConnection>(nullptr, knownHostsFile_);
    else
        client = std::make_unique<FtpConnection>();
    const QString failure = tryLogIn(*client, settings);
    // The log-in and its retries are over, so these copies are no longer needed; the boxes keep
    // their text.
    settings.password.clear();
    settings.keyPassphrase.clear();
    if (failure.isEmpty()) {
        prompts_.information(this, hostMessage(Texts::Connected));
        pleaseWait_->show();
        // Disconnecting talks to the server too, so it is also kept off the calling thread.
        RunOffThread([&] { client->disconnect(); });
        pleaseWait_->hide();
        prompts_.information(this, hostMessage(Texts::Disconnect));
    } else {
        // Said plainly rather than left silent, so a wrong value gets noticed here.
        prompts_.error(this, hostMessage(EndpointTexts::ConnectFail) + "\n" + failure);
    }
    testing_ = false;
}

QString EditFtpSite(OperatorPrompts& prompts, QWidget* parent, const QString& modeText,
                    const QString& knownHostsFile)
{
    FtpSiteDialog dialog(prompts, parent);
    dialog.setKnownHostsFile(knownHostsFile);
    dialog.load(modeText);
    // The result of exec() is not needed, since an empty entry already tells Cancel from OK.
    dialog.exec();
    return dialog.entry();
}

} // namespace vantreo
