#include "transfer/FtpConnection.h"

#include "shell/Error.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"
#include "shell/Texts.h"
#include "transfer/FtpEvents.h"
#include "transfer/TransferPaths.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantreo {

namespace {

// The one place that names the protocol: FTPS would switch the scheme here
// (or keep "ftp" and require TLS with CURLOPT_USE_SSL).
constexpr const char* kScheme = "ftp";
// Transfer buffer of libcurl for both directions; larger than its defaults so
// big files move in fewer callbacks.
constexpr long kBufferSize = 256 * 1024;

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

// A host that would change the meaning of the URL around it is refused.
bool isPlainHost(const QString& host)
{
    static const QString kForbidden = QStringLiteral("/?#@\\ %[]");
    const QString bare = host.startsWith('[') && host.endsWith(']') ? host.mid(1, host.size() - 2) : host;
    return !bare.isEmpty() && !hasControlCharacter(bare)
        && std::none_of(bare.begin(), bare.end(), [](QChar c) { return kForbidden.contains(c); });
}

// Names go to the server as the bytes it listed them with.
QByteArray encodeSegment(const QString& segment)
{
    return NameToBytes(segment).toPercentEncoding();
}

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

// The text between the quotes of a 257 reply, with doubled quotes undone.
QString quotedDirectory(const QString& reply)
{
    const qsizetype open = reply.indexOf('"');
    if (open < 0)
        return {};
    QString result;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] == '"') {
            if (i + 1 < reply.size() && reply[i + 1] == '"') {
                result += '"';
                ++i;
                continue;
            }
            return result;
        }
        result += reply[i];
    }
    return {};
}

} // namespace

struct FtpConnection::Operation {
    enum class Kind { Login, Command, List, MachineList, Download, Upload };
    Kind kind = Kind::Command;
    QByteArray url;
    QList<QByteArray> postQuote; // commands after the transfer, in the directory of the URL
    QFile* file = nullptr;       // download target or upload source
    FtpEvents* events = nullptr; // work events for downloads and uploads
    int idleLimitMs = 0;         // a data transfer without progress for this long is given up
    // Results.
    QStringList replies;
    QList<FtpListItem> items;
    QByteArray listing; // MLSD reply as it came
    qint64 lastCount = 0;
    QElapsedTimer sinceProgress;
    bool localFileFailed = false;
    bool idleTimedOut = false;

    static size_t onReply(char* data, size_t size, size_t count, void* self)
    {
        const size_t bytes = size * count;
        auto* op = static_cast<Operation*>(self);
        op->replies << QString::fromUtf8(data, static_cast<qsizetype>(bytes)).trimmed();
        return bytes;
    }

    static size_t onWrite(char* data, size_t size, size_t count, void* self)
    {
        const auto bytes = static_cast<qint64>(size * count);
        auto* op = static_cast<Operation*>(self);
        if (op->file->write(data, bytes) != bytes) {
            op->localFileFailed = true;
            return 0;
        }
        return static_cast<size_t>(bytes);
    }

    static size_t onListing(char* data, size_t size, size_t count, void* self)
    {
        const size_t bytes = size * count;
        static_cast<Operation*>(self)->listing.append(data, static_cast<qsizetype>(bytes));
        return bytes;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* self)
    {
        auto* op = static_cast<Operation*>(self);
        const qint64 got = op->file->read(buffer, static_cast<qint64>(size * count));
        if (got < 0) {
            op->localFileFailed = true;
            return CURL_READFUNC_ABORT;
        }
        return static_cast<size_t>(got);
    }

    // libcurl calls this at least once a second, so it also watches for a stalled transfer.
    static int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
    {
        auto* op = static_cast<Operation*>(self);
        const qint64 count = op->kind == Kind::Upload ? uploaded : downloaded;
        if (count != op->lastCount) {
            op->lastCount = count;
            op->sinceProgress.restart();
            if (op->events)
                op->events->work(count);
        } else if (op->sinceProgress.hasExpired(op->idleLimitMs)) {
            op->idleTimedOut = true;
            return 1; // ends the transfer
        }
        return 0;
    }

