#pragma once
#include "shell/Clock.h"
#include "shell/FrontEnd.h"
#include "shell/RegionalSettings.h"

#include <QDateTime>
#include <QString>

// Shared text, date, file and cipher helpers. None keeps state.
namespace vantreo {

// Field `index` (0-based) of `text` cut at every `separator` and at line breaks;
// a trailing empty piece does not count; empty when there is no such field.
QString GetField(const QString& text, const QString& separator, int index);
QString PadRight(const QString& text, int width, const QString& pad);
// Replaces every occurrence of the one character `character`; a longer search text changes nothing.
QString ReplaceChar(const QString& text, const QString& character, const QString& replacement);
bool Contains(const QString& text, const QString& sub);
QString SecondsToHMS(qint64 seconds);

// Stored "yyyy/mm/dd" (and "yyyy/mm/dd hh:mm:ss") rearranged into the order of `pattern`.
QString ReorderDateText(const RegionalSettings& regional, const QString& pattern, const QString& dateText);
QString ReorderDateTimeText(const RegionalSettings& regional, const QString& pattern, const QString& dateTimeText);
QString DateToMDY(const RegionalSettings& regional, const QDate& date);
QString DateTimeToMDY(const RegionalSettings& regional, const QDateTime& moment);
// A stored time of day ("HH:mm", optionally ":ss") with the regional separator;
// ":" and "." are accepted too. Invalid when the text is not a time.
QTime ParseTimeOfDay(QString text, QChar separator);

// Appends `line` and CR LF, creating folder and file; raises "Cannot create " + folder.
// False when the file could not be opened, written or closed: the line is lost.
bool AppendLine(const QString& path, const QString& line);
bool DeleteFileRetry(Pause& pause, const QString& path);
bool DeleteFileOrWarn(Pause& pause, FrontEnd& frontEnd, const QString& path);
// `reason`, when given, receives why the last attempt failed.
bool CopyFileRetry(Pause& pause, const QString& source, const QString& destination, QString* reason = nullptr);
// Size of the first file matching `path` (wildcards allowed in the name), -1 when none.
qint64 LocalFileSize(const QString& path);
// Writes a scrambled copy; applying it twice with the same key restores the bytes.
// `destination` may be `source`; it is replaced only by a complete copy, so any
// failure (vantreo::Error; "disk full" when there is no room) leaves it as it was.
void ScrambleFile(const QString& source, const QString& destination, quint16 key);
QByteArray ScrambleBytes(const QByteArray& data, quint16 key);
// Scrambles in place bytes that lie `offset` bytes into a file, so a file can be scrambled piece by piece.
void ScrambleBytesAt(char* bytes, qint64 size, qint64 offset, quint16 key);
QString EncryptText(const QString& text, quint16 key);
QString DecryptText(const QString& text, quint16 key);
// The screen saver flag has no meaning on this platform.
void SetScreenSaverActive(bool on);

// Stored paths may use "\" or "/": the program always works with "/".
QString NormalizePath(const QString& path);
// Task number with four digits and leading zeros (3 -> "0003").
QString TaskNumberText(int task);

} // namespace vantreo
