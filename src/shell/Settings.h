#pragma once
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>

namespace vantreo {

// The sectioned key=value settings file. Every write goes to disk at once,
// through a temporary file in the same folder that is renamed over the old one,
// so a crash mid-write leaves the old file whole. A folder that accepts no new
// file gets the file rewritten in place instead. A write that does not reach
// the disk raises Error, and the next read sees the file as it is on disk.
// Lines the program does not change keep their bytes, so comments, unknown
// lines and the file's encoding survive: UTF-8 (with or without a byte order
// mark) or, for a file that is not valid UTF-8, Windows-1252.
// A file changed by hand is re-read at the next read.
// Section and key names match without regard to case. Safe across threads.
class Settings {
public:
    explicit Settings(QString path);

    // Receives notices the operator should see once: the file was rewritten in
    // place, or switched to UTF-8. Notices from before a handler is set are
    // passed on when it is set. Called outside the lock, from the writing thread.
    void setWarningHandler(std::function<void(const QString&)> handler);

    const QString& path() const { return path_; }

    QString readText(const QString& section, const QString& key, const QString& fallback = {}) const;
    qint64 readInteger(const QString& section, const QString& key, qint64 fallback = 0) const;
    bool readBool(const QString& section, const QString& key, bool fallback = false) const;
    double readNumber(const QString& section, const QString& key, double fallback = 0.0) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;
    // The key names of a section in file order, as they are spelled there.
    QStringList keys(const QString& section) const;

    void writeText(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, qint64 value);
    void writeBool(const QString& section, const QString& key, bool value);
    void writeNumber(const QString& section, const QString& key, double value);

    // Writes several keys of one section in the given order with one file replacement.
    void writeTexts(const QString& section, const QList<QPair<QString, QString>>& values);

    // Test hook: called with the bytes about to be written, after the temporary
    // file was opened and before anything is renamed.
    std::function<void(const QByteArray&)> beforeCommit;
    // Test hook: when set, the folder is taken to refuse the temporary file, as
    // a read-only folder does for every user but root.
    bool refuseTemporaryFile = false;

    static constexpr int kMaxValueLength = 2047;

private:
    void reloadIfChanged() const;
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void save();
    QByteArray encodedFile();
    void writeFile(const QByteArray& data);
    void deliverWarnings();

    QString path_;
    mutable QMutex mutex_;
    mutable QStringList lines_;
    // Bytes of each line as read, with its line end; empty for a line the
    // program set, which is encoded when saved.
    mutable QList<QByteArray> rawLines_;
    mutable bool windows1252_ = false;
    mutable bool byteOrderMark_ = false;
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

    QMutex warningMutex_;
    std::function<void(const QString&)> warningHandler_;
    QStringList pendingWarnings_;
    bool inPlaceReported_ = false;    // guarded by mutex_
    QStringList saveNotices_;         // of the save under way; guarded by mutex_
};

} // namespace vantreo
