/*
 * Writes files through system calls and turns each failure into an Error. FileWriter owns one
 * descriptor, and ReplacingFileWriter puts it on a temporary file that commit() renames over the
 * target. Callers write, then finish with close() or commit(); leaving that out skips the sync
 * and, for the replacing writer, discards the data.
 */
#include "shell/FileWriter.h"
#include "shell/Error.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vantreo {

QString WriteFailureText(int errorNumber)
{
    if (errorNumber == ENOSPC || errorNumber == EDQUOT)
        return QStringLiteral("disk full");
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

FileWriter::FileWriter(const QString& path, const QString& shownAs) : shownAs_(shownAs.isEmpty() ? path : shownAs)
{
    fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        fail(errno);
}

FileWriter::~FileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void FileWriter::fail(int errorNumber) const
{
    throw Error("Cannot write " + shownAs_ + ": " + WriteFailureText(errorNumber));
}

void FileWriter::write(const char* data, qint64 size)
{
    // One call may accept only part of the data, so the loop moves on by what was written; a call
    // interrupted by a signal is simply repeated.
    while (size > 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        data += written;
        size -= written;
    }
}

void FileWriter::close()
{
    // A full disk may show only when the data reaches it. Devices and pipes
    // cannot be synced (EINVAL) and need not be.
    if (::fsync(fd_) != 0 && errno != EINVAL) {
        // Saved first, because the close below may overwrite errno.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        fail(error);
    }
    const int result = ::close(fd_);
    // Cleared even when closing failed, so the destructor does not close the same number again.
    fd_ = -1;
    if (result != 0)
        fail(errno);
}

ReplacingFileWriter::ReplacingFileWriter(const QString& path) : path_(path)
{
    // The same folder keeps the rename within one file system: "/data/a.dat" is written as
    // "/data/.a.dat.partial". Messages still name the real path.
    const QFileInfo info(path);
    // Hidden and with its own extension: no "*.dat" listing picks it up.
    temp_ = info.path() + "/." + info.fileName() + ".partial";
    file_.emplace(temp_, path);
}

ReplacingFileWriter::~ReplacingFileWriter()
{
    if (!committed_) {
        // Closes the descriptor before the file is removed.
        file_.reset();
        QFile::remove(temp_);
    }
}

void ReplacingFileWriter::commit()
{
    file_->close();
    // On failure committed_ stays false, so the destructor still removes the temporary file.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) != 0)
        throw Error("Cannot replace " + path_ + ": " + WriteFailureText(errno));
    committed_ = true;
}

} // namespace vantreo
