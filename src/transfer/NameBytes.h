#pragma once
#include <QByteArray>
#include <QString>

// File names as the file system and FTP servers hold them: bytes. A name is
// kept in a QString for display and path building, and must come back to the
// very same bytes when a file is opened, renamed, deleted or asked for on a
// server, whatever its encoding.
namespace vantreo {

// UTF-8 text, with every byte that is not part of valid UTF-8 kept as the lone
// surrogate U+DC80 + byte, so NameToBytes(NameFromBytes(b)) == b for any b.
QString NameFromBytes(const QByteArray& bytes);
// The inverse of NameFromBytes. For names that are valid UTF-8 it equals toUtf8().
QByteArray NameToBytes(const QString& name);

// A local path as the operating system takes it: QFile::encodeName where the
// file system's names are text (Windows), NameToBytes elsewhere.
QByteArray LocalPathBytes(const QString& path);
QString LocalPathFromBytes(const QByteArray& bytes);

} // namespace vantreo
