// Process In of sealed data files: a file sealed with the task's link key is
// imported; one that is not exactly what the key's holder sealed, or is not
// sealed where the task wants it sealed, never reaches the database and is
// moved to the Rejected folder, and the run fails.
#include "ExchangeFixture.h"
#include "engine/SealedDataFile.h"
#include "exchange/ProcessIn.h"
#include "exchange/ImportFolders.h"
#include "shell/LinkKey.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>

namespace vantreo {
namespace {

using test::ExchangeFixture;

// Chunk k of a sealed file starts at kStart + k * kFull, and the cases below use this to cut a
// file inside a chunk or exactly between two. Both constants must follow the layout that SealFile
// writes, or a cut lands in the wrong place and brings the wrong message.
constexpr qint64 kFull = SealedFormat::kChunkSize + 17; // one sealed chunk before the last
constexpr qint64 kStart = SealedFormat::kPrefixSize + 24;

class SealedProcessIn : public ExchangeFixture {
protected:
    // Zones whose descriptions do not compress, so the archive spans several chunks.
    static QStringList zones(int count)
    {
        // RECORDNO states how many "#|" lines follow, so it is filled from the same count that
        // drives the loop below.
        QStringList lines = {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|" + QString::number(count) +
                                 "|CAPTION|Zones|STATUS|D",
                             "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0"};
        // The fixed seed gives the same descriptions in each run, so the number of chunks does not
        // change from run to run.
        QRandomGenerator random(21);
        for (int i = 0; i < count; ++i) {
            QString description;
            // Letters drawn evenly from 26 hold about 4.7 bits, so 40 of them pack to some 23.5
            // bytes at best and 3000 zones to about 70 KB. bounded(26) stays below 26, so the
            // letters run from A to Z and cannot be the "|" that parts the fields.
            for (int c = 0; c < 40; ++c)
                description += QChar('A' + random.bounded(26));
            lines << "#|Z" + QString::number(i) + "|" + description;
        }
        return lines;
    }

    // The file as the sending task leaves it: packed, then sealed with `with`.
    QString receiveSealed(const QString& name, const QStringList& lines, const LinkKey& with)
    {
        // Sealing writes back to the path it reads, so the run finds one file under the received
        // name, already sealed.
        const QString path = receive(name, lines);
        SealFile(path, path, with);
        return path;
    }

    // Runs one Process In over the folder. An empty taskKey stands for a task without a link key.
    // Both options are set on a local copy of the settings, so nothing carries over to the next
    // call.
    ProcessInResult processInWith(const std::optional<LinkKey>& taskKey, bool allowUnsealed = false)
    {
        ImportSettings s = settings();
        s.linkKey = taskKey;
        s.allowUnsealed = allowUnsealed;
        return ProcessIn(installation.context(), databases(), folder, s, stop);
    }

    int zoneCount() { return test::ScalarText(*backOffice, "Select Count(*) From MAS_STORE_ZON").toInt(); }
    QString rejected(const QString& name) const { return folder + "/" + kRejectedFolder + "/" + name; }

    // The test framework builds a new fixture for each test, so tests do not share a key, while
    // the cases inside one test do.
    LinkKey key = NewLinkKey();
};

TEST_F(SealedProcessIn, AFileSealedWithTheTasksKeyIsImportedAndKeptAsReceived)
{
    const QString received = receiveSealed("File0001.dat", zones(3000), key);
    const QByteArray sealed = test::readFileBytes(received);
    ASSERT_GT(sealed.size(), kStart + kFull) << "the archive should span several chunks";

    EXPECT_TRUE(processInWith(key).clean());

    EXPECT_EQ(zoneCount(), 3000);
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
    // The kept file must equal the sealed bytes read before the run, so the import may not write
    // its unpacked data over what was received.
    EXPECT_EQ(test::readFileBytes(received + ".old"), sealed);
    EXPECT_FALSE(QFileInfo::exists(received));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + kRejectedFolder));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + kImportWorkFolder));
}

