/*
 * Provides stateless helpers for text fields, dates, file operations with retries, and two
 * reversible ciphers. GetField() is the base of the date reordering, and CopyFileRetry() and
 * DeleteFileRetry() take their delay from the Pause passed in. ScrambleFile() feeds a file in
 * blocks to ScrambleBytesAt() and writes through ReplacingFileWriter. EncryptText() and
 * DecryptText() mirror each other and share the key step and the alphabet, so a change to either
 * one must be matched in the other.
 */
#include "shell/Helpers.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/FileWriter.h"
#include "shell/LocalFiles.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <system_error>

namespace vantreo {

QString GetField(const QString& text, const QString& separator, int index)
{
    // Separators become line breaks; the result is then read as lines of a text.
    QString joined = text;
    if (!separator.isEmpty())
        joined.replace(separator, "\n");
    // Pairs go first, or one CR LF would count as two breaks.
    joined.replace("\r\n", "\n");
    joined.replace('\r', '\n');
    QStringList pieces = joined.split('\n');
    // Only one trailing empty piece goes: "a|b||" cut at "|" leaves "a", "b" and one empty field.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    if (index < 0 || index >= pieces.size())
        return {};
    return pieces[index];
}

// Adds one copy of pad per missing character, so the result has exactly the wanted width only when
// pad is a single character. Longer text is not cut.
QString PadRight(const QString& text, int width, const QString& pad)
{
    const int missing = width - static_cast<int>(text.size());
    return missing > 0 ? text + pad.repeated(missing) : text;
}

QString ReplaceChar(const QString& text, const QString& character, const QString& replacement)
{
    if (character.size() != 1)
        return text;
    QString result = text;
    result.replace(character[0], replacement);
    return result;
}

bool Contains(const QString& text, const QString& sub)
{
    return text.contains(sub, Qt::CaseSensitive);
}

QString SecondsToHMS(qint64 seconds)
{
    // Hours do not wrap at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 - hours * 60;
    const qint64 secs = seconds % 60;
    return QString("%1:%2:%3")
        .arg(hours, 2, 10, QChar('0'))
        .arg(minutes, 2, 10, QChar('0'))
        .arg(secs, 2, 10, QChar('0'));
}

// Works on text alone and does not check the date. With separator "." the pattern "dd.MM.yyyy"
// turns "2024/03/09" into "09.03.2024". Only the first letter of each pattern field counts, in
// either case, and a field with another letter drops out together with its separator.
QString ReorderDateText(const RegionalSettings& regional, const QString& pattern, const QString& dateText)
{
    const QString year = GetField(dateText, "/", 0);
    const QString month = GetField(dateText, "/", 1);
    const QString day = GetField(dateText, "/", 2);
    QString result;
    for (int k = 0; k < 3; ++k) {
        const QString field = GetField(pattern, QString(regional.dateSeparator), k);
        const QChar first = field.isEmpty() ? QChar() : field[0].toUpper();
        QString value;
        if (first == 'D')
            value = day;
        else if (first == 'M')
            value = month;
        else if (first == 'Y')
            value = year;
        else
            continue;
        result += value;
        if (k < 2)
            result += regional.dateSeparator;
    }
    return result;
}

QString ReorderDateTimeText(const RegionalSettings& regional, const QString& pattern, const QString& dateTimeText)
{
    const QString date = GetField(dateTimeText, " ", 0);
    const QString time = GetField(dateTimeText, " ", 1);
    // The space is added even when the time part is empty.
    return ReorderDateText(regional, GetField(pattern, " ", 0), date) + " " + time;
}

QString DateToMDY(const RegionalSettings& regional, const QDate& date)
{
    const QChar s = regional.dateSeparator;
    return date.toString(QString("MM%1dd%1yyyy").arg(s));
}

QString DateTimeToMDY(const RegionalSettings& regional, const QDateTime& moment)
{
    // Only the time separator follows the region; the date part keeps "/".
    const QChar t = regional.timeSeparator;
    return moment.toString(QString("MM/dd/yyyy HH%1mm%1ss").arg(t));
}

QTime ParseTimeOfDay(QString text, QChar separator)
{
    text = text.trimmed();
    text.replace(separator, ':');
    text.replace('.', ':');
    // The whole text must match a format, so "7.30" becomes "7:30" and fits the first one, while a
    // text with seconds falls through to a later one.
    for (const char* format : {"H:mm", "H:mm:ss", "HH:mm", "HH:mm:ss"}) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return {};
}

bool AppendLine(const QString& path, const QString& line)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        throw Error(QString(Texts::CannotCreate) + folder);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // One write call per line keeps concurrent writers from interleaving.
    const QByteArray bytes = (line + "\r\n").toUtf8();
    // A short write counts as a failure, and so does an error still set after closing.
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// A path that does not exist counts as deleted. Three attempts with a second between them mean at
// most two seconds of waiting.
bool DeleteFileRetry(Pause& pause, const QString& path)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (!LocalEntryExists(path))
            return true;
        if (RemoveLocalFile(path))
            return true;
        if (attempt < 3)
            pause.wait(1000);
    }
    return false;
}

