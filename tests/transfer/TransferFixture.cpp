/*
 * Builds a throwaway installation in a temporary folder, writes a task's source and destination
 * lists into its settings, runs one transfer step and reads the dated log files back. A test sets
 * the lists first, then calls run(), then looks at the report and the messages. The context and
 * the log readers share one clock, so moving it to another day between run() and a check makes the
 * readers look for a different file.
 */
#include "TransferFixture.h"
#include "definition/RunRequest.h"
#include "definition/ProgramSettings.h"
#include "shell/Logger.h"
#include "definition/EndpointEntry.h"
#include "transfer/FtpConnectionFactory.h"

#include <QDir>

namespace vantreo::test {

TransferTest::TransferTest()
{
    useExecutable("vantreo");
    QDir().mkpath(root());
}

void TransferTest::useExecutable(const QString& exeName)
{
    // Written before the context is built and its settings are loaded, because Log_Events=1 turns
    // on the logs that the tests read.
    writeFileBytes(dir_.path() + "/" + exeName + ".ini", "[Setting]\nLog_Events=1\n");
    // The factory was made from the old context, so it goes first; the assignment below destroys
    // that context.
    ftp.reset();
    ctx = std::make_unique<AppContext>(dir_.path() + "/" + exeName, clock, pause, frontEnd,
                                       RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));
    LoadProgramSettings(*ctx);
    ftp = MakeFtpClientFactory(*ctx);
}

void TransferTest::setLists(const QStringList& sources, const QStringList& destinations)
{
    const QString task = QString::number(kTask);
    ctx->settings.writeInteger(task + "_Source", "Source_File_Count", sources.size());
    // Keys count from 1: two sources give Source_File_1 and Source_File_2. A shorter list in a
    // later call lowers the count but does not remove the higher keys.
    for (int i = 0; i < sources.size(); ++i)
        ctx->settings.writeText(task + "_Source", "Source_File_" + QString::number(i + 1), sources[i]);
    ctx->settings.writeInteger(task + "_Destination", "Destination_File_Count", destinations.size());
    for (int j = 0; j < destinations.size(); ++j)
        ctx->settings.writeText(task + "_Destination", "Destination_File_" + QString::number(j + 1), destinations[j]);
}

void TransferTest::run()
{
    RunRequest request = MakeRunRequest(*ctx, kTask, false, caption);
    request.datDateSuffix = datDateSuffix;
    request.stop = stop;
    request.exportedDataFile = exportedDataFile;
    TransferEngine(*ctx, *ftp).TransferFiles(request);
    // Reached only when TransferFiles returns; if it throws, report still holds the result of the
    // run before.
    report = request.report;
}

namespace {
QStringList linesOf(const QString& path)
{
    return readFileText(path).split("\r\n", Qt::SkipEmptyParts);
}

QStringList messagesOf(const QStringList& lines, const QString& caption)
{
    QStringList messages;
    const QString subject = "\"" + caption + "\" ";
    // The cut falls right after the quoted caption and its blank, for 3.Send sales 15 characters
    // past the opening quote, so whatever the log puts in front drops out.
    for (const QString& line : lines)
        messages << line.mid(line.indexOf(subject) + subject.size());
    return messages;
}
} // namespace

QStringList TransferTest::logLines() const
{
    return linesOf(DatedFileName(ctx->taskLogFile(kTask), clock.now().date()));
}

QStringList TransferTest::logMessages() const
{
    return messagesOf(logLines(), caption);
}

QStringList TransferTest::errorMessages() const
{
    return messagesOf(linesOf(DatedFileName(ctx->taskErrorFile(kTask), clock.now().date())), caption);
}

QString FtpTransferTest::siteEntry(const QString& workingDirectory, const QString& flag, const QString& passive,
                                   const QString& password) const
{
    // Host and port are asked of the running server, so startServer() has to come before this
    // call.
    return BuildFtpSiteEntry({server->host(), QString::number(server->port()), kFtpUser, password, workingDirectory,
                              flag, passive});
}

QString TransferTest::folder(const QString& relative) const
{
    QDir().mkpath(at(relative));
    return at(relative);
}

QString FtpTransferTest::hostLine(const QString& rest) const
{
    return detail("Host", server->host() + " " + rest);
}

QString detail(const QString& label, const QString& value)
{
    return "  - " + label + " : " + value;
}

QStringList withReason(const QStringList& messages, const QString& label, const QString& value)
{
    QStringList found;
    for (const QString& message : messages) {
        // The 3 counts the blank and the two brackets, so a line with nothing between the brackets
        // is not taken.
        if (message.startsWith(detail(label, value) + " (") && message.endsWith(")") &&
            message.size() > detail(label, value).size() + 3)
            found << message;
    }
    return found;
}

} // namespace vantreo::test
