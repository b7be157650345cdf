/*
 * Deletes a local file only while its identity equals the recorded one. RemoveIfUnchanged makes up
 * to three attempts; outside Windows each is a removeOnce, which looks, moves the file aside,
 * looks again, then unlinks it or moves it back. Attempt steers the loop, while Removal is the
 * answer for the caller.
 */
#include "transfer/RemoveUnchanged.h"
#include "shell/Clock.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"
#include "transfer/FileIdentity.h"
#include "transfer/LocalPublish.h"
#include "transfer/TransferPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <cerrno>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace vantreo {

namespace {

constexpr int kAttempts = 3;
constexpr int kRetryMsecs = 1000;

#ifndef Q_OS_WIN
// The hidden name a file waits under between its move and its removal: short
// whatever the name, and the process's own.
QString parkedPath(const QString& path)
{
    const QString name = FileNameOf(path);
    // Sixteen hex digits keep the hidden name short even when the original is near the file
    // system's length limit.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(NameToBytes(name), QCryptographicHash::Sha256).toHex().left(16));
    return path.left(path.size() - name.size()) + "." + hash + "." +
           QString::number(QCoreApplication::applicationPid()) + ".vantreo-delete";
}

enum class Attempt { Done, Retry };

Attempt removeOnce(const QString& path, const FileIdentity& sent, Removal& result)
{
    const std::optional<FileIdentity> now = ReadLocalIdentity(path);
    if (!now) {
        // An entry without a readable identity cannot be shown to be the sent file, so it stays
        // and counts as changed.
        result = LocalEntryExists(path) ? Removal::Changed : Removal::Gone;
        return Attempt::Done;
    }
    if (*now != sent) {
        result = Removal::Changed;
        return Attempt::Done;
    }
    const QByteArray from = LocalPathBytes(path);
    const QByteArray parked = LocalPathBytes(parkedPath(path));
    if (!RenameWithoutReplacing(from, parked)) {
        // ENOENT means the file vanished between the look and the move. errno must be read before
        // another call can overwrite it.
        if (errno == ENOENT) {
            result = Removal::Gone;
            return Attempt::Done;
        }
        result = Removal::Failed;
        return Attempt::Retry;
    }
    const std::optional<FileIdentity> moved = ReadLocalIdentity(LocalPathFromBytes(parked));
    const bool sentOne = moved && *moved == sent;
    // The identity test comes first, so unlink is not reached for a file that differs from the
    // sent one.
    if (sentOne && ::unlink(parked.constData()) == 0) {
        result = Removal::Removed;
        return Attempt::Done;
    }
    // Not the file that was sent (it came in between the look and the move), or
    // it cannot be removed: it goes back under its own name.
    if (!RenameWithoutReplacing(parked, from)) {
        // Moving back does not overwrite a file that has taken the name meanwhile. There is no
        // retry, since the parked file is no longer under `path`.
        result = Removal::Failed;
        return Attempt::Done;
    }
    result = sentOne ? Removal::Failed : Removal::Changed;
    // Only the sent file that resisted removal is worth another try; a different file is a final
    // answer.
    return sentOne ? Attempt::Retry : Attempt::Done;
}
#endif

} // namespace

Removal RemoveIfUnchanged(Pause& pause, const QString& path, const FileIdentity& sent)
{
    Removal result = Removal::Failed;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
#ifdef Q_OS_WIN
        const std::optional<FileIdentity> now = ReadLocalIdentity(path);
        if (!now)
            return LocalEntryExists(path) ? Removal::Changed : Removal::Gone;
        if (*now != sent)
            return Removal::Changed;
        if (QFile::remove(path))
            return Removal::Removed;
#else
        if (removeOnce(path, sent, result) == Attempt::Done)
            return result;
#endif
        // No wait follows the last attempt, so three failures cost two pauses of 1000 ms.
        if (attempt < kAttempts)
            pause.wait(kRetryMsecs);
    }
    return Removal::Failed;
}

} // namespace vantreo
