// The FTP site dialog's security choice and its "&Test" against real FTPS and
// SFTP servers: the operator is asked before a certificate is pinned or a host
// key trusted, and failures say why without showing the password.
#include "EndpointTestSupport.h"
#include "FtpTestServer.h"
#include "SshTestServer.h"
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "shell/Helpers.h"
#include "ui/FtpSiteDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Looks the entry up by its stored word and not by its caption. An unknown word would give index
// -1 and clear the choice, so callers must pass a word the box holds.
void Choose(FtpSiteDialog& dialog, const char* word)
{
    dialog.securityBox()->setCurrentIndex(dialog.securityBox()->findData(QString(word)));
}

// Fields of the other kinds are hidden, and text left in them must not reach the stored entry. A
// second dialog then loads that entry and has to produce it again.
TEST(SecureSiteDialog, ShowsTheFieldsOfTheChosenKindAndStoresOnlyThose)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    // The text before the arrow tells the dialog how it was opened; nothing follows it here, so
    // the fields start out blank.
    dialog.load("NEWD->");
    // isVisible() is true only for widgets in a window that is on show, so the checks below need
    // this.
    dialog.show();
    EXPECT_EQ(dialog.securityBox()->currentData().toString(), "") << "plain FTP unless chosen";
    EXPECT_FALSE(dialog.fingerprintEdit()->isVisible());
    EXPECT_FALSE(dialog.keyFileEdit()->isVisible());
    EXPECT_EQ(dialog.passphraseEdit()->echoMode(), QLineEdit::Password);

    Choose(dialog, "FTPS");
    EXPECT_TRUE(dialog.fingerprintEdit()->isVisible());
    EXPECT_TRUE(dialog.passiveBox()->isVisible());
    Choose(dialog, "SFTP");
    EXPECT_FALSE(dialog.fingerprintEdit()->isVisible());
    EXPECT_TRUE(dialog.keyFileEdit()->isVisible());
    EXPECT_TRUE(dialog.passphraseEdit()->isVisible());
    EXPECT_FALSE(dialog.passiveBox()->isVisible()) << "SFTP has no data connections";

    dialog.hostEdit()->setText("h");
    dialog.portEdit()->setText("22");
    dialog.userEdit()->setText("u");
    dialog.keyFileEdit()->setText("/keys/id");
    dialog.passphraseEdit()->setText("pp");
    dialog.fingerprintEdit()->setText("left from FTPS");
    dialog.confirm();
    const FtpSiteEndpoint site = ReadFtpSiteEntry(dialog.entry());
    EXPECT_EQ(site.security, "SFTP");
    EXPECT_EQ(site.keyFile, "/keys/id");
    EXPECT_EQ(site.keyPassphrase, "pp");
    // The text typed into the fingerprint field was dropped, because that field belongs to FTPS
    // and SFTP was chosen.
    EXPECT_EQ(site.fingerprint, "");
    // The passphrase does not stand in the entry as typed, although reading the entry gives it
    // back.
    EXPECT_FALSE(dialog.entry().contains("->pp"));

    FtpSiteDialog again(prompts);
    again.load("EDITD->" + dialog.entry());
    EXPECT_EQ(again.securityBox()->currentData().toString(), "SFTP");
    EXPECT_EQ(again.keyFileEdit()->text(), "/keys/id");
    EXPECT_EQ(again.passphraseEdit()->text(), "pp");
    again.confirm();
    // Confirming without a change must give the same text, so opening and closing a site does not
    // alter it.
    EXPECT_EQ(again.entry(), dialog.entry());
}

// The stored form is 32 bytes as upper-case hex pairs joined by colons. Lower case without colons
// and a leading "sha256 Fingerprint=" are both brought to it, an empty field is allowed, and the
// two bytes of "00:11" are refused.
TEST(SecureSiteDialog, AFingerprintIsStoredInOneFormAndAnythingElseRefused)
{
    const QString colons = "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
    struct Case {
        QString typed;
        QString stored; // empty: refused
    };
    const Case cases[] = {{QString(colons).toLower().remove(':'), colons},
                          {"sha256 Fingerprint=" + colons, colons},
                          {"", ""},
                          {"00:11", QString()}};
    for (const Case& c : cases) {
        EndpointPrompts prompts;
        FtpSiteDialog dialog(prompts);
        dialog.load("NEWS->");
        Choose(dialog, "FTPS");
        dialog.hostEdit()->setText("h");
        dialog.portEdit()->setText("21");
        dialog.fingerprintEdit()->setText(c.typed);
        dialog.confirm();
        // The test is for a null string, not an empty one: the third case expects "" and is
        // accepted, while QString() in the fourth marks a refusal.
        const bool refused = c.stored.isNull();
        // A refused dialog leaves its entry empty and reports one error; an accepted one reports
        // none.
        EXPECT_EQ(dialog.entry().isEmpty(), refused) << c.typed.toStdString();
        EXPECT_EQ(prompts.errors.size(), refused ? 1 : 0);
        if (!refused) {
            EXPECT_EQ(ReadFtpSiteEntry(dialog.entry()).fingerprint, c.stored);
            EXPECT_EQ(ReadFtpSiteEntry(dialog.entry()).security, "FTPS");
        }
    }
}

