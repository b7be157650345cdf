/*
 * Seals and opens files one chunk at a time, so memory does not grow with the file. SealStream
 * writes the prefix, then the stream header, then the chunks, and OpenSealedStream reads them back
 * in that order; both hand their bytes to a sink. SealFile and OpenSealedFile make that sink a
 * ReplacingFileWriter and commit it only after the stream function has returned, so an exception
 * on the way skips the commit. OpenReceivedDataFile decides from the file's first bytes, the key
 * and the task's setting whether to open, pass or refuse.
 */
#include "engine/SealedDataFile.h"
#include "engine/DataFileArchive.h"
#include "shell/FileWriter.h"
#include "shell/LinkKey.h"

#include <QFile>
#include <optional>
#include <sodium.h>

namespace vantreo {

namespace {

using SealedFormat::kChunkSize;
using SealedFormat::kMagicSize;
using SealedFormat::kPrefixSize;

// What sealing adds to each chunk: 65536 bytes of archive become 65536 + 17 = 65553 in the file.
constexpr qint64 kTagBytes = crypto_secretstream_xchacha20poly1305_ABYTES;
constexpr int kHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;

const char* const kNotAuthentic =
    "it does not open with the task's link key: altered, damaged or sealed with another key";
const char* const kTruncated = "it ends before its last chunk: truncated";

void initSodium()
{
    // sodium_init() returns 1 when the library is already started, so only a negative result is a
    // failure and calling this before every stream does no harm.
    if (sodium_init() < 0)
        throw Error("Cannot start the cipher library");
}

// The magic and the version: the start of every sealed file, authenticated with every chunk.
QByteArray formatPrefix()
{
    QByteArray prefix(SealedFormat::kMagic, kMagicSize);
    prefix += static_cast<char>(SealedFormat::kVersion);
    return prefix;
}

// Up to `size` bytes: fewer only at the end of the stream.
QByteArray readUpTo(QIODevice& in, qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 got = 0;
    // A device may return fewer bytes than asked before its end, so the loop goes on until the
    // buffer is full or a read gives 0. Both stream functions take a short result as the end of
    // the data; a short read passed on as it is would end the stream too early.
    while (got < size) {
        const qint64 n = in.read(bytes.data() + got, size - got);
        if (n < 0) {
            const auto* file = qobject_cast<QFile*>(&in);
            throw Error("Cannot read " + (file ? file->fileName() : QString("the sealed data")) + ": " +
                        in.errorString());
        }
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes;
}

// The stream state holds key material: wiped however the stream ends.
struct StreamState {
    crypto_secretstream_xchacha20poly1305_state state;
    // sodium_memzero is not optimised away, as a plain memset of a dying object may be.
    ~StreamState() { sodium_memzero(&state, sizeof state); }
};

const unsigned char* bytesOf(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

void openFile(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + file.fileName() + ": " + file.errorString());
}

} // namespace

bool LooksSealed(const QByteArray& start)
{
    return start.startsWith(QByteArray(SealedFormat::kMagic, kMagicSize));
}

bool IsSealedFile(const QString& path)
{
    QFile file(path);
    // A file shorter than the magic, an empty one included, gives fewer bytes and so does not
    // match.
    return file.open(QIODevice::ReadOnly) && LooksSealed(file.read(kMagicSize));
}

void SealStream(QIODevice& in, const LinkKey& key, const SealSink& out)
{
    initSodium();
    StreamState stream;
    unsigned char header[kHeaderBytes];
    // Fills `header` with fresh random bytes and derives the stream's state from them and the key.
    // The header must go out before the first chunk, because the reader cannot set up its own
    // state without it.
    crypto_secretstream_xchacha20poly1305_init_push(&stream.state, header, key.data());
    const QByteArray prefix = formatPrefix();
    out(prefix.constData(), prefix.size());
    out(reinterpret_cast<const char*>(header), kHeaderBytes);

    QByteArray sealed(kChunkSize + kTagBytes, Qt::Uninitialized);
    // One chunk is read ahead, since the tag of a chunk depends on whether another follows. An
    // input of 131072 bytes gives two full chunks, the second tagged final because the read after
    // it is empty; 65537 bytes give a full chunk and one of 1 byte; an empty input still gives one
    // final chunk of 17 bytes.
    QByteArray chunk = readUpTo(in, kChunkSize);
    for (;;) {
        // Only a full chunk may have another after it; the last one is tagged final.
        QByteArray next = chunk.size() == kChunkSize ? readUpTo(in, kChunkSize) : QByteArray();
        const bool last = next.isEmpty();
        const unsigned char tag =
            last ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
        unsigned long long length = 0;
        crypto_secretstream_xchacha20poly1305_push(&stream.state, reinterpret_cast<unsigned char*>(sealed.data()),
                                                   &length, bytesOf(chunk), static_cast<unsigned long long>(chunk.size()),
                                                   bytesOf(prefix), static_cast<unsigned long long>(prefix.size()), tag);
        out(sealed.constData(), static_cast<qint64>(length));
        if (last)
            return;
        chunk = std::move(next);
    }
}

void OpenSealedStream(QIODevice& in, const LinkKey& key, const SealSink& out)
{
    initSodium();
    const QByteArray prefix = readUpTo(in, kPrefixSize);
    // The magic is tested before the length: 5 bytes are "not a sealed file", while the 8 magic
    // bytes alone are a truncated one.
    if (!LooksSealed(prefix))
        throw SealRefused("it is not a sealed file");
    if (prefix.size() < kPrefixSize)
        throw SealRefused(kTruncated);
    // The cast matters where char is signed: a version byte of 200 would otherwise read as -56.
    if (static_cast<quint8>(prefix[kMagicSize]) != SealedFormat::kVersion)
        throw SealRefused("it is sealed in an unknown format (version " +
                          QString::number(static_cast<quint8>(prefix[kMagicSize])) + ")");
    const QByteArray header = readUpTo(in, kHeaderBytes);
    if (header.size() < kHeaderBytes)
        throw SealRefused(kTruncated);
    StreamState stream;
    if (crypto_secretstream_xchacha20poly1305_init_pull(&stream.state, bytesOf(header), key.data()) != 0)
        throw SealRefused(kNotAuthentic);

    QByteArray plain(kChunkSize, Qt::Uninitialized);
    for (;;) {
        // Reads must be cut exactly where SealStream cut its chunks, 65553 bytes each, or no chunk
        // authenticates. Fewer than 17 bytes cannot be a chunk at all; that includes 0 bytes, when
        // the file stops cleanly after a chunk that was not final.
        const QByteArray sealed = readUpTo(in, kChunkSize + kTagBytes);
        if (sealed.size() < kTagBytes)
            throw SealRefused(kTruncated);
        unsigned long long length = 0;
        unsigned char tag = 0;
        // The state moves on with each chunk, so a chunk that is dropped, repeated or swapped
        // fails here. `plain` is large enough, as the plain text is 17 bytes shorter than what was
        // read.
        if (crypto_secretstream_xchacha20poly1305_pull(&stream.state, reinterpret_cast<unsigned char*>(plain.data()),
                                                       &length, &tag, bytesOf(sealed),
                                                       static_cast<unsigned long long>(sealed.size()), bytesOf(prefix),
                                                       static_cast<unsigned long long>(prefix.size())) != 0)
            throw SealRefused(kNotAuthentic);
        if (tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
            // Asks for one byte more before the last chunk is handed out, so a file with data
            // after its end is refused with that chunk still held back.
            if (!readUpTo(in, 1).isEmpty())
                throw SealRefused("it goes on after its last chunk");
            out(plain.constData(), static_cast<qint64>(length));
            return;
        }
        // Every chunk before the last is a full one: a short one means the end is missing.
        if (tag != crypto_secretstream_xchacha20poly1305_TAG_MESSAGE || sealed.size() != kChunkSize + kTagBytes)
            throw SealRefused(kTruncated);
        out(plain.constData(), static_cast<qint64>(length));
    }
}

void SealFile(const QString& source, const QString& destination, const LinkKey& key)
{
    QFile in(source);
    // The source is opened before the writer is made, so a source that cannot be read raises
    // before the destination is touched.
    openFile(in);
    ReplacingFileWriter out(destination);
    SealStream(in, key, [&out](const char* data, qint64 size) { out.write(data, size); });
    // Closed before the commit, because the commit may replace this very file and some systems
    // refuse to replace an open one.
    in.close();
    out.commit();
}

void OpenSealedFile(const QString& sealed, const QString& destination, const LinkKey& key)
{
    QFile in(sealed);
    openFile(in);
    // Optional only so that the writer can be constructed inside UnpackWrite. Making, writing and
    // committing the destination all go through it, while reading and authenticating stay outside;
    // that keeps a full disk apart from a sealed file that is refused.
    std::optional<ReplacingFileWriter> out;
    UnpackWrite([&] { out.emplace(destination); });
    OpenSealedStream(in, key, [&out](const char* data, qint64 size) { UnpackWrite([&] { out->write(data, size); }); });
    in.close();
    UnpackWrite([&] { out->commit(); });
}

void OpenReceivedDataFile(const QString& file, const std::optional<LinkKey>& key, bool allowUnsealed)
{
    if (!IsSealedFile(file)) {
        if (key && !allowUnsealed)
            throw SealRefused("it is not sealed, and the task takes only files sealed with its link key");
        return;
    }
    // `allowUnsealed` has no say here: a sealed file without a key is refused even when the task
    // takes unsealed ones.
    if (!key)
        throw SealRefused("it is sealed, and the task has no link key");
    OpenSealedFile(file, file, *key);
}

} // namespace vantreo