bool DeleteFileOrWarn(Pause& pause, FrontEnd& frontEnd, const QString& path)
{
    const bool deleted = DeleteFileRetry(pause, path);
    if (!deleted)
        frontEnd.showError(QString(Texts::FileDeleteDenied) + "\n" + path);
    return deleted;
}

bool CopyFileRetry(Pause& pause, const QString& source, const QString& destination, QString* reason)
{
    // A missing source fails at once, since waiting is meant for obstacles that may pass.
    if (!IsLocalFile(source)) {
        if (reason)
            *reason = QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message());
        return false;
    }
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // The old destination goes before each attempt, along with whatever a failed attempt left
        // there. It is therefore not kept when the copy fails, and source and destination must be
        // different files.
        if (LocalEntryExists(destination))
            RemoveLocalFile(destination);
        if (CopyLocalFile(source, destination, reason))
            return true;
        if (attempt < 3)
            pause.wait(1000);
    }
    return false;
}

qint64 LocalFileSize(const QString& path)
{
    const QString normalized = NormalizePath(path);
    const QFileInfo info(normalized);
    const QString name = info.fileName();
    if (!name.contains('*') && !name.contains('?'))
        return SizeOfLocalFile(normalized);
    // Wildcards count in the name only, not in the folder. Sorting by name settles which match is
    // first, and hidden files are included.
    const QFileInfoList matches = info.dir().entryInfoList({name}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    return matches.isEmpty() ? -1 : matches.first().size();
}

// The key's shift follows the position in the file, in a cycle of 32.
void ScrambleBytesAt(char* bytes, qint64 size, qint64 offset, quint16 key)
{
    for (qint64 i = 0; i < size; ++i) {
        // With key 0x1234, position 0 takes the low byte 0x34 and the mask 0xCB; position 1 shifts
        // to 0x091A and gives 0xE5. From position 16 to 31 of a cycle the shifted key is zero and
        // the mask 0xFF. As the mask depends only on key and position, a second pass restores the
        // bytes.
        const quint32 shifted = static_cast<quint32>(key) >> ((offset + i) % 32);
        const quint8 mask = static_cast<quint8>(~(shifted & 0xFF));
        bytes[i] = static_cast<char>(static_cast<quint8>(bytes[i]) ^ mask);
    }
}

QByteArray ScrambleBytes(const QByteArray& data, quint16 key)
{
    // data() detaches the copy, so the caller's array stays unchanged.
    QByteArray result = data;
    ScrambleBytesAt(result.data(), result.size(), 0, key);
    return result;
}

void ScrambleFile(const QString& source, const QString& destination, quint16 key)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error("Cannot open " + source + ": " + in.errorString());
    // Written beside the destination and renamed over it only when complete,
    // so a full disk leaves the destination (often the source itself) as it was.
    ReplacingFileWriter out(destination);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 offset = 0;
    for (;;) {
        const qint64 got = in.read(buffer.data(), buffer.size());
        // A negative count is a read error and zero the end of the file. Throwing here destroys
        // the writer uncommitted, which removes the partial copy.
        if (got < 0)
            throw Error("Cannot read " + source + ": " + in.errorString());
        if (got == 0)
            break;
        ScrambleBytesAt(buffer.data(), got, offset, key);
        out.write(buffer.constData(), got);
        // Carries the position across blocks, so the result does not depend on how many bytes each
        // read returns.
        offset += got;
    }
    in.close();
    out.commit();
}

