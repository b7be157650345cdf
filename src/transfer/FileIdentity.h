#pragma once
#include <QString>
#include <optional>

namespace vantreo {

struct FtpListItem;

// Which file a name stood for when it was read: a source is deleted only when
// its name still stands for the very file that was sent. Local files carry
// their device, inode, size and modification time; listed FTP files their size
// and time (device and inode 0; time 0 when the listing gave none).
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds since the epoch (local) or milliseconds (listed)

    bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file `path` (through a link) now; none when there is none.
std::optional<FileIdentity> ReadLocalIdentity(const QString& path);
// The identity of a listed FTP file.
FileIdentity ListedIdentity(const FtpListItem& item);

// True when both local files exist with the same size and the same content
// (SHA-256 of the bytes).
bool SameLocalContent(const QString& first, const QString& second);

} // namespace vantreo