// The box has no entry for "SSH9". Falling back to the empty word would mean plain FTP, so the
// site would silently lose its protection; the word has to pass through unchanged.
TEST(SecureSiteDialog, AnUnknownSecurityWordIsKeptNotTurnedIntoPlainFtp)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    const QString entry = "*T*->h->21->u->" + EncryptText("p", FtpPasswordKey) + "->in->F->T->SSH9->->->";
    dialog.load("EDITD->" + entry);
    dialog.confirm();
    EXPECT_EQ(ReadFtpSiteEntry(dialog.entry()).security, "SSH9");
}

// Gives each test its own running TLS server, so the commands it records belong to that test
// alone.
class FtpsSiteTestButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        FtpTestServer::Options options;
        options.tls = true;
        server = std::make_unique<FtpTestServer>(options);
        server->addUser("shop", "Shop-pw1", "shop");
        QString error;
        // A fatal failure in SetUp() keeps the test body from running against a server that never
        // started.
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    // load() comes first because it sets the fields that the lines after it fill in. The port is
    // asked of the running server, and the password can be replaced to provoke a failed log-in.
    void fill(FtpSiteDialog& dialog, const QString& password = "Shop-pw1")
    {
        dialog.load("NEWS->");
        Choose(dialog, "FTPS");
        dialog.hostEdit()->setText(server->host());
        dialog.portEdit()->setText(QString::number(server->port()));
        dialog.userEdit()->setText("shop");
        dialog.passwordEdit()->setText(password);
        // Active FTPS is refused where libcurl leaves its data connections in the clear.
        dialog.passiveBox()->setChecked(true);
    }
    std::unique_ptr<FtpTestServer> server;
};

// Runs the same connection twice with a fresh dialog, answering no and then yes. Either way the
// operator is asked exactly once and sees the certificate's fingerprint in the question.
TEST_F(FtpsSiteTestButton, OffersToPinACertificateNoCaVouchesFor)
{
    const QString host = "Host " + server->host();
    for (bool pin : {false, true}) {
        SCOPED_TRACE(pin);
        EndpointPrompts prompts;
        prompts.answers = {pin};
        FtpSiteDialog dialog(prompts);
        fill(dialog);
        dialog.testButton()->click();

        ASSERT_EQ(prompts.confirmations.size(), 1);
        EXPECT_TRUE(prompts.confirmations[0].contains(server->certificateFingerprint()));
        if (pin) {
            // A yes fills in the fingerprint field and carries on with the connection, which the
            // two messages show. A no leaves the field empty and ends in one error.
            EXPECT_EQ(dialog.fingerprintEdit()->text(), server->certificateFingerprint());
            EXPECT_EQ(prompts.informations, (QStringList{host + " Connected", host + " Disconnect"}));
            EXPECT_TRUE(prompts.errors.isEmpty());
        } else {
            EXPECT_TRUE(dialog.fingerprintEdit()->text().isEmpty());
            ASSERT_EQ(prompts.errors.size(), 1);
            EXPECT_TRUE(prompts.errors[0].startsWith(host + " Connect Fail\n"));
            EXPECT_TRUE(prompts.errors[0].contains("certificate not trusted")) << prompts.errors[0].toStdString();
        }
        // The wait label has to be gone after success and failure alike.
        EXPECT_TRUE(dialog.pleaseWaitLabel()->isHidden());
    }
}

TEST_F(FtpsSiteTestButton, ACertificateOtherThanThePinnedOneIsReportedChanged)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    fill(dialog, "Wrong-pw9");
    // Sixty-four hex digits make a well-formed fingerprint, so it gets past the format check and
    // fails on comparison with the server's certificate.
    dialog.fingerprintEdit()->setText(QString(64, 'A'));
    dialog.test();
    EXPECT_TRUE(prompts.confirmations.isEmpty()) << "a changed certificate is never offered for pinning";
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_TRUE(prompts.errors[0].contains("certificate changed")) << prompts.errors[0].toStdString();
    EXPECT_FALSE(prompts.errors[0].contains("Wrong-pw9"));
    // The server's own record of commands shows that neither the user name nor the password was
    // sent.
    for (const QString& command : server->commands())
        EXPECT_FALSE(command.startsWith("USER") || command.startsWith("PASS")) << "refused before the log-in";
}

