#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace vantreo::test {

// A real Firebird 3 server for the tests, run in the foreground as a child
// process on 127.0.0.1 and a port of its own. Everything it uses lives in a
// temporary folder: its firebird.conf (Super mode, Srp login, the port), its
// own security database with a SYSDBA password, its lock and temporary
// folders, and a data folder for the databases it serves. The system's
// installation and any system service stay untouched. The destructor stops it
// (SIGTERM, then kill); it also ends if the test process dies.
class FirebirdTestServer {
public:
    // port 0: a free port is picked at start().
    explicit FirebirdTestServer(int port = 0);
    ~FirebirdTestServer();
    FirebirdTestServer(const FirebirdTestServer&) = delete;
    FirebirdTestServer& operator=(const FirebirdTestServer&) = delete;

    // Prepares the folder and the security database, starts the server and
    // waits until its port accepts connections; false with `error` set otherwise.
    bool start(QString* error = nullptr);
    void stop();
    bool isRunning() const;

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString userName() const { return QStringLiteral("SYSDBA"); }
    QString password() const { return QStringLiteral("Srv-8kq2Tz"); }

    // The folder the server keeps its databases in, and a file's path there.
    QString dataDir() const;
    QString localPath(const QString& fileName) const { return dataDir() + "/" + fileName; }
    // The name that reaches a database file in dataDir() through this server:
    // "127.0.0.1/<port>:<dataDir>/<fileName>".
    QString databaseName(const QString& fileName) const;
    // The same without the port, "127.0.0.1:<dataDir>/<fileName>": the client uses its
    // configured default port (see UseClientDefaultPort).
    QString databaseNameWithoutPort(const QString& fileName) const;
    // Removes every database file of dataDir(), for a test that wants a clean start.
    void removeDatabases() const;
    // The four connection lines that log in to this server with SYSDBA and its password.
    QStringList parameters(const QString& databaseName) const;

    // What the server wrote to its standard output and error.
    QString output() const;

    // The server binary of the installed firebird3.0-server package.
    static QString serverBinary();
    // The library folder of the installation: firebird.msg (message texts), intl/ (character sets).
    static QString installDir();

private:
    bool writeConfiguration(QString* error) const;
    bool createSecurityDatabase(QString* error) const;
    QProcessEnvironment environment() const;
    QString path(const QString& relative) const { return dir_.path() + "/" + relative; }

    QTemporaryDir dir_;
    int port_;
    std::unique_ptr<QProcess> process_;
};

// Makes this process's Firebird client use `port` when a server name has no
// port ("host:path"), through a firebird.conf of its own in `configDir` that
// the FIREBIRD variable points at. The client reads its configuration once, so
// this has to run before the process's first Firebird call.
bool UseClientDefaultPort(int port, const QString& configDir, QString* error = nullptr);

} // namespace vantreo::test