    // Every listed item is recorded and skipped: the listing is all that is wanted.
    static long onListItem(const void* info, void* self, int)
    {
        const auto* file = static_cast<const curl_fileinfo*>(info);
        FtpListItem item;
        item.name = NameFromBytes(QByteArray(file->filename));
        item.isDirectory = file->filetype == CURLFILETYPE_DIRECTORY;
        item.size = (file->flags & CURLFINFOFLAG_KNOWN_SIZE) ? static_cast<qint64>(file->size) : 0;
        if (file->flags & CURLFINFOFLAG_KNOWN_TIME)
            item.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(file->time), Qt::UTC);
        static_cast<Operation*>(self)->items << item;
        return CURL_CHUNK_BGN_FUNC_SKIP;
    }

    static long onListItemEnd(void*) { return CURL_CHUNK_END_FUNC_OK; }

    // The last refusal (4xx or 5xx) the server sent, for the error text.
    QString lastRefusal() const
    {
        for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
            if (it->startsWith('4') || it->startsWith('5'))
                return *it;
        }
        return {};
    }
};

// A remote file path cut into the folders libcurl changes into and the file name.
struct FtpConnection::RemoteFile {
    QStringList folders;
    bool absolute = false; // the folders start at the server's root, not at the log-in directory
    QString name;
};

FtpConnection::FtpConnection(FtpEvents* events) : events_(events) {}

FtpConnection::~FtpConnection()
{
    disconnect();
}

void FtpConnection::connect(const FtpSettings& settings)
{
    disconnect();
    const bool complete = !settings.host.isEmpty() && !settings.user.isEmpty() && !settings.password.isEmpty()
        && settings.port > 0 && settings.port <= 65535;
    // A line break in the user name or password would smuggle in another command.
    if (!complete || !isPlainHost(settings.host) || hasControlCharacter(settings.user)
        || hasControlCharacter(settings.password))
        throw Error(Texts::FtpBadSettings);

    settings_ = settings;
    settings_.password.clear();
    user_ = settings.user.toUtf8();
    password_ = settings.password.toUtf8();
    QString host = settings.host;
    if (host.contains(':') && !host.startsWith('['))
        host = "[" + host + "]";
    baseUrl_ = QByteArray(kScheme) + "://" + host.toUtf8() + ":" + QByteArray::number(settings.port);
    cwd_.clear();

    curl_ = curl_easy_init();
    if (!curl_) {
        wipeSecrets();
        throw Error(Texts::FtpNotConnected);
    }
    Operation op;
    op.kind = Operation::Kind::Login;
    op.url = directoryUrl({}, false) + "*";
    const int code = run(op);
    // A log-in matches no file by design (see Kind::Login).
    if (code != CURLE_OK && code != CURLE_REMOTE_FILE_NOT_FOUND) {
        const QString text = failureText(op, code, "FTP connect " + settings.host);
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
        wipeSecrets();
        throw Error(text);
    }
    connected_ = true;
    if (events_)
        events_->connected();
}

bool FtpConnection::isConnected() const
{
    return connected_;
}

void FtpConnection::disconnect()
{
    if (curl_) {
        curl_easy_cleanup(curl_); // sends QUIT and closes the control connection
        curl_ = nullptr;
    }
    wipeSecrets();
    cwd_.clear();
    if (connected_) {
        connected_ = false;
        if (events_)
            events_->disconnected();
    }
}

void FtpConnection::wipeSecrets()
{
    password_.fill('\0');
    password_.clear();
}

void FtpConnection::requireConnected() const
{
    if (!connected_)
        throw Error(Texts::FtpNotConnected);
}

QByteArray FtpConnection::directoryUrl(const QStringList& segments, bool absolute) const
{
    QByteArray url = baseUrl_ + "/";
    if (absolute)
        url += "%2F/"; // libcurl starts with "CWD /"
    for (const QString& segment : segments)
        url += encodeSegment(segment) + "/";
    return url;
}

QByteArray FtpConnection::fileUrl(const RemoteFile& file) const
{
    return directoryUrl(file.folders, file.absolute) + encodeSegment(file.name);
}

FtpConnection::RemoteFile FtpConnection::locate(const QString& remotePath) const
{
    RemoteFile file;
    QStringList segments = remotePath.split('/', Qt::SkipEmptyParts);
    if (!segments.isEmpty() && !remotePath.endsWith('/'))
        file.name = segments.takeLast();
    if (!IsPlainFileName(file.name) || hasControlCharacter(remotePath))
        throw Error(Texts::FtpUnsafeName + remotePath);
    file.absolute = remotePath.startsWith('/');
    file.folders = file.absolute ? segments : cwd_ + segments;
    return file;
}

