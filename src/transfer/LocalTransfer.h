#pragma once
#include <QString>

// The cells of the transfer step whose both ends are local, and the deletion
// of local sources after their destination loop.
namespace vantreo {

class TransferRun;

void FileToDirectory(TransferRun& run, const QString& sourceEntry, const QString& destinationEntry);
void DirectoryToDirectory(TransferRun& run, const QString& sourceEntry, const QString& destinationEntry);

// Deletes a file source flagged "T" once a pair was handled and none failed.
void DeleteFileSource(TransferRun& run, const QString& sourceEntry);
// Deletes the files of a directory source flagged "T" that all its pairs were offered.
void DeleteDirectorySource(TransferRun& run, const QString& sourceEntry);

} // namespace vantreo
