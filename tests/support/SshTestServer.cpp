/*
 * Runs a private sshd, and on request a relay in front of it, out of one temporary folder that
 * holds keys, configuration, logs and the served files. The start makes the keys, tries free ports
 * until sshd logs that it listens, then points the relay at that port. Tests learn the outcome
 * through port(), which switches to the relay once its port is known, so the known-hosts lines are
 * only right after a successful start. Log text and the relay's port and cut orders all pass
 * through files in that folder.
 */
#include "SshTestServer.h"

#include "ServerProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantreo::test {

namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr const char* kSshd = "/usr/sbin/sshd";

bool runTool(const QString& program, const QStringList& args, QString* error, QByteArray* out = nullptr)
{
    QProcess tool;
    tool.start(program, args);
    // A tool that cannot be started also fails here, because waitForFinished then returns false.
    const bool ok = tool.waitForFinished(kStartTimeoutMs) && tool.exitStatus() == QProcess::NormalExit
        && tool.exitCode() == 0;
    if (!ok && error)
        *error = program + " " + args.join(' ') + ": " + QString::fromUtf8(tool.readAllStandardError());
    if (out)
        *out = tool.readAllStandardOutput();
    return ok;
}

} // namespace

SshTestServer::SshTestServer() : SshTestServer(Options{}) {}

SshTestServer::SshTestServer(Options options) : options_(std::move(options))
{
    // Both folders must exist before the start: sessions begin in the first, and the relay gets
    // the second as its state folder.
    QDir(dir_.path()).mkpath("root");
    QDir(dir_.path()).mkpath("relay");
}

SshTestServer::~SshTestServer()
{
    stop();
}

QString SshTestServer::user() const
{
    // Looks up the effective user, the one sshd will run as; an id without an account entry gives
    // an empty name.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

bool SshTestServer::start(QString* error)
{
    const QString d = dir_.path();
    // Failures after the keys are made end here: the caller's message gets the sshd log added, and
    // whatever already runs is stopped, so a failed start leaves no process behind.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why + "\n" + log();
        stop();
        return false;
    };
    // The second host key is never given to sshd; it only serves otherHostKeyLine(). An empty -N
    // means no passphrase and keeps ssh-keygen from asking for one.
    if (!runTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", d + "/host_key"}, error)
        || !runTool("ssh-keygen", {"-q", "-t", "ed25519", "-N", "", "-C", "", "-f", d + "/other_host_key"}, error)
        || !runTool("ssh-keygen",
                    {"-q", "-t", "ed25519", "-N", options_.keyPassphrase, "-C", "", "-f", userKeyFile()}, error))
        return false;
    QFile::copy(userKeyFile() + ".pub", d + "/authorized_keys");
    // sshd started by root keeps its unprivileged part in this folder, which the
    // system service would have made at boot.
    if (::geteuid() == 0 && !QFileInfo::exists("/run/sshd"))
        ::mkdir("/run/sshd", 0755);

    // A set sshd_ means success: a failed attempt resets it to null, which lets the loop go on,
    // five times at most.
    for (int attempt = 0; attempt < 5 && !sshd_; ++attempt) {
        port_ = FreeLoopbackPort();
        // StrictModes is off so that the permissions of the temporary folder cannot make sshd
        // refuse the key. Both paths are filled in by one arg call, so a percent sign in the first
        // is not taken for a marker.
        const QString config = QString("ListenAddress 127.0.0.1\n"
                                       "Port %1\n"
                                       "HostKey %2/host_key\n"
                                       "PidFile none\n"
                                       "AuthorizedKeysFile %2/authorized_keys\n"
                                       "StrictModes no\n"
                                       "UsePAM no\n"
                                       "PermitRootLogin yes\n"
                                       "PasswordAuthentication yes\n"
                                       "KbdInteractiveAuthentication no\n"
                                       "Subsystem sftp internal-sftp -d %3\n"
                                       "LogLevel VERBOSE\n")
                                   .arg(port_)
                                   .arg(d, root());
        writeFileBytes(d + "/sshd_config", config.toUtf8());
        // Readiness is judged by text in this log, so lines of an earlier attempt must not remain.
        QFile::remove(d + "/sshd.log");
        sshd_ = std::make_unique<QProcess>();
        sshd_->setStandardOutputFile(d + "/sshd.log");
        sshd_->setStandardErrorFile(d + "/sshd.log", QIODevice::Append);
        // -D keeps sshd in the foreground, so the QProcess follows the real server, and -e sends
        // its log to standard error, hence into sshd.log.
        sshd_->start(kSshd, {"-D", "-e", "-f", d + "/sshd_config"});
        if (!sshd_->waitForStarted(kStartTimeoutMs))
            return fail("cannot start " + QString(kSshd));
        if (!WaitUntilReady(*sshd_, kStartTimeoutMs, [&] { return log().contains("Server listening"); })) {
            // Another process may have taken the port in between: try another one.
            StopServerProcess(sshd_);
        }
    }
    if (!sshd_)
        return fail("sshd did not start listening");

    if (options_.relay) {
        relay_ = std::make_unique<QProcess>();
        relay_->setStandardOutputFile(d + "/relay.log");
        relay_->setStandardErrorFile(d + "/relay.log", QIODevice::Append);
        relay_->start("/usr/bin/python3", {QString(VANTREO_SOURCE_DIR) + "/tests/support/cut_proxy.py", "--state",
                                           d + "/relay", "--target", QString::number(port_)});
        if (!relay_->waitForStarted(kStartTimeoutMs))
            return fail("cannot start the relay");
        // A missing or still empty port file reads as 0, which keeps the wait going. The value is
        // stored straight into relayPort_, so port() names the relay from then on.
        const bool up = WaitUntilReady(*relay_, kStartTimeoutMs, [&] {
            relayPort_ = readFileText(d + "/relay/port").trimmed().toInt();
            return relayPort_ != 0;
        });
        if (!up && relay_->state() == QProcess::NotRunning)
            return fail("the relay ended at start: " + readFileText(d + "/relay.log"));
        if (!up)
            return fail("the relay did not start listening");
    }
    return true;
}

void SshTestServer::stop()
{
    StopServerProcess(relay_);
    StopServerProcess(sshd_);
    // Makes port() answer with sshd's own port again.
    relayPort_ = 0;
}

QString SshTestServer::hostKeyLine() const
{
    const QStringList key = readFileText(dir_.path() + "/host_key.pub").split(' ');
    return "[" + host() + "]:" + QString::number(port()) + " " + key.value(0) + " " + key.value(1).trimmed();
}

QString SshTestServer::otherHostKeyLine() const
{
    const QStringList key = readFileText(dir_.path() + "/other_host_key.pub").split(' ');
    return "[" + host() + "]:" + QString::number(port()) + " " + key.value(0) + " " + key.value(1).trimmed();
}

QString SshTestServer::hostKeyFingerprint() const
{
    QByteArray out;
    // Without output from the tool the fingerprint is empty.
    runTool("ssh-keygen", {"-l", "-E", "sha256", "-f", dir_.path() + "/host_key.pub"}, nullptr, &out);
    // "256 SHA256:... comment (ED25519)"
    return QString::fromLatin1(out).section(' ', 1, 1);
}

void SshTestServer::cutNextAfter(qint64 bytes) const
{
    // The order is a decimal number in a file of the relay's state folder.
    writeFileBytes(dir_.path() + "/relay/cut_after", QByteArray::number(bytes));
}

QString SshTestServer::log() const
{
    return readFileText(dir_.path() + "/sshd.log");
}

} // namespace vantreo::test
