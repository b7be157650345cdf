#include "shell/Settings.h"
#include "shell/Error.h"
#include "shell/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantreo {

namespace {

bool isSectionLine(const QString& trimmed)
{
    return trimmed.startsWith('[') && trimmed.endsWith(']');
}

QString sectionName(const QString& trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// Key of a key=value line, or empty for comments and unknown lines.
QString keyOf(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
        return {};
    const int eq = trimmed.indexOf('=');
    if (eq <= 0)
        return {};
    return trimmed.left(eq).trimmed();
}

QString valueOf(const QString& line)
{
    const int eq = line.indexOf('=');
    return line.mid(eq + 1).trimmed();
}

const QByteArray kByteOrderMark = "\xEF\xBB\xBF";

bool isValidUtf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString ignored = decoder.decode(data);
    return !decoder.hasError();
}

// Writes all of `data` from the start of the file; 0 or the error number.
int writeAll(int fd, const QByteArray& data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Rewrites an existing file where it stands, for a folder that accepts no
// temporary file. The room is reserved first, so a full disk fails before the
// old content is touched; every step, the close included, is checked.
void writeInPlace(const QString& path, const QByteArray& data)
{
    const auto failure = [&path](int error) { return Error("Cannot write " + path + ": " + qt_error_string(error)); };
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        throw failure(errno);
    int error = 0;
    if (!data.isEmpty()) {
        error = ::posix_fallocate(fd, 0, data.size());
        if (error == EOPNOTSUPP || error == ENOSYS)
            error = 0; // no reservation on this file system; the writes are still checked
    }
    if (!error)
        error = writeAll(fd, data);
    if (!error && ::ftruncate(fd, data.size()) != 0)
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        throw failure(error);
}

} // namespace

Settings::Settings(QString path) : path_(std::move(path)) {}

Settings::Stamp Settings::stampOf(const QString& path)
{
    struct stat st {};
    Stamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

void Settings::reloadIfChanged() const
{
    const Stamp stamp = stampOf(path_);
    if (loaded_ && stamp == loadedStamp_)
        return;
    lines_.clear();
    rawLines_.clear();
    newline_ = "\n";
    windows1252_ = false;
    byteOrderMark_ = false;
    if (stamp.exists) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray data = file.readAll();
            if (data.contains("\r\n"))
                newline_ = "\r\n";
            byteOrderMark_ = data.startsWith(kByteOrderMark);
            if (byteOrderMark_)
                data.remove(0, kByteOrderMark.size());
            // Without a mark, a file that is not valid UTF-8 was written by a
            // Windows program in its code page.
            windows1252_ = !byteOrderMark_ && !isValidUtf8(data);
            qsizetype start = 0;
            while (start < data.size()) {
                qsizetype end = data.indexOf('\n', start);
                end = end < 0 ? data.size() : end + 1;
                const QByteArray raw = data.mid(start, end - start);
                QByteArrayView body(raw);
                while (body.endsWith('\n') || body.endsWith('\r'))
                    body.chop(1);
                lines_.append(windows1252_ ? DecodeWindows1252(body) : QString::fromUtf8(body));
                rawLines_.append(raw);
                start = end;
            }
        }
    }
    sectionIndexValid_ = false;
    loadedStamp_ = stamp;
    loaded_ = true;
}

int Settings::findSection(const QString& section) const
{
    // Every key read looks up its section: an index keeps that from scanning
    // the whole file each time. The first of two same-named sections wins.
    if (!sectionIndexValid_) {
        sectionIndex_.clear();
        for (int i = 0; i < lines_.size(); ++i) {
            const QString trimmed = lines_[i].trimmed();
            if (isSectionLine(trimmed) && !sectionIndex_.contains(sectionName(trimmed).toCaseFolded()))
                sectionIndex_.insert(sectionName(trimmed).toCaseFolded(), i);
        }
        sectionIndexValid_ = true;
    }
    return sectionIndex_.value(section.toCaseFolded(), -1);
}

int Settings::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        if (isSectionLine(lines_[i].trimmed()))
            break;
        if (keyOf(lines_[i]).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Settings::readText(const QString& section, const QString& key, const QString& fallback) const
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    const int s = findSection(section);
    if (s < 0)
        return fallback;
    const int k = findKey(s, key);
    if (k < 0)
        return fallback;
    return valueOf(lines_[k]).left(kMaxValueLength);
}

bool Settings::hasKey(const QString& section, const QString& key) const
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList Settings::keys(const QString& section) const
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    QStringList names;
    const int s = findSection(section);
    if (s < 0)
        return names;
    for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i].trimmed()); ++i) {
        const QString key = keyOf(lines_[i]);
        if (!key.isEmpty())
            names << key;
    }
    return names;
}

bool Settings::hasSection(const QString& section) const
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    return findSection(section) >= 0;
}

qint64 Settings::readInteger(const QString& section, const QString& key, qint64 fallback) const
{
    const QString text = readText(section, key, QString()).trimmed();
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith("0x", Qt::CaseInsensitive))
        value = text.mid(2).toLongLong(&ok, 16);
    else if (text.startsWith("-0x", Qt::CaseInsensitive))
        value = -text.mid(3).toLongLong(&ok, 16);
    else
        value = text.toLongLong(&ok, 10);
    // Settings hold 32-bit integers: a larger number is not read as another
    // value (4294967301 is not 5), it is as unconvertible as any other text.
    if (value != static_cast<qint32>(value))
        ok = false;
    return ok ? value : fallback;
}

