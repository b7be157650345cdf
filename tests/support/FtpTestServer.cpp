/*
 * Runs the Python FTP server script as a child process and steers it through files in a state
 * folder. Options and users become command line arguments at start(), which then waits for the
 * port file the script writes. While the server runs, small files there order a dropped or stalled
 * transfer or extra listing lines, and the command log is read back from the same place. Stopping
 * escalates from a closed input to signals.
 */
#include "FtpTestServer.h"

#include "ServerProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo::test {

namespace {

// pyftpdlib is installed for the system interpreter, not for whatever python3 is first on PATH.
constexpr const char* kPython = "/usr/bin/python3";
constexpr int kStartTimeoutMs = 15000;

} // namespace

FtpTestServer::FtpTestServer() : FtpTestServer(Options{}) {}

// Both folders must exist before start(): the log goes into the state folder, and the users' homes
// lie under root.
FtpTestServer::FtpTestServer(Options options) : options_(options)
{
    QDir(dir_.path()).mkpath("root");
    QDir(dir_.path()).mkpath("state");
}

FtpTestServer::~FtpTestServer()
{
    stop();
}

QString FtpTestServer::scriptPath()
{
    return QString(VANTREO_SOURCE_DIR) + "/tests/support/ftp_server.py";
}

QString FtpTestServer::root() const
{
    return dir_.path() + "/root";
}

QString FtpTestServer::statePath(const QString& name) const
{
    return dir_.path() + "/state/" + name;
}

// The script receives the three parts as one colon-separated argument, with the home as a full
// local path. Users are read only in start(), so one added later is not known to the running
// server.
void FtpTestServer::addUser(const QString& name, const QString& password, const QString& home)
{
    QDir().mkpath(path(home));
    users_ << name + ":" + password + ":" + path(home);
}

bool FtpTestServer::start(QString* error)
{
    // Adds the server's log to the reason, then clears up whatever was started. It returns false,
    // so callers can return its result directly.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why + "\n" + readFileText(statePath("server.log"));
        stop();
        return false;
    };
    QStringList args{scriptPath(), "--state", dir_.path() + "/state"};
    for (const QString& user : users_)
        args << "--user" << user;
    if (options_.bytesPerSecond > 0)
        args << "--rate" << QString::number(options_.bytesPerSecond);
    if (options_.refuseRenameOverExisting)
        args << "--refuse-rename-over";
    if (options_.refuseRename)
        args << "--refuse-rename";
    if (!options_.loginDirectory.isEmpty())
        args << "--login-dir" << options_.loginDirectory;
    // The certificate has to be made before the process starts, because its file names are passed
    // as arguments. An empty fingerprint means openssl failed.
    if (options_.tls) {
        const QString folder = dir_.path() + "/tls";
        QString why;
        fingerprint_ = MakeThrowawayCertificate(folder, &why);
        if (fingerprint_.isEmpty())
            return fail(why);
        args << "--tls-cert" << folder + "/cert.pem" << "--tls-key" << folder + "/key.pem";
    }

    process_ = std::make_unique<QProcess>();
    process_->setStandardOutputFile(statePath("server.log"));
    process_->setStandardErrorFile(statePath("server.log"), QIODevice::Append);
    process_->start(kPython, args);
    if (!process_->waitForStarted(kStartTimeoutMs))
        return fail("cannot start " + QString(kPython));

    // The server writes its port once it listens.
    QString text;
    // The text is kept outside the lambda, so the port that ended the wait is the one parsed
    // below.
    const bool up = WaitUntilReady(*process_, kStartTimeoutMs, [&] {
        text = readFileText(statePath("port")).trimmed();
        return !text.isEmpty();
    });
    if (!up && process_->state() == QProcess::NotRunning)
        return fail("the FTP server ended at start");
    if (!up)
        return fail("the FTP server did not start listening");
    // Text that is not a number converts to 0, which the next line reports as a bad port.
    port_ = text.toInt();
    return port_ > 0 || fail("bad port " + text);
}

void FtpTestServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // Closing its standard input ends the server; signals only if it does not listen.
        process_->closeWriteChannel();
        // Each step gets three seconds, so a server that ignores both its input and SIGTERM holds
        // up a test for about six seconds before it is killed.
        if (!process_->waitForFinished(3000)) {
            process_->terminate();
            if (!process_->waitForFinished(3000)) {
                process_->kill();
                process_->waitForFinished(3000);
            }
        }
    }
    process_.reset();
    port_ = 0;
}

QString MakeThrowawayCertificate(const QString& folder, QString* error)
{
    // An openssl that cannot be started also ends up here as a failure, since waiting for it
    // returns false.
    auto run = [&](const QStringList& args, QByteArray* out) {
        QProcess openssl;
        openssl.start("openssl", args);
        const bool ok = openssl.waitForFinished(kStartTimeoutMs) && openssl.exitStatus() == QProcess::NormalExit
            && openssl.exitCode() == 0;
        if (!ok && error)
            *error = "openssl " + args.join(' ') + ": " + QString::fromUtf8(openssl.readAllStandardError());
        if (out)
            *out = openssl.readAllStandardOutput();
        return ok;
    };
    QDir().mkpath(folder);
    QByteArray printed;
    // The second command runs only if the first succeeded. With -nodes the key is stored without a
    // passphrase, so nothing has to answer a prompt.
    if (!run({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "2",
              "-subj", "/CN=127.0.0.1", "-keyout", folder + "/key.pem", "-out", folder + "/cert.pem"},
             nullptr)
        || !run({"x509", "-noout", "-fingerprint", "-sha256", "-in", folder + "/cert.pem"}, &printed))
        return {};
    // "sha256 Fingerprint=AB:CD:..."
    return QString::fromLatin1(printed).section('=', 1).trimmed().toUpper();
}

// The byte count is handed over as decimal text in a state file, so it can be set while the server
// is running; stallNextTransferAfter() works the same way.
void FtpTestServer::dropNextTransferAfter(qint64 bytes) const
{
    writeFileBytes(statePath("drop_after"), QByteArray::number(bytes));
}

void FtpTestServer::stallNextTransferAfter(qint64 bytes) const
{
    writeFileBytes(statePath("stall_after"), QByteArray::number(bytes));
}

void FtpTestServer::appendListingLines(const QStringList& lines) const
{
    writeFileBytes(statePath("extra_listing"), lines.join("\n").toUtf8());
}

QStringList FtpTestServer::commands() const
{
    return readFileText(statePath("commands.log")).split('\n', Qt::SkipEmptyParts);
}

void FtpTestServer::clearCommands() const
{
    QFile::remove(statePath("commands.log"));
}

} // namespace vantreo::test
