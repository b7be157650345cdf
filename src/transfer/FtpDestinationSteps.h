#pragma once
#include <QString>

// Pairs whose destination is an FTP site. Each opens its own connection and
// closes it before it returns. A destination flagged "F" enters the working
// directory, keeps files the server already has and stores the others under
// their bare names; any other flag stores under the full remote path and replaces.
namespace vantreo {

struct Endpoint;
class FtpClientFactory;
class TransferRun;

// Another error than a failed store closes the connection and ends the transfer step.
void FileToFtp(TransferRun& run, FtpClientFactory& factory, const Endpoint& source, const Endpoint& destination);
void DirectoryToFtp(TransferRun& run, FtpClientFactory& factory, const Endpoint& source, const Endpoint& destination);

} // namespace vantreo
