#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryFile;

namespace vantreo {

// Holds the record lines of one section until its row count is known, so the
// header can be written before them without counting the rows in a second
// read of the table. The first two megabytes stay in memory; beyond that the
// lines go to a temporary file in `folder` (beside the data file, which needs
// that room next anyway), so memory stays flat however long the table. The
// file has no name where the system allows it (nothing is left even when the
// process is killed); otherwise it is hidden and removed with the spool.
class SectionSpool {
public:
    explicit SectionSpool(QString folder, qsizetype memoryLimit = kMemoryLimit);
    ~SectionSpool();
    SectionSpool(const SectionSpool&) = delete;
    SectionSpool& operator=(const SectionSpool&) = delete;

    // Raises vantreo::Error when the temporary file cannot be made or written.
    void append(const QByteArray& bytes);
    // Hands every byte appended so far to `sink`, in order, in pieces of at
    // most a few hundred kilobytes. Raises vantreo::Error when the temporary
    // file cannot be read back.
    void replay(const std::function<void(const QByteArray&)>& sink);
    // The lines outgrew memory and went to the temporary file.
    bool spilled() const { return file_ != nullptr; }

    static constexpr qsizetype kMemoryLimit = 2 * 1024 * 1024;

private:
    void spill();

    const QString folder_;
    const qsizetype memoryLimit_;
    QByteArray memory_;
    std::unique_ptr<QTemporaryFile> file_;
};

} // namespace vantreo
