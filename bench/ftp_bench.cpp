// Moves one large file up and down through the transfer step (TransferFiles with
// the program's FTP clients, temporary name and rename included) and through the
// curl command line, against the same local pyftpdlib server, and prints the times.
// The step's fixed waits (1000 ms after a file, 500 ms after a disconnect) are
// skipped: they are not transfer time.
//
//   bench_ftp [megabytes=200] [rounds=3]

#include "FtpTestServer.h"
#include "definition/ProgramSettings.h"
#include "TestSupport.h"

#include "shell/AppContext.h"
#include "shell/Error.h"
#include "definition/EndpointEntry.h"
#include "definition/RunRequest.h"
#include "transfer/FtpConnectionFactory.h"
#include "transfer/TransferEngine.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace vantreo;

namespace {

const QString kUser = "bench";
const QString kPassword = "bench-pw";

void writeRandomFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error("cannot write " + path);
    std::vector<quint32> block(1024 * 1024 / sizeof(quint32));
    for (qint64 written = 0; written < bytes;) {
        QRandomGenerator::global()->fillRange(block.data(), block.size());
        const qint64 chunk = std::min<qint64>(bytes - written, qint64(block.size() * sizeof(quint32)));
        file.write(reinterpret_cast<const char*>(block.data()), chunk);
        written += chunk;
    }
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

void runCurl(const QStringList& args)
{
    QProcess curl;
    curl.start("curl", QStringList{"-s", "-S", "--user", kUser + ":" + kPassword} + args);
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0)
        throw Error("curl failed: " + QString::fromUtf8(curl.readAllStandardError()));
}

// Waits that return at once.
class NoPause final : public Pause {
public:
    void wait(int) override {}
};

// Task 1 with one source and one destination entry.
void setPair(AppContext& ctx, const QString& source, const QString& destination)
{
    ctx.settings.writeInteger("1_Source", "Source_File_Count", 1);
    ctx.settings.writeText("1_Source", "Source_File_1", source);
    ctx.settings.writeInteger("1_Destination", "Destination_File_Count", 1);
    ctx.settings.writeText("1_Destination", "Destination_File_1", destination);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    const qint64 megabytes = argc > 1 ? QString(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 3;
    const qint64 bytes = megabytes * 1024 * 1024;
    try {
        QTemporaryDir work;
        test::FtpTestServer server;
        server.addUser(kUser, kPassword, "home");
        QString error;
        if (!server.start(&error))
            throw Error(error);
        const QString url = QString("ftp://%1:%2/").arg(server.host()).arg(server.port());
        const QString source = work.path() + "/source.dat";
        writeRandomFile(source, bytes);

        // The project's side runs with its real progress display.
        SystemClock clock;
        NoPause pause;
        NullFrontEnd frontEnd;
        AppContext ctx(work.path() + "/vantreo", clock, pause, frontEnd);
        LoadProgramSettings(ctx);
        const auto ftp = MakeFtpClientFactory(ctx);
        TransferEngine engine(ctx, *ftp);
        auto site = [&](const QString& folder, const QString& flag) {
            return BuildFtpSiteEntry(
                {server.host(), QString::number(server.port()), kUser, kPassword, folder, flag, "T"});
        };
        // The project uploads into up/, curl into curl/; each then fetches the other's copy.
        QDir().mkpath(server.path("home/up"));
        QDir().mkpath(server.path("home/curl"));
        const QString down = work.path() + "/down";

        std::vector<double> projectUp, curlUp, projectDown, curlDown;
        for (int round = 0; round < rounds; ++round) {
            setPair(ctx, BuildFileEntry(source, "F"), site("up", "T"));
            projectUp.push_back(seconds([&] { RunRequest r = MakeRunRequest(ctx, 1, false, "1.Bench"); engine.TransferFiles(r); }));
            curlUp.push_back(seconds([&] { runCurl({"-T", source, url + "curl/source.dat"}); }));
            QDir(down).removeRecursively();
            QDir().mkpath(down);
            setPair(ctx, site("curl", "F"), BuildDirectoryEntry(down, "F"));
            projectDown.push_back(seconds([&] { RunRequest r = MakeRunRequest(ctx, 1, false, "1.Bench"); engine.TransferFiles(r); }));
            const QString curlCopy = work.path() + "/down_curl.dat";
            curlDown.push_back(seconds([&] { runCurl({"-o", curlCopy, url + "up/source.dat"}); }));
            if (QFileInfo(down + "/source.dat").size() != bytes || QFileInfo(curlCopy).size() != bytes
                || QFileInfo(server.path("home/up/source.dat")).size() != bytes)
                throw Error("a copy came out short");
            QFile::remove(curlCopy);
        }

        std::printf("%lld MB, %d rounds, median seconds (server: pyftpdlib on 127.0.0.1)\n", megabytes, rounds);
        std::printf("%-10s %10s %10s %8s %12s %12s\n", "direction", "project", "curl", "ratio", "project MB/s",
                    "curl MB/s");
        auto row = [&](const char* name, const std::vector<double>& ours, const std::vector<double>& theirs) {
            const double a = median(ours), b = median(theirs);
            std::printf("%-10s %10.3f %10.3f %8.2f %12.1f %12.1f\n", name, a, b, a / b, megabytes / a, megabytes / b);
        };
        row("upload", projectUp, curlUp);
        row("download", projectDown, curlDown);
    } catch (const Error& e) {
        std::fprintf(stderr, "bench_ftp: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