int FtpConnection::run(Operation& op)
{
    CURL* curl = curl_;
    // Options start from scratch for every request; the live connection stays.
    curl_easy_reset(curl);
    errorBuffer_[0] = '\0';
    const long readSeconds = std::max(1, (settings_.readTimeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_URL, op.url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kScheme);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, readSeconds);
    // The progress callback gives up a stalled data transfer after the read time-out;
    // libcurl's own speed check (averaged over several seconds) stays as a backstop.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, readSeconds);
    // Active mode listens on the address of the control connection.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, settings_.passive ? nullptr : "-");
    // Passive data connections go to the control connection's host, whatever PASV says.
    curl_easy_setopt(curl, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Segments such as ".." are the operator's and go to the server unchanged.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // image mode
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Operation::onReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &op);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kBufferSize);

    curl_slist* postQuote = nullptr;
    for (const QByteArray& command : op.postQuote)
        postQuote = curl_slist_append(postQuote, command.constData());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, postQuote);

    switch (op.kind) {
    case Operation::Kind::Login:
        // Logs in and moves nothing. It is a wildcard request because libcurl
        // (7.88) leaks every listed item of a handle whose first wildcard
        // request runs on a connection that an ordinary request opened.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
        break;
    case Operation::Kind::Command:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        break;
    case Operation::Kind::List:
        curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
        curl_easy_setopt(curl, CURLOPT_CHUNK_BGN_FUNCTION, &Operation::onListItem);
        curl_easy_setopt(curl, CURLOPT_CHUNK_END_FUNCTION, &Operation::onListItemEnd);
        curl_easy_setopt(curl, CURLOPT_CHUNK_DATA, &op);
        break;
    case Operation::Kind::MachineList:
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "MLSD");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Operation::onListing);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &op);
        break;
    case Operation::Kind::Download:
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Operation::onWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &op);
        break;
    case Operation::Kind::Upload:
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Operation::onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &op);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(op.file->size()));
        break;
    }
    if (op.kind == Operation::Kind::List || op.kind == Operation::Kind::MachineList
        || op.kind == Operation::Kind::Download
        || op.kind == Operation::Kind::Upload) {
        op.idleLimitMs = settings_.readTimeoutMs;
        op.sinceProgress.start();
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Operation::onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &op);
    }

    const bool linkBefore = hasLiveConnection();
    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(postQuote);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);

    // Report a control connection the server dropped, and the new one made after it.
    const bool linkAfter = hasLiveConnection();
    if (connected_ && events_ && linkBefore != linkAfter) {
        if (linkAfter)
            events_->connected();
        else
            events_->disconnected();
    }
    return code;
}

bool FtpConnection::hasLiveConnection() const
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket);
    return socket != CURL_SOCKET_BAD;
}

QString FtpConnection::failureText(const Operation& op, int code, const QString& what) const
{
    QString text = what + ": ";
    if (op.idleTimedOut)
        return text + Texts::FtpIdleTimeout + QString::number(settings_.readTimeoutMs) + " ms";
    text += errorBuffer_[0] ? QString::fromUtf8(errorBuffer_) : QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    const QString refusal = op.lastRefusal();
    if (!refusal.isEmpty())
        text += " (" + refusal + ")";
    return text;
}

void FtpConnection::runOrRaise(Operation& op, const QString& what)
{
    const int code = run(op);
    if (code != CURLE_OK)
        throw Error(failureText(op, code, what));
}

void FtpConnection::changeDir(const QString& segment)
{
    requireConnected();
    if (segment.isEmpty())
        return;
    if (segment.contains('/') || hasControlCharacter(segment))
        throw Error(Texts::FtpUnsafeName + segment);
    // libcurl changes into every segment of the URL, so the server checks the new one.
    QStringList target = cwd_;
    target << segment;
    Operation op;
    op.url = directoryUrl(target, false);
    runOrRaise(op, "FTP CWD " + segment);
    cwd_ = target;
}

QString FtpConnection::currentDir()
{
    requireConnected();
    Operation op;
    op.url = directoryUrl(cwd_, false);
    op.postQuote << "PWD";
    runOrRaise(op, "FTP PWD");
    for (auto it = op.replies.crbegin(); it != op.replies.crend(); ++it) {
        if (it->startsWith("257"))
            return quotedDirectory(*it);
    }
    throw Error(Texts::FtpNoDirectoryReply);
}

