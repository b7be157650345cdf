// FTPS and SFTP clients against real servers: the same operations as FTP, and
// servers that are not verified are refused before anything secret is sent.
#include "SecureLinkFixture.h"

#include "shell/Error.h"
#include "shell/NameBytes.h"
#include "transfer/FtpConnection.h"
#include "transfer/FtpsCertificateCheck.h"
#include "transfer/ServerVerification.h"
#include "transfer/SftpConnection.h"
#include "transfer/SshHostKeys.h"
#include "transfer/TransferPaths.h"

#include <QDir>
#include <QFileInfo>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class SecureConnectionTest : public ::testing::TestWithParam<SecureKind> {
protected:
    // An ASSERT that fails inside start() only leaves start(), but gtest then skips the test body
    // because a fatal failure was recorded during SetUp().
    void SetUp() override { site.start(GetParam(), dir.path() + "/vantreo.known_hosts"); }

    // Only the SFTP client is given the known-hosts file; the FTPS client gets its pinned
    // fingerprint with the settings passed to connect().
    std::unique_ptr<FtpClient> client(FtpEvents* events = nullptr) const
    {
        if (GetParam() == SecureKind::Ftps)
            return std::make_unique<FtpConnection>(events);
        return std::make_unique<SftpConnection>(events, site.knownHosts);
    }
    QString local(const QString& name) const { return dir.path() + "/" + name; }

    // Declared before the site so that it is destroyed after it: the servers are released first,
    // then the folder with the known-hosts file goes.
    QTemporaryDir dir;
    SecureSite site;
};

TEST_P(SecureConnectionTest, DoesEverythingTheTransferStepAsksOfAnFtpSite)
{
    QDir().mkpath(site.path("in/sub"));
    // The bytes E9 and FF are not valid UTF-8 here, so an ordinary text conversion would lose
    // them. The file is therefore written by its raw name, and the client is addressed through
    // NameFromBytes().
    const QByteArray odd = "caf\xE9 \xFF.dat";
    WriteRawFile(site.path("in"), odd, "odd bytes");
    writeFileBytes(site.path("in/a.dat"), PatternBytes(300000, 3));
    RecordedFtpEvents events;
    const auto ftp = client(&events);

    ftp->connect(site.settings());
    ASSERT_TRUE(ftp->isConnected());
    ftp->changeDir("in");
    EXPECT_TRUE(ftp->currentDir().endsWith("/in")) << ftp->currentDir().toStdString();

    // Names keep their bytes; a folder is told apart from the files.
    QStringList files;
    QStringList folders;
    for (const FtpListItem& item : ftp->list())
        (item.isDirectory ? folders : files) << item.name;
    // Sorted because a server may list its files in any order.
    files.sort();
    EXPECT_EQ(files, QStringList({"a.dat", NameFromBytes(odd)}));
    EXPECT_EQ(folders, QStringList({"sub"}));

    // Retrieve, store under another name, rename, delete.
    ftp->prepareProgress("a.dat", 0);
    ftp->retrieve("a.dat", local("a.dat"));
    EXPECT_EQ(readFileBytes(local("a.dat")), PatternBytes(300000, 3));
    ftp->retrieve(NameFromBytes(odd), local("odd.dat"));
    EXPECT_EQ(readFileBytes(local("odd.dat")), "odd bytes");
    // The first retrieve already created the local a.dat, so the second one has to fail instead of
    // replacing it.
    EXPECT_THROW(ftp->retrieve("a.dat", local("a.dat")), Error) << "never overwrites";
    ftp->store(local("a.dat"), ".a.dat.part");
    ftp->rename(".a.dat.part", "b.dat");
    EXPECT_EQ(readFileBytes(site.path("in/b.dat")), PatternBytes(300000, 3));
    ftp->remove(NameFromBytes(odd));
    // Retrieving left a.dat in place, the rename turned .a.dat.part into b.dat, and the file with
    // the odd name is gone.
    EXPECT_EQ(RawEntries(site.path("in")), QList<QByteArray>({"a.dat", "b.dat", "sub"}));
    // The failed change must leave the client in "in": the store that follows uses a relative path
    // and is checked under in/sub.
    EXPECT_THROW(ftp->changeDir("missing"), Error);
    ftp->store(local("odd.dat"), "sub/c.dat");
    EXPECT_EQ(readFileBytes(site.path("in/sub/c.dat")), "odd bytes");

    ftp->disconnect();
    EXPECT_FALSE(ftp->isConnected());
    EXPECT_EQ(events.events.first(), "connected");
    EXPECT_EQ(events.events.last(), "disconnected");
    // One of the reported counts has to be the full size of a.dat; how many steps come before it
    // is left open.
    EXPECT_NE(std::find(events.counts.begin(), events.counts.end(), 300000), events.counts.end());
}