TEST_F(SealedProcessIn, AFileThatIsNotWhatTheKeysHolderSealedIsRefusedWithNothingImported)
{
    struct Case {
        const char* what;
        // Takes the sealed bytes and returns those to put in their place. The case with another
        // key ignores its argument and seals the same lines afresh.
        std::function<QByteArray(const QByteArray& sealed)> damage; // of the sealed file
        const char* says;
    };
    const QStringList lines = zones(3000);
    // Works on a copy, so the caller's bytes stay as they were. Toggling one bit gives a different
    // byte whatever it was before.
    const auto flipped = [](QByteArray bytes, qint64 at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        return bytes;
    };
    // Where a cut falls decides the message. Half a chunk past kStart leaves a broken first chunk;
    // a cut between two chunks leaves whole ones, and the file counts as truncated because its
    // last is gone. With 2 * kFull + 100 bytes after kStart, (2 * kFull + 99) / kFull is 2 and two
    // chunks stay. With exactly 2 * kFull, the -1 makes it 1, so a full last chunk is removed as
    // well. A changed magic makes the file look unsealed, hence the other text.
    const Case cases[] = {
        {"one byte flipped in the middle", [&](const QByteArray& s) { return flipped(s, s.size() / 2); },
         "altered, damaged or sealed with another key"},
        {"truncated", [](const QByteArray& s) { return s.left(kStart + kFull / 2); },
         "altered, damaged or sealed with another key"},
        {"last chunk removed",
         [](const QByteArray& s) { return s.left(kStart + (s.size() - kStart - 1) / kFull * kFull); }, "truncated"},
        {"header changed", [&](const QByteArray& s) { return flipped(s, SealedFormat::kPrefixSize + 5); },
         "altered, damaged or sealed with another key"},
        {"sealed with another key", [&](const QByteArray&) {
             // Other.dat must be gone before the run, or Process In would find a second file in
             // the folder.
             const QString other = receiveSealed("Other.dat", lines, NewLinkKey());
             const QByteArray bytes = test::readFileBytes(other);
             QFile::remove(other);
             return bytes;
         },
         "altered, damaged or sealed with another key"},
        {"magic changed", [&](const QByteArray& s) { return flipped(s, 1); },
         "not sealed, and the task takes only files sealed with its link key"},
    };
    const QByteArray whole = test::readFileBytes(receiveSealed("File0001.dat", lines, key));
    ASSERT_GT(whole.size(), kStart + kFull) << "the archive should span several chunks";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A file left from the previous case would hold the expected name, and the new one would
        // get a "-2" suffix instead.
        QDir(folder + "/" + kRejectedFolder).removeRecursively();
        // errorLines keeps growing over the runs, so the lines of this case are those past the
        // count taken here.
        const qsizetype errorsBefore = errorLines().size();
        const QString received = receiveSealed("File0001.dat", lines, key);
        const QByteArray damaged = c.damage(test::readFileBytes(received));
        // Stops a case whose damage changes nothing, as that file would rightly be imported.
        ASSERT_NE(damaged, test::readFileBytes(received));
        test::writeFileBytes(received, damaged);

        EXPECT_FALSE(processInWith(key).clean());

        EXPECT_EQ(zoneCount(), 0);
        EXPECT_EQ(test::readFileBytes(rejected("File0001.20240316-060000.dat")), damaged);
        // Hidden files are listed too, so a hidden leftover would show up. The Rejected folder
        // does not count, being a directory.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        const QStringList errors = errorLines().mid(errorsBefore);
        ASSERT_EQ(errors.size(), 2);
        EXPECT_TRUE(errors[0].contains("Refused " + received + ": ")) << qPrintable(errors[0]);
        EXPECT_TRUE(errors[0].contains(c.says)) << qPrintable(errors[0]);
        EXPECT_TRUE(errors[1].contains(received + " moved to " + rejected("File0001.20240316-060000.dat")))
            << qPrintable(errors[1]);
    }
}

TEST_F(SealedProcessIn, TheTasksKeyDecidesWhichFilesItTakes)
{
    enum class Sent { Unsealed, SealedWithTheKey, SealedWithAnotherKey };
    struct Case {
        const char* what;
        Sent sent;
        bool taskHasKey;
        bool allowUnsealed;
        bool imported;
    };
    // allowUnsealed lets a task with a key take files without a seal as well; it does not excuse a
    // wrong seal, so the last case is still refused. A task without a key takes unsealed files but
    // refuses a sealed one.
    const Case cases[] = {
        {"unsealed, task without a key", Sent::Unsealed, false, false, true},
        {"unsealed, task with a key", Sent::Unsealed, true, false, false},
        {"unsealed, task with a key allowing unsealed files", Sent::Unsealed, true, true, true},
        {"sealed, task allowing unsealed files", Sent::SealedWithTheKey, true, true, true},
        {"sealed, task without a key", Sent::SealedWithTheKey, false, false, false},
        {"sealed with another key, task allowing unsealed files", Sent::SealedWithAnotherKey, true, true, false},
    };
    const QStringList lines = zones(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zones imported by an earlier case would otherwise be counted here and spoil the expected
        // 0.
        test::Execute(*backOffice, "DELETE FROM MAS_STORE_ZON");
        QDir(folder + "/" + kRejectedFolder).removeRecursively();
        const LinkKey sealedWith = c.sent == Sent::SealedWithTheKey ? key : NewLinkKey();
        const QString received = c.sent == Sent::Unsealed ? receive("File0002.dat", lines)
                                                          : receiveSealed("File0002.dat", lines, sealedWith);
        // Read before the run, which renames an imported file to .old and moves a refused one
        // away.
        const QByteArray bytes = test::readFileBytes(received);
        const std::optional<LinkKey> taskKey = c.taskHasKey ? std::optional<LinkKey>(key) : std::nullopt;
        if (c.imported) {
            EXPECT_TRUE(processInWith(taskKey, c.allowUnsealed).clean());
            EXPECT_EQ(zoneCount(), 5);
            EXPECT_EQ(test::readFileBytes(received + ".old"), bytes);
        } else {
            EXPECT_FALSE(processInWith(taskKey, c.allowUnsealed).clean());
            EXPECT_EQ(zoneCount(), 0);
            EXPECT_EQ(test::readFileBytes(rejected("File0002.20240316-060000.dat")), bytes);
        }
        EXPECT_FALSE(QFileInfo::exists(received));
    }
}

TEST_F(SealedProcessIn, ARefusedFileIsRejectedAndTheOthersAreImported)
{
    receiveSealed("File0001.dat", zones(2), NewLinkKey());
    receiveSealed("File0002.dat", zones(7), key);
    // The same name refused twice in the same second keeps both.
    QDir().mkpath(folder + "/" + kRejectedFolder);
    test::writeFileBytes(rejected("File0001.20240316-060000.dat"), "an earlier one");

    // One refused file makes the whole run fail, though the other is imported.
    EXPECT_FALSE(processInWith(key).clean());

    EXPECT_EQ(zoneCount(), 7);
    EXPECT_EQ(test::readFileBytes(rejected("File0001.20240316-060000.dat")), "an earlier one");
    EXPECT_TRUE(QFileInfo::exists(rejected("File0001.20240316-060000-2.dat")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"File0002.dat.old"});
    // Both files are taken up, so the refusal of the first does not end the run.
    EXPECT_EQ(logLines().filter("Processing In").size(), 2);
}

} // namespace
} // namespace vantreo
