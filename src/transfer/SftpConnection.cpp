/*
 * Runs file operations over SFTP by turning each into a URL, with a quote command where needed,
 * for link_ to run. connect must succeed before the others, and applyOptions supplies the host key
 * check and log-in options. The working directory lives only in cwd_: relative paths are built
 * from it for each request. folders_ remembers which names in cwd_ are folders and is emptied when
 * that directory changes. prepareProgress comes before a transfer and leaves the caption and size
 * that retrieve uses.
 */
#include "transfer/SftpConnection.h"

#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/NameBytes.h"
#include "shell/Texts.h"
#include "transfer/FtpEvents.h"
#include "transfer/TransferPaths.h"

#include <curl/curl.h>

namespace vantreo {

namespace {

constexpr const char* kScheme = "sftp";

// libcurl reads a quote argument between double quotes with "\" escaping.
QByteArray quoted(const QByteArray& path)
{
    QByteArray text = path;
    // Backslashes are doubled first; otherwise those added before the quotes would be doubled too.
    text.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + text + '"';
}

// A refusal by the server (no such file, not a folder, no access); anything
// else, such as a lost or timed-out connection, is a failure of the request.
bool isRefusal(int code)
{
    // isFolder depends on this split: a refusal means "not a folder", while other errors are
    // raised.
    return code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_SSH
        || code == CURLE_QUOTE_ERROR;
}

} // namespace

SftpConnection::SftpConnection(FtpEvents* events, const QString& knownHostsFile)
    : knownHostsFile_(knownHostsFile), link_(*this, events)
{
}

SftpConnection::~SftpConnection()
{
    disconnect();
}

void SftpConnection::connect(const FtpSettings& settings)
{
    // Any earlier session ends before the settings are checked, so a call that fails leaves the
    // object disconnected.
    disconnect();
    // Either a password or a key file is enough, but a host, user, valid port and known-hosts file
    // are required.
    const bool complete = !settings.host.isEmpty() && !settings.user.isEmpty()
        && (!settings.password.isEmpty() || !settings.keyFile.isEmpty()) && settings.port > 0
        && settings.port <= 65535 && !knownHostsFile_.isEmpty();
    if (!complete || settings.security != LinkSecurity::Sftp || !IsPlainHost(settings.host)
        || HasControlCharacter(settings.user) || HasControlCharacter(settings.password))
        throw Error(Texts::SftpBadSettings);

    FtpSettings login = settings;
    keyFile_ = settings.keyFile.isEmpty() ? QString() : NormalizePath(settings.keyFile);
    // A key log-in never sends the password.
    if (!keyFile_.isEmpty())
        login.password.clear();
    hostKey_.reset(knownHostsFile_, settings.host, settings.port);
    baseUrl_ = BaseUrl(kScheme, settings.host, settings.port);
    cwd_.clear();
    folders_.clear();
    link_.open(login);
    login.password.fill('\0');
    login.keyPassphrase.fill('\0');

    CurlRequest request;
    // A request for the start folder forces the host key check and the log-in now, so bad
    // credentials show up here and not at the first transfer.
    request.url = folderUrl({}, false);
    const int code = link_.run(request);
    if (code != CURLE_OK) {
        // The failure text is taken while the link is still open.
        const QString text = link_.failureText(request, code, "SFTP connect " + settings.host);
        link_.close();
        // A refused host key gets its own error; the general one is thrown only when this call
        // returns.
        hostKey_.raiseWhenRefused();
        throw Error(text);
    }
    link_.markConnected();
}

bool SftpConnection::isConnected() const
{
    return link_.connected();
}

void SftpConnection::disconnect()
{
    link_.close();
    cwd_.clear();
    folders_.clear();
}

void SftpConnection::applyOptions(CURL* curl, CurlRequest&)
{
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kScheme);
    hostKey_.applyOptions(curl);
    if (keyFile_.isEmpty()) {
        // Key and agent log-in are left out, so libcurl does not try keys the user did not name.
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
    } else {
        curl_easy_setopt(curl, CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PUBLICKEY));
        // libcurl copies string options, so the temporary byte array may end with this statement.
        curl_easy_setopt(curl, CURLOPT_SSH_PRIVATE_KEYFILE, LocalPathBytes(keyFile_).constData());
        // Empty: the public key is derived from the private one.
        curl_easy_setopt(curl, CURLOPT_SSH_PUBLIC_KEYFILE, "");
        if (!link_.passphrase().isEmpty())
            curl_easy_setopt(curl, CURLOPT_KEYPASSWD, link_.passphrase().constData());
    }
}