TEST_P(SecureConnectionTest, AWrongPasswordSaysAuthenticationFailedWithoutShowingIt)
{
    FtpSettings wrong = site.settings();
    // Without the key file an SFTP log-in has to use the password. The pinned certificate and the
    // trusted host key stay right, so the refusal comes from the log-in and not from the server
    // check.
    wrong.keyFile.clear();
    wrong.password = "Not-The-Pw-91";
    const auto ftp = client();
    try {
        ftp->connect(wrong);
        // FAIL() returns from the test and throws nothing, so the handler below does not catch it.
        FAIL() << "log-in with a wrong password succeeded";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("authentication failed")) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("Not-The-Pw-91"));
    }
    EXPECT_FALSE(ftp->isConnected());
}

// The kind becomes the last part of the test name, such as ".../SFTP", which allows one kind to be
// run by a filter.
INSTANTIATE_TEST_SUITE_P(Kinds, SecureConnectionTest, ::testing::Values(SecureKind::Ftps, SecureKind::Sftp),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// --- FTPS: the certificate ------------------------------------------------

class FtpsVerificationTest : public ::testing::Test {
protected:
    // For FTPS start() only stores the known-hosts path and writes nothing to it, so an empty one
    // will do.
    void SetUp() override { site.start(SecureKind::Ftps, {}); }
    QTemporaryDir dir;
    SecureSite site;
};

TEST_F(FtpsVerificationTest, OnlyThePinnedCertificateOrOneTheSystemTrustsIsAccepted)
{
    const QString right = site.ftps->certificateFingerprint();
    QString other = right;
    // Changes one hex digit and keeps the form valid: a leading 'A' becomes 'B', anything else
    // becomes 'A'. The pin is then refused for its value and not for its spelling.
    other[0] = other[0] == 'A' ? 'B' : 'A';
    struct Case {
        const char* name;
        QString pin;
        bool accepted;
        // Read only for refused cases; accepted rows leave it value-initialised.
        ServerNotVerified::Reason reason;
    };
    const Case cases[] = {
        {"pinned", right, true, {}},
        // Any way of writing the same fingerprint.
        {"pinned, lower case without colons", right.toLower().remove(':'), true, {}},
        {"pinned as openssl prints it", "sha256 Fingerprint=" + right, true, {}},
        {"another certificate pinned", other, false, ServerNotVerified::Reason::CertificateChanged},
        {"a pin that is no fingerprint", "not a fingerprint", false, ServerNotVerified::Reason::CertificateChanged},
        // Self-signed: no CA of the system vouches for it.
        {"nothing pinned", "", false, ServerNotVerified::Reason::CertificateNotTrusted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves all cases, so the commands of an earlier accepted log-in have to go
        // before a refused case checks that USER and PASS are absent.
        site.ftps->clearCommands();
        FtpSettings settings = site.settings();
        settings.certificateFingerprint = c.pin;
        FtpConnection ftp;
        if (c.accepted) {
            ftp.connect(settings);
            EXPECT_TRUE(ftp.isConnected());
            EXPECT_TRUE(site.ftps->commands().contains("PROT P")) << "the data connections are protected too";
            continue;
        }
        try {
            ftp.connect(settings);
            FAIL() << "connected to a server that is not verified";
        } catch (const ServerNotVerified& e) {
            EXPECT_EQ(e.reason(), c.reason);
            // The error carries the fingerprint the server showed, not the one that was pinned,
            // also when nothing was pinned.
            EXPECT_EQ(e.fingerprint(), right);
            EXPECT_TRUE(e.text().contains(right)) << e.text().toStdString();
        }
        EXPECT_FALSE(ftp.isConnected());
        // Refused in the handshake: the log-in was never sent.
        EXPECT_EQ(CommandsNamed(*site.ftps, {"USER", "PASS"}), QStringList()) << site.ftps->commands().join("|").toStdString();
    }
}

TEST(CertificateFingerprint, IsReadInTheFormsOperatorsCopyAndWrittenInOne)
{
    const QByteArray digest = QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    const QString shown = "00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF";
    EXPECT_EQ(FormatCertificateFingerprint(digest), shown);
    for (const QString& text : {shown, shown.toLower(), QString(shown).remove(':'), "SHA256:" + shown,
                                "SHA-256 Fingerprint = " + shown, " " + shown + " "})
        EXPECT_EQ(ParseCertificateFingerprint(text), digest) << text.toStdString();
    // Refused with an empty result: no text, 2 bytes instead of 32, 33 bytes, and a text of the
    // right length in which "AA" became "GG", which only a check of the digits can catch.
    for (const QString& text : {QString(), QString("00:11"), shown + ":00", QString(shown).replace('A', 'G')})
        EXPECT_TRUE(ParseCertificateFingerprint(text).isEmpty()) << text.toStdString();
}

// --- SFTP: the host key ---------------------------------------------------

class SftpVerificationTest : public ::testing::Test {
protected:
    void SetUp() override { site.start(SecureKind::Sftp, dir.path() + "/vantreo.known_hosts"); }
    QTemporaryDir dir;
    SecureSite site;
};

TEST_F(SftpVerificationTest, AHostKeyThatIsUnknownOrChangedIsRefusedBeforeTheLogIn)
{
    struct Case {
        const char* name;
        QString knownHosts;
        ServerNotVerified::Reason reason;
    };
    // The second row files the server's own key under port 1: section(' ', 1) drops the host field
    // and keeps the key type and key. A right key under another port therefore counts as unknown.
    // Only a different key for the same host and port counts as changed.
    const Case cases[] = {
        {"no known-hosts file", QString(), ServerNotVerified::Reason::HostKeyUnknown},
        {"the file knows other hosts only",
         "[127.0.0.1]:1 " + site.sftp->hostKeyLine().section(' ', 1) + "\n", ServerNotVerified::Reason::HostKeyUnknown},
        {"another key for this host", site.sftp->otherHostKeyLine() + "\n", ServerNotVerified::Reason::HostKeyChanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp() left a file that trusts the server, which would let the first case connect.
        QFile::remove(site.knownHosts);
        if (!c.knownHosts.isEmpty())
            writeFileBytes(site.knownHosts, c.knownHosts.toUtf8());
        FtpSettings settings = site.settings();
        // A password log-in: the password must not reach the server.
        settings.keyFile.clear();
        settings.password = "Secret-pw 5";
        SftpConnection sftp(nullptr, site.knownHosts);
        try {
            sftp.connect(settings);
            FAIL() << "connected to a server that is not verified";
        } catch (const ServerNotVerified& e) {
            EXPECT_EQ(e.reason(), c.reason);
            EXPECT_EQ(e.fingerprint(), site.sftp->hostKeyFingerprint());
            EXPECT_TRUE(e.text().contains(e.fingerprint())) << e.text().toStdString();
            EXPECT_FALSE(e.text().contains("Secret-pw 5"));
            // The error for an unknown key brings the line that would trust it, ready for
            // TrustHostKey().
            if (c.reason == ServerNotVerified::Reason::HostKeyUnknown) {
                EXPECT_EQ(e.knownHostsLine(), site.sftp->hostKeyLine());
            }
        }
        EXPECT_FALSE(sftp.isConnected());
        // Nothing is ever added by itself.
        EXPECT_EQ(readFileText(site.knownHosts), c.knownHosts);
    }
    // Looked at once after the loop, since the log covers all three attempts.
    EXPECT_FALSE(site.sftp->log().contains("password")) << site.sftp->log().toStdString();
    EXPECT_FALSE(site.sftp->log().contains("Accepted"));
}

TEST_F(SftpVerificationTest, ATrustedKeyIsAddedToTheFileAndThenAccepted)
{
    QFile::remove(site.knownHosts);
    SftpConnection sftp(nullptr, site.knownHosts);
    QString line;
    try {
        sftp.connect(site.settings());
    } catch (const ServerNotVerified& e) {
        line = e.knownHostsLine();
    }
    // Stays empty if the first connect went through, so this also proves that the refusal took
    // place.
    ASSERT_FALSE(line.isEmpty());
    // Written without a line end on purpose: TrustHostKey() has to finish this line first, or the
    // new entry would run into it.
    writeFileBytes(site.knownHosts, "other.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIE1u");
    TrustHostKey(site.knownHosts, line);
    EXPECT_EQ(readFileText(site.knownHosts), "other.example ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIE1u\n" + line + "\n");

    // The same client object is used again. It was created before the file existed, so the known
    // hosts have to be read at connect() and a refusal must not leave the object unusable.
    sftp.connect(site.settings());
    EXPECT_TRUE(sftp.isConnected());
    EXPECT_TRUE(site.sftp->log().contains("Accepted publickey")) << site.sftp->log().toStdString();
}

TEST_F(SftpVerificationTest, AKeyLogInNeedsTheRightPassphrase)
{
    FtpSettings settings = site.settings();
    settings.keyPassphrase = "wrong";
    SftpConnection sftp(nullptr, site.knownHosts);
    // The host key is trusted since SetUp(), so only the passphrase of the key file can be the
    // cause here.
    EXPECT_THROW(sftp.connect(settings), Error);
    EXPECT_FALSE(sftp.isConnected());
    settings.keyPassphrase = "Key-pw 4";
    sftp.connect(settings);
    EXPECT_TRUE(sftp.isConnected());
}

TEST(SshHostKeys, FingerprintAndKnownHostsLineFollowOpenSsh)
{
    // The blob of an ed25519 key: its type name and 32 key bytes, each with a length.
    QByteArray key = QByteArray::fromHex("0000000b") + "ssh-ed25519" + QByteArray::fromHex("00000020")
        + QByteArray(32, '\x01');
    // The key type in the line is taken from the blob, as no argument names it. Port 22 gives the
    // bare host, any other port the form [host]:port.
    EXPECT_EQ(KnownHostsLine("h.example", 22, key), "h.example ssh-ed25519 " + key.toBase64());
    EXPECT_EQ(KnownHostsLine("127.0.0.1", 2222, key), "[127.0.0.1]:2222 ssh-ed25519 " + key.toBase64());
    EXPECT_TRUE(HostKeyFingerprint(key).startsWith("SHA256:"));
    // A SHA-256 digest of 32 bytes is 44 base64 characters ending in one '='; OpenSSH leaves the
    // padding off, so 43 remain.
    EXPECT_FALSE(HostKeyFingerprint(key).endsWith('='));
}

} // namespace
