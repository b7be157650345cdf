#include "transfer/FtpSourceSteps.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "transfer/LocalEndpoints.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>
#include <optional>

namespace vantreo {

namespace {

// A listed name as it may appear in a log line: control characters become "?".
QString printable(QString name)
{
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = '?';
    }
    return name;
}

// Deletes one listed file once every destination received it, and only while
// the server lists it with the size and time it had when it was fetched. False
// when it stays. Raises when the server refuses.
bool deleteIfUnchanged(TransferRun& run, FtpSession& session, const QString& name, const QString& path)
{
    if (run.fileFailed(name) || !IsPlainFileName(name))
        return false;
    const std::optional<FileIdentity> fetched = run.sentEverywhere(name, path);
    if (!fetched)
        return false;
    for (const FtpListItem& item : session.client->list()) {
        if (item.isDirectory || item.name != name)
            continue;
        if (!(ListedIdentity(item) == *fetched)) {
            run.logKeptChanged(path);
            return false;
        }
        session.client->remove(name);
        return true;
    }
    return false; // gone already
}

} // namespace

void OpenFtpSource(TransferRun& run, FtpClientFactory& factory, const Endpoint& site, FtpSource& source)
{
    FtpSession& session = source.session;
    session.site = site;
    session.workingDirectory = WithoutTrailing(session.site.workingDirectory, '/');
    session.pathFailed = false;
    source.names.clear();
    source.identities.clear();
    OpenFtpSession(run, factory, session, kSourceSide);
    if (!session.connected())
        return;
    try {
        EnterWorkingDirectory(run, session, kSourceSide, session.workingDirectory);
        if (session.pathFailed)
            return;
        ReportWorkingDirectory(run, session, kSourceSide);
        for (const FtpListItem& item : session.client->list()) {
            // Half-stored uploads of a sending installation are not files yet.
            if (item.isDirectory || IsTransferTempName(item.name))
                continue;
            source.names << item.name;
            source.identities << ListedIdentity(item);
        }
    } catch (const std::exception& e) {
        run.failStep(session.site.host + " " + kSourceSide + " " + Texts::ConnectFail + ": " +
                     QString::fromUtf8(e.what()));
        ReportConnectFail(run, session, kSourceSide);
    }
}

void FtpToDirectory(TransferRun& run, FtpSource& source, const Endpoint& destination)
{
    FtpSession& session = source.session;
    const QString directory = DirectoryOf(destination);
    if (!session.connected()) {
        ReportConnectFail(run, session, kSourceSide);
        return;
    }
    try {
        run.log(Texts::Source, session.workingDirectory);
        const qsizetype n = source.names.size();
        for (qsizetype k = 1; k <= n; ++k) {
            if (run.stopRequested()) {
                run.sourceFailed = true;
                return;
            }
            const QString& name = source.names[k - 1];
            // A listed name never carries a folder part into a local path.
            if (!IsPlainFileName(name)) {
                run.noteFileFailed(name);
                run.logBoth(Texts::DestinationCopyError, JoinPath(directory, printable(name)));
                continue;
            }
            const QString remote = session.workingDirectory + "/" + name;
            const QString local = JoinPath(directory, name);
            const FileIdentity& listed = source.identities[k - 1];
            session.client->prepareProgress(remote, listed.size);
            const StatusTexts::FileOfFolder file{k, n};
            run.status(StatusTexts::Copy(HostStatusHead(session), run.percentage(), file, remote, local));
            run.trayFor(static_cast<int>(k - 1));
            if (IsLocalFile(local) && destination.keepExisting) {
                // For a source that is to be deleted, a local file of another size is not this one.
                if (session.site.deleteOrReplace) {
                    if (SizeOfLocalFile(local) == listed.size)
                        run.deliveries.delivered(name, listed);
                    else
                        run.deliveries.differs(name);
                }
                run.logBoth(Texts::DestinationFound, local);
                continue;
            }
            try {
                // Flag "T" replaces the local file when the whole download is in;
                // any other flag refuses to overwrite it.
                RetrieveWhole(*session.client, name, local, destination.deleteOrReplace);
                run.deliveries.delivered(name, listed);
                run.wait(1000);
                run.log(Texts::Destination, local);
            } catch (const std::exception& e) {
                // This file stays on the server; the others still go.
                run.noteFileFailed(name);
                run.logCopyError(local, QString::fromUtf8(e.what()));
                run.failIfNoFolder(directory);
            }
        }
    } catch (const std::exception& e) {
        run.failStep(QString(Texts::DestinationCopyError) + " " + directory + ": " + QString::fromUtf8(e.what()));
        run.logBoth(Texts::DestinationCopyError, directory);
    }
}

void DeleteFtpSource(TransferRun& run, FtpSource& source)
{
    FtpSession& session = source.session;
    if (!session.connected()) {
        ReportConnectFail(run, session, kSourceSide);
        return;
    }
    bool deleteFailed = false;
    try {
        if (run.deliveries.anyPairHandled() && session.site.deleteOrReplace && !run.sourceFailed) {
            const qsizetype n = source.names.size();
            qsizetype kept = 0;
            for (qsizetype k = 1; k <= n; ++k) {
                const QString& name = source.names[k - 1];
                const QString path = session.workingDirectory + "/" + printable(name);
                run.status(StatusTexts::Delete(HostStatusHead(session), {k, n}, path));
                run.trayFor(static_cast<int>(k - 1));
                if (!deleteIfUnchanged(run, session, name, path))
                    ++kept; // not fetched everywhere, or changed since: it stays on the server
            }
            // Nothing to say when every file stayed because none could be fetched.
            if (n == 0 || kept < n)
                run.log(Texts::SourceDelete, session.workingDirectory);
        }
    } catch (const std::exception&) {
        deleteFailed = true;
        run.noteDeleteFailed();
    }
    CloseFtpSession(run, session, kSourceSide);
    if (deleteFailed)
        run.logBoth(Texts::SourceDeleteError, session.workingDirectory);
}

} // namespace vantreo
