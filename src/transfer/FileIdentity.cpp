/*
 * Builds comparable snapshots of files from metadata alone, and compares two local files by
 * content when metadata is not enough. Local and listed snapshots share one type but use different
 * time units, so compare a snapshot only with another of its own kind. The content check goes from
 * sizes to hashes, so files of different size are never read.
 */
#include "transfer/FileIdentity.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"
#include "transfer/FtpListItem.h"

#include <QCryptographicHash>
#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFileInfo>
#endif

namespace vantreo {

namespace {

// SHA-256 of a file's bytes, read in pieces; empty when it cannot be read whole.
QByteArray contentHash(const QString& path)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
#ifdef Q_OS_WIN
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
#else
    // Under the very bytes of its name, which QFile would change when they are not UTF-8.
    const int descriptor = ::open(LocalPathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer.data(), static_cast<size_t>(buffer.size()));
        if (got < 0) {
            ::close(descriptor);
            return {};
        }
        if (got == 0)
            break;
        // A read may return less than the buffer holds; bytes past `got` are uninitialized or left
        // from an earlier round.
        hash.addData(QByteArrayView(buffer.constData(), got));
    }
    ::close(descriptor);
#endif
    return hash.result();
}

} // namespace

std::optional<FileIdentity> ReadLocalIdentity(const QString& path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    // With device and inode 0, only size and time tell files apart here; 1500 ms is stored as
    // 1500000000.
    return FileIdentity{0, 0, info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000};
#else
    struct stat info {};
    if (::stat(LocalPathBytes(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Seconds are widened before multiplying: 2 s and 5 ns give 2000000005.
    return FileIdentity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino),
                        static_cast<qint64>(info.st_size),
                        static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
#endif
}

FileIdentity ListedIdentity(const FtpListItem& item)
{
    return FileIdentity{0, 0, item.size, item.modified.isValid() ? item.modified.toMSecsSinceEpoch() : 0};
}

bool SameLocalContent(const QString& first, const QString& second)
{
    const qint64 size = SizeOfLocalFile(first);
    if (size < 0 || size != SizeOfLocalFile(second))
        return false;
    const QByteArray a = contentHash(first);
    // An empty hash means a failed read, so two unreadable files do not count as equal; two
    // zero-length files do, since their digest is not empty.
    return !a.isEmpty() && a == contentHash(second);
}

} // namespace vantreo
