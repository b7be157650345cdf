// Moves one large file up and down through the transfer step (TransferFiles with
// the program's clients, temporary name and rename included) and through the
// curl command line, against the same local server, and prints the times:
// FTP and FTPS against pyftpdlib (FTPS with a throwaway certificate, pinned by
// the project's site, curl with --ssl-reqd), SFTP against OpenSSH's sshd (the
// host key in the installation's known-hosts file, a key log-in for both).
// The step's fixed waits (1000 ms after a file, 500 ms after a disconnect) are
// skipped: they are not transfer time.
//
//   bench_ftp [megabytes=200] [rounds=3] [kinds=FTP,FTPS,SFTP]

#include "FtpTestServer.h"
#include "SshTestServer.h"
#include "definition/ProgramSettings.h"
#include "TestSupport.h"

#include "shell/AppContext.h"
#include "shell/Error.h"
#include "definition/EndpointEntry.h"
#include "definition/RunRequest.h"
#include "transfer/FtpConnectionFactory.h"
#include "transfer/SshHostKeys.h"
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
#include <memory>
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
    curl.start("curl", QStringList{"-s", "-S"} + args);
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

// One kind of server: where its files are, the project's site entry, and curl's
// arguments for a path below the folder sessions start in.
struct Server {
    std::unique_ptr<test::FtpTestServer> ftp;
    std::unique_ptr<test::SshTestServer> ssh;
    FtpSiteEndpoint site;
    QStringList curlLogin;
    QString urlBase;

    QString path(const QString& relative) const
    {
        return ftp ? ftp->path("home/" + relative) : ssh->path(relative);
    }
};

Server startServer(const QString& kind, const QString& knownHostsFile)
{
    Server server;
    QString error;
    server.site.host = "127.0.0.1";
    server.site.passive = "T";
    if (kind == "SFTP") {
        server.ssh = std::make_unique<test::SshTestServer>();
        if (!server.ssh->start(&error))
            throw Error(error);
        test::writeFileBytes(knownHostsFile, (server.ssh->hostKeyLine() + "\n").toUtf8());
        server.site.port = QString::number(server.ssh->port());
        server.site.user = server.ssh->user();
        server.site.security = kSftpWord;
        server.site.keyFile = server.ssh->userKeyFile();
        // curl checks no host key here (-k); the project checks its known-hosts file.
        server.curlLogin = {"-k", "--key", server.ssh->userKeyFile(), "--pubkey", server.ssh->userKeyFile() + ".pub",
                            "--user", server.ssh->user() + ":"};
        server.urlBase = QString("sftp://127.0.0.1:%1/~/").arg(server.ssh->port());
        return server;
    }
    test::FtpTestServer::Options options;
    options.tls = kind == "FTPS";
    server.ftp = std::make_unique<test::FtpTestServer>(options);
    server.ftp->addUser(kUser, kPassword, "home");
    if (!server.ftp->start(&error))
        throw Error(error);
    server.site.port = QString::number(server.ftp->port());
    server.site.user = kUser;
    server.site.password = kPassword;
    server.curlLogin = {"--user", kUser + ":" + kPassword};
    if (options.tls) {
        server.site.security = kFtpsWord;
        server.site.fingerprint = server.ftp->certificateFingerprint();
        // The certificate is self-signed: curl's check is left out (-k), the project pins it.
        server.curlLogin << "--ssl-reqd" << "-k";
    }
    server.urlBase = QString("ftp://127.0.0.1:%1/").arg(server.ftp->port());
    return server;
}

} // namespace

int main(int argc, char* argv[])
{
    const qint64 megabytes = argc > 1 ? QString(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 3;
    const QStringList kinds = (argc > 3 ? QString(argv[3]) : QString("FTP,FTPS,SFTP")).split(',');
    const qint64 bytes = megabytes * 1024 * 1024;
    try {
        QTemporaryDir work;
        const QString source = work.path() + "/source.dat";
        writeRandomFile(source, bytes);

        // The project's side runs with its real progress display.
        SystemClock clock;
        NoPause pause;
        NullFrontEnd frontEnd;
        AppContext ctx(work.path() + "/vantreo", clock, pause, frontEnd);
        LoadProgramSettings(ctx);
        const auto clients = MakeFtpClientFactory(ctx);
        TransferEngine engine(ctx, *clients);

        std::printf("%lld MB, %d rounds, median seconds (servers on 127.0.0.1: pyftpdlib for FTP and FTPS, sshd "
                    "for SFTP)\n",
                    megabytes, rounds);
        std::printf("%-6s %-10s %10s %10s %8s %12s %12s\n", "kind", "direction", "project", "curl", "ratio",
                    "project MB/s", "curl MB/s");
        for (const QString& kind : kinds) {
            const Server server = startServer(kind, KnownHostsPath(ctx));
            auto site = [&](const QString& folder, const QString& flag) {
                FtpSiteEndpoint s = server.site;
                s.workingDirectory = folder;
                s.flag = flag;
                return BuildFtpSiteEntry(s);
            };
            // The project uploads into up/, curl into curl/; each then fetches the other's copy.
            QDir().mkpath(server.path("up"));
            QDir().mkpath(server.path("curl"));
            const QString down = work.path() + "/down";

            std::vector<double> projectUp, curlUp, projectDown, curlDown;
            for (int round = 0; round < rounds; ++round) {
                setPair(ctx, BuildFileEntry(source, "F"), site("up", "T"));
                projectUp.push_back(seconds([&] {
                    RunRequest r = MakeRunRequest(ctx, 1, false, "1.Bench");
                    engine.TransferFiles(r);
                }));
                curlUp.push_back(seconds([&] { runCurl(server.curlLogin + QStringList{"-T", source, server.urlBase + "curl/source.dat"}); }));
                QDir(down).removeRecursively();
                QDir().mkpath(down);
                setPair(ctx, site("curl", "F"), BuildDirectoryEntry(down, "F"));
                projectDown.push_back(seconds([&] {
                    RunRequest r = MakeRunRequest(ctx, 1, false, "1.Bench");
                    engine.TransferFiles(r);
                }));
                const QString curlCopy = work.path() + "/down_curl.dat";
                curlDown.push_back(seconds([&] { runCurl(server.curlLogin + QStringList{"-o", curlCopy, server.urlBase + "up/source.dat"}); }));
                if (QFileInfo(down + "/source.dat").size() != bytes || QFileInfo(curlCopy).size() != bytes
                    || QFileInfo(server.path("up/source.dat")).size() != bytes)
                    throw Error(kind + ": a copy came out short");
                QFile::remove(curlCopy);
            }
            auto row = [&](const char* name, const std::vector<double>& ours, const std::vector<double>& theirs) {
                const double a = median(ours), b = median(theirs);
                std::printf("%-6s %-10s %10.3f %10.3f %8.2f %12.1f %12.1f\n", qPrintable(kind), name, a, b, a / b,
                            megabytes / a, megabytes / b);
            };
            row("upload", projectUp, curlUp);
            row("download", projectDown, curlDown);
            std::fflush(stdout);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "bench_ftp: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
