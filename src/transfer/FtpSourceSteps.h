#pragma once
#include "transfer/FtpSession.h"

#include <QList>
#include <QStringList>

// An FTP source: its connection is opened and its working directory listed before
// its destination loop, used by its FTP-to-directory pairs, and closed by its
// deletion step.
namespace vantreo {

class TransferRun;

struct FtpSource {
    FtpSession session;    // its site's deleteOrReplace deletes the listed files once all pairs succeeded
    QStringList names;     // files and links listed when the connection opened
    QList<qint64> sizes;   // their sizes, in the same order
};

void OpenFtpSource(TransferRun& run, FtpClientFactory& factory, const Endpoint& site, FtpSource& source);
void FtpToDirectory(TransferRun& run, FtpSource& source, const Endpoint& destination);
// Deletes the listed files when asked and allowed, then closes the connection.
void DeleteFtpSource(TransferRun& run, FtpSource& source);

} // namespace vantreo
