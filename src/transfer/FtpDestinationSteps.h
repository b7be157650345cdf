#pragma once
#include <QString>

// Pairs whose destination is an FTP site. Each opens its own connection and
// closes it before it returns. A destination flagged "F" enters the working
// directory, keeps files the server already has and stores the others under
// their bare names; any other flag stores under the full remote path and replaces.
namespace vantreo {

class FtpClientFactory;
class TransferRun;

// Another error than a failed store closes the connection and ends the transfer step.
void FileToFtp(TransferRun& run, FtpClientFactory& factory, const QString& sourceEntry, const QString& destinationEntry);
void DirectoryToFtp(TransferRun& run, FtpClientFactory& factory, const QString& sourceEntry,
                    const QString& destinationEntry);

} // namespace vantreo