// The server's user key is locked with a passphrase, so a successful log-in also proves that the
// dialog's passphrase was used.
class SftpSiteTestButton : public ::testing::Test {
protected:
    void SetUp() override
    {
        SshTestServer::Options options;
        options.keyPassphrase = "Key-pw 4";
        server = std::make_unique<SshTestServer>(options);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    void fill(FtpSiteDialog& dialog)
    {
        // Points the dialog at a file in the test's temporary directory, so host keys accepted
        // here are stored there.
        dialog.setKnownHostsFile(knownHosts);
        dialog.load("NEWD->");
        Choose(dialog, "SFTP");
        dialog.hostEdit()->setText(server->host());
        dialog.portEdit()->setText(QString::number(server->port()));
        dialog.userEdit()->setText(server->user());
        dialog.keyFileEdit()->setText(server->userKeyFile());
        dialog.passphraseEdit()->setText("Key-pw 4");
    }
    // Declared before knownHosts, whose initial value is built from this directory's path.
    QTemporaryDir dir;
    const QString knownHosts = dir.path() + "/vantreo.known_hosts";
    std::unique_ptr<SshTestServer> server;
};

TEST_F(SftpSiteTestButton, ShowsAnUnknownKeyAndStoresItOnlyOnYes)
{
    const QString host = "Host " + server->host();
    // The order matters: no comes first and must leave no file behind, so the key is still unknown
    // when yes is tried. The other way round, the second pass would ask nothing.
    for (bool trust : {false, true}) {
        SCOPED_TRACE(trust);
        EndpointPrompts prompts;
        prompts.answers = {trust};
        FtpSiteDialog dialog(prompts);
        fill(dialog);
        dialog.test();

        ASSERT_EQ(prompts.confirmations.size(), 1);
        EXPECT_TRUE(prompts.confirmations[0].contains(server->hostKeyFingerprint()));
        EXPECT_TRUE(prompts.confirmations[0].contains(knownHosts));
        if (trust) {
            // Compared as a whole, so the file holds the server's key line once and nothing else.
            EXPECT_EQ(readFileText(knownHosts), server->hostKeyLine() + "\n");
            EXPECT_EQ(prompts.informations, (QStringList{host + " Connected", host + " Disconnect"}));
        } else {
            EXPECT_FALSE(QFile::exists(knownHosts));
            ASSERT_EQ(prompts.errors.size(), 1);
            EXPECT_TRUE(prompts.errors[0].contains("unknown host key")) << prompts.errors[0].toStdString();
        }
    }
    // Known now: no question.
    EndpointPrompts prompts;
    // The third dialog has no scripted answer and reads the file written by the yes above.
    FtpSiteDialog dialog(prompts);
    fill(dialog);
    dialog.test();
    EXPECT_TRUE(prompts.confirmations.isEmpty());
    // One message for connecting and one for disconnecting.
    EXPECT_EQ(prompts.informations.size(), 2);
}

// The first case records a different key for this host, so the connection stops at the key. The
// second records the right one and gets as far as the log-in.
TEST_F(SftpSiteTestButton, FailuresSayWhyWithoutShowingThePassword)
{
    struct Case {
        const char* name;
        QString knownHosts;
        QString reason;
    };
    const Case cases[] = {{"changed key", server->otherHostKeyLine() + "\n", "host key changed"},
                          {"wrong password", server->hostKeyLine() + "\n", "authentication failed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, so the second does not inherit the first one's key.
        writeFileBytes(knownHosts, c.knownHosts.toUtf8());
        EndpointPrompts prompts;
        FtpSiteDialog dialog(prompts);
        fill(dialog);
        // Without a key file the log-in depends on the password, which is wrong.
        dialog.keyFileEdit()->clear();
        dialog.passwordEdit()->setText("Wrong-pw9");
        dialog.test();
        // A changed key is reported as an error and not put to the operator as a question, unlike
        // an unknown one.
        EXPECT_TRUE(prompts.confirmations.isEmpty());
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains(c.reason)) << prompts.errors[0].toStdString();
        EXPECT_FALSE(prompts.errors[0].contains("Wrong-pw9"));
        EXPECT_EQ(readFileText(knownHosts), c.knownHosts) << "nothing is added on a failure";
    }
}

} // namespace
