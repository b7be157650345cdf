#pragma once
#include "FtpTestHelpers.h"
#include "SshTestServer.h"

#include "definition/EndpointEntry.h"
#include "transfer/FtpSettings.h"

#include <QString>
#include <memory>

namespace vantreo::test {

// The two secure kinds of site, for tables of cases run on both.
enum class SecureKind { Ftps, Sftp };

inline const char* KindName(SecureKind kind)
{
    return kind == SecureKind::Ftps ? "FTPS" : "SFTP";
}

// A running FTPS server (pyftpdlib with a throwaway certificate, user alice) or
// SFTP server (sshd, the test's own user with a key), and the site values that
// reach it with the server verified: the pinned certificate, or the host key in
// the known-hosts file `knownHosts`.
struct SecureSite {
    SecureKind kind = SecureKind::Ftps;
    std::unique_ptr<FtpTestServer> ftps;
    std::unique_ptr<SshTestServer> sftp;
    QString knownHosts;

    // Starts the server; the known-hosts file trusts the SFTP server's key.
    void start(SecureKind which, const QString& knownHostsFile, bool relay = false)
    {
        kind = which;
        knownHosts = knownHostsFile;
        QString error;
        if (kind == SecureKind::Ftps) {
            FtpTestServer::Options options;
            options.tls = true;
            ftps = std::make_unique<FtpTestServer>(options);
            ftps->addUser(kFtpUser, kFtpPassword, "alice");
            ASSERT_TRUE(ftps->start(&error)) << error.toStdString();
        } else {
            SshTestServer::Options options;
            options.relay = relay;
            options.keyPassphrase = "Key-pw 4";
            sftp = std::make_unique<SshTestServer>(options);
            ASSERT_TRUE(sftp->start(&error)) << error.toStdString();
            writeFileBytes(knownHosts, (sftp->hostKeyLine() + "\n").toUtf8());
        }
    }

    // Local path of `relative` where the site's files are.
    QString path(const QString& relative = {}) const
    {
        return kind == SecureKind::Ftps ? ftps->path("alice/" + relative) : sftp->path(relative);
    }
    int port() const { return kind == SecureKind::Ftps ? ftps->port() : sftp->port(); }

    FtpSettings settings() const
    {
        FtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port();
        if (kind == SecureKind::Ftps) {
            s.security = LinkSecurity::Ftps;
            s.user = kFtpUser;
            s.password = kFtpPassword;
            s.certificateFingerprint = ftps->certificateFingerprint();
        } else {
            s.security = LinkSecurity::Sftp;
            s.user = sftp->user();
            s.keyFile = sftp->userKeyFile();
            s.keyPassphrase = "Key-pw 4";
        }
        return s;
    }

    FtpSiteEndpoint site(const QString& workingDirectory, const QString& flag) const
    {
        const FtpSettings s = settings();
        FtpSiteEndpoint site;
        site.host = s.host;
        site.port = QString::number(s.port);
        site.user = s.user;
        site.password = s.password;
        site.workingDirectory = workingDirectory;
        site.flag = flag;
        site.passive = "T";
        site.security = KindName(kind);
        site.fingerprint = s.certificateFingerprint;
        site.keyFile = s.keyFile;
        site.keyPassphrase = s.keyPassphrase;
        return site;
    }

    QString entry(const QString& workingDirectory, const QString& flag) const
    {
        return BuildFtpSiteEntry(site(workingDirectory, flag));
    }

    // Cuts the next transfer after `bytes`: the FTPS server drops both connections,
    // the relay in front of sshd drops the SSH connection.
    void dropNextTransferAfter(qint64 bytes) const
    {
        if (kind == SecureKind::Ftps)
            ftps->dropNextTransferAfter(bytes);
        else
            sftp->cutNextAfter(bytes);
    }
};

} // namespace vantreo::test
