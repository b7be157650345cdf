// Mutation fuzzer for the opener of sealed data files: seals payloads of
// several sizes, mutates the sealed bytes and opens them. The rule is strict:
// only the unchanged bytes with the right key open, and to exactly what was
// sealed; anything else is refused (SealRefused) and leaves no file behind.
// Built with the project's sanitizers; runs a bounded number of iterations.
//
//   fuzz_sealed_file [iterations] [seed]
//
// Exits non-zero on the first broken rule (a sanitizer aborts by itself).
#include "engine/SealedDataFile.h"
#include "shell/LinkKey.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

using namespace vantreo;

[[noreturn]] void fail(const char* rule, const QString& detail)
{
    std::fprintf(stderr, "fuzz_sealed_file: %s\n%s\n", rule, qPrintable(detail));
    std::abort();
}

QByteArray seal(const QByteArray& plain, const LinkKey& key)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    QByteArray sealed;
    SealStream(in, key, [&sealed](const char* data, qint64 size) { sealed.append(data, size); });
    return sealed;
}

QByteArray mutate(QByteArray data, const QList<QByteArray>& seeds, std::mt19937& random)
{
    const qint64 chunk = SealedFormat::kChunkSize + 17;
    const int steps = 1 + static_cast<int>(random() % 3);
    for (int s = 0; s < steps; ++s) {
        const qsizetype size = data.size();
        const qsizetype at = size ? static_cast<qsizetype>(random() % (size + 1)) : 0;
        switch (random() % 8) {
        case 0: // flip bits of one byte
            if (size)
                data[at % size] = static_cast<char>(data[at % size] ^ (1 + random() % 255));
            break;
        case 1: // truncate
            data.truncate(at);
            break;
        case 2: // cut a piece
            data.remove(at, 1 + static_cast<qsizetype>(random() % 64));
            break;
        case 3: // insert bytes
            data.insert(at, QByteArray(1 + static_cast<qsizetype>(random() % 32), static_cast<char>(random())));
            break;
        case 4: // drop a whole chunk
            if (size > SealedFormat::kPrefixSize + 24 + chunk)
                data.remove(SealedFormat::kPrefixSize + 24 + static_cast<qsizetype>(random() % 2) * chunk, chunk);
            break;
        case 5: // swap the first two chunks
            if (size > SealedFormat::kPrefixSize + 24 + 2 * chunk) {
                const qsizetype first = SealedFormat::kPrefixSize + 24;
                const QByteArray a = data.mid(first, chunk), b = data.mid(first + chunk, chunk);
                data.replace(first, 2 * chunk, b + a);
            }
            break;
        case 6: // the start of another sealed file
        {
            const QByteArray& other = seeds[static_cast<qsizetype>(random() % seeds.size())];
            data = other.left(at) + data.mid(at);
            break;
        }
        case 7: // append to the end
            data.append(static_cast<char>(random()));
            break;
        }
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long iterations = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20240317u;
    std::mt19937 random(seed);
    const LinkKey key = NewLinkKey();
    const LinkKey other = NewLinkKey();

    QList<QByteArray> plains, seeds;
    for (const qint64 size : {qint64(0), qint64(1), qint64(1000), SealedFormat::kChunkSize,
                              SealedFormat::kChunkSize + 1, 2 * SealedFormat::kChunkSize + 777}) {
        QByteArray plain(size, Qt::Uninitialized);
        for (char& c : plain)
            c = static_cast<char>(random());
        plains << plain;
        seeds << seal(plain, key);
    }

    QTemporaryDir dir;
    const QString sealedPath = dir.path() + "/File0007.dat";
    const QString openedPath = dir.path() + "/File0007.zip";
    long opened = 0, refused = 0;
    for (long i = 0; i < iterations; ++i) {
        const qsizetype pick = static_cast<qsizetype>(random() % seeds.size());
        // Now and then the genuine file, or the genuine file with another key.
        const int kind = static_cast<int>(random() % 10);
        const QByteArray input = kind < 8 ? mutate(seeds[pick], seeds, random) : seeds[pick];
        const LinkKey& with = kind == 9 ? other : key;
        const bool genuine = input == seeds[pick] && kind != 9;

        QFile file(sealedPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return 2;
        file.close();
        QFile::remove(openedPath);
        try {
            OpenSealedFile(sealedPath, openedPath, with);
            QFile out(openedPath);
            if (!out.open(QIODevice::ReadOnly))
                fail("accepted, but nothing was written", QString::number(i));
            // A mutation may happen to give back a genuine file (another seed's, say).
            const qsizetype sealedAs = seeds.indexOf(input);
            if (sealedAs < 0 || !(with == key))
                fail("a changed file was opened", "iteration " + QString::number(i));
            if (out.readAll() != plains[sealedAs])
                fail("opened to other bytes than were sealed", "iteration " + QString::number(i));
            ++opened;
        } catch (const SealRefused&) {
            if (genuine)
                fail("the genuine file was refused", "iteration " + QString::number(i));
            if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden) != QStringList{"File0007.dat"})
                fail("a refused file left something behind",
                     QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(", "));
            ++refused;
        } catch (const Error& e) {
            fail("failed otherwise than refused", e.text());
        }
    }
    std::printf("fuzz_sealed_file: %ld inputs, %ld opened, %ld refused, no rule broken\n", iterations, opened, refused);
    return 0;
}
