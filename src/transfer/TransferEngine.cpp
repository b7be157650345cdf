#include "transfer/TransferEngine.h"
#include "shell/AppContext.h"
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
void RefuseFtpToFtp(TransferRun& run, const QString& destinationEntry)
{
    const QString host = EntryField(destinationEntry, 1);
    const QString directory = WithoutTrailing(EntryField(destinationEntry, 5), '/');
    run.sourceFailed = true;
    run.logBoth(Texts::Host, host + " " + Texts::Destination + " " + directory + " " + Texts::FtpToFtpNotAvailable);
}

} // namespace

TransferEngine::TransferEngine(AppContext& ctx, FtpClientFactory& ftp) : ctx_(ctx), ftp_(ftp) {}

void TransferEngine::TransferFiles(const RunRequest& request)
{
    const TaskDefinition& lists = request.definition;
    TransferRun run(ctx_, request, static_cast<int>(lists.sources.size() * lists.destinations.size()));
    run.logMessage(Texts::FileTransfer);

    for (const QString& sourceEntry : lists.sources) {
        if (run.stopRequested())
            break;
        run.beginSource();
        const EndpointKind sourceKind = EntryKind(sourceEntry);
        const bool sourceGiven = !EntryField(sourceEntry, 1).isEmpty();
        FtpSource ftpSource;
        if (sourceKind == EndpointKind::FtpSite)
            OpenFtpSource(run, ftp_, sourceEntry, ftpSource);

        for (qsizetype j = 1; j <= lists.destinations.size(); ++j) {
            ++run.pairCounter;
            const QString& destinationEntry = lists.destinations[j - 1];
            run.trayFor(static_cast<int>(j));
            if (run.stopRequested()) {
                run.sourceFailed = true;
                break;
            }
            if (!sourceGiven || EntryField(destinationEntry, 1).isEmpty())
                continue;
            const EndpointKind destinationKind = EntryKind(destinationEntry);
            if (destinationKind != EndpointKind::Directory && destinationKind != EndpointKind::FtpSite)
                continue;
            const bool toFtp = destinationKind == EndpointKind::FtpSite;
            switch (sourceKind) {
            case EndpointKind::File:
                if (toFtp)
                    FileToFtp(run, ftp_, sourceEntry, destinationEntry);
                else
                    FileToDirectory(run, sourceEntry, destinationEntry);
                break;
            case EndpointKind::Directory:
                if (toFtp)
                    DirectoryToFtp(run, ftp_, sourceEntry, destinationEntry);
                else
                    DirectoryToDirectory(run, sourceEntry, destinationEntry);
                break;
            case EndpointKind::FtpSite:
                if (toFtp)
                    RefuseFtpToFtp(run, destinationEntry);
                else
                    FtpToDirectory(run, ftpSource, destinationEntry);
                break;
            case EndpointKind::Unknown:
                continue;
            }
            run.pairHandled = true;
        }

        switch (sourceKind) {
        case EndpointKind::File:
            DeleteFileSource(run, sourceEntry);
            break;
        case EndpointKind::Directory:
            DeleteDirectorySource(run, sourceEntry);
            break;
        case EndpointKind::FtpSite:
            DeleteFtpSource(run, ftpSource);
            break;
        case EndpointKind::Unknown:
            break;
        }
    }
}

} // namespace vantreo
