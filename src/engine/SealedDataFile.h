#pragma once
#include "shell/Error.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace vantreo {

class LinkKey;

// A sealed data file is the packed data file (its ZIP archive, see
// DataFileArchive.h) enciphered and authenticated with the link key its two
// tasks share, through libsodium's crypto_secretstream (XChaCha20-Poly1305):
// a receiver that opens it knows it comes whole, unchanged and in order from
// a holder of the key. It keeps the ".dat" name and travels as any file.
//
//   magic      8 bytes  0x89 "VSEAL" CR LF: neither a ZIP archive ("PK") nor a
//                       scrambled data file begins so
//   version    1 byte   1
//   header    24 bytes  the stream's header
//   chunks              each 64 KiB of the archive + 17 bytes; the last one
//                       0 to 64 KiB + 17, and the only one tagged final
//
// The magic and the version are authenticated with every chunk, so a changed
// header is refused as a changed chunk is; a file that ends before its final
// chunk, or goes on after it, is refused too.
namespace SealedFormat {
inline constexpr char kMagic[] = "\x89VSEAL\r\n";
inline constexpr int kMagicSize = 8;
inline constexpr quint8 kVersion = 1;
inline constexpr int kPrefixSize = kMagicSize + 1;
inline constexpr qint64 kChunkSize = 64 * 1024;
} // namespace SealedFormat

// Raised when a sealed file cannot be trusted (or a received file must be
// sealed and is not): nothing of it may reach a database.
class SealRefused : public Error {
public:
    using Error::Error;
};

// Whether bytes (the start of a file) begin like a sealed file.
bool LooksSealed(const QByteArray& start);
// Whether the file begins like a sealed file; false when it cannot be read.
bool IsSealedFile(const QString& path);

// Where an opened or sealed stream goes; raises vantreo::Error when it cannot take the bytes.
using SealSink = std::function<void(const char* data, qint64 size)>;

// Seals everything `in` holds, chunk by chunk (memory stays at two chunks).
// Raises vantreo::Error when `in` cannot be read.
void SealStream(QIODevice& in, const LinkKey& key, const SealSink& out);

// Opens a sealed stream chunk by chunk, handing each authenticated chunk to
// `out`. Raises SealRefused as soon as the stream is not a sealed file, a
// chunk does not authenticate (altered, reordered, damaged or sealed with
// another key), the final chunk is missing or data follows it. Bytes handed
// out before a refusal are not to be trusted: the caller keeps them apart
// until the call returns.
void OpenSealedStream(QIODevice& in, const LinkKey& key, const SealSink& out);

// Seals the file `source` as `destination` (the same file may be both): written
// under a hidden temporary name and renamed into place when complete, so the
// destination's name never holds part of a sealed file. Raises vantreo::Error
// ("disk full" when there is no room).
void SealFile(const QString& source, const QString& destination, const LinkKey& key);

// Opens the sealed file `sealed` as `destination` (the same file may be both),
// written under a hidden temporary name and given the destination's name only
// once every chunk and the end authenticated. Raises SealRefused for a file
// that cannot be trusted (nothing is written), UnpackWriteFailed when the
// destination cannot be written (a full disk: the sealed file is sound), and
// vantreo::Error when it cannot be read.
void OpenSealedFile(const QString& sealed, const QString& destination, const LinkKey& key);

// What a receiving task does with a file it received, before unpacking it: a
// sealed file is opened with the task's key in place (the file then holds the
// archive); a file that is not sealed passes unchanged when the task has no
// key or allows unsealed files. Raises SealRefused when the file is sealed
// but the task has no key, is sealed and does not open, or is not sealed
// while the task requires it; UnpackWriteFailed and vantreo::Error as
// OpenSealedFile does.
void OpenReceivedDataFile(const QString& file, const std::optional<LinkKey>& key, bool allowUnsealed);

} // namespace vantreo
