#include "transfer/LocalPublish.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "transfer/NameBytes.h"
#include "transfer/TransferPaths.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef Q_OS_WIN
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vantreo {

#ifndef Q_OS_WIN
namespace {

// rename(2) that fails with EEXIST instead of replacing. File systems without
// RENAME_NOREPLACE get a check and a plain rename.
bool renameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat existing {};
    if (::lstat(to.constData(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

} // namespace
#endif

bool PublishCopy(Pause& pause, const QString& source, const QString& destination)
{
    const QString temp = TransferTempPath(destination);
    if (!CopyFileRetry(pause, source, temp)) {
        QFile::remove(temp);
        return false;
    }
    try {
        MoveIntoPlace(temp, destination, true);
    } catch (const Error&) {
        return false;
    }
    return true;
}

void MoveIntoPlace(const QString& temp, const QString& destination, bool replace)
{
    QString failure;
    // The names' own bytes, as they were created (see LocalPathBytes).
    const QByteArray from = LocalPathBytes(temp);
    const QByteArray to = LocalPathBytes(destination);
    if (replace) {
        // rename(2) swaps the name over an existing file atomically.
        std::error_code error;
        std::filesystem::rename(from.toStdString(), to.toStdString(), error);
        if (error)
            failure = QString::fromStdString(error.message());
    } else {
#ifdef Q_OS_WIN
        QFile file(temp);
        if (!file.rename(destination))
            failure = file.errorString();
#else
        if (!renameWithoutReplacing(from, to))
            failure = QString::fromLocal8Bit(std::strerror(errno));
#endif
    }
    if (failure.isEmpty())
        return;
#ifdef Q_OS_WIN
    QFile::remove(temp);
#else
    ::unlink(from.constData());
#endif
    throw Error("Cannot rename " + temp + " to " + destination + ": " + failure);
}

} // namespace vantreo
