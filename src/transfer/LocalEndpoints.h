#pragma once
#include "shell/StatusTexts.h"

#include <QString>
#include <QStringList>

// How the transfer step reads the local side of an entry.
namespace vantreo {

struct Endpoint;
class TransferRun;

// The path of a file endpoint, with the run's date suffix applied.
QString SourceFileOf(const TransferRun& run, const Endpoint& file);
// The path of a directory endpoint without one trailing separator ("/" stays "/").
QString DirectoryOf(const Endpoint& directory);
// Every entry of an existing directory (files, folders, "." and ".."), in name
// order and without temporary transfer names; empty when the directory is missing.
QStringList ListSourceDirectory(const QString& directory);
// True when the listed entry is "." or "..".
bool IsDotEntry(const QString& path);

// Numbers the files of a folder listing for the "[Files] k of n" status:
// n counts the files only (not ".", ".." or subfolders), and each call of
// next() gives the following file its place.
class FolderFileCounter {
public:
    explicit FolderFileCounter(const QStringList& entries);
    StatusTexts::FileOfFolder next() { return {++done_, files_}; }

private:
    qint64 files_ = 0;
    qint64 done_ = 0;
};

} // namespace vantreo
