/*
 * Runs every source against the destinations in list order and lets the step functions do the
 * copying. For each source the shared run state is reset, an FTP source is opened once for all its
 * pairs, the pairs are served, and the deletion step follows before the source is closed. A stop
 * request is honoured between sources and between pairs.
 */
#include "transfer/TransferEngine.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "definition/EndpointEntry.h"
#include "definition/RunRequest.h"
#include "transfer/FtpDestinationSteps.h"
#include "transfer/FtpSourceSteps.h"
#include "transfer/LocalTransfer.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

namespace vantreo {

namespace {

// Files cannot pass from one FTP site to another: the pair is refused and counts as failed.
void RefuseFtpToFtp(TransferRun& run, const Endpoint& destination)
{
    const QString directory = WithoutTrailing(destination.workingDirectory, '/');
    const QString value = destination.host + " " + Texts::Destination + " " + directory + " " + Texts::FtpToFtpNotAvailable;
    run.failStep(QString(Texts::Host) + " " + value);
    run.logBoth(Texts::Host, value);
}

} // namespace

TransferEngine::TransferEngine(AppContext& ctx, FtpClientFactory& ftp) : ctx_(ctx), ftp_(ftp) {}

void TransferEngine::TransferFiles(RunRequest& request)
{
    // Each entry is parsed (and its password deciphered) once for the whole run.
    const QList<Endpoint> sources = ParseEndpoints(request.definition.sources);
    const QList<Endpoint> destinations = ParseEndpoints(request.definition.destinations);
    // The total is the full product of both lists, including pairs that are skipped later: 2
    // sources and 3 destinations give 6.
    TransferRun run(ctx_, request, static_cast<int>(sources.size() * destinations.size()));
    run.logMessage(Texts::FileTransfer);
    // A list count no editor could have made is read only up to its limit; said once.
    for (const QString& note : request.definition.endpointNotes)
        run.logMessageBoth(note);

    for (const Endpoint& source : sources) {
        if (run.stopRequested())
            break;
        run.beginSource();
        const EndpointKind sourceKind = source.kind;
        FtpSource ftpSource;
        if (sourceKind == EndpointKind::FtpSite)
            OpenFtpSource(run, ftp_, source, ftpSource);

        for (qsizetype j = 1; j <= destinations.size(); ++j) {
            // Counted before the skips below, so the percentage keeps step with that total.
            ++run.pairCounter;
            const Endpoint& destination = destinations[j - 1];
            run.trayFor(static_cast<int>(j));
            if (run.stopRequested()) {
                // The remaining pairs get no turn, so the source is marked as failed before the
                // deletion step after this loop is reached.
                run.sourceFailed = true;
                break;
            }
            // A skipped pair never reaches pairHandled, so it does not raise the number of
            // deliveries a file needs before it may be deleted.
            if (!source.given() || !destination.given())
                continue;
            const EndpointKind destinationKind = destination.kind;
            if (destinationKind != EndpointKind::Directory && destinationKind != EndpointKind::FtpSite)
                continue;
            const bool toFtp = destinationKind == EndpointKind::FtpSite;
            switch (sourceKind) {
            case EndpointKind::File:
                if (toFtp)
                    FileToFtp(run, ftp_, source, destination);
                else
                    FileToDirectory(run, source, destination);
                break;
            case EndpointKind::Directory:
                if (toFtp)
                    DirectoryToFtp(run, ftp_, source, destination);
                else
                    DirectoryToDirectory(run, source, destination);
                break;
            case EndpointKind::FtpSite:
                // The refusal records no delivery, yet the pair still counts as handled. With one
                // directory and one FTP destination, a file delivered once has 1 delivery against
                // 2 pairs, so deliveredEverywhere returns none for it.
                if (toFtp)
                    RefuseFtpToFtp(run, destination);
                else
                    FtpToDirectory(run, ftpSource, destination);
                break;
            case EndpointKind::Unknown:
                // Goes on with the next destination, passing over pairHandled.
                continue;
            }
            run.deliveries.pairHandled();
        }

        switch (sourceKind) {
        case EndpointKind::File:
            DeleteFileSource(run, source);
            break;
        case EndpointKind::Directory:
            DeleteDirectorySource(run, source);
            break;
        case EndpointKind::FtpSite:
            DeleteFtpSource(run, ftpSource);
            break;
        case EndpointKind::Unknown:
            break;
        }
        // Must follow the deletion step, since files that could not be deleted are part of the
        // number it reports.
        run.endSource();
    }
    // A server that is not the one its site names is no passing failure: the run says so.
    if (!run.unverifiedServer.isEmpty())
        throw Error(run.unverifiedServer);
}

} // namespace vantreo
