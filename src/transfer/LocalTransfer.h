#pragma once

// The cells of the transfer step whose both ends are local, and the deletion
// of local sources after their destination loop.
namespace vantreo {

struct Endpoint;
class TransferRun;

void FileToDirectory(TransferRun& run, const Endpoint& source, const Endpoint& destination);
void DirectoryToDirectory(TransferRun& run, const Endpoint& source, const Endpoint& destination);

// Deletes a file source flagged "T" once a pair was handled and none failed.
void DeleteFileSource(TransferRun& run, const Endpoint& source);
// Deletes the files of a directory source flagged "T" that all its pairs were offered.
void DeleteDirectorySource(TransferRun& run, const Endpoint& source);

} // namespace vantreo
