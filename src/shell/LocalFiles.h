#pragma once
#include <QString>

// Local file operations on a path's own bytes (LocalPathBytes): a name that is
// not valid UTF-8, kept in a QString by LocalPathFromBytes, reaches the very
// file it came from, where QFile and QFileInfo would re-encode it.
namespace vantreo {

// A regular file, through a link too.
bool IsLocalFile(const QString& path);
bool IsLocalFolder(const QString& path);
// Anything under that name, a dangling link included.
bool LocalEntryExists(const QString& path);
// Size of a regular file, -1 when there is none.
qint64 SizeOfLocalFile(const QString& path);
// Removes a file or link, never a folder.
bool RemoveLocalFile(const QString& path);
// Copies the bytes into a new file; false, with no partial copy left, when the
// source cannot be read, the destination exists or a write (or the close) fails.
// `reason`, when given, receives the system's reason for a failure.
bool CopyLocalFile(const QString& source, const QString& destination, QString* reason = nullptr);

} // namespace vantreo
