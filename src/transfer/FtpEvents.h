#pragma once
#include <QtGlobal>

namespace vantreo {

// What an FTP connection reports while it works; the progress display listens.
class FtpEvents {
public:
    virtual ~FtpEvents() = default;
    virtual void connected() = 0;
    virtual void disconnected() = 0;
    virtual void workBegin() = 0;
    // Bytes moved so far by the current retrieve or store.
    virtual void work(qint64 count) = 0;
    virtual void workEnd() = 0;
};

} // namespace vantreo