QList<FtpListItem> FtpConnection::list()
{
    requireConnected();
    // MLSD gives every name exactly, leading blanks too; LIST lines are parsed
    // by libcurl, which loses them. LIST serves servers that do not know MLSD.
    Operation machine;
    machine.kind = Operation::Kind::MachineList;
    machine.url = directoryUrl(cwd_, false);
    const int machineCode = run(machine);
    if (machineCode == CURLE_OK) {
        QList<FtpListItem> items;
        for (QByteArray line : machine.listing.split('\n')) {
            if (line.endsWith('\r'))
                line.chop(1);
            FtpListItem item;
            if (parseMlsdLine(line, item))
                items << item;
        }
        return items;
    }
    if (!machine.lastRefusal().startsWith("50"))
        throw Error(failureText(machine, machineCode, "FTP MLSD"));

    Operation op;
    op.kind = Operation::Kind::List;
    op.url = directoryUrl(cwd_, false) + "*";
    const int code = run(op);
    // libcurl answers an empty listing as "nothing matched"; a refused LIST is a failure.
    const bool empty = code == CURLE_REMOTE_FILE_NOT_FOUND && op.items.isEmpty() && op.lastRefusal().isEmpty();
    if (code != CURLE_OK && !empty)
        throw Error(failureText(op, code, "FTP LIST"));
    return op.items;
}

void FtpConnection::retrieve(const QString& remotePath, const QString& localPath)
{
    requireConnected();
    const RemoteFile remote = locate(remotePath);
    QFile target(localPath);
    // Created exclusively: not even a file that appeared a moment ago is overwritten.
#ifdef Q_OS_WIN
    const bool opened = target.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#else
    // Under the very bytes of its name, which QFile would change when they are not UTF-8.
    const int descriptor = ::open(LocalPathBytes(localPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool opened = descriptor >= 0 && target.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (descriptor >= 0 && !opened)
        ::close(descriptor);
#endif
    if (!opened) {
        throw Error((LocalEntryExists(localPath) ? Texts::FtpLocalFileExists : Texts::FtpCannotWriteLocal)
                    + localPath);
    }

    Operation op;
    op.kind = Operation::Kind::Download;
    const int code = transferFile(op, remote, target);
    if (op.localFileFailed || !target.flush())
        throw Error(Texts::FtpCannotWriteLocal + localPath);
    if (code != CURLE_OK)
        throw Error(failureText(op, code, "FTP RETR " + remotePath));
}

int FtpConnection::transferFile(Operation& op, const RemoteFile& remote, QFile& file)
{
    op.url = fileUrl(remote);
    op.file = &file;
    op.events = events_;
    if (events_)
        events_->workBegin();
    const int code = run(op);
    if (events_)
        events_->workEnd();
    return code;
}

void FtpConnection::store(const QString& localPath, const QString& remotePath)
{
    requireConnected();
    const RemoteFile remote = locate(remotePath);
    QFile source(localPath);
#ifdef Q_OS_WIN
    const bool opened = source.open(QIODevice::ReadOnly);
#else
    const int descriptor = ::open(LocalPathBytes(localPath).constData(), O_RDONLY | O_CLOEXEC);
    const bool opened = descriptor >= 0 && source.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (descriptor >= 0 && !opened)
        ::close(descriptor);
#endif
    if (!opened)
        throw Error(Texts::FtpCannotOpenLocal + localPath);

    Operation op;
    op.kind = Operation::Kind::Upload;
    const int code = transferFile(op, remote, source);
    if (op.localFileFailed)
        throw Error(Texts::FtpCannotOpenLocal + localPath);
    if (code != CURLE_OK)
        throw Error(failureText(op, code, "FTP STOR " + remotePath));
}

void FtpConnection::runCommands(const QList<QByteArray>& commands, const QString& what)
{
    requireConnected();
    // A line break in an argument would smuggle in another command.
    for (const QByteArray& command : commands) {
        if (hasControlCharacter(QString::fromUtf8(command)))
            throw Error(Texts::FtpUnsafeName + what);
    }
    Operation op;
    op.url = directoryUrl(cwd_, false);
    op.postQuote = commands;
    runOrRaise(op, what);
}

void FtpConnection::remove(const QString& remotePath)
{
    runCommands({"DELE " + NameToBytes(remotePath)}, "FTP DELE " + remotePath);
}

void FtpConnection::rename(const QString& from, const QString& to)
{
    runCommands({"RNFR " + NameToBytes(from), "RNTO " + NameToBytes(to)}, "FTP RNFR " + from + " RNTO " + to);
}

void FtpConnection::prepareProgress(const QString& caption, qint64 maximum)
{
    if (events_)
        events_->beginFile(caption, maximum);
}

} // namespace vantreo
