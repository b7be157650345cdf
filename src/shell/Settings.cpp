#include "shell/Settings.h"
#include "shell/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <sys/stat.h>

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
    newline_ = "\n";
    if (stamp.exists) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray data = file.readAll();
            if (data.contains("\r\n"))
                newline_ = "\r\n";
            QString text = QString::fromUtf8(data);
            text.remove('\r');
            lines_ = text.split('\n');
            if (!lines_.isEmpty() && lines_.last().isEmpty())
                lines_.removeLast();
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
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        lines_[k] = keyOf(lines_[k]) + "=" + clean;
        return;
    }
    // Insert after the last non-blank line of the section.
    int insertAt = s + 1;
    for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i].trimmed()); ++i) {
        if (!lines_[i].trimmed().isEmpty())
            insertAt = i + 1;
    }
    lines_.insert(insertAt, key + "=" + clean);
    // The sections below the new line move down by one.
    for (auto it = sectionIndex_.begin(); it != sectionIndex_.end(); ++it) {
        if (it.value() >= insertAt)
            ++it.value();
    }
}

void Settings::save()
{
    QByteArray data;
    for (const QString& line : std::as_const(lines_)) {
        data += line.toUtf8();
        data += newline_.toUtf8();
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error("Cannot create " + folder);
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw Error("Cannot write " + path_ + ": " + file.errorString());
    file.write(data);
    if (beforeCommit)
        beforeCommit(data);
    if (!file.commit())
        throw Error("Cannot write " + path_ + ": " + file.errorString());
    loadedStamp_ = stampOf(path_);
}

void Settings::writeText(const QString& section, const QString& key, const QString& value)
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    setValue(section, key, value);
    save();
}

void Settings::writeTexts(const QString& section, const QList<QPair<QString, QString>>& values)
{
    QMutexLocker lock(&mutex_);
    reloadIfChanged();
    for (const auto& [key, value] : values)
        setValue(section, key, value);
    save();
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