QByteArray SftpConnection::folderUrl(const QStringList& segments, bool absolute) const
{
    // "/~/" is the directory the server starts the session in.
    QByteArray url = baseUrl_ + (absolute ? "/" : "/~/");
    // Segments are encoded one by one, and the closing "/" makes libcurl treat the URL as a
    // folder: a and b give "/~/a/b/" after the base.
    for (const QString& segment : segments)
        url += EncodeSegment(segment) + "/";
    return url;
}

QStringList SftpConnection::locate(const QString& remotePath, bool* absolute) const
{
    QStringList segments = remotePath.split('/', Qt::SkipEmptyParts);
    // An empty path or one ending in "/" names no file, which leaves the name empty for the check
    // below.
    const QString name = segments.isEmpty() || remotePath.endsWith('/') ? QString() : segments.last();
    if (!IsPlainFileName(name) || HasControlCharacter(remotePath))
        throw Error(Texts::FtpUnsafeName + remotePath);
    *absolute = remotePath.startsWith('/');
    // With cwd_ holding "in", "x/y.txt" becomes in, x, y.txt, while "/x/y.txt" becomes x, y.txt
    // and ignores cwd_.
    return *absolute ? segments : cwd_ + segments;
}

QByteArray SftpConnection::fileUrl(const QString& remotePath) const
{
    bool absolute = false;
    QStringList segments = locate(remotePath, &absolute);
    const QString name = segments.takeLast();
    return folderUrl(segments, absolute) + EncodeSegment(name);
}

QByteArray SftpConnection::quotedPath(const QString& remotePath) const
{
    bool absolute = false;
    const QStringList segments = locate(remotePath, &absolute);
    // Quote commands take plain paths, so nothing is percent-encoded here: with cwd_ holding "in",
    // "a.txt" becomes "in/a.txt".
    QByteArray path = absolute ? "/" : "";
    for (qsizetype i = 0; i < segments.size(); ++i)
        path += (i ? "/" : "") + NameToBytes(segments[i]);
    return quoted(path);
}

void SftpConnection::changeDir(const QString& segment)
{
    link_.requireConnected();
    if (segment.isEmpty())
        return;
    if (segment.contains('/') || HasControlCharacter(segment))
        throw Error(Texts::FtpUnsafeName + segment);
    // Opening the folder's listing proves it is there and may be entered.
    QStringList target = cwd_;
    // The change is made on a copy and stored only after the listing succeeded, so a failed call
    // leaves cwd_ as it was.
    target << segment;
    CurlRequest request;
    request.kind = CurlRequest::Kind::Body;
    request.namesOnly = true;
    request.url = folderUrl(target, false);
    link_.runOrRaise(request, "SFTP CWD " + segment);
    cwd_ = target;
    // The remembered answers belong to names in the previous folder.
    folders_.clear();
}

QString SftpConnection::currentDir()
{
    link_.requireConnected();
    CurlRequest request;
    request.url = folderUrl(cwd_, false);
    request.quote << "pwd";
    link_.runOrRaise(request, "SFTP PWD");
    // The search runs backwards to find the latest 257 reply.
    for (auto it = request.replies.crbegin(); it != request.replies.crend(); ++it) {
        if (it->startsWith("257")) {
            // libcurl reports the folder of the URL, with its closing "/".
            const QString folder = QuotedDirectory(*it);
            // The root stays "/", since trimming it would leave an empty path.
            return folder.size() > 1 ? WithoutTrailing(folder, '/') : folder;
        }
    }
    throw Error(Texts::FtpNoDirectoryReply);
}

