#pragma once
#include "transfer/FtpListItem.h"
#include "transfer/FtpSettings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

typedef void CURL;
typedef void CURLM;

namespace vantreo {

class FtpEvents;

// One libcurl request of a connection, with what it brought back.
struct CurlRequest {
    enum class Kind {
        Command,      // no transfer: log-in, directory checks, quote commands
        WildcardList, // FTP LIST through libcurl's wildcard parser (items)
        Body,         // a listing kept as it came (body)
        Download,     // into `file`
        Upload,       // from `file`
    };
    Kind kind = Kind::Command;
    QByteArray url;
    QByteArray customRequest;     // instead of the protocol's own listing command
    bool namesOnly = false;       // a listing of bare names
    bool wildcardLogin = false;   // a Command made as a wildcard request (see CurlLink::run)
    QList<QByteArray> quote;      // commands before the transfer
    QList<QByteArray> postQuote;  // commands after the transfer, in the directory of the URL
    QFile* file = nullptr;        // download target or upload source
    FtpEvents* events = nullptr;  // work events for downloads and uploads
    int idleLimitMs = 0;          // a data transfer without progress for this long is given up

    // Results.
    QStringList replies;          // server replies (FTP) or quote output (SFTP)
    QList<FtpListItem> items;
    QByteArray body;
    qint64 lastCount = 0;
    QElapsedTimer sinceProgress;
    bool localFileFailed = false;
    bool idleTimedOut = false;

    // The last refusal (4xx or 5xx) the server sent, for the error text.
    QString lastRefusal() const;
};

// What a protocol adds to every request beyond the options all share.
class CurlProtocol {
public:
    virtual ~CurlProtocol() = default;
    virtual void applyOptions(CURL* curl, CurlRequest& request) = 0;
};

// The libcurl handle of one connection and what every protocol does the same
// way on it: the log-in values, time-outs, a stalled transfer given up after
// the read time-out, progress work events, the connected / disconnected events
// (also for a connection the server dropped and libcurl made anew), and error
// texts without the password. libcurl keeps the connection between requests
// (in the multi handle that drives each request).
class CurlLink {
public:
    CurlLink(CurlProtocol& protocol, FtpEvents* events);
    ~CurlLink();
    CurlLink(const CurlLink&) = delete;
    CurlLink& operator=(const CurlLink&) = delete;

    // Takes the settings (the secrets only until close()) and makes the handle.
    void open(const FtpSettings& settings);
    // The log-in succeeded: fires "connected".
    void markConnected();
    // Ends the connection, forgets the secrets, fires "disconnected" when it was connected.
    void close();
    bool connected() const { return connected_; }
    void requireConnected() const;

    const FtpSettings& settings() const { return settings_; }
    // The key passphrase, while open.
    const QByteArray& passphrase() const { return passphrase_; }
    FtpEvents* events() const { return events_; }

    // One request with the options every protocol shares, then the protocol's.
    // Returns the libcurl result.
    int run(CurlRequest& request);
    void runOrRaise(CurlRequest& request, const QString& what);
    // `url` into the new local file `localPath` (never overwritten), inside the
    // work events. Raises with `what` on failure; a failure may leave `localPath` behind.
    void download(const QByteArray& url, const QString& localPath, const QString& what);
    // `localPath` to `url`, inside the work events. Raises with `what` on failure.
    void upload(const QString& localPath, const QByteArray& url, const QString& what);
    QString failureText(const CurlRequest& request, int code, const QString& what) const;
    // CURLINFO_CONTENT_LENGTH_DOWNLOAD_T of the last request; -1 when unknown.
    qint64 lastContentLength() const;

private:
    int transferFile(CurlRequest& request, QFile& file);
    // Runs the prepared request to its end; the libcurl result. Sets linked_ to
    // whether a live connection is left after it.
    int perform();
    bool hasLiveConnection() const;
    void wipeSecrets();

    CurlProtocol& protocol_;
    FtpEvents* events_;
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr; // drives curl_ and keeps its connection between requests
    bool linked_ = false;    // the last request left a connection in multi_
    bool connected_ = false;
    QByteArray user_;
    QByteArray password_;
    QByteArray passphrase_;
    FtpSettings settings_; // without the secrets
    char errorBuffer_[256] = {};
};

// Refuses values that would change what a URL or a command line means.
bool HasControlCharacter(const QString& text);
// A host name or address that cannot change the meaning of the URL around it.
bool IsPlainHost(const QString& host);
// "scheme://host:port" with an IPv6 address in brackets.
QByteArray BaseUrl(const char* scheme, const QString& host, int port);
// Names go to the server as the bytes it listed them with.
QByteArray EncodeSegment(const QString& segment);
// The text between the quotes of a 257 reply, with doubled quotes undone.
QString QuotedDirectory(const QString& reply);


} // namespace vantreo
