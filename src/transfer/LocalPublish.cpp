/*
 * Puts a copied file under its final name by filling a temporary name first and renaming it at the
 * end. PublishCopy checks the folder, copies, then hands over to MoveIntoPlace, which picks a
 * replacing or a refusing rename. MoveIntoPlace raises on failure, while PublishCopy turns that
 * into false and a reason.
 */
#include "transfer/LocalPublish.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"
#include "shell/Texts.h"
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
// File systems without RENAME_NOREPLACE get a check and a plain rename.
bool RenameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These codes mean the flag or the call is unsupported; any other, such as EEXIST, is a real
    // refusal and stays in errno for the caller's message.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    struct stat existing {};
    // lstat does not follow links, so even a dangling symbolic link counts as existing.
    if (::lstat(to.constData(), &existing) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}
#else
bool RenameWithoutReplacing(const QByteArray& from, const QByteArray& to)
{
    return QFile::rename(QString::fromUtf8(from), QString::fromUtf8(to));
}
#endif

bool PublishCopy(Pause& pause, const QString& source, const QString& destination, QString* reason)
{
    const QString temp = TransferTempPath(destination);
    // A bare file name gives an empty folder part, and the folder check is then skipped.
    const QString folder = temp.left(temp.size() - FileNameOf(temp).size());
    if (!folder.isEmpty() && !IsLocalFolder(folder)) {
        if (reason)
            *reason = Texts::NoSuchDirectory;
        return false;
    }
    if (!CopyFileRetry(pause, source, temp, reason)) {
        RemoveLocalFile(temp);
        return false;
    }
    try {
        // No cleanup is needed in the handler: MoveIntoPlace has already removed the temporary
        // file when it raises.
        MoveIntoPlace(temp, destination, true);
    } catch (const Error& e) {
        if (reason)
            *reason = e.text();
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
        // errno has to be read right after the call, before another one can overwrite it.
        if (!RenameWithoutReplacing(from, to))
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