bool Settings::readBool(const QString& section, const QString& key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double Settings::readNumber(const QString& section, const QString& key, double fallback) const
{
    QString text = readText(section, key, QString()).trimmed();
    if (text.isEmpty())
        return fallback;
    // Files written under a comma-decimal locale stay readable.
    text.replace(',', '.');
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : fallback;
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    QString clean = value;
    clean.remove('\r');
    clean.replace('\n', ' ');
    int s = findSection(section);
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_.append(QString());
        lines_.append("[" + section + "]");
        if (sectionIndexValid_)
            sectionIndex_.insert(section.toCaseFolded(), static_cast<int>(lines_.size()) - 1);
        lines_.append(key + "=" + clean);
        rawLines_.resize(lines_.size());
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        const QString changed = keyOf(lines_[k]) + "=" + clean;
        if (changed != lines_[k]) {
            lines_[k] = changed;
            rawLines_[k].clear();
        }
        return;
    }
    // Insert after the last non-blank line of the section.
    int insertAt = s + 1;
    for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i].trimmed()); ++i) {
        if (!lines_[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines_.insert(insertAt, key + "=" + clean);
    rawLines_.insert(insertAt, QByteArray());
    // The sections below the new line move down by one.
    for (auto it = sectionIndex_.begin(); it != sectionIndex_.end(); ++it) {
        if (it.value() >= insertAt)
            ++it.value();
    }
}

QByteArray Settings::encodedFile()
{
    if (windows1252_) {
        // A value the code page cannot hold turns the whole file into UTF-8,
        // marked so that editors and the next read take it as such.
        for (int i = 0; i < lines_.size(); ++i) {
            if (rawLines_[i].isEmpty() && !EncodeWindows1252(lines_[i])) {
                windows1252_ = false;
                byteOrderMark_ = true;
                for (QByteArray& raw : rawLines_)
                    raw.clear();
                saveNotices_ << QString("%1 is now written in UTF-8: the value of %2 cannot be written "
                                            "in Windows-1252")
                                        .arg(QDir::toNativeSeparators(path_), keyOf(lines_[i]));
                break;
            }
        }
    }
    const QByteArray newline = newline_.toLatin1();
    QByteArray data = byteOrderMark_ ? kByteOrderMark : QByteArray();
    for (int i = 0; i < lines_.size(); ++i) {
        QByteArray& raw = rawLines_[i];
        if (raw.isEmpty())
            raw = (windows1252_ ? *EncodeWindows1252(lines_[i]) : lines_[i].toUtf8()) + newline;
        else if (!raw.endsWith('\n'))
            raw += newline; // the last line of the file, no longer last or now ended
        data += raw;
    }
    return data;
}

void Settings::writeFile(const QByteArray& data)
{
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error("Cannot create " + folder);
    QSaveFile file(path_);
    if (!refuseTemporaryFile && file.open(QIODevice::WriteOnly)) {
        // Written past QSaveFile's own buffer: that takes a short write on a
        // full disk for success and would rename a cut-off file into place.
        int error = writeAll(file.handle(), data);
        if (!error && ::fsync(file.handle()) != 0)
            error = errno;
        if (beforeCommit)
            beforeCommit(data);
        if (error) {
            file.cancelWriting();
            throw Error("Cannot write " + path_ + ": " + qt_error_string(error));
        }
        if (!file.commit())
            throw Error("Cannot write " + path_ + ": " + file.errorString());
        inPlaceReported_ = false;
        return;
    }
    // No temporary file beside the settings file: an existing file is
    // rewritten where it stands, and the operator learns once that a crash
    // mid-write could now damage it.
    const QString refusal = refuseTemporaryFile ? QString("no temporary file allowed") : file.errorString();
    if (!QFileInfo(path_).isFile())
        throw Error("Cannot write " + path_ + ": " + refusal);
    writeInPlace(path_, data);
    if (!inPlaceReported_) {
        inPlaceReported_ = true;
        saveNotices_ << QString("Cannot create a temporary file beside %1 (%2): the settings file is "
                                    "rewritten in place and could be damaged by a crash during a write")
                                .arg(QDir::toNativeSeparators(path_), refusal);
    }
}

void Settings::save()
{
    saveNotices_.clear();
    try {
        writeFile(encodedFile());
        loadedStamp_ = stampOf(path_);
    } catch (...) {
        // What did not reach the disk is not served from memory: the next
        // access reads the file again.
        loaded_ = false;
        throw;
    }
    QMutexLocker lock(&warningMutex_);
    pendingWarnings_ += saveNotices_;
}

void Settings::setWarningHandler(std::function<void(const QString&)> handler)
{
    {
        QMutexLocker lock(&warningMutex_);
        warningHandler_ = std::move(handler);
    }
    deliverWarnings();
}

void Settings::deliverWarnings()
{
    QStringList warnings;
    std::function<void(const QString&)> handler;
    {
        QMutexLocker lock(&warningMutex_);
        if (!warningHandler_)
            return;
        warnings.swap(pendingWarnings_);
        handler = warningHandler_;
    }
    for (const QString& warning : std::as_const(warnings))
        handler(warning);
}

void Settings::writeText(const QString& section, const QString& key, const QString& value)
{
    writeTexts(section, {{key, value}});
}

void Settings::writeTexts(const QString& section, const QList<QPair<QString, QString>>& values)
{
    {
        QMutexLocker lock(&mutex_);
        reloadIfChanged();
        for (const auto& [key, value] : values)
            setValue(section, key, value);
        save();
    }
    deliverWarnings();
}

void Settings::writeInteger(const QString& section, const QString& key, qint64 value)
{
    writeText(section, key, QString::number(value));
}

void Settings::writeBool(const QString& section, const QString& key, bool value)
{
    writeText(section, key, value ? "1" : "0");
}

void Settings::writeNumber(const QString& section, const QString& key, double value)
{
    writeText(section, key, QString::number(value, 'g', QLocale::FloatingPointShortest));
}

} // namespace vantreo