namespace {

// A character's position is its 6-bit value, so stored texts depend on this order.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

quint16 nextKey(quint16 r, quint8 c)
{
    // The arithmetic needs 32 unsigned bits: the largest product, (65535 + 255) * 40503, fits
    // there but would overflow a signed int. The final cast keeps the low 16 bits.
    return static_cast<quint16>((static_cast<quint32>(r) + c) * CipherKeys::kMultiplier + CipherKeys::kIncrement);
}

int alphabetIndex(QChar c)
{
    // Zero is excluded because strchr would find the terminator and return index 64. Characters
    // outside the alphabet count as 0, like "A", and raise no error.
    const char* at = c.unicode() < 128 && c.unicode() > 0 ? std::strchr(kAlphabet, c.toLatin1()) : nullptr;
    return at ? static_cast<int>(at - kAlphabet) : 0;
}

} // namespace

QString EncryptText(const QString& text, quint16 key)
{
    const QByteArray plain = text.toUtf8();
    QByteArray cipher(plain.size(), '\0');
    quint16 r = key;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // The high byte of the running key masks each byte, and the resulting cipher byte drives
        // the next key, so each byte depends on those before it.
        const quint8 c = static_cast<quint8>(plain[i]) ^ static_cast<quint8>(r >> 8);
        cipher[i] = static_cast<char>(c);
        r = nextKey(r, c);
    }
    QString out;
    out.reserve(cipher.size() * 4 / 3 + 3);
    // Three bytes become four characters, lowest bits first and without padding, so a standard
    // Base64 decoder does not read it. With key 0x1234, "A" (0x41) is masked by 0x12 to 0x53,
    // which is 19 + 1 * 64 and gives "TB".
    for (qsizetype i = 0; i < cipher.size(); i += 3) {
        const qsizetype n = std::min<qsizetype>(3, cipher.size() - i);
        quint32 v = 0;
        for (qsizetype b = 0; b < n; ++b)
            v |= static_cast<quint32>(static_cast<quint8>(cipher[i + b])) << (8 * b);
        const int chars = n == 3 ? 4 : n == 2 ? 3 : 2;
        for (int k = 0; k < chars; ++k)
            out += QChar(kAlphabet[(v >> (6 * k)) & 0x3F]);
    }
    return out;
}

QString DecryptText(const QString& text, quint16 key)
{
    QByteArray cipher;
    for (qsizetype i = 0; i < text.size(); i += 4) {
        const qsizetype n = std::min<qsizetype>(4, text.size() - i);
        // A single leftover character carries only six bits, less than a byte, and is dropped.
        if (n < 2)
            break;
        quint32 v = 0;
        for (qsizetype k = 0; k < n; ++k)
            v |= static_cast<quint32>(alphabetIndex(text[i + k])) << (6 * k);
        const int bytes = n == 4 ? 3 : n == 3 ? 2 : 1;
        for (int b = 0; b < bytes; ++b)
            cipher += static_cast<char>((v >> (8 * b)) & 0xFF);
    }
    QByteArray plain(cipher.size(), '\0');
    quint16 r = key;
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        const quint8 c = static_cast<quint8>(cipher[i]);
        plain[i] = static_cast<char>(c ^ static_cast<quint8>(r >> 8));
        // Advances with the cipher byte, not the plain one, just as EncryptText() does. A wrong
        // key is not detected; it merely yields different text.
        r = nextKey(r, c);
    }
    return QString::fromUtf8(plain);
}

void SetScreenSaverActive(bool)
{
    // No system-wide screen saver flag to switch on this platform.
}

QString NormalizePath(const QString& path)
{
    QString result = path;
    result.replace('\\', '/');
    return result;
}

QString TaskNumberText(int task)
{
    // Four digits are a minimum: 12345 keeps all five.
    return QString("%1").arg(task, 4, 10, QChar('0'));
}

} // namespace vantreo
