/*
 * Runs a private vsftpd that serves anonymous users over TLS from a temporary folder. The start
 * makes a certificate, then writes a configuration and launches the server on a free port until
 * one attempt is seen listening in the kernel's socket table. What clients did is afterwards read
 * from the server's log: commands() and connectionCount() parse its text afresh on each call, so
 * they show what has been written so far.
 */
#include "VsftpdTestServer.h"

#include "FtpTestServer.h"
#include "ServerProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace vantreo::test {

namespace {

constexpr const char* kVsftpd = "/usr/sbin/vsftpd";
constexpr int kStartTimeoutMs = 15000;

// True once a socket of 127.0.0.1:`port` listens, read from the kernel's table
// so that no connection is made to find out.
bool listensOn(int port)
{
    const QString local = QString("0100007F:%1").arg(port, 4, 16, QChar('0')).toUpper();
    for (const QString& line : readFileText("/proc/net/tcp").split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        // Field 1 is the local address and field 3 the state, where 0A means listening. The size
        // check skips the empty last line, and the heading line matches no address.
        if (fields.size() > 3 && fields[1] == local && fields[3] == "0A")
            return true;
    }
    return false;
}

} // namespace

VsftpdTestServer::VsftpdTestServer()
{
    // vsftpd will not serve an anonymous top folder it may write to; the files live one below.
    QDir(dir_.path()).mkpath("top/files");
    // Read and enter rights only, for the owner too.
    QFile::setPermissions(dir_.path() + "/top", QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // Everyone may write here, so uploads work whichever account the server uses for the session.
    QFile::setPermissions(root(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther);
}

VsftpdTestServer::~VsftpdTestServer()
{
    // The server has to be gone before its folder is removed, which happens when dir_ is destroyed
    // after this body.
    stop();
    // The temporary folder is removed whatever the server left in it.
    QFile::setPermissions(dir_.path() + "/top", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString VsftpdTestServer::root() const
{
    return dir_.path() + "/top/files";
}

bool VsftpdTestServer::start(QString* error)
{
    const QString d = dir_.path();
    // Joins the server's console output and its log to the message, since a server that gives up
    // early may have written only to the first, then stops what was started.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why + "\n" + readFileText(d + "/vsftpd.out") + log();
        stop();
        return false;
    };
    // Made once, before the attempts, as the certificate does not depend on the port. An empty
    // fingerprint means failure, with the reason left to the callee, and no process needs stopping
    // yet.
    fingerprint_ = MakeThrowawayCertificate(d + "/tls", error);
    if (fingerprint_.isEmpty())
        return false;

    // Goes on while process_ is null: stop() clears it after a failed attempt, and a server that
    // listens keeps it set and ends the loop.
    for (int attempt = 0; attempt < 5 && !process_; ++attempt) {
        port_ = FreeLoopbackPort();
        // Each setting states what the test relies on, defaults included.
        const QString config = QString("listen=YES\n"
                                       "listen_ipv6=NO\n"
                                       "listen_address=127.0.0.1\n"
                                       "listen_port=%1\n"
                                       "background=NO\n"
                                       "run_as_launching_user=YES\n"
                                       "seccomp_sandbox=NO\n"
                                       "local_enable=NO\n"
                                       "anonymous_enable=YES\n"
                                       "anon_root=%2/top\n"
                                       "write_enable=YES\n"
                                       "anon_upload_enable=YES\n"
                                       "anon_mkdir_write_enable=YES\n"
                                       "anon_other_write_enable=YES\n"
                                       "anon_world_readable_only=NO\n"
                                       "anon_umask=022\n"
                                       "pasv_enable=YES\n"
                                       "port_enable=YES\n"
                                       "connect_from_port_20=NO\n"
                                       "ssl_enable=YES\n"
                                       "allow_anon_ssl=YES\n"
                                       "force_anon_logins_ssl=YES\n"
                                       "force_anon_data_ssl=YES\n"
                                       "require_ssl_reuse=YES\n"
                                       "ssl_ciphers=HIGH\n"
                                       "rsa_cert_file=%2/tls/cert.pem\n"
                                       "rsa_private_key_file=%2/tls/key.pem\n"
                                       "xferlog_enable=YES\n"
                                       "log_ftp_protocol=YES\n"
                                       "vsftpd_log_file=%2/vsftpd.log\n")
                                   .arg(port_)
                                   .arg(d);
        // The log settings matter to the readers below: commands() finds its lines only because
        // log_ftp_protocol is on. With require_ssl_reuse a data connection must resume the TLS
        // session of its control connection, so a client that opens a new session is refused.
        writeFileBytes(d + "/vsftpd.conf", config.toUtf8());
        process_ = std::make_unique<QProcess>();
        // Standard output starts the file anew for each attempt, and standard error is appended to
        // it.
        process_->setStandardOutputFile(d + "/vsftpd.out");
        process_->setStandardErrorFile(d + "/vsftpd.out", QIODevice::Append);
        process_->start(kVsftpd, {d + "/vsftpd.conf"});
        if (!process_->waitForStarted(kStartTimeoutMs))
            return fail("cannot start " + QString(kVsftpd));
        // Looking at the socket table instead of connecting keeps the probe out of the log, so
        // connectionCount() counts no connection made by the start.
        if (!WaitUntilReady(*process_, kStartTimeoutMs, [&] { return listensOn(port_); })) {
            // Another process may have taken the port in between: try another one.
            stop();
        }
    }
    if (!process_)
        return fail("vsftpd did not start listening");
    return true;
}

void VsftpdTestServer::stop()
{
    // Does nothing when no server runs, so the destructor may call it after an explicit stop.
    StopServerProcess(process_);
}

QStringList VsftpdTestServer::commands() const
{
    // [pid 12] [ftp] FTP command: Client "127.0.0.1", "PROT P"
    static const QRegularExpression command("FTP command: Client \"[^\"]*\", \"(.*)\"$");
    // Keeps the order of the log, repeated commands included; for the line shown above the entry
    // is PROT P. Lines of other kinds do not match and are passed over.
    QStringList result;
    for (const QString& line : log().split('\n')) {
        const QRegularExpressionMatch match = command.match(line);
        if (match.hasMatch())
            result << match.captured(1);
    }
    return result;
}

int VsftpdTestServer::connectionCount() const
{
    // Counts the log's connect entries, closed connections included.
    return static_cast<int>(log().count("CONNECT: Client"));
}

QString VsftpdTestServer::log() const
{
    // Empty as long as the server has written no log.
    return readFileText(dir_.path() + "/vsftpd.log");
}

} // namespace vantreo::test
