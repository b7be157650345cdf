#include "transfer/FtpConnection.h"

#include "shell/Error.h"
#include "shell/NameBytes.h"
#include "shell/Texts.h"
#include "transfer/FtpEvents.h"
#include "transfer/TransferPaths.h"

#include <QDateTime>

#include <curl/curl.h>

namespace vantreo {

namespace {

// FTPS is explicit TLS: the "ftp" scheme, AUTH TLS required for every connection.
constexpr const char* kScheme = "ftp";

// One MLSD line, "fact=value;fact=value; name": the name is everything after
// the first blank, blanks and bytes included. False for lines that carry no name.
bool parseMlsdLine(const QByteArray& line, FtpListItem& item)
{
    const qsizetype blank = line.indexOf(' ');
    if (blank < 0 || blank + 1 >= line.size())
        return false;
    item = FtpListItem{};
    item.name = NameFromBytes(line.mid(blank + 1));
    for (const QByteArray& fact : line.left(blank).split(';')) {
        const qsizetype equals = fact.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = fact.left(equals).toLower();
        const QByteArray value = fact.mid(equals + 1);
        if (key == "type") {
            const QByteArray type = value.toLower();
            if (type == "cdir" || type == "pdir")
                return false;
            item.isDirectory = type == "dir";
        } else if (key == "size") {
            item.size = value.toLongLong();
        } else if (key == "modify") {
            // "YYYYMMDDHHMMSS", perhaps with a fraction; always UTC.
            item.modified = QDateTime::fromString(QString::fromLatin1(value.left(14)), "yyyyMMddHHmmss");
            item.modified.setTimeSpec(Qt::UTC);
        }
    }
    return true;
}

} // namespace

// A remote file path cut into the folders libcurl changes into and the file name.
struct FtpConnection::RemoteFile {
    QStringList folders;
    bool absolute = false; // the folders start at the server's root, not at the log-in directory
    QString name;
};

FtpConnection::FtpConnection(FtpEvents* events) : link_(*this, events) {}

FtpConnection::~FtpConnection()
{
    disconnect();
}

QString FtpConnection::protocolName() const
{
    return secure_ ? "FTPS" : "FTP";
}

void FtpConnection::connect(const FtpSettings& settings)
{
    disconnect();
    const bool complete = !settings.host.isEmpty() && !settings.user.isEmpty() && !settings.password.isEmpty()
        && settings.port > 0 && settings.port <= 65535;
    if (settings.security != LinkSecurity::Plain && settings.security != LinkSecurity::Ftps)
        throw Error(Texts::LinkUnknownSecurity);
    // A line break in the user name or password would smuggle in another command.
    if (!complete || !IsPlainHost(settings.host) || HasControlCharacter(settings.user)
        || HasControlCharacter(settings.password))
        throw Error(Texts::FtpBadSettings);
    if (settings.security == LinkSecurity::Ftps && !settings.passive && !ActiveFtpsDataProtected())
        throw Error(QString("FTPS: active mode is not used: libcurl %1 would make its data connections without TLS "
                            "(8.0.0 or later protects them); choose passive mode for this site")
                        .arg(curl_version_info(CURLVERSION_NOW)->version));

    secure_ = settings.security == LinkSecurity::Ftps;
    tls_.reset(settings.certificateFingerprint);
    baseUrl_ = BaseUrl(kScheme, settings.host, settings.port);
    cwd_.clear();
    link_.open(settings);

    CurlRequest login;
    login.wildcardLogin = true;
    login.url = directoryUrl({}, false) + "*";
    const int code = link_.run(login);
    // A log-in matches no file by design (see CurlRequest::wildcardLogin).
    if (code != CURLE_OK && code != CURLE_REMOTE_FILE_NOT_FOUND) {
        const QString text = link_.failureText(login, code, protocolName() + " connect " + settings.host);
        link_.close();
        tls_.raiseWhenRefused();
        throw Error(text);
    }
    link_.markConnected();
}

bool FtpConnection::isConnected() const
{
    return link_.connected();
}

void FtpConnection::disconnect()
{
    link_.close(); // sends QUIT
    cwd_.clear();
}

void FtpConnection::applyOptions(CURL* curl, CurlRequest&)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kScheme);
    const FtpSettings& settings = link_.settings();
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(settings.connectTimeoutMs));
    // Active mode listens on the address of the control connection.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, settings.passive ? nullptr : "-");
    // Passive data connections go to the control connection's host, whatever PASV says.
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // image mode
    if (secure_)
        tls_.applyOptions(curl);
}

QByteArray FtpConnection::directoryUrl(const QStringList& segments, bool absolute) const
{
    QByteArray url = baseUrl_ + "/";
    if (absolute)
        url += "%2F/"; // libcurl starts with "CWD /"
    for (const QString& segment : segments)
        url += EncodeSegment(segment) + "/";
    return url;
}

