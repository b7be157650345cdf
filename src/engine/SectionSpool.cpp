/*
 * Collects bytes in memory until the next append would pass the limit, then moves them to a
 * temporary file and sends every later append there. Whether `file_` is set tells append and
 * replay which of the two holds the data; it is never both once spill has succeeded.
 */
#include "engine/SectionSpool.h"
#include "shell/Error.h"

#include <QTemporaryFile>

namespace vantreo {

namespace {

constexpr qsizetype kReadChunk = 256 * 1024;

} // namespace

SectionSpool::SectionSpool(QString folder, qsizetype memoryLimit)
    : folder_(std::move(folder)), memoryLimit_(memoryLimit)
{
}

SectionSpool::~SectionSpool() = default;

void SectionSpool::spill()
{
    file_ = std::make_unique<QTemporaryFile>(folder_ + "/.section-spool-XXXXXX");
    if (!file_->open())
        throw Error("Cannot create a temporary file in " + folder_ + ": " + file_->errorString());
    if (file_->write(memory_) != memory_.size())
        throw Error("Cannot write " + file_->fileName() + ": " + file_->errorString());
    // Gives the reserved memory back. The file already holds these bytes, so later appends follow
    // them in order.
    memory_ = QByteArray();
}

void SectionSpool::append(const QByteArray& bytes)
{
    if (!file_) {
        // Reaching the limit exactly still fits. With 2097000 bytes held and a limit of 2097152,
        // 200 more would make 2097200, so the 2097000 are spilled first and the 200 go straight to
        // the file.
        if (memory_.size() + bytes.size() <= memoryLimit_) {
            // Room for all the memory holds at once: no copies as it grows.
            if (memory_.capacity() < memoryLimit_)
                memory_.reserve(memoryLimit_);
            memory_.append(bytes.constData(), bytes.size());
            return;
        }
        spill();
    }
    if (file_->write(bytes) != bytes.size())
        throw Error("Cannot write " + file_->fileName() + ": " + file_->errorString());
}

void SectionSpool::replay(const std::function<void(const QByteArray&)>& sink)
{
    if (!file_) {
        for (qsizetype done = 0; done < memory_.size(); done += kReadChunk)
            sink(memory_.mid(done, kReadChunk));
        return;
    }
    // Appended bytes may still sit in the write buffer, and the position is behind the last of
    // them.
    if (!file_->flush() || !file_->seek(0))
        throw Error("Cannot read back " + file_->fileName() + ": " + file_->errorString());
    const qint64 size = file_->size();
    QByteArray chunk;
    for (qint64 done = 0; done < size;) {
        // The last piece takes what is left: 600 KiB are handed out as 256, 256 and 88.
        chunk.resize(static_cast<qsizetype>(std::min<qint64>(kReadChunk, size - done)));
        if (file_->read(chunk.data(), chunk.size()) != chunk.size())
            throw Error("Cannot read back " + file_->fileName() + ": " + file_->errorString());
        done += chunk.size();
        sink(chunk);
    }
}

} // namespace vantreo
