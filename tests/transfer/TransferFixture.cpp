#include "TransferFixture.h"
#include "shell/Error.h"
#include "shell/Logger.h"
#include "transfer/EndpointEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo::test {

FakeFtpServer::FakeFtpServer()
{
    directories.insert("/");
}

void FakeFtpServer::addFile(const QString& path, const QByteArray& content)
{
    addDirectory(parentOf(path));
    files[path] = content;
}

void FakeFtpServer::addDirectory(const QString& path)
{
    for (QString dir = path; !directories.contains(dir); dir = parentOf(dir))
        directories.insert(dir);
}

QString FakeFtpServer::parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QString("/") : path.left(slash);
}

void FakeFtpServer::record(const QString& command)
{
    commands << command;
    if (onCommand)
        onCommand(command);
}

QString FakeFtpClient::resolve(const QString& name) const
{
    const QString joined = name.startsWith('/') ? name : (cwd_ == "/" ? "/" + name : cwd_ + "/" + name);
    QStringList parts;
    for (const QString& part : joined.split('/', Qt::SkipEmptyParts)) {
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != ".") {
            parts << part;
        }
    }
    return "/" + parts.join('/');
}

void FakeFtpClient::requireConnection() const
{
    if (!connected_)
        throw Error("Not connected");
}

void FakeFtpClient::connect(const FtpLogin& login)
{
    server_.record(QString("CONNECT %1:%2 %3 %4").arg(login.host).arg(login.port).arg(login.user)
                       .arg(login.passive ? "passive" : "active"));
    if (login.host != server_.host || login.port != server_.port || login.user != server_.user ||
        login.password != server_.password)
        throw Error("530 Login incorrect");
    connected_ = true;
    cwd_ = server_.loginDirectory;
}

void FakeFtpClient::changeDir(const QString& segment)
{
    requireConnection();
    server_.record("CWD " + segment);
    const QString target = resolve(segment);
    if (!server_.directories.contains(target))
        throw Error("550 " + segment + ": No such directory");
    cwd_ = target;
}

QList<FtpListItem> FakeFtpClient::list()
{
    requireConnection();
    server_.record("LIST " + cwd_);
    QList<FtpListItem> items;
    for (const QString& dir : server_.directories) {
        if (dir != "/" && FakeFtpServer::parentOf(dir) == cwd_)
            items.append({dir.mid(dir.lastIndexOf('/') + 1), 0, true});
    }
    for (auto it = server_.files.cbegin(); it != server_.files.cend(); ++it) {
        if (FakeFtpServer::parentOf(it.key()) == cwd_)
            items.append({it.key().mid(it.key().lastIndexOf('/') + 1), it.value().size(), false});
    }
    for (const QString& name : server_.extraNames)
        items.append({name, 1, false});
    return items;
}

void FakeFtpClient::retrieve(const QString& remoteName, const QString& localPath)
{
    requireConnection();
    const QString path = resolve(remoteName);
    server_.record("RETR " + path);
    if (QFileInfo::exists(localPath))
        throw Error("Local file exists: " + localPath);
    if (!server_.files.contains(path))
        throw Error("550 " + remoteName + ": No such file");
    const QByteArray content = server_.files.value(path);
    QFile out(localPath);
    if (!out.open(QIODevice::WriteOnly))
        throw Error("Cannot create " + localPath);
    if (server_.failingRetrieves.contains(path)) {
        out.write(content.left(content.size() / 2));
        throw Error("426 Connection closed; transfer aborted");
    }
    out.write(content);
}

void FakeFtpClient::store(const QString& localPath, const QString& remotePath)
{
    requireConnection();
    const QString path = resolve(remotePath);
    server_.record("STOR " + path);
    if (!server_.directories.contains(FakeFtpServer::parentOf(path)))
        throw Error("553 Could not create file");
    QFile in(localPath);
    if (!in.open(QIODevice::ReadOnly))
        throw Error("Cannot open " + localPath);
    const QByteArray content = in.readAll();
    if (server_.failingStores.contains(path)) {
        server_.files[path] = content.left(content.size() / 2);
        throw Error("426 Connection closed; transfer aborted");
    }
    server_.files[path] = content;
}

void FakeFtpClient::remove(const QString& remotePath)
{
    requireConnection();
    const QString path = resolve(remotePath);
    server_.record("DELE " + path);
    if (!server_.files.remove(path))
        throw Error("550 " + remotePath + ": No such file");
}

void FakeFtpClient::rename(const QString& from, const QString& to)
{
    requireConnection();
    const QString source = resolve(from);
    const QString target = resolve(to);
    server_.record("RNFR " + source);
    server_.record("RNTO " + target);
    if (!server_.files.contains(source))
        throw Error("550 " + from + ": No such file");
    if (server_.files.contains(target) && server_.refuseRenameOverExisting)
        throw Error("553 " + to + ": File exists");
    server_.files[target] = server_.files.take(source);
}

void FakeFtpClient::disconnect()
{
    if (connected_)
        server_.record("QUIT");
    connected_ = false;
}

void FakeFtpClient::prepareProgress(const QString& caption, qint64 maximum)
{
    server_.record(QString("PROGRESS %1 %2").arg(caption).arg(maximum));
}

TransferTest::TransferTest()
{
    writeFileBytes(dir_.path() + "/vantreo.ini", "[Setting]\nLog_Events=1\n");
    ctx = std::make_unique<AppContext>(dir_.path() + "/vantreo", clock, pause, frontEnd,
                                       RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
    QDir().mkpath(root());
}

void TransferTest::setLists(const QStringList& sources, const QStringList& destinations)
{
    const QString task = QString::number(kTask);
    ctx->settings.writeInteger(task + "_Source", "Source_File_Count", sources.size());
    for (int i = 0; i < sources.size(); ++i)
        ctx->settings.writeText(task + "_Source", "Source_File_" + QString::number(i + 1), sources[i]);
    ctx->settings.writeInteger(task + "_Destination", "Destination_File_Count", destinations.size());
    for (int j = 0; j < destinations.size(); ++j)
        ctx->settings.writeText(task + "_Destination", "Destination_File_" + QString::number(j + 1), destinations[j]);
}

void TransferTest::run()
{
    TransferEngine(*ctx, factory).TransferFiles(kTask, caption);
}

namespace {
QStringList linesOf(const QString& path)
{
    return readFileText(path).split("\r\n", Qt::SkipEmptyParts);
}

QStringList messagesOf(const QStringList& lines, const QString& caption)
{
    QStringList messages;
    const QString subject = "\"" + caption + "\" ";
    for (const QString& line : lines)
        messages << line.mid(line.indexOf(subject) + subject.size());
    return messages;
}
} // namespace

QStringList TransferTest::logLines() const
{
    return linesOf(DatedFileName(ctx->taskLogFile(kTask), clock.now().date()));
}

QStringList TransferTest::logMessages() const
{
    return messagesOf(logLines(), caption);
}

QStringList TransferTest::errorMessages() const
{
    return messagesOf(linesOf(DatedFileName(ctx->taskErrorFile(kTask), clock.now().date())), caption);
}

QString TransferTest::ftpEntry(const QString& workingDirectory, const QString& flag, const QString& password) const
{
    return BuildFtpSiteEntry({server.host, QString::number(server.port), server.user, password, workingDirectory,
                              flag, "T"});
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString detail(const QString& label, const QString& value)
{
    return "  - " + label + " : " + value;
}

} // namespace vantreo::test
