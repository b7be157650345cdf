#include "transfer/CurlLink.h"

#include "shell/Error.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"
#include "shell/Texts.h"
#include "transfer/FtpEvents.h"

#include <QDateTime>

#include <curl/curl.h>

#include <algorithm>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vantreo {

namespace {

// Transfer buffer of libcurl for both directions; larger than its defaults so
// big files move in fewer callbacks.
constexpr long kBufferSize = 256 * 1024;

// The longest a request waits for its sockets before libcurl looks again.
// libcurl (7.88) sometimes names no socket, or only the data connection while
// the answer comes on the control connection (while an FTP data connection is
// set up, a listing starts, or TYPE is answered), and then sleeps out its own
// default of a second per request: over FTPS to a fast server that was most
// of a download's time.
constexpr int kLongestWaitMs = 10;

size_t onReply(char* data, size_t size, size_t count, void* self)
{
    const size_t bytes = size * count;
    auto* request = static_cast<CurlRequest*>(self);
    request->replies << QString::fromUtf8(data, static_cast<qsizetype>(bytes)).trimmed();
    return bytes;
}

size_t onWrite(char* data, size_t size, size_t count, void* self)
{
    const auto bytes = static_cast<qint64>(size * count);
    auto* request = static_cast<CurlRequest*>(self);
    if (request->file->write(data, bytes) != bytes) {
        request->localFileFailed = true;
        return 0;
    }
    return static_cast<size_t>(bytes);
}

size_t onBody(char* data, size_t size, size_t count, void* self)
{
    const size_t bytes = size * count;
    static_cast<CurlRequest*>(self)->body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t onRead(char* buffer, size_t size, size_t count, void* self)
{
    auto* request = static_cast<CurlRequest*>(self);
    const qint64 got = request->file->read(buffer, static_cast<qint64>(size * count));
    if (got < 0) {
        request->localFileFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(got);
}

// libcurl calls this at least once a second, so it also watches for a stalled transfer.
int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto* request = static_cast<CurlRequest*>(self);
    const qint64 count = request->kind == CurlRequest::Kind::Upload ? uploaded : downloaded;
    if (count != request->lastCount) {
        request->lastCount = count;
        request->sinceProgress.restart();
        if (request->events)
            request->events->work(count);
    } else if (request->sinceProgress.hasExpired(request->idleLimitMs)) {
        request->idleTimedOut = true;
        return 1; // ends the transfer
    }
    return 0;
}

// Every listed item is recorded and skipped: the listing is all that is wanted.
long onListItem(const void* info, void* self, int)
{
    const auto* file = static_cast<const curl_fileinfo*>(info);
    FtpListItem item;
    item.name = NameFromBytes(QByteArray(file->filename));
    item.isDirectory = file->filetype == CURLFILETYPE_DIRECTORY;
    item.size = (file->flags & CURLFINFOFLAG_KNOWN_SIZE) ? static_cast<qint64>(file->size) : 0;
    if (file->flags & CURLFINFOFLAG_KNOWN_TIME)
        item.modified = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(file->time), Qt::UTC);
    static_cast<CurlRequest*>(self)->items << item;
    return CURL_CHUNK_BGN_FUNC_SKIP;
}

long onListItemEnd(void*)
{
    return CURL_CHUNK_END_FUNC_OK;
}

// Opens `localPath` for a download: created exclusively, under its very bytes.
// Raises when it exists or cannot be made.
void OpenNewLocalFile(QFile& file, const QString& localPath)
{
    // Created exclusively: not even a file that appeared a moment ago is overwritten.
#ifdef Q_OS_WIN
    file.setFileName(localPath);
    const bool opened = file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
#else
    // Under the very bytes of its name, which QFile would change when they are not UTF-8.
    const int descriptor = ::open(LocalPathBytes(localPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    const bool opened = descriptor >= 0 && file.open(descriptor, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (descriptor >= 0 && !opened)
        ::close(descriptor);
#endif
    if (!opened) {
        throw Error((LocalEntryExists(localPath) ? Texts::FtpLocalFileExists : Texts::FtpCannotWriteLocal)
                    + localPath);
    }
}

// Opens `localPath` for an upload. Raises when it cannot.
void OpenLocalFileForReading(QFile& file, const QString& localPath)
{
#ifdef Q_OS_WIN
    file.setFileName(localPath);
    const bool opened = file.open(QIODevice::ReadOnly);
#else
    const int descriptor = ::open(LocalPathBytes(localPath).constData(), O_RDONLY | O_CLOEXEC);
    const bool opened = descriptor >= 0 && file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (descriptor >= 0 && !opened)
        ::close(descriptor);
#endif
    if (!opened)
        throw Error(Texts::FtpCannotOpenLocal + localPath);
}

} // namespace

QString CurlRequest::lastRefusal() const
{
    for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
        if (it->startsWith('4') || it->startsWith('5'))
            return *it;
    }
    return {};
}

CurlLink::CurlLink(CurlProtocol& protocol, FtpEvents* events) : protocol_(protocol), events_(events) {}

CurlLink::~CurlLink()
{
    close();
}

void CurlLink::open(const FtpSettings& settings)
{
    close();
    settings_ = settings;
    settings_.password.clear();
    settings_.keyPassphrase.clear();
    user_ = settings.user.toUtf8();
    password_ = settings.password.toUtf8();
    passphrase_ = settings.keyPassphrase.toUtf8();
    curl_ = curl_easy_init();
    multi_ = curl_ ? curl_multi_init() : nullptr;
    if (!curl_ || !multi_) {
        close();
        throw Error(Texts::FtpNotConnected);
    }
}

void CurlLink::markConnected()
{
    connected_ = true;
    if (events_)
        events_->connected();
}

void CurlLink::close()
{
    if (curl_) {
        curl_easy_cleanup(curl_);
        curl_ = nullptr;
    }
    if (multi_) {
        curl_multi_cleanup(multi_); // says goodbye to the server and closes the connection
        multi_ = nullptr;
    }
    linked_ = false;
    wipeSecrets();
    if (connected_) {
        connected_ = false;
        if (events_)
            events_->disconnected();
    }
}

void CurlLink::wipeSecrets()
{
    for (QByteArray* secret : {&password_, &passphrase_}) {
        secret->fill('\0');
        secret->clear();
    }
}

void CurlLink::requireConnected() const
{
    if (!connected_)
        throw Error(Texts::FtpNotConnected);
}

int CurlLink::run(CurlRequest& request)
{
    CURL* curl = curl_;
    if (!curl)
        return CURLE_FAILED_INIT;
    // Options start from scratch for every request; the live connection stays.
    curl_easy_reset(curl);
    errorBuffer_[0] = '\0';
    const long readSeconds = std::max(1, (settings_.readTimeoutMs + 999) / 1000);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(curl, CURLOPT_USERNAME, user_.constData());
    if (!password_.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, readSeconds);
    // The progress callback gives up a stalled data transfer after the read time-out;
    // libcurl's own speed check (averaged over several seconds) stays as a backstop.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, readSeconds);
    // Segments such as ".." are the operator's and go to the server unchanged.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &request);
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, kBufferSize);
    curl_easy_setopt(curl, CURLOPT_UPLOAD_BUFFERSIZE, kBufferSize);

    curl_slist* quote = nullptr;
    for (const QByteArray& command : request.quote)
        quote = curl_slist_append(quote, command.constData());
    curl_easy_setopt(curl, CURLOPT_QUOTE, quote);
    curl_slist* postQuote = nullptr;
    for (const QByteArray& command : request.postQuote)
        postQuote = curl_slist_append(postQuote, command.constData());
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, postQuote);

