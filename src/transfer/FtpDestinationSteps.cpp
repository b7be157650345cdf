/*
 * Delivers one local file, or the files of one folder, to an FTP site over a session that lives
 * for a single call. Both entry points copy the destination into the session, open it, return
 * early when it did not connect, and otherwise close it on every path, thrown errors included. In
 * between, each file is either found on the server and left there or stored by way of a temporary
 * name. The outcome goes into the run's delivery records together with the identity read from the
 * local file. The site's keepExisting flag decides both whether the server is searched and which
 * form of remote name is used.
 */
#include "transfer/FtpDestinationSteps.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "shell/Error.h"
#include "transfer/FileIdentity.h"
#include "transfer/FtpSession.h"
#include "transfer/LocalEndpoints.h"
#include "transfer/RemoteFileExists.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>
#include <optional>
#include <system_error>

namespace vantreo {

namespace {

bool keepsExisting(const FtpSession& session)
{
    return session.site.keepExisting;
}

// Stores one local file: under its bare name when existing files are kept, else
// under the full remote path. "Destination" on success; a failed store keeps the
// file at its source with "Destination Copy Error".
void storeAndReport(TransferRun& run, FtpSession& session, const QString& localPath, const QString& remotePath)
{
    // With working directory in/out and file a.txt, keeping stores as a.txt, because
    // reachWorkingDirectory has already entered in/out. Replacing enters nothing and stores as
    // in/out/a.txt, counted from the log-in directory.
    const bool keep = keepsExisting(session);
    // Read before the store: the source's deletion later removes only this very file.
    const std::optional<FileIdentity> identity = ReadLocalIdentity(localPath);
    try {
        // Thrown inside the try so that a file which has vanished is handled like a failed store:
        // it is noted and logged, and the caller goes on.
        if (!identity)
            throw Error(QString::fromStdString(std::make_error_code(std::errc::no_such_file_or_directory).message()));
        StoreWhole(*session.client, localPath, keep ? FileNameOf(localPath) : remotePath, !keep);
        // Must follow StoreWhole, which raises when the file did not arrive; recording earlier
        // would mark an undelivered file as delivered.
        run.deliveries.delivered(localPath, *identity);
        run.wait(1000);
        run.log(Texts::Destination, remotePath);
    } catch (const std::exception& e) {
        // This file stays at its source; the source's other files still go.
        run.noteFileFailed(localPath);
        run.logCopyError(remotePath, QString::fromUtf8(e.what()));
    }
}

// The server already has a file of this name, which it keeps ("Destination
// Found"). For a source that is to be deleted it counts as delivered only when
// it has the same size.
void foundOnServer(TransferRun& run, bool sourceDeleted, const QString& localPath, const FtpListItem& remote,
                   const QString& remotePath)
{
    // Equal sizes, say 2048 and 2048 bytes, count as delivered. A listing without a size leaves
    // remote.size at 0, so a local file with content then counts as different, as does one whose
    // identity cannot be read.
    if (sourceDeleted) {
        const std::optional<FileIdentity> identity = ReadLocalIdentity(localPath);
        if (identity && identity->size == remote.size)
            run.deliveries.delivered(localPath, *identity);
        else
            run.deliveries.differs(localPath);
    }
    run.logBoth(Texts::DestinationFound, remotePath);
}

// The first part of the pair once connected: enter the folder when files are kept.
// False when the working directory could not be entered.
bool reachWorkingDirectory(TransferRun& run, FtpSession& session, const QString& pairSource)
{
    // EnterWorkingDirectory only ever sets this flag, and it reports a missing folder through it
    // instead of raising, so it has to be cleared first.
    session.pathFailed = false;
    if (keepsExisting(session))
        EnterWorkingDirectory(run, session, kDestinationSide, pairSource);
    if (session.pathFailed)
        return false;
    // Asks the server for its directory, which can raise; the callers' handlers then close the
    // session.
    if (keepsExisting(session))
        ReportWorkingDirectory(run, session, kDestinationSide);
    else
        run.wait(500);
    return true;
}

} // namespace

void FileToFtp(TransferRun& run, FtpClientFactory& factory, const Endpoint& sourceFile, const Endpoint& destination)
{
    const QString source = SourceFileOf(run, sourceFile);
    FtpSession session;
    session.site = destination;
    session.workingDirectory = session.site.workingDirectory;
    const QString remotePath = JoinPath(session.workingDirectory, FileNameOf(source));
    OpenFtpSession(run, factory, session, kDestinationSide);
    // OpenFtpSession has already reported the failed connect, so there is nothing left to close or
    // log.
    if (!session.connected())
        return;
    try {
        if (reachWorkingDirectory(run, session, source)) {
            session.client->prepareProgress(source, LocalFileSize(source));
            run.status(StatusTexts::Copy(HostStatusHead(session), run.percentage(), std::nullopt, source, remotePath));
            // Filled by the assignment inside the condition below. The && reaches it only when
            // existing files are kept, so a replacing transfer never looks the name up.
            std::optional<FtpListItem> found;
            if (!IsLocalFile(source)) {
                run.noteSourceMissing(source);
                run.logBoth(Texts::SourceNotFound, source);
                run.logBoth(Texts::Destination, remotePath);
            } else if (keepsExisting(session) && (found = FindRemoteFile(*session.client, FileNameOf(source)))) {
                run.logBoth(Texts::Source, source);
                foundOnServer(run, sourceFile.deleteOrReplace, source, *found, remotePath);
            } else {
                run.log(Texts::Source, source);
                storeAndReport(run, session, source, remotePath);
            }
        }
    } catch (...) {
        // Unlike DirectoryToFtp, errors are passed on to the caller here once the session is
        // closed.
        CloseFtpSession(run, session, kDestinationSide);
        throw;
    }
    CloseFtpSession(run, session, kDestinationSide);
}

// Handles the entries one after another, so a file that fails to store does not hold back those
// after it.
void DirectoryToFtp(TransferRun& run, FtpClientFactory& factory, const Endpoint& source, const Endpoint& destination)
{
    const QString sourceDirectory = DirectoryOf(source);
    FtpSession session;
    session.site = destination;
    // A setting of in/out/ becomes in/out, so that the join in the loop gives in/out/a.txt with a
    // single slash between folder and name.
    session.workingDirectory = WithoutTrailing(session.site.workingDirectory, '/');
    session.pathFailed = false;
    // Listed before connecting, so an error here leaves no session to close. The list is a
    // snapshot: files added later are not sent, and the loop skips those that have gone.
    const QStringList entries = ListSourceDirectory(sourceDirectory);
    OpenFtpSession(run, factory, session, kDestinationSide);
    if (!session.connected())
        return;
    try {
        try {
            if (reachWorkingDirectory(run, session, sourceDirectory)) {
                run.log(Texts::Source, sourceDirectory);
                const qsizetype n = entries.size();
                FolderFileCounter files(entries);
                // A stop request is looked at between files, so the file in hand is finished
                // first.
                for (qsizetype k = 1; k <= n && !run.stopRequested(); ++k) {
                    const QString& path = entries[k - 1];
                    if (IsDotEntry(path) || !IsLocalFile(path))
                        continue;
                    const QString remotePath = session.workingDirectory + "/" + FileNameOf(path);
                    session.client->prepareProgress(path, SizeOfLocalFile(path));
                    run.status(StatusTexts::Copy(HostStatusHead(session), run.percentage(), files.next(), path,
                                                 remotePath));
                    // Takes the zero-based place among all entries, skipped ones included, whereas
                    // files.next() above is called just for entries that pass the filter.
                    run.trayFor(static_cast<int>(k - 1));
                    if (keepsExisting(session)) {
                        if (const auto found = FindRemoteFile(*session.client, FileNameOf(path))) {
                            foundOnServer(run, source.deleteOrReplace, path, *found, remotePath);
                            continue;
                        }
                    }
                    storeAndReport(run, session, path, remotePath);
                }
                // Tested after the loop, so a stop that arrives during the last file also marks
                // the source as failed.
                if (run.stopRequested())
                    run.sourceFailed = true;
            }
        } catch (const std::exception& e) {
            // Failed stores are caught in storeAndReport and do not get here. This is for errors
            // around them, such as a failed lookup, and it gives up the remaining entries.
            run.failStep(QString(Texts::DestinationCopyError) + " " + sourceDirectory + ": " +
                         QString::fromUtf8(e.what()));
            run.logBoth(Texts::DestinationCopyError, sourceDirectory);
        }
    } catch (...) {
        // Reached by exceptions not derived from std::exception and by errors raised while the
        // handler above reports.
        CloseFtpSession(run, session, kDestinationSide);
        throw;
    }
    CloseFtpSession(run, session, kDestinationSide);
}

} // namespace vantreo
