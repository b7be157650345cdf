#include "transfer/FtpDestinationSteps.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "transfer/FtpSession.h"
#include "transfer/LocalEndpoints.h"
#include "transfer/RemoteFileExists.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>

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
    const bool keep = keepsExisting(session);
    try {
        StoreWhole(*session.client, localPath, keep ? FileNameOf(localPath) : remotePath, !keep);
        run.wait(1000);
        run.log(Texts::Destination, remotePath);
    } catch (const std::exception&) {
        // This file stays at its source; the source's other files still go.
        run.noteFileFailed(localPath);
        run.logBoth(Texts::DestinationCopyError, remotePath);
    }
}

// The first part of the pair once connected: enter the folder when files are kept.
// False when the working directory could not be entered.
bool reachWorkingDirectory(TransferRun& run, FtpSession& session, const QString& pairSource)
{
    session.pathFailed = false;
    if (keepsExisting(session))
        EnterWorkingDirectory(run, session, kDestinationSide, pairSource);
    if (session.pathFailed)
        return false;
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
    if (!session.connected())
        return;
    try {
        if (reachWorkingDirectory(run, session, source)) {
            session.client->prepareProgress(source, LocalFileSize(source));
            run.status(StatusTexts::Copy(HostStatusHead(session), run.percentage(), std::nullopt, source, remotePath));
            if (!IsLocalFile(source)) {
                run.logBoth(Texts::SourceNotFound, source);
                run.logBoth(Texts::Destination, remotePath);
            } else if (keepsExisting(session) && RemoteFileExists(*session.client, FileNameOf(source))) {
                run.logBoth(Texts::Source, source);
                run.logBoth(Texts::DestinationFound, remotePath);
            } else {
                run.log(Texts::Source, source);
                storeAndReport(run, session, source, remotePath);
            }
        }
    } catch (...) {
        CloseFtpSession(run, session, kDestinationSide);
        throw;
    }
    CloseFtpSession(run, session, kDestinationSide);
}

void DirectoryToFtp(TransferRun& run, FtpClientFactory& factory, const Endpoint& source, const Endpoint& destination)
{
    const QString sourceDirectory = DirectoryOf(source);
    FtpSession session;
    session.site = destination;
    session.workingDirectory = WithoutTrailing(session.site.workingDirectory, '/');
    session.pathFailed = false;
    const QStringList entries = ListSourceDirectory(sourceDirectory);
    run.noteFilesOffered(entries);
    OpenFtpSession(run, factory, session, kDestinationSide);
    if (!session.connected())
        return;
    try {
        try {
            if (reachWorkingDirectory(run, session, sourceDirectory)) {
                run.log(Texts::Source, sourceDirectory);
                const qsizetype n = entries.size();
                FolderFileCounter files(entries);
                for (qsizetype k = 1; k <= n && !run.stopRequested(); ++k) {
                    const QString& path = entries[k - 1];
                    if (IsDotEntry(path) || !IsLocalFile(path))
                        continue;
                    const QString remotePath = session.workingDirectory + "/" + FileNameOf(path);
                    session.client->prepareProgress(path, SizeOfLocalFile(path));
                    run.status(StatusTexts::Copy(HostStatusHead(session), run.percentage(), files.next(), path,
                                                 remotePath));
                    run.trayFor(static_cast<int>(k - 1));
                    if (keepsExisting(session) && RemoteFileExists(*session.client, FileNameOf(path))) {
                        run.logBoth(Texts::DestinationFound, remotePath);
                        continue;
                    }
                    storeAndReport(run, session, path, remotePath);
                }
                if (run.stopRequested())
                    run.sourceFailed = true;
            }
        } catch (const std::exception&) {
            run.sourceFailed = true;
            run.logBoth(Texts::DestinationCopyError, sourceDirectory);
        }
    } catch (...) {
        CloseFtpSession(run, session, kDestinationSide);
        throw;
    }
    CloseFtpSession(run, session, kDestinationSide);
}

} // namespace vantreo