    switch (request.kind) {
    case CurlRequest::Kind::Command:
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
        // An FTP log-in is a wildcard request because libcurl (7.88) leaks every
        // listed item of a handle whose first wildcard request runs on a
        // connection that an ordinary request opened.
        if (request.wildcardLogin)
            curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
        break;
    case CurlRequest::Kind::WildcardList:
        curl_easy_setopt(curl, CURLOPT_WILDCARDMATCH, 1L);
        curl_easy_setopt(curl, CURLOPT_CHUNK_BGN_FUNCTION, &onListItem);
        curl_easy_setopt(curl, CURLOPT_CHUNK_END_FUNCTION, &onListItemEnd);
        curl_easy_setopt(curl, CURLOPT_CHUNK_DATA, &request);
        break;
    case CurlRequest::Kind::Body:
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
        if (!request.customRequest.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.customRequest.constData());
        if (request.namesOnly)
            curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
        break;
    case CurlRequest::Kind::Download:
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onWrite);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &request);
        break;
    case CurlRequest::Kind::Upload:
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &onRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &request);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.file->size()));
        break;
    }
    if (request.kind != CurlRequest::Kind::Command) {
        request.idleLimitMs = settings_.readTimeoutMs;
        request.sinceProgress.start();
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    }
    protocol_.applyOptions(curl, request);

    const bool linkBefore = linked_;
    const int code = perform();
    const bool linkAfter = linked_;
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(quote);
    curl_slist_free_all(postQuote);

    // Report a connection the server dropped, and the new one made after it.
    if (connected_ && events_ && linkBefore != linkAfter) {
        if (linkAfter)
            events_->connected();
        else
            events_->disconnected();
    }
    return code;
}

