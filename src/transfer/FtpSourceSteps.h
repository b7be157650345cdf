#pragma once
#include "transfer/FileIdentity.h"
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
    QList<FileIdentity> identities; // their sizes and times as listed, in the same order
};

void OpenFtpSource(TransferRun& run, FtpClientFactory& factory, const Endpoint& site, FtpSource& source);
void FtpToDirectory(TransferRun& run, FtpSource& source, const Endpoint& destination);
// Deletes the listed files every destination received when asked and allowed,
// each only while the server still lists it with the size and time it had when
// it was fetched; then closes the connection.
void DeleteFtpSource(TransferRun& run, FtpSource& source);

} // namespace vantreo
