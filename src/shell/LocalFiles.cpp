/*
 * Examines, removes and copies local files, in one variant for Windows built on Qt and one for
 * other systems built on POSIX calls and std::filesystem. The second turns a path into bytes with
 * LocalPathBytes just before it is used. There statOf follows links and serves the type and size
 * checks, while LocalEntryExists looks at the entry itself, which CopyLocalFile relies on to
 * refuse a name already taken.
 */
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"

#ifdef Q_OS_WIN
#include <QFile>
#include <QFileInfo>
#else
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#endif

namespace vantreo {

#ifdef Q_OS_WIN

// Names on Windows are text, which Qt passes on unchanged.
bool IsLocalFile(const QString& path)
{
    return QFileInfo(path).isFile();
}

bool IsLocalFolder(const QString& path)
{
    return QFileInfo(path).isDir();
}

bool LocalEntryExists(const QString& path)
{
    // exists() follows a link, so one whose target is gone counts only through isSymLink().
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

qint64 SizeOfLocalFile(const QString& path)
{
    const QFileInfo info(path);
    // -1 keeps a missing file or a folder apart from an empty file, whose size is 0.
    return info.isFile() ? info.size() : -1;
}

bool RemoveLocalFile(const QString& path)
{
    return !QFileInfo(path).isDir() && QFile::remove(path);
}

bool CopyLocalFile(const QString& source, const QString& destination, QString* reason)
{
    QFile file(source);
    const bool copied = file.copy(destination);
    if (!copied && reason)
        *reason = file.errorString();
    return copied;
}

#else

namespace {

bool statOf(const QString& path, struct stat& info)
{
    // False for any failure, so a path that may not be examined looks the same as a missing one.
    return ::stat(LocalPathBytes(path).constData(), &info) == 0;
}

} // namespace

bool IsLocalFile(const QString& path)
{
    struct stat info {};
    return statOf(path, info) && S_ISREG(info.st_mode);
}

bool IsLocalFolder(const QString& path)
{
    struct stat info {};
    return statOf(path, info) && S_ISDIR(info.st_mode);
}

bool LocalEntryExists(const QString& path)
{
    struct stat info {};
    return ::lstat(LocalPathBytes(path).constData(), &info) == 0;
}

qint64 SizeOfLocalFile(const QString& path)
{
    struct stat info {};
    return statOf(path, info) && S_ISREG(info.st_mode) ? static_cast<qint64>(info.st_size) : -1;
}

bool RemoveLocalFile(const QString& path)
{
    // unlink(2) refuses folders.
    return ::unlink(LocalPathBytes(path).constData()) == 0;
}

bool CopyLocalFile(const QString& source, const QString& destination, QString* reason)
{
    // Without this early return, copy_file would fail on an existing destination and the cleanup
    // below would then delete it.
    if (LocalEntryExists(destination)) {
        if (reason)
            *reason = QString::fromStdString(std::make_error_code(std::errc::file_exists).message());
        return false;
    }
    const std::filesystem::path from(LocalPathBytes(source).toStdString());
    const std::filesystem::path to(LocalPathBytes(destination).toStdString());
    // copy_file checks every write and the close. Whatever it left of a failed
    // copy is its own: the destination did not exist before.
    std::error_code error;
    // Given an error_code, the call reports file system errors through it instead of throwing them
    // past the cleanup.
    const bool copied = std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error) && !error;
    if (!copied) {
        ::unlink(to.c_str());
        if (reason)
            *reason = QString::fromStdString(error.message());
    }
    return copied;
}

#endif

} // namespace vantreo
