#include "ui/FtpSiteDialog.h"
#include "ui/ScreenFit.h"
#include "definition/EndpointEntry.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "transfer/FtpConnection.h"
#include "ui/BackgroundCall.h"
#include "ui/EndpointTexts.h"
#include "ui/OperatorPrompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantreo {

namespace {

constexpr int kTestTimeoutMs = 10000;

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
    , testButton_(new QPushButton(EndpointTexts::Test))
    , okButton_(new QPushButton(EndpointTexts::Ok))
    , cancelButton_(new QPushButton(EndpointTexts::Cancel))
    , pleaseWait_(new QLabel(EndpointTexts::PleaseWait))
{
    setObjectName("TdlgFTPSite");
    setWindowTitle(EndpointTexts::FtpSite);
    passwordEdit_->setEchoMode(QLineEdit::Password);
    hostEdit_->setMinimumWidth(280);
    pleaseWait_->hide();
    okButton_->setDefault(true);
    testButton_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(EndpointTexts::Host, hostEdit_);
    form->addRow(EndpointTexts::Port, portEdit_);
    form->addRow(EndpointTexts::UserName, userEdit_);
    form->addRow(EndpointTexts::Password, passwordEdit_);
    form->addRow(EndpointTexts::WorkingDirectory, directoryEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(testButton_);
    buttons->addWidget(pleaseWait_);
    buttons->addStretch(1);
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(deleteSourceBox_);
    layout->addWidget(replaceBox_);
    layout->addWidget(passiveBox_);
    layout->addLayout(buttons);

    connect(testButton_, &QPushButton::clicked, this, &FtpSiteDialog::test);
    connect(okButton_, &QPushButton::clicked, this, &FtpSiteDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &FtpSiteDialog::reject);
    KeepOnScreen(this);
}

void FtpSiteDialog::load(const QString& modeText)
{
    mode_ = EntryField(modeText, 0);
    deleteSourceBox_->setVisible(isSource());
    replaceBox_->setVisible(!isSource());
    if (mode_ != "EDITS" && mode_ != "EDITD")
        return;
    // The entry follows the mode word, so its fields are the mode text's fields 1 to 8.
    const FtpSiteEndpoint site = ReadFtpSiteEntry(modeText.mid(mode_.size() + QString(kEntrySeparator).size()));
    hostEdit_->setText(site.host);
    portEdit_->setText(site.port);
    userEdit_->setText(site.user);
    passwordEdit_->setText(site.password);
    directoryEdit_->setText(site.workingDirectory);
    deleteSourceBox_->setChecked(isSource() && site.flag == "T");
    replaceBox_->setChecked(!isSource() && site.flag == "T");
    passiveBox_->setChecked(site.passive == "T");
}

void FtpSiteDialog::confirm()
{
    // The separator in a field would shift every later field of the entry.
    for (QLineEdit* box : {hostEdit_, portEdit_, userEdit_, directoryEdit_}) {
        if (box->text().contains(kEntrySeparator)) {
            prompts_.error(this, QString(EndpointTexts::SeparatorInText).arg(box->text()));
            box->setFocus();
            return;
        }
    }
    // The engine cannot connect with such a port; the operator may still keep it.
    if (!IsPortNumber(portEdit_->text()) &&
        !prompts_.confirm(this, QString(EndpointTexts::PortNotANumber).arg(portEdit_->text()))) {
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
    const bool ticked = isSource() ? deleteSourceBox_->isChecked() : replaceBox_->isChecked();
    site.flag = ticked ? "T" : "F";
    site.passive = passiveBox_->isChecked() ? "T" : "F";
    entry_ = BuildFtpSiteEntry(site);
    accept();
}

void FtpSiteDialog::reject()
{
    if (!testing_)
        QDialog::reject();
}

QString FtpSiteDialog::hostMessage(const char* event) const
{
    return QString(EndpointTexts::Host) + " " + hostEdit_->text() + " " + event;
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
    if (!isNumber) {
        prompts_.error(this, QString(Texts::NotAValidInteger).arg(portEdit_->text()));
        return;
    }
    if (settings.host.isEmpty() || settings.user.isEmpty() || settings.password.isEmpty() || settings.port == 0) {
        prompts_.error(this, EndpointTexts::TestNeedsLogin);
        return;
    }

    testing_ = true;
    pleaseWait_->show();
    FtpConnection client;
    QString failure;
    RunOffThread([&] {
        try {
            client.connect(settings);
        } catch (const Error& e) {
            failure = e.text();
        }
    });
    settings.password.clear();
    if (failure.isEmpty()) {
        prompts_.information(this, hostMessage(Texts::Connected));
        RunOffThread([&] { client.disconnect(); });
        pleaseWait_->hide();
        prompts_.information(this, hostMessage(Texts::Disconnect));
    } else {
        // Said plainly rather than left silent, so a wrong value gets noticed here.
        pleaseWait_->hide();
        prompts_.error(this, hostMessage(EndpointTexts::ConnectFail) + "\n" + failure);
    }
    testing_ = false;
}

QString EditFtpSite(OperatorPrompts& prompts, QWidget* parent, const QString& modeText)
{
    FtpSiteDialog dialog(prompts, parent);
    dialog.load(modeText);
    dialog.exec();
    return dialog.entry();
}

} // namespace vantreo