bool SftpConnection::isFolder(const QString& name)
{
    const auto known = folders_.constFind(name);
    if (known != folders_.constEnd())
        return *known;
    CurlRequest probe;
    probe.kind = CurlRequest::Kind::Body;
    probe.namesOnly = true;
    probe.url = folderUrl(cwd_ + QStringList{name}, false);
    const int code = link_.run(probe);
    // Raising before the insert keeps a lost connection from being remembered as "not a folder".
    if (code != CURLE_OK && !isRefusal(code))
        throw Error(link_.failureText(probe, code, "SFTP LIST " + name));
    folders_.insert(name, code == CURLE_OK);
    return code == CURLE_OK;
}

QList<FtpListItem> SftpConnection::list()
{
    link_.requireConnected();
    CurlRequest request;
    request.kind = CurlRequest::Kind::Body;
    request.namesOnly = true;
    request.url = folderUrl(cwd_, false);
    link_.runOrRaise(request, "SFTP LIST");
    QList<FtpListItem> items;
    // The newline after the last name yields an empty piece, skipped below.
    for (const QByteArray& line : request.body.split('\n')) {
        if (line.isEmpty() || line == "." || line == "..")
            continue;
        FtpListItem item;
        // Each plain name not yet in folders_ costs one more request, so the first listing of a
        // large folder is slow and later ones are quicker.
        item.name = NameFromBytes(line);
        // A name that cannot be a path part is no folder to ask about; the steps refuse it.
        item.isDirectory = IsPlainFileName(item.name) && isFolder(item.name);
        items << item;
    }
    return items;
}

void SftpConnection::retrieve(const QString& remotePath, const QString& localPath)
{
    link_.requireConnected();
    // Building the URL first refuses a bad name before any request is sent.
    const QByteArray url = fileUrl(remotePath);
    // The listing gave no size: ask for it, so the progress display has its maximum.
    if (maximum_ <= 0 && link_.events()) {
        CurlRequest size;
        size.url = url;
        // A failed size request is ignored: the download still runs and reports its own error.
        if (link_.run(size) == CURLE_OK && link_.lastContentLength() > 0)
            link_.events()->beginFile(caption_, link_.lastContentLength());
    }
    // The size counts for one transfer; left in place, it would stop the next retrieve from asking
    // for its own.
    maximum_ = 0;
    link_.download(url, localPath, "SFTP GET " + remotePath);
}

void SftpConnection::store(const QString& localPath, const QString& remotePath)
{
    link_.requireConnected();
    // An upload also uses up the prepared size, so a later retrieve does not take it for its own.
    maximum_ = 0;
    link_.upload(localPath, fileUrl(remotePath), "SFTP PUT " + remotePath);
}

void SftpConnection::runCommand(const QByteArray& command, const QString& what)
{
    link_.requireConnected();
    CurlRequest request;
    // The command needs a URL to run with; the current folder's serves, and the command carries
    // its own full path.
    request.url = folderUrl(cwd_, false);
    request.quote << command;
    link_.runOrRaise(request, what);
}

void SftpConnection::remove(const QString& remotePath)
{
    runCommand("rm " + quotedPath(remotePath), "SFTP DELE " + remotePath);
    folders_.remove(remotePath);
}

void SftpConnection::rename(const QString& from, const QString& to)
{
    runCommand("rename " + quotedPath(from) + " " + quotedPath(to), "SFTP RENAME " + from + " TO " + to);
    // Either name may stand for something else after the rename, so both are asked about anew.
    folders_.remove(from);
    folders_.remove(to);
}

void SftpConnection::prepareProgress(const QString& caption, qint64 maximum)
{
    // Kept because retrieve may call beginFile again with the same caption once it has learned the
    // size.
    caption_ = caption;
    maximum_ = maximum;
    if (link_.events())
        link_.events()->beginFile(caption, maximum);
}

} // namespace vantreo
