#include "transfer/LocalTransfer.h"
#include "shell/AppContext.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "definition/EndpointEntry.h"
#include "transfer/LocalEndpoints.h"
#include "transfer/LocalPublish.h"
#include "transfer/SameFile.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>

namespace vantreo {

namespace {

bool isFile(const QString& path)
{
    return IsLocalFile(path);
}

// Copies through a temporary name and renames into place; "Destination" on
// success, otherwise "Destination Copy Error" and the file is kept at its source.
void copyAndReport(TransferRun& run, const QString& source, const QString& destination)
{
    bool copied = false;
    try {
        copied = PublishCopy(run.ctx.pause, source, destination) && isFile(destination);
    } catch (const std::exception&) {
        copied = false;
    }
    if (copied) {
        run.wait(500);
        run.log(Texts::Destination, destination);
    } else {
        run.noteFileFailed(source);
        run.logBoth(Texts::DestinationCopyError, destination);
    }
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

} // namespace

void FileToDirectory(TransferRun& run, const Endpoint& sourceFile, const Endpoint& target)
{
    const QString source = SourceFileOf(run, sourceFile);
    const QString destination = JoinPath(NormalizePath(target.path), FileNameOf(source));

    // A flag "T" destination is replaced by the rename at the end of the copy, so
    // it stays in place when the source is missing or the copy fails.
    run.status(StatusTexts::Copy({}, run.percentage(), std::nullopt, source, destination));

    if (!isFile(source)) {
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
        run.logBoth(Texts::DestinationFound, destination);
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
        run.sourceFailed = true;
        run.logBoth(Texts::Source, sourceDirectory);
        run.logBoth(Texts::DestinationCopyError, destinationDirectory);
        return;
    }
    try {
        const QStringList entries = ListSourceDirectory(sourceDirectory);
        run.noteFilesOffered(entries);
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
                run.logBoth(Texts::DestinationFound, target);
                continue;
            }
            copyAndReport(run, path, target);
        }
    } catch (const std::exception&) {
        run.sourceFailed = true;
        run.logBoth(Texts::DestinationCopyError, destinationDirectory);
    }
}

void DeleteFileSource(TransferRun& run, const Endpoint& sourceFile)
{
    const QString source = SourceFileOf(run, sourceFile);
    if (!run.pairHandled || !sourceFile.deleteOrReplace || run.sourceFailed || run.fileFailed(source))
        return;
    try {
        if (!isFile(source))
            return;
        const bool deleted = DeleteFileRetry(run.ctx.pause, source);
        run.wait(500);
        // A file that stays (locked through every attempt) is reported, not logged as deleted.
        if (deleted)
            run.log(Texts::SourceDelete, source);
        else
            run.logBoth(Texts::SourceDeleteError, source);
    } catch (const std::exception&) {
        run.logBoth(Texts::SourceDeleteError, source);
    }
}

void DeleteDirectorySource(TransferRun& run, const Endpoint& source)
{
    const QString sourceDirectory = DirectoryOf(source);
    if (!run.pairHandled || !source.deleteOrReplace || run.sourceFailed ||
        !IsLocalFolder(sourceDirectory))
        return;
    try {
        const QStringList entries = ListSourceDirectory(sourceDirectory);
        const qsizetype n = entries.size();
        FolderFileCounter files(entries);
        bool allDeleted = true;
        int deleted = 0;
        for (qsizetype k = 1; k <= n; ++k) {
            const QString& path = entries[k - 1];
            if (IsDotEntry(path) || !isFile(path) || !run.wasOffered(path) || run.fileFailed(path))
                continue;
            run.status(StatusTexts::Delete({}, files.next(), path));
            run.trayFor(static_cast<int>(k - 1));
            const bool gone = DeleteFileRetry(run.ctx.pause, path);
            allDeleted = gone && allDeleted;
            deleted += gone ? 1 : 0;
            run.wait(500);
        }
        // Nothing to say when every file stayed because none could be sent.
        if (allDeleted && (deleted > 0 || run.filesFailed.isEmpty()))
            run.log(Texts::SourceDelete, sourceDirectory);
        else if (!allDeleted)
            run.logBoth(Texts::SourceDeleteError, sourceDirectory);
    } catch (const std::exception&) {
        run.logBoth(Texts::SourceDeleteError, sourceDirectory);
    }
}

} // namespace vantreo
