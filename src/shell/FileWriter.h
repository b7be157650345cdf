#pragma once
#include <QString>
#include <optional>

namespace vantreo {

// Why a write failed, for the operator: "disk full" when the disk (or the
// user's share of it) has no room left, the system's own text otherwise.
QString WriteFailureText(int errorNumber);

// A file written through the system calls, so that every failure is raised
// (vantreo::Error, "Cannot write <file>: <why>") with its real cause. Creates
// or truncates `path`; `shownAs` names the file in messages (default: path).
class FileWriter {
public:
    explicit FileWriter(const QString& path, const QString& shownAs = {});
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(const char* data, qint64 size);
    // Flushes the file to the disk and closes it; raises when either fails.
    void close();

private:
    [[noreturn]] void fail(int errorNumber) const;

    QString shownAs_;
    int fd_ = -1;
};

// Writes a file under a hidden temporary name beside `path` and gives it that
// name only in commit(), once every byte is on the disk. Destroyed without a
// commit it removes the temporary file, so `path` stays as it was.
class ReplacingFileWriter {
public:
    explicit ReplacingFileWriter(const QString& path);
    ~ReplacingFileWriter();
    ReplacingFileWriter(const ReplacingFileWriter&) = delete;
    ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;

    void write(const char* data, qint64 size) { file_->write(data, size); }
    void commit();

private:
    QString path_;
    QString temp_;
    std::optional<FileWriter> file_;
    bool committed_ = false;
};

} // namespace vantreo
