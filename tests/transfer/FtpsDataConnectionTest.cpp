// FTPS data connections against vsftpd, which wants every data connection
// protected and resuming the control connection's TLS session: passive mode
// carries everything the transfer step asks for; active mode is protected as
// well, or, where libcurl would make its data connections in clear, refused
// before the server is contacted.
#include "FtpTestHelpers.h"
#include "VsftpdTestServer.h"

#include "shell/Error.h"
#include "transfer/FtpConnection.h"

#include <QFileInfo>

using namespace vantreo;
using namespace vantreo::test;

namespace {

class FtpsDataConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }

    FtpSettings settings(bool passive) const
    {
        FtpSettings s;
        s.host = server.host();
        s.port = server.port();
        s.user = VsftpdTestServer::kUser;
        s.password = VsftpdTestServer::kPassword;
        s.security = LinkSecurity::Ftps;
        s.certificateFingerprint = server.certificateFingerprint();
        s.passive = passive;
        return s;
    }
    QString local(const QString& name) const { return dir.path() + "/" + name; }
    bool sawCommand(const QString& prefix) const
    {
        const QStringList commands = server.commands();
        return std::any_of(commands.begin(), commands.end(), [&](const QString& c) { return c.startsWith(prefix); });
    }

    // Lists, fetches, stores under a temporary name, renames and deletes in the files folder.
    void exchangeFiles(FtpConnection& ftp)
    {
        ftp.changeDir("files");
        const QList<FtpListItem> items = ftp.list();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].name, "a.dat");
        EXPECT_EQ(items[0].size, 300000);
        ftp.retrieve("a.dat", local("a.dat"));
        EXPECT_EQ(readFileBytes(local("a.dat")), PatternBytes(300000, 3));
        ftp.store(local("a.dat"), ".b.dat.part");
        ftp.rename(".b.dat.part", "b.dat");
        ftp.remove("a.dat");
        EXPECT_EQ(FolderEntries(server.root()), QStringList{"b.dat"});
        EXPECT_EQ(readFileBytes(server.path("b.dat")), PatternBytes(300000, 3));
    }

    QTemporaryDir dir;
    VsftpdTestServer server;
};

TEST_F(FtpsDataConnectionTest, PassiveDataConnectionsResumeTheSessionAndCarryEveryOperation)
{
    writeFileBytes(server.path("a.dat"), PatternBytes(300000, 3));
    FtpConnection ftp;
    ftp.connect(settings(true));
    exchangeFiles(ftp);
    ftp.disconnect();

    EXPECT_TRUE(sawCommand("PROT P")) << server.commands().join("|").toStdString();
    EXPECT_TRUE(sawCommand("EPSV") || sawCommand("PASV"));
    EXPECT_FALSE(sawCommand("EPRT") || sawCommand("PORT"));
    EXPECT_EQ(server.commands().last(), "QUIT") << "the session ends with a goodbye";
}

TEST_F(FtpsDataConnectionTest, ActiveModeIsProtectedTooOrRefusedBeforeTheServerIsContacted)
{
    writeFileBytes(server.path("a.dat"), PatternBytes(300000, 3));
    FtpConnection ftp;
    if (!ActiveFtpsDataProtected()) {
        // This libcurl would send the file in clear on the data connection.
        try {
            ftp.connect(settings(false));
            FAIL() << "an active FTPS site was contacted";
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains("choose passive mode")) << e.text().toStdString();
        }
        EXPECT_FALSE(ftp.isConnected());
        EXPECT_EQ(server.connectionCount(), 0) << server.log().toStdString();
        EXPECT_TRUE(QFileInfo::exists(server.path("a.dat")));
        return;
    }
    ftp.connect(settings(false));
    exchangeFiles(ftp);
    ftp.disconnect();

    EXPECT_TRUE(sawCommand("PROT P")) << server.commands().join("|").toStdString();
    EXPECT_TRUE(sawCommand("EPRT") || sawCommand("PORT"));
    EXPECT_FALSE(sawCommand("EPSV") || sawCommand("PASV"));
}

} // namespace