int CurlLink::perform()
{
    if (curl_multi_add_handle(multi_, curl_) != CURLM_OK)
        return CURLE_FAILED_INIT;
    int result = CURLE_FAILED_INIT; // until libcurl reports the request done
    for (int running = 1; running;) {
        if (curl_multi_perform(multi_, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        long wanted = -1;
        curl_multi_timeout(multi_, &wanted);
        const int waitMs = wanted >= 0 && wanted < kLongestWaitMs ? static_cast<int>(wanted) : kLongestWaitMs;
        if (curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr) != CURLM_OK)
            break;
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl_)
            result = message->data.result;
    }
    // libcurl finds the handle's connection only while the handle is in the multi handle.
    linked_ = hasLiveConnection();
    curl_multi_remove_handle(multi_, curl_);
    return result;
}

bool CurlLink::hasLiveConnection() const
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket);
    return socket != CURL_SOCKET_BAD;
}

qint64 CurlLink::lastContentLength() const
{
    curl_off_t length = -1;
    if (!curl_ || curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        return -1;
    return static_cast<qint64>(length);
}

QString CurlLink::failureText(const CurlRequest& request, int code, const QString& what) const
{
    QString text = what + ": ";
    if (request.idleTimedOut)
        return text + Texts::FtpIdleTimeout + QString::number(settings_.readTimeoutMs) + " ms";
    if (code == CURLE_LOGIN_DENIED)
        text += QString(Texts::LinkAuthenticationFailed) + " - ";
    text += errorBuffer_[0] ? QString::fromUtf8(errorBuffer_) : QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    const QString refusal = request.lastRefusal();
    if (!refusal.isEmpty())
        text += " (" + refusal + ")";
    return text;
}

void CurlLink::runOrRaise(CurlRequest& request, const QString& what)
{
    const int code = run(request);
    if (code != CURLE_OK)
        throw Error(failureText(request, code, what));
}

void CurlLink::download(const QByteArray& url, const QString& localPath, const QString& what)
{
    requireConnected();
    QFile target;
    OpenNewLocalFile(target, localPath);
    CurlRequest request;
    request.kind = CurlRequest::Kind::Download;
    request.url = url;
    const int code = transferFile(request, target);
    if (request.localFileFailed || !target.flush())
        throw Error(Texts::FtpCannotWriteLocal + localPath);
    if (code != CURLE_OK)
        throw Error(failureText(request, code, what));
}

void CurlLink::upload(const QString& localPath, const QByteArray& url, const QString& what)
{
    requireConnected();
    QFile source;
    OpenLocalFileForReading(source, localPath);
    CurlRequest request;
    request.kind = CurlRequest::Kind::Upload;
    request.url = url;
    const int code = transferFile(request, source);
    if (request.localFileFailed)
        throw Error(Texts::FtpCannotOpenLocal + localPath);
    if (code != CURLE_OK)
        throw Error(failureText(request, code, what));
}

int CurlLink::transferFile(CurlRequest& request, QFile& file)
{
    request.file = &file;
    request.events = events_;
    if (events_)
        events_->workBegin();
    const int code = run(request);
    if (events_)
        events_->workEnd();
    return code;
}

bool HasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool IsPlainHost(const QString& host)
{
    static const QString kForbidden = QStringLiteral("/?#@\\ %[]");
    const QString bare = host.startsWith('[') && host.endsWith(']') ? host.mid(1, host.size() - 2) : host;
    return !bare.isEmpty() && !HasControlCharacter(bare)
        && std::none_of(bare.begin(), bare.end(), [](QChar c) { return kForbidden.contains(c); });
}

QByteArray BaseUrl(const char* scheme, const QString& host, int port)
{
    QString bracketed = host;
    if (host.contains(':') && !host.startsWith('['))
        bracketed = "[" + host + "]";
    return QByteArray(scheme) + "://" + bracketed.toUtf8() + ":" + QByteArray::number(port);
}

QByteArray EncodeSegment(const QString& segment)
{
    return NameToBytes(segment).toPercentEncoding();
}

QString QuotedDirectory(const QString& reply)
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

} // namespace vantreo
