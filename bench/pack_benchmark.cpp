// Packs a data file through PackDataFile (one ZIP entry, Deflate at the highest
// level) and through `zip -9`, and unpacks it through ExtractDataFile and
// `unzip`, side by side, several rounds. Then seals the packed file with a link
// key (SealFile) and opens it again (OpenSealedFile): what a sealed link adds
// to packing and unpacking the same file. The data file is separator-joined
// record lines like an export's, made up from a fixed seed.
// Usage: pack_benchmark [MEGABYTES=64] [ROUNDS=3]
#include "engine/DataFileArchive.h"
#include "engine/SealedDataFile.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/LinkKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantreo;

namespace {

// Appends whole record lines until at least the requested byte count is reached, so the file may
// run past it by less than one line. A count of zero leaves an empty file.
void writeDataFile(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error("Cannot write " + path);
    quint32 seed = 12345;
    // A linear congruential generator whose unsigned multiply and add wrap modulo 2^32. The low
    // bits of such a sequence repeat after short periods, so the shift drops eight of them before
    // the remainder gives 0 to range - 1.
    auto next = [&seed](quint32 range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    static const char* const words[] = {"RICE", "SUGAR", "TEA", "SOAP", "MILK", "OIL", "SALT", "BREAD", "EGGS", "FLOUR"};
    qint64 written = 0;
    QByteArray line;
    while (written < bytes) {
        // The offsets keep field widths steady and dates valid: days run from 10 to 27, minutes
        // from 10 to 59. The price is drawn in hundredths, so 12345 becomes 123.45 and 5 becomes
        // 0.05.
        line = "MAS_STOCK|S" + QByteArray::number(1000 + next(50)) + "|" + QByteArray::number(100000 + next(900000)) +
               "|" + words[next(10)] + " " + words[next(10)] + " " + QByteArray::number(next(1000)) + "G|" +
               QByteArray::number(next(100000) / 100.0, 'f', 2) + "|" + QByteArray::number(next(500)) +
               "|\"03/" + QByteArray::number(10 + next(18)) + "/2024 10:" + QByteArray::number(10 + next(50)) +
               ":00\"\r\n";
        if (file.write(line) != line.size())
            throw Error("Cannot write " + path);
        written += line.size();
    }
    // QFile buffers its writes, so a full disk may first show up here; the destructor would close
    // the file without reporting it.
    if (!file.flush())
        throw Error("Cannot write " + path);
}

void copyFresh(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so the old target must go first. A failed removal needs no
    // check: a missing target is normal in the first round, and one that stays makes the copy
    // fail.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw Error("Cannot copy " + from + " to " + to);
}

void run(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess process;
    process.setWorkingDirectory(dir);
    process.start(program, args);
    // The -1 waits without a time limit. A program that could not be started also ends up here,
    // with no error output to quote. The exit code means something only after a normal exit, hence
    // the order of the tests.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw Error(program + " failed: " + QString::fromLocal8Bit(process.readAllStandardError()));
}

// Takes a copy, so sorting leaves the caller's round order alone. For 3.1, 2.9, 3.4 index 1 of the
// sorted values gives 3.1; an even count gives the upper of the two middle values.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? std::atoll(argv[1]) : 64;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    try {
        // Deleted with all its contents when the try block is left, by an exception too.
        QTemporaryDir dir;
        const QString source = dir.path() + "/source.dat";
        writeDataFile(source, megabytes << 20);
        // Both packers work on a file of the same name, so each gets its own directories.
        for (const char* sub : {"ours", "theirs", "ours-in", "theirs-in"})
            QDir(dir.path()).mkpath(sub);
        const QString ours = dir.path() + "/ours/File______0001.dat";
        const QString theirs = dir.path() + "/theirs/File______0001.dat";
        const QString oursIn = dir.path() + "/ours-in/File______0001.zip";
        ThreadPause pause;

        const QString sealed = dir.path() + "/ours/File______0001.sealed";
        const QString opened = dir.path() + "/ours/File______0001.opened";
        const LinkKey key = NewLinkKey();
        std::vector<double> packOurs, packTheirs, unpackOurs, unpackTheirs, sealOurs, openOurs;
        qint64 sizeOurs = 0, sizeTheirs = 0;
        QElapsedTimer timer;
        for (int round = 1; round <= rounds; ++round) {
            // PackDataFile replaces the plain file with the packed one under the same name, so
            // each round needs a new copy. Copying stays outside the timed span.
            copyFresh(source, ours);
            timer.start();
            PackDataFile(pause, ours, false);
            packOurs.push_back(timer.nsecsElapsed() / 1e9);
            sizeOurs = QFileInfo(ours).size();

            copyFresh(source, theirs);
            // zip would update an archive that already exists instead of building a new one.
            QFile::remove(dir.path() + "/theirs/out.zip");
            timer.start();
            // The measured time includes starting the process, which the in-process calls do not
            // pay.
            run("zip", {"-9", "-q", "-j", "out.zip", "File______0001.dat"}, dir.path() + "/theirs");
            packTheirs.push_back(timer.nsecsElapsed() / 1e9);
            sizeTheirs = QFileInfo(dir.path() + "/theirs/out.zip").size();

            // The packed file from this round, so packing has to come first.
            copyFresh(ours, oursIn);
            QFile::remove(dir.path() + "/ours-in/File______0001.dat");
            timer.start();
            ExtractDataFile(oursIn, dir.path() + "/ours-in/File______0001.dat");
            unpackOurs.push_back(timer.nsecsElapsed() / 1e9);

            timer.start();
            // Without -o, unzip would ask before overwriting the previous round's file, and run
            // would keep waiting.
            run("unzip", {"-o", "-q", dir.path() + "/theirs/out.zip", "-d", dir.path() + "/theirs-in"}, dir.path());
            unpackTheirs.push_back(timer.nsecsElapsed() / 1e9);
            timer.start();
            // Seals the packed file, not the source, so this time comes on top of packing.
            SealFile(ours, sealed, key);
            sealOurs.push_back(timer.nsecsElapsed() / 1e9);
            timer.start();
            OpenSealedFile(sealed, opened, key);
            openOurs.push_back(timer.nsecsElapsed() / 1e9);
            std::printf("round %d: pack %.3f s, zip -9 %.3f s; unpack %.3f s, unzip %.3f s; seal %.3f s, open %.3f s\n",
                        round, packOurs.back(), packTheirs.back(), unpackOurs.back(), unpackTheirs.back(),
                        sealOurs.back(), openOurs.back());
        }
        // Compares sizes, not contents, and sees the last round's output.
        if (QFileInfo(dir.path() + "/ours-in/File______0001.dat").size() != QFileInfo(source).size())
            throw Error("the unpacked file differs in size from the source");
        const double pa = median(packOurs), pb = median(packTheirs);
        const double ua = median(unpackOurs), ub = median(unpackTheirs);
        const double sa = median(sealOurs), oa = median(openOurs);
        if (QFileInfo(opened).size() != sizeOurs)
            throw Error("the opened file differs in size from the packed one");
        std::printf("%lld MB data file, median of %d rounds\n", megabytes, rounds);
        // A ratio below 1 means PackDataFile was faster: 2 s against 4 s prints 0.50.
        std::printf("pack seconds: PackDataFile %.3f, zip -9 %.3f, ratio %.2f\n", pa, pb, pa / pb);
        std::printf("packed bytes: PackDataFile %lld, zip -9 %lld, ratio %.3f\n", sizeOurs, sizeTheirs,
                    double(sizeOurs) / double(sizeTheirs));
        std::printf("unpack seconds: ExtractDataFile %.3f, unzip %.3f, ratio %.2f\n", ua, ub, ua / ub);
        // Here the ratio is the added share: 0.050 means sealing costs another 5% of the packing
        // time.
        std::printf("seal seconds: SealFile %.3f, PackDataFile %.3f, ratio %.3f\n", sa, pa, sa / pa);
        std::printf("open seconds: OpenSealedFile %.3f, ExtractDataFile %.3f, ratio %.3f\n", oa, ua, oa / ua);
    } catch (const Error& e) {
        std::fprintf(stderr, "pack_benchmark: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
