#include "FirebirdTestServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantreo::test {

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kStopTimeoutMs = 10000;

bool Fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// True when something accepts TCP connections on 127.0.0.1:port.
bool PortAccepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<quint16>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

bool WriteText(const QString& path, const QString& text, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text.toUtf8()) < 0 || !file.flush())
        return Fail(error, "cannot write " + path);
    file.close();
    return file.error() == QFileDevice::NoError || Fail(error, "cannot write " + path);
}

// A root folder for the Firebird library: firebird.conf with `settings`, and
// what the library looks for beside its configuration: the message file
// (linked) and the character set module. That module is copied: the engine
// refuses a module whose real path differs from the one it was loaded by, and
// then reports every character set but NONE and UTF8 as not installed.
bool WriteRootFolder(const QString& dir, const QString& settings, QString* error)
{
    const QString install = FirebirdTestServer::installDir();
    if (!QDir().mkpath(dir + "/intl"))
        return Fail(error, "cannot make " + dir + "/intl");
    QFile::remove(dir + "/firebird.msg");
    if (!QFile::link(install + "/firebird.msg", dir + "/firebird.msg"))
        return Fail(error, "cannot link " + install + "/firebird.msg");
    QFile::remove(dir + "/intl/libfbintl.so");
    if (!QFile::copy(install + "/intl/libfbintl.so", dir + "/intl/libfbintl.so"))
        return Fail(error, "cannot copy " + install + "/intl/libfbintl.so");
    return WriteText(dir + "/firebird.conf", settings, error);
}

} // namespace

bool UseClientDefaultPort(int port, const QString& configDir, QString* error)
{
    // The providers the library uses anyway, written out so the file says what a
    // "host:path" name and a plain path each reach.
    const QString settings = QString("Providers = Remote,Engine12,Loopback\nRemoteServicePort = %1\n").arg(port);
    if (!WriteRootFolder(configDir, settings, error))
        return false;
    qputenv("FIREBIRD", QFile::encodeName(configDir));
    return true;
}

FirebirdTestServer::FirebirdTestServer(int port) : port_(port) {}

FirebirdTestServer::~FirebirdTestServer()
{
    stop();
}

QString FirebirdTestServer::serverBinary()
{
    return QStringLiteral("/usr/sbin/firebird");
}

QString FirebirdTestServer::installDir()
{
    // The library folder of the Debian packages, whatever the machine's architecture.
    const QStringList found = QDir("/usr/lib").entryList({"*-linux-gnu*"}, QDir::Dirs);
    for (const QString& arch : found) {
        const QString dir = "/usr/lib/" + arch + "/firebird/3.0";
        if (QFileInfo::exists(dir + "/firebird.msg"))
            return dir;
    }
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
}

QString FirebirdTestServer::dataDir() const
{
    return path("data");
}

QString FirebirdTestServer::databaseName(const QString& fileName) const
{
    return QString("%1/%2:%3").arg(host()).arg(port_).arg(localPath(fileName));
}

QString FirebirdTestServer::databaseNameWithoutPort(const QString& fileName) const
{
    return host() + ":" + localPath(fileName);
}

void FirebirdTestServer::removeDatabases() const
{
    QDir data(dataDir());
    for (const QString& name : data.entryList({"*.fdb"}, QDir::Files))
        data.remove(name);
}

QStringList FirebirdTestServer::parameters(const QString& databaseName) const
{
    return {"USER NAME=" + userName(), "PASSWORD=" + password(), "SQLDIALECT=3", "SERVER NAME=" + databaseName};
}

QString FirebirdTestServer::output() const
{
    return readFileText(path("server.log"));
}

bool FirebirdTestServer::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

QProcessEnvironment FirebirdTestServer::environment() const
{
    // The library's root folder, lock files and temporary files all in the server's own folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", dir_.path());
    env.insert("FIREBIRD_LOCK", path("lock"));
    env.insert("FIREBIRD_TMP", path("tmp"));
    env.remove("ISC_USER");
    env.remove("ISC_PASSWORD");
    return env;
}

