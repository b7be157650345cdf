#include "transfer/LocalTransfer.h"
#include "shell/AppContext.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "definition/EndpointEntry.h"
#include "transfer/FileIdentity.h"
#include "transfer/LocalEndpoints.h"
#include "transfer/LocalPublish.h"
#include "transfer/RemoveUnchanged.h"
#include "transfer/SameFile.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>
#include <optional>

namespace vantreo {

namespace {

bool isFile(const QString& path)
{
    return IsLocalFile(path);
}

// Copies through a temporary name and renames into place; "Destination" on
// success, otherwise "Destination Copy Error" with its reason and the file is
// kept at its source. The source's identity is read before the copy, so its
// deletion later removes only this very file.
void copyAndReport(TransferRun& run, const QString& source, const QString& destination)
{
    const std::optional<FileIdentity> identity = ReadLocalIdentity(source);
    QString reason;
    bool copied = false;
    try {
        copied = identity && PublishCopy(run.ctx.pause, source, destination, &reason) && isFile(destination);
    } catch (const std::exception& e) {
        reason = QString::fromLocal8Bit(e.what());
    }
    if (copied) {
        run.deliveries.delivered(source, *identity);
        run.wait(500);
        run.log(Texts::Destination, destination);
    } else {
        run.noteFileFailed(source);
        run.logCopyError(destination, reason);
        if (reason == Texts::NoSuchDirectory)
            run.failIfNoFolder(destination.left(destination.size() - FileNameOf(destination).size()));
    }
}

// "Destination Found": the destination keeps its file. For a source that is to
// be deleted that file counts as delivered only when it is identical (same
// size and content); a different one keeps the source.
void foundAtDestination(TransferRun& run, const Endpoint& sourceEntry, const QString& source,
                        const QString& destination)
{
    if (sourceEntry.deleteOrReplace) {
        const std::optional<FileIdentity> identity = ReadLocalIdentity(source);
        if (identity && SameLocalContent(source, destination))
            run.deliveries.delivered(source, *identity);
        else
            run.deliveries.differs(source);
    }
    run.logBoth(Texts::DestinationFound, destination);
}

// A destination that is the source file itself is never copied onto: the source
// would be deleted afterwards with no copy left anywhere.
bool refuseCopyOntoItself(TransferRun& run, const QString& source, const QString& destination)
{
    if (!IsSameLocalFile(source, destination))
        return false;
    run.noteFileFailed(source);
    run.logBoth(Texts::DestinationCopyError, destination);
    return true;
}

enum class SourceEnd { Deleted, Kept, Failed };

// Deletes one source file once every destination holds it, and only while it is
// still the file that was sent. What stays is said: a different file at a
// destination (to both logs), a file replaced or rewritten since it was sent.
SourceEnd deleteSent(TransferRun& run, const QString& path)
{
    const std::optional<FileIdentity> sent = run.sentEverywhere(path, path);
    if (!sent)
        return SourceEnd::Kept; // not sent everywhere: it waits for the next run
    switch (RemoveIfUnchanged(run.ctx.pause, path, *sent)) {
    case Removal::Removed:
        return SourceEnd::Deleted;
    case Removal::Changed:
        run.logKeptChanged(path);
        return SourceEnd::Kept;
    case Removal::Gone:
        return SourceEnd::Kept;
    case Removal::Failed:
        break;
    }
    run.noteDeleteFailed();
    return SourceEnd::Failed;
}

} // namespace

void FileToDirectory(TransferRun& run, const Endpoint& sourceFile, const Endpoint& target)
{
    const QString source = SourceFileOf(run, sourceFile);
    const QString destination = JoinPath(NormalizePath(target.path), FileNameOf(source));

    // A flag "T" destination is replaced by the rename at the end of the copy, so
    // it stays in place when the source is missing or the copy fails.
    run.status(StatusTexts::Copy({}, run.percentage(), std::nullopt, source, destination));

    if (!isFile(source)) {
        run.noteSourceMissing(source);
        run.logBoth(Texts::SourceNotFound, source);
        run.logBoth(Texts::Destination, destination);
        return;
    }
    if (IsSameLocalFile(source, destination)) {
        run.logBoth(Texts::Source, source);
        refuseCopyOntoItself(run, source, destination);
        return;
    }
    if (isFile(destination) && target.keepExisting) {
        run.logBoth(Texts::Source, source);
        foundAtDestination(run, sourceFile, source, destination);
        return;
    }
    run.log(Texts::Source, source);
    copyAndReport(run, source, destination);
}

void DirectoryToDirectory(TransferRun& run, const Endpoint& source, const Endpoint& destination)
{
    const QString sourceDirectory = DirectoryOf(source);
    const QString destinationDirectory = DirectoryOf(destination);
    // A folder copied into itself ("src/.", "src/../src", a link to it) is refused whole.
    if (IsSameLocalFile(sourceDirectory, destinationDirectory)) {
        run.failStep(QString(Texts::DestinationCopyError) + " " + destinationDirectory + ": the source folder itself");
        run.logBoth(Texts::Source, sourceDirectory);
        run.logBoth(Texts::DestinationCopyError, destinationDirectory);
        return;
    }
    try {
        const QStringList entries = ListSourceDirectory(sourceDirectory);
        run.log(Texts::Source, sourceDirectory);
        const qsizetype n = entries.size();
        FolderFileCounter files(entries);
        for (qsizetype k = 1; k <= n; ++k) {
            if (run.stopRequested()) {
                run.sourceFailed = true;
                return;
            }
            const QString& path = entries[k - 1];
            const QString target = JoinPath(destinationDirectory, FileNameOf(path));
            run.trayFor(static_cast<int>(k - 1));
            if (IsDotEntry(path) || !isFile(path))
                continue;
            run.status(StatusTexts::Copy({}, run.percentage(), files.next(), path, target));
            if (refuseCopyOntoItself(run, path, target))
                continue;
            if (isFile(target) && destination.keepExisting) {
                foundAtDestination(run, source, path, target);
                continue;
            }
            copyAndReport(run, path, target);
        }
    } catch (const std::exception& e) {
        run.failStep(QString(Texts::DestinationCopyError) + " " + destinationDirectory + ": " +
                     QString::fromLocal8Bit(e.what()));
        run.logBoth(Texts::DestinationCopyError, destinationDirectory);
    }
}

void DeleteFileSource(TransferRun& run, const Endpoint& sourceFile)
{
    const QString source = SourceFileOf(run, sourceFile);
    if (!run.deliveries.anyPairHandled() || !sourceFile.deleteOrReplace || run.sourceFailed || run.fileFailed(source))
        return;
    try {
        if (!isFile(source))
            return;
        const SourceEnd end = deleteSent(run, source);
        if (end == SourceEnd::Kept)
            return;
        run.wait(500);
        // A file that stays (locked through every attempt) is reported, not logged as deleted.
        if (end == SourceEnd::Deleted)
            run.log(Texts::SourceDelete, source);
        else
            run.logBoth(Texts::SourceDeleteError, source);
    } catch (const std::exception&) {
        run.noteDeleteFailed();
        run.logBoth(Texts::SourceDeleteError, source);
    }
}

void DeleteDirectorySource(TransferRun& run, const Endpoint& source)
{
    const QString sourceDirectory = DirectoryOf(source);
    if (!run.deliveries.anyPairHandled() || !source.deleteOrReplace || run.sourceFailed ||
        !IsLocalFolder(sourceDirectory))
        return;
    try {
        const QStringList entries = ListSourceDirectory(sourceDirectory);
        const qsizetype n = entries.size();
        FolderFileCounter files(entries);
        bool allDeleted = true;
        int deleted = 0;
        int kept = 0;
        for (qsizetype k = 1; k <= n; ++k) {
            const QString& path = entries[k - 1];
            // A file that failed somewhere stays; one that came during the run
            // was not sent everywhere and waits for the next run.
            if (IsDotEntry(path) || !isFile(path) || run.fileFailed(path))
                continue;
            if (!run.deliveries.isDiffering(path) && !run.deliveries.deliveredEverywhere(path))
                continue;
            run.status(StatusTexts::Delete({}, files.next(), path));
            run.trayFor(static_cast<int>(k - 1));
            const SourceEnd end = deleteSent(run, path);
            if (end == SourceEnd::Kept) {
                ++kept;
                continue;
            }
            allDeleted = end == SourceEnd::Deleted && allDeleted;
            deleted += end == SourceEnd::Deleted ? 1 : 0;
            run.wait(500);
        }
        // Nothing to say when every file stayed because none could be sent.
        if (allDeleted && (deleted > 0 || (run.deliveries.failedCount() == 0 && kept == 0)))
            run.log(Texts::SourceDelete, sourceDirectory);
        else if (!allDeleted)
            run.logBoth(Texts::SourceDeleteError, sourceDirectory);
    } catch (const std::exception&) {
        run.noteDeleteFailed();
        run.logBoth(Texts::SourceDeleteError, sourceDirectory);
    }
}

} // namespace vantreo
