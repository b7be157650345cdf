#pragma once
#include <QString>
#include <QStringList>

// How the transfer step reads the local side of an entry.
namespace vantreo {

class TransferRun;

// Field 1 of a file entry as a path, with the run's date suffix applied.
QString SourceFileOf(const TransferRun& run, const QString& entry);
// Field 1 of a directory entry as a path without one trailing separator ("/" stays "/").
QString DirectoryOf(const QString& entry);
// Every entry of an existing directory (files, folders, "." and ".."), in name
// order and without temporary transfer names; empty when the directory is missing.
QStringList ListSourceDirectory(const QString& directory);
// True when the listed entry is "." or "..".
bool IsDotEntry(const QString& path);

} // namespace vantreo
