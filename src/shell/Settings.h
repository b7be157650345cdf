#pragma once
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantreo {

// The sectioned key=value settings file. Every write goes to disk at once,
// through a temporary file in the same folder that is renamed over the old one,
// so a crash mid-write leaves the old file whole. Comments and lines the program
// does not know survive. A file changed by hand is re-read at the next read.
// Section and key names match without regard to case. Safe across threads.
class Settings {
public:
    explicit Settings(QString path);

    const QString& path() const { return path_; }

    QString readText(const QString& section, const QString& key, const QString& fallback = {}) const;
    qint64 readInteger(const QString& section, const QString& key, qint64 fallback = 0) const;
    bool readBool(const QString& section, const QString& key, bool fallback = false) const;
    double readNumber(const QString& section, const QString& key, double fallback = 0.0) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

    void writeText(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeNumber(const QString& section, const QString& key, double value);

    // Writes several keys of one section in the given order with one file replacement.
    void writeTexts(const QString& section, const QList<QPair<QString, QString>>& values);

    // Test hook: called with the bytes about to be written, after the temporary
    // file was opened and before anything is renamed.
    std::function<void(const QByteArray&)> beforeCommit;

    static constexpr int kMaxValueLength = 2047;

private:
    void reloadIfChanged() const;
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void save();

    QString path_;
    mutable QMutex mutex_;
    mutable QStringList lines_;
    // Identity of the file as last read: inode, size and change times to the nanosecond.
    struct Stamp {
        bool exists = false;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);
    mutable Stamp loadedStamp_;
    mutable bool loaded_ = false;
    mutable QString newline_ = "\n";
    // First line of each section by case-folded name; rebuilt after lines move.
    mutable QHash<QString, int> sectionIndex_;
    mutable bool sectionIndexValid_ = false;
};

} // namespace vantreo
