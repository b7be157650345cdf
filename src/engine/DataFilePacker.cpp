/*
 * Compresses a data file on a second thread while the caller is still producing it. begin() opens
 * the Deflate stream and starts the thread, write() scrambles a copy of the bytes and queues it,
 * and finish() waits for the thread and passes the result to PackDeflatedDataFile. begin() must
 * come before the first write(), since nothing else starts the thread that empties the queue.
 */
#include "engine/DataFilePacker.h"
#include "engine/DataFileArchive.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/FileWriter.h"
#include "shell/Helpers.h"

#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <zlib.h>

namespace vantreo {

namespace {

// Chunks waiting for the deflating thread; the exporter waits beyond this.
constexpr size_t kMaxQueued = 8;
constexpr int kOutputBuffer = 256 * 1024;

} // namespace

// The mutex guards the queue and the changes to the flags. While the thread runs, the stream, the
// output file and the totals in `deflated` are its own; the other side changes them only before
// the start or after the join.
struct DataFilePacker::Impl {
    Impl(Pause& p, const QString& file, bool s, std::optional<LinkKey> k)
        : pause(p), dataFile(NormalizePath(file)), scramble(s), seal(std::move(k))
    {
        const QFileInfo info(dataFile);
        deflated.file = info.path() + "/." + info.fileName() + ".deflate";
    }

    Pause& pause;
    QString dataFile;
    bool scramble;
    std::optional<LinkKey> seal;
    qint64 offset = 0; // bytes written so far: the scrambler's position

    DeflatedData deflated;
    std::optional<FileWriter> out;
    z_stream stream{};
    bool streamReady = false;
    std::thread worker;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<QByteArray> queue;
    bool ending = false;
    bool abandoned = false;
    bool failed = false;
    QString failure;

    // The deflating thread: takes chunks until the end, then finishes the stream.
    void run()
    {
        try {
            for (;;) {
                QByteArray chunk;
                bool end = false;
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [this] { return !queue.empty() || ending; });
                    // The queue is looked at before `ending`, so chunks queued before finish() are
                    // still deflated.
                    if (!queue.empty()) {
                        chunk = std::move(queue.front());
                        queue.pop_front();
                    } else {
                        end = true;
                    }
                }
                changed.notify_all();
                if (end) {
                    if (abandoned)
                        return;
                    deflateChunk(nullptr, 0, Z_FINISH);
                    out->close();
                    return;
                }
                // CRC and size are taken from the bytes as queued, thus after scrambling, because
                // they must describe what the archive's entry unpacks to.
                deflated.crc = static_cast<quint32>(
                    crc32(deflated.crc, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(chunk.size())));
                deflated.size += chunk.size();
                deflateChunk(chunk.constData(), chunk.size(), Z_NO_FLUSH);
            }
        } catch (const Error& e) {
            fail(e.text());
        } catch (const std::exception& e) {
            // An exception leaving the thread would end the whole program, so others, such as a
            // failed allocation, become a failure text too.
            fail("Cannot pack " + dataFile + ": " + QString::fromLocal8Bit(e.what()));
        }
        changed.notify_all();
    }

    void fail(const QString& text)
    {
        std::lock_guard lock(mutex);
        failed = true;
        failure = text;
        queue.clear();
    }

    // Calls deflate until it leaves room in the output buffer, which means the input is used up.
    // If one chunk yields 600 KiB, the 256 KiB buffer is written three times: 256, 256 and 88.
    // With Z_FINISH the loop also waits for Z_STREAM_END, or the stream would lack its end.
    // Z_BUF_ERROR is let through, as it only says that a call could make no progress.
    void deflateChunk(const char* data, qsizetype size, int flush)
    {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream.avail_in = static_cast<uInt>(size);
        QByteArray buffer(kOutputBuffer, Qt::Uninitialized);
        int result = Z_OK;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
            stream.avail_out = static_cast<uInt>(buffer.size());
            result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                throw Error("Cannot pack " + dataFile + ": deflate failed");
            const qint64 produced = buffer.size() - stream.avail_out;
            out->write(buffer.constData(), produced);
            deflated.compressedSize += produced;
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }

    // Stops the thread without finishing the stream; the files go.
    void abandon() noexcept
    {
        if (worker.joinable()) {
            {
                std::lock_guard lock(mutex);
                queue.clear();
                abandoned = true;
                ending = true;
            }
            changed.notify_all();
            worker.join();
        }
        out.reset();
        if (streamReady)
            deflateEnd(&stream);
        streamReady = false;
        QFile::remove(deflated.file);
    }
};

DataFilePacker::DataFilePacker(Pause& pause, const QString& dataFile, bool scramble, std::optional<LinkKey> seal)
    : d_(std::make_unique<Impl>(pause, dataFile, scramble, std::move(seal)))
{
}

DataFilePacker::~DataFilePacker()
{
    d_->abandon();
}

bool DataFilePacker::begun() const
{
    return d_->out.has_value();
}

void DataFilePacker::begin()
{
    if (d_->out)
        return;
    // The same stream as PackDataFile's: raw Deflate, level 9, the largest window and memory level.
    if (deflateInit2(&d_->stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw Error("Cannot pack " + d_->dataFile + ": out of memory");
    // Set before the steps that can throw, so that the destructor frees the zlib state if opening
    // the output or starting the thread fails.
    d_->streamReady = true;
    d_->out.emplace(d_->deflated.file, d_->dataFile);
    d_->deflated.crc = static_cast<quint32>(crc32(0, nullptr, 0));
    d_->worker = std::thread([this] {
        // A failure of the thread ends up in `failure`, raised by the next write or finish.
        d_->run();
    });
}

void DataFilePacker::write(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QByteArray chunk = bytes;
    // data() detaches the chunk from the caller's array, which keeps its plain bytes. The offset
    // carries on across calls: after chunks of 1000 and 500 bytes the next is scrambled from
    // position 1500.
    if (d_->scramble)
        ScrambleBytesAt(chunk.data(), chunk.size(), d_->offset, CipherKeys::kDataFileKey);
    d_->offset += chunk.size();
    std::unique_lock lock(d_->mutex);
    // A ninth chunk waits until the thread takes one; a failure ends the wait too, and then the
    // chunk is dropped and the failure raised.
    d_->changed.wait(lock, [this] { return d_->queue.size() < kMaxQueued || d_->failed; });
    if (d_->failed)
        throw Error(d_->failure);
    d_->queue.push_back(std::move(chunk));
    lock.unlock();
    d_->changed.notify_all();
}

void DataFilePacker::finish()
{
    if (!d_->out)
        return;
    {
        std::lock_guard lock(d_->mutex);
        d_->ending = true;
    }
    d_->changed.notify_all();
    d_->worker.join();
    deflateEnd(&d_->stream);
    d_->streamReady = false;
    // begun() answers false from here on, so it has to be asked before finish().
    d_->out.reset();
    try {
        if (d_->failed)
            throw Error(d_->failure);
        PackDeflatedDataFile(d_->pause, d_->dataFile, d_->deflated, d_->seal ? &*d_->seal : nullptr);
    } catch (...) {
        QFile::remove(d_->deflated.file);
        throw;
    }
    QFile::remove(d_->deflated.file);
}

} // namespace vantreo
