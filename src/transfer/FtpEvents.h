#pragma once
#include <QString>

namespace vantreo {

// What an FTP connection reports while it works; the progress display listens.
class FtpEvents {
public:
    virtual ~FtpEvents() = default;
    // The next file to move: its caption and its size in bytes (0 or -1: unknown).
    virtual void beginFile(const QString& caption, qint64 maximum) = 0;
    virtual void connected() = 0;
    virtual void disconnected() = 0;
    virtual void workBegin() = 0;
    // Bytes moved so far by the current retrieve or store.
    virtual void work(qint64 count) = 0;
    virtual void workEnd() = 0;
};

} // namespace vantreo