QByteArray FtpConnection::fileUrl(const RemoteFile& file) const
{
    return directoryUrl(file.folders, file.absolute) + EncodeSegment(file.name);
}

FtpConnection::RemoteFile FtpConnection::locate(const QString& remotePath) const
{
    RemoteFile file;
    QStringList segments = remotePath.split('/', Qt::SkipEmptyParts);
    if (!segments.isEmpty() && !remotePath.endsWith('/'))
        file.name = segments.takeLast();
    if (!IsPlainFileName(file.name) || HasControlCharacter(remotePath))
        throw Error(Texts::FtpUnsafeName + remotePath);
    file.absolute = remotePath.startsWith('/');
    file.folders = file.absolute ? segments : cwd_ + segments;
    return file;
}

void FtpConnection::changeDir(const QString& segment)
{
    link_.requireConnected();
    if (segment.isEmpty())
        return;
    if (segment.contains('/') || HasControlCharacter(segment))
        throw Error(Texts::FtpUnsafeName + segment);
    // libcurl changes into every segment of the URL, so the server checks the new one.
    QStringList target = cwd_;
    target << segment;
    CurlRequest request;
    request.url = directoryUrl(target, false);
    link_.runOrRaise(request, protocolName() + " CWD " + segment);
    cwd_ = target;
}

QString FtpConnection::currentDir()
{
    link_.requireConnected();
    CurlRequest request;
    request.url = directoryUrl(cwd_, false);
    request.postQuote << "PWD";
    link_.runOrRaise(request, protocolName() + " PWD");
    for (auto it = request.replies.crbegin(); it != request.replies.crend(); ++it) {
        if (it->startsWith("257"))
            return QuotedDirectory(*it);
    }
    throw Error(Texts::FtpNoDirectoryReply);
}

QList<FtpListItem> FtpConnection::list()
{
    link_.requireConnected();
    // MLSD gives every name exactly, leading blanks too; LIST lines are parsed
    // by libcurl, which loses them. LIST serves servers that do not know MLSD.
    CurlRequest machine;
    machine.kind = CurlRequest::Kind::Body;
    machine.customRequest = "MLSD";
    machine.url = directoryUrl(cwd_, false);
    const int machineCode = link_.run(machine);
    if (machineCode == CURLE_OK) {
        QList<FtpListItem> items;
        for (QByteArray line : machine.body.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            FtpListItem item;
            if (parseMlsdLine(line, item))
                items << item;
        }
        return items;
    }
    if (!machine.lastRefusal().startsWith("50"))
        throw Error(link_.failureText(machine, machineCode, protocolName() + " MLSD"));

    CurlRequest request;
    request.kind = CurlRequest::Kind::WildcardList;
    request.url = directoryUrl(cwd_, false) + "*";
    const int code = link_.run(request);
    // libcurl answers an empty listing as "nothing matched"; a refused LIST is a failure.
    const bool empty =
        code == CURLE_REMOTE_FILE_NOT_FOUND && request.items.isEmpty() && request.lastRefusal().isEmpty();
    if (code != CURLE_OK && !empty)
        throw Error(link_.failureText(request, code, protocolName() + " LIST"));
    return request.items;
}

void FtpConnection::retrieve(const QString& remotePath, const QString& localPath)
{
    link_.requireConnected();
    link_.download(fileUrl(locate(remotePath)), localPath, protocolName() + " RETR " + remotePath);
}

void FtpConnection::store(const QString& localPath, const QString& remotePath)
{
    link_.requireConnected();
    link_.upload(localPath, fileUrl(locate(remotePath)), protocolName() + " STOR " + remotePath);
}

void FtpConnection::runCommands(const QList<QByteArray>& commands, const QString& what)
{
    link_.requireConnected();
    // A line break in an argument would smuggle in another command.
    for (const QByteArray& command : commands) {
        if (HasControlCharacter(QString::fromUtf8(command)))
            throw Error(Texts::FtpUnsafeName + what);
    }
    CurlRequest request;
    request.url = directoryUrl(cwd_, false);
    request.postQuote = commands;
    link_.runOrRaise(request, what);
}

void FtpConnection::remove(const QString& remotePath)
{
    runCommands({"DELE " + NameToBytes(remotePath)}, protocolName() + " DELE " + remotePath);
}

void FtpConnection::rename(const QString& from, const QString& to)
{
    runCommands({"RNFR " + NameToBytes(from), "RNTO " + NameToBytes(to)},
                protocolName() + " RNFR " + from + " RNTO " + to);
}

void FtpConnection::prepareProgress(const QString& caption, qint64 maximum)
{
    if (link_.events())
        link_.events()->beginFile(caption, maximum);
}

bool ActiveFtpsDataProtected()
{
    return curl_version_info(CURLVERSION_NOW)->version_num >= 0x080000;
}

} // namespace vantreo