bool FirebirdTestServer::writeConfiguration(QString* error) const
{
    for (const char* folder : {"lock", "tmp", "data"}) {
        if (!QDir().mkpath(path(folder)))
            return Fail(error, "cannot make " + path(folder));
    }
    // Wire encryption is offered, not demanded, so any 3.0 client gets in.
    const QString settings = QString("RemoteServicePort = %1\n"
                                     "RemoteBindAddress = 127.0.0.1\n"
                                     "ServerMode = Super\n"
                                     "Providers = Remote,Engine12,Loopback\n"
                                     "AuthServer = Srp\n"
                                     "AuthClient = Srp\n"
                                     "UserManager = Srp\n"
                                     "WireCrypt = Enabled\n"
                                     "SecurityDatabase = %2\n"
                                     "TempDirectories = %3\n")
                                 .arg(port_)
                                 .arg(path("security3.fdb"), path("tmp"));
    return WriteRootFolder(dir_.path(), settings, error);
}

bool FirebirdTestServer::createSecurityDatabase(QString* error) const
{
    // isql-fb opens the new file embedded, under the server's configuration, so the
    // Srp user goes into this security database and nowhere else.
    QProcess isql;
    isql.setProcessEnvironment(environment());
    isql.setWorkingDirectory(dir_.path());
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start("isql-fb", {"-q", "-b"});
    if (!isql.waitForStarted(kStartTimeoutMs))
        return Fail(error, "cannot start isql-fb");
    const QString script = QString("create database '%1' user SYSDBA;\n"
                                   "create user SYSDBA password '%2' using plugin Srp;\n"
                                   "commit;\n"
                                   "exit;\n")
                               .arg(path("security3.fdb"), password());
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(kStartTimeoutMs)) {
        isql.kill();
        isql.waitForFinished();
        return Fail(error, "isql-fb did not finish creating the security database");
    }
    const QString out = QString::fromLocal8Bit(isql.readAll());
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0 || !QFileInfo::exists(path("security3.fdb")))
        return Fail(error, "cannot create the security database: " + out);
    return true;
}

bool FirebirdTestServer::start(QString* error)
{
    auto fail = [&](const QString& why) {
        const QString log = output();
        stop();
        return Fail(error, log.isEmpty() ? why : why + "\n" + log);
    };
    if (!dir_.isValid())
        return Fail(error, "no temporary folder");
    if (!QFileInfo(serverBinary()).isExecutable())
        return Fail(error, serverBinary() + " is missing: install firebird3.0-server (scripts/install-deps.sh)");
    if (port_ == 0)
        port_ = FreeLoopbackPort();
    if (port_ == 0)
        return Fail(error, "no free port");
    if (!writeConfiguration(error) || !createSecurityDatabase(error))
        return false;

    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(environment());
    process_->setWorkingDirectory(dir_.path());
    process_->setStandardInputFile(QProcess::nullDevice());
    process_->setStandardOutputFile(path("server.log"));
    process_->setStandardErrorFile(path("server.log"), QIODevice::Append);
    // A test process that dies (a failed assertion under ASan aborts) takes the server with it.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start(serverBinary(), {});
    if (!process_->waitForStarted(kStartTimeoutMs))
        return fail("cannot start " + serverBinary());

    // Waiting for a real process to listen is unavoidable here.
    for (int waited = 0; waited < kStartTimeoutMs; waited += 25) {
        if (PortAccepts(port_))
            return true;
        if (process_->state() == QProcess::NotRunning)
            return fail(QString("the Firebird server ended at start (exit code %1)").arg(process_->exitCode()));
        QThread::msleep(25);
    }
    return fail(QString("the Firebird server does not accept connections on port %1").arg(port_));
}

void FirebirdTestServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        // SIGTERM lets the server close its databases; kill only if it does not end.
        process_->terminate();
        if (!process_->waitForFinished(kStopTimeoutMs)) {
            process_->kill();
            process_->waitForFinished(kStopTimeoutMs);
        }
    }
    process_.reset();
}

} // namespace vantreo::test
