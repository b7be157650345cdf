#pragma once
#include "definition/EndpointEntry.h"
#include "transfer/FtpClient.h"

#include <memory>

// One FTP connection of the transfer step with the values of its entry, and the
// steps every connection shares: opening it, entering its working directory,
// closing it, and moving whole files in and out under temporary names.
namespace vantreo {

class TransferRun;

struct FtpSession {
    Endpoint site;             // the entry's values; this copy's password is cleared after connecting
    QString workingDirectory;  // as this kind of pair uses it
    std::unique_ptr<FtpClient> client;
    bool pathFailed = false;

    bool connected() const { return client && client->isConnected(); }
};

inline constexpr const char* kSourceSide = "Source";
inline constexpr const char* kDestinationSide = "Destination";

// Creates the client and connects and logs in when host, port, user name and
// password are all given; reports "Connecting...", then "Connect Successfully"
// or "Connect Fail" (the latter sets the source's failure). A port that is not a
// whole number raises vantreo::Error, which ends the transfer step.
void OpenFtpSession(TransferRun& run, FtpClientFactory& factory, FtpSession& session, const char* side);

// Changes into the first ten fields of the working directory that are not empty.
// The first refusal sets pathFailed and the source's failure and writes "Source"
// with `pairSource` and the "... Path Not Found" line to both logs.
void EnterWorkingDirectory(TransferRun& run, FtpSession& session, const char* side, const QString& pairSource);

// "Connected" status and host line once the working directory is reached.
void ReportWorkingDirectory(TransferRun& run, FtpSession& session, const char* side);
// "Connect Fail" status and host line to both logs.
void ReportConnectFail(TransferRun& run, const FtpSession& session, const char* side);
// "Disconnect" status and host line, disconnect, wait 500 ms.
void CloseFtpSession(TransferRun& run, FtpSession& session, const char* side);

// "[Host] host " at the head of a status text.
QString HostStatusHead(const FtpSession& session);

// Stores `localPath` under the temporary name of `remotePath`, then renames it
// into place. With `replace`, a server that refuses to rename over an existing
// file has that file removed once the new one is complete under the temporary
// name. A server that does not rename at all gets the temporary file removed
// and a plain upload under `remotePath`. A failed upload removes the temporary file.
void StoreWhole(FtpClient& client, const QString& localPath, const QString& remotePath, bool replace);
// Retrieves `remoteName` into the temporary name of `localPath`, then renames it
// into place (replacing an existing file only with `replace`). A failure leaves
// nothing under either name.
void RetrieveWhole(FtpClient& client, const QString& remoteName, const QString& localPath, bool replace);

} // namespace vantreo
