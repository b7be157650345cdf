/*
 * Exercises Settings against real ini files in a temporary folder and compares both the values
 * read back and the exact bytes left on disk. Most checks write or prepare a file, act through one
 * Settings object, then look at the file itself or open a second object, so that nothing kept in
 * memory can hide a lost write. Reading covers defaults, number conversion and encodings; writing
 * covers which lines move, which stay, and what happens when the write is interrupted or refused.
 * Checks that kill a process or limit its file size run in a forked child, which reports only
 * through its exit status.
 */
#include "TestSupport.h"
#include "shell/Error.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// The fixture is built anew for each test, so a test starts with an empty folder and Sync.ini does
// not exist until something writes it.
struct SettingsFile : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/Sync.ini"; }
};

} // namespace

// Reading must have no side effect on the disk: four reads of different types return the caller's
// defaults and the file is still absent afterwards. The first write then creates it, with the
// section header placed directly at the start and no blank line before it.
TEST_F(SettingsFile, MissingFileReadsDefaultsAndComesIntoBeingOnFirstWrite)
{
    Settings s(path());
    EXPECT_EQ(s.readText("Setting", "Application_Name", "ZVK"), "ZVK");
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 7), 7);
    EXPECT_TRUE(s.readBool("Database", "DB_Connect", true));
    EXPECT_DOUBLE_EQ(s.readNumber("Setting", "Ratio", 1.5), 1.5);
    EXPECT_FALSE(QFile::exists(path()));

    s.writeInteger("Setting", "Total_Count", 3);
    EXPECT_TRUE(QFile::exists(path()));
    EXPECT_EQ(readFileText(path()), "[Setting]\nTotal_Count=3\n");
}

// The names asked for differ in case from those in the file. The values show the conversion rules:
// 0x1F is read as hexadecimal 31, a non-zero Flag=2 is true, 3,25 is accepted as 3.25, and 12abc
// is refused whole instead of being read as 12.
TEST_F(SettingsFile, NamesMatchWithoutRegardToCaseAndValuesAreConverted)
{
    writeFileBytes(path(), "[setting]\n"
                           "TOTAL_count=0x1F\n"
                           "Flag=2\n"
                           "Off=0\n"
                           "Bad=12abc\n"
                           "Num=2.5\n"
                           "Comma=3,25\n"
                           "Neg=-4\n");
    Settings s(path());
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 0), 31);
    EXPECT_TRUE(s.readBool("SETTING", "flag", false));
    EXPECT_FALSE(s.readBool("Setting", "Off", true));
    EXPECT_EQ(s.readInteger("Setting", "Bad", 9), 9);
    EXPECT_TRUE(s.readBool("Setting", "Bad", true)); // unparsable: the default
    EXPECT_DOUBLE_EQ(s.readNumber("Setting", "Num", 0), 2.5);
    EXPECT_DOUBLE_EQ(s.readNumber("Setting", "Comma", 0), 3.25);
    EXPECT_EQ(s.readInteger("Setting", "Neg", 0), -4);

    s.writeText("SETTING", "total_count", "5");
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 0), 5);
    // The existing spelling of the key is kept; no second key appears.
    EXPECT_TRUE(readFileText(path()).contains("TOTAL_count=5"));
    // No other line holds "=5" at this point, so a count of one proves that the old line was
    // replaced and not shadowed by a second spelling.
    EXPECT_EQ(readFileText(path()).count("=5"), 1);
}

// The rows sit on both edges of the signed 32-bit range. 4294967301 is 2^32 + 5, and
// 18446744073709551621 is 2^64 + 5, so either would come out as 5 if a conversion dropped the high
// bits. Hexadecimal follows the same range: 0xFFFFFFFF is refused and not taken as -1, while
// -0x80000000 is just the lowest valid value.
TEST_F(SettingsFile, IntegersBeyond32BitsAreUnconvertible)
{
    // A larger number must not wrap to a small valid one (4294967301 is not 5).
    struct Case {
        const char* text;
        // Wider than the result of readInteger, so that the comparison itself cannot cut off an
        // expected value.
        qint64 expected; // -99: the default
    };
    const Case cases[] = {
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", -99},
        {"-2147483649", -99},
        {"4294967301", -99},
        {"4294967296", -99},
        {"18446744073709551621", -99},
        {"0x7FFFFFFF", 2147483647},
        {"0x100000005", -99},
        {"0xFFFFFFFF", -99},
        {"-0x80000000", -2147483648LL},
        {"-0x80000001", -99},
    };
    for (const Case& c : cases) {
        writeFileBytes(path(), QByteArray("[Setting]\nValue=") + c.text + "\n");
        Settings s(path());
        EXPECT_EQ(s.readInteger("Setting", "Value", -99), c.expected) << c.text;
    }
    // Booleans are read through the same conversion: the default, not "true".
    writeFileBytes(path(), "[Setting]\nFlag=4294967296\n");
    // As a 64-bit number 4294967296 is not zero and would count as true. Since the integer
    // conversion refuses it, the passed default, false, comes back.
    EXPECT_FALSE(Settings(path()).readBool("Setting", "Flag", false));
}

TEST_F(SettingsFile, WritesEncodeBooleansAndShortestNumbers)
{
    Settings s(path());
    s.writeBool("A", "On", true);
    s.writeBool("A", "Off", false);
    s.writeNumber("A", "Third", 0.1 + 0.2);
    s.writeNumber("A", "Whole", 42.0);
    s.writeNumber("A", "Day", 1.0 - 0.00001157);
    EXPECT_EQ(readFileText(path()), "[A]\nOn=1\nOff=0\nThird=0.30000000000000004\nWhole=42\nDay=0.99998843\n");
    EXPECT_DOUBLE_EQ(s.readNumber("A", "Third", 0), 0.1 + 0.2);
}

// The write accepts 3000 characters and the limit shows only in what readText returns, so a caller
// cannot expect a longer value to come back whole.
TEST_F(SettingsFile, ValuesAreCutTo2047CharactersWhenRead)
{
    Settings s(path());
    s.writeText("A", "Long", QString(3000, 'x'));
    EXPECT_EQ(s.readText("A", "Long").size(), 2047);
}

// An existing key is changed on its own line. The new key CSV goes after the last non-blank line
// of [Setting], ahead of the blank line that separates the sections, and even after a line that is
// no key. A new section goes to the end with a blank line before it. Added lines take the \r\n
// ends of the file.
TEST_F(SettingsFile, CommentsAndUnknownLinesSurviveWritesAndNewKeysJoinTheirSection)
{
    writeFileBytes(path(), "; kept comment\r\n"
                           "[Setting]\r\n"
                           "Log_Events=0\r\n"
                           "this line means nothing\r\n"
                           "\r\n"
                           "[Database]\r\n"
                           "DB_Connect=1\r\n");
    Settings s(path());
    s.writeBool("Setting", "Log_Events", true);
    s.writeText("Setting", "CSV", "|");
    s.writeText("New", "Key", "v");
    EXPECT_EQ(readFileText(path()), "; kept comment\r\n"
                                    "[Setting]\r\n"
                                    "Log_Events=1\r\n"
                                    "this line means nothing\r\n"
                                    "CSV=|\r\n"
                                    "\r\n"
                                    "[Database]\r\n"
                                    "DB_Connect=1\r\n"
                                    "\r\n"
                                    "[New]\r\n"
                                    "Key=v\r\n");
}

// One Settings object stays open while the file changes beneath it. The first edit only turns 1
// into 2, so the byte count is unchanged and a comparison by size alone would miss it. Removing
// the file must bring back the default, not the last value read.
TEST_F(SettingsFile, AHandEditIsSeenAtTheNextRead)
{
    Settings s(path());
    s.writeInteger("Setting", "Total_Count", 1);
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 0), 1);
    // Same size, different content: still noticed.
    writeFileBytes(path(), "[Setting]\nTotal_Count=2\n");
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 0), 2);
    writeFileBytes(path(), "[Setting]\nTotal_Count=12\nExtra=1\n");
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", 0), 12);
    QFile::remove(path());
    EXPECT_EQ(s.readInteger("Setting", "Total_Count", -1), -1);
}

TEST_F(SettingsFile, AProcessDyingMidWriteLeavesTheOldFileWhole)
{
    const QByteArray original = "; header\n[Setting]\nTotal_Count=4\n";
    writeFileBytes(path(), original);

    // The child gets a copy of this process, including the fixture. It leaves through _exit so
    // that it neither goes on with the test nor runs the exit handlers and stream flushes
    // inherited from the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Settings s(path());
        // Die after the new content reached the temporary file, before it replaces the old one.
        s.beforeCommit = [](const QByteArray&) { _exit(3); };
        s.writeText("Setting", "Application_Name", QString(100000, 'y'));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Status 3 comes from the hook. A 0 would mean that the write ran to its end without calling
    // it, and the checks below would then prove nothing about an interrupted write.
    EXPECT_EQ(WEXITSTATUS(status), 3);

    EXPECT_EQ(readFileText(path()).toUtf8(), original);
    Settings after(path());
    EXPECT_EQ(after.readInteger("Setting", "Total_Count", 0), 4);
    EXPECT_FALSE(after.hasKey("Setting", "Application_Name"));
}

// Both threads share one Settings object and add 60 keys each to the same section. Every write
// changes the file's text as a whole, so a read and a write that are not held together would let
// one thread put back a text without the other's key.
TEST_F(SettingsFile, ConcurrentWritersFromTwoThreadsLoseNoKey)
{
    Settings s(path());
    auto writer = [&s](const QString& prefix) {
        for (int i = 0; i < 60; ++i)
            s.writeInteger("Run", prefix + QString::number(i), i);
    };
    std::thread a(writer, "Worker_");
    std::thread b(writer, "Window_");
    a.join();
    b.join();
    // A second object has to take the keys from the file, so a key that lived only in the memory
    // of the first would be found missing.
    Settings fresh(path());
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(fresh.readInteger("Run", "Worker_" + QString::number(i), -1), i);
        EXPECT_EQ(fresh.readInteger("Run", "Window_" + QString::number(i), -1), i);
    }
}

namespace {

// Runs `body` in a child process and returns its exit status; for checks that
// change process-wide limits.
int exitStatusOfChild(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and gives -1, which no body here returns. The
    // body must report through its return value, as a failed expectation inside the child would
    // not reach the test in the parent.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Collects warnings in the order they arrive. The handler keeps a pointer to this object, so it
// has to stay alive, at the same address, for as long as the Settings may still report.
struct Notices {
    QStringList received;
    void attach(Settings& s)
    {
        s.setWarningHandler([this](const QString& text) { received << text; });
    }
};

} // namespace

// The byte \x81 has no character in Windows-1252 and is read as U+0081, which lets it be written
// back unchanged. The bare \n of one line and the spaces around the odd line are kept as well.
TEST_F(SettingsFile, AWindows1252FileKeepsItsEncodingAndTheBytesOfUntouchedLines)
{
    // A hand-made file: code page text, mixed line ends, no line end at the end.
    const QByteArray original = "; Caf\xE9 \x80 list\r\n"
                                "[1]\r\n"
                                "General_Task_Name=Caf\xE9 \x93Nord\x94 \x8A\x9F\x81\n"
                                "  odd line \xE9  \r\n"
                                "Note=old";
    writeFileBytes(path(), original);
    Settings s(path());
    EXPECT_EQ(s.readText("1", "General_Task_Name"), QString::fromUtf8("Café “Nord” ŠŸ\u0081"));

    s.writeText("1", "Last_Run", "31/01/2024 10:15:20");
    s.writeText("1", "Note", QString::fromUtf8("Crème €5"));
    // Note was the last line and had no line end; it gains \r\n because Last_Run now follows it.
    // The literal is split before the 5, as the compiler would otherwise read \x805 as a single
    // escape.
    EXPECT_EQ(readFileBytes(path()), QByteArray("; Caf\xE9 \x80 list\r\n"
                                                "[1]\r\n"
                                                "General_Task_Name=Caf\xE9 \x93Nord\x94 \x8A\x9F\x81\n"
                                                "  odd line \xE9  \r\n"
                                                "Note=Cr\xE8me \x80"
                                                "5\r\n"
                                                "Last_Run=31/01/2024 10:15:20\r\n"));
    Settings fresh(path());
    EXPECT_EQ(fresh.readText("1", "General_Task_Name"), QString::fromUtf8("Café “Nord” ŠŸ\u0081"));
    EXPECT_EQ(fresh.readText("1", "Note"), QString::fromUtf8("Crème €5"));
}

// The Greek letter does not exist in Windows-1252, so one value forces the whole file to change
// encoding. Untouched lines are converted too: \xA9 becomes \xC2\xA9 and \xE9 becomes \xC3\xA9.
// The mark at the front tells later readers about the new encoding.
TEST_F(SettingsFile, AValueWindows1252CannotHoldTurnsTheFileIntoMarkedUtf8Once)
{
    writeFileBytes(path(), "; \xA9 shop\n[1]\nGeneral_Task_Name=Caf\xE9\n");
    Settings s(path());
    Notices notices;
    notices.attach(s);
    s.writeText("1", "Remark", QString::fromUtf8("Ωmega"));
    EXPECT_EQ(readFileBytes(path()), QByteArray("\xEF\xBB\xBF; \xC2\xA9 shop\n[1]\n"
                                                "General_Task_Name=Caf\xC3\xA9\nRemark=\xCE\xA9mega\n"));
    ASSERT_EQ(notices.received.size(), 1);
    EXPECT_TRUE(notices.received[0].contains("UTF-8")) << notices.received[0].toStdString();
    EXPECT_TRUE(notices.received[0].contains("Remark"));
    EXPECT_FALSE(notices.received[0].contains(QString::fromUtf8("Ωmega"))); // values may be secrets

    // The file is already UTF-8 here, so another such letter converts nothing and gives no second
    // notice.
    s.writeText("1", "Other", QString::fromUtf8("Ωx"));
    EXPECT_EQ(notices.received.size(), 1);
    Settings fresh(path());
    EXPECT_EQ(fresh.readText("1", "General_Task_Name"), QString::fromUtf8("Café"));
    EXPECT_EQ(fresh.readText("1", "Remark"), QString::fromUtf8("Ωmega"));
}

// If the three mark bytes were taken as part of the first line, it would not begin with "[" and
// its section would not be found. They must also appear exactly once after the write.
TEST_F(SettingsFile, AUtf8ByteOrderMarkHidesNoSectionAndSurvivesAWrite)
{
    writeFileBytes(path(), "\xEF\xBB\xBF[Setting]\r\nApplication_Name=Caf\xC3\xA9\r\n");
    Settings s(path());
    EXPECT_EQ(s.readText("Setting", "Application_Name"), QString::fromUtf8("Café"));
    s.writeInteger("Setting", "Total_Count", 2);
    EXPECT_EQ(readFileBytes(path()),
              QByteArray("\xEF\xBB\xBF[Setting]\r\nApplication_Name=Caf\xC3\xA9\r\nTotal_Count=2\r\n"));
    EXPECT_EQ(Settings(path()).readInteger("Setting", "Total_Count", 0), 2);
}

TEST_F(SettingsFile, AFolderThatRefusesATemporaryFileGetsTheFileRewrittenInPlaceReportedOnce)
{
    writeFileBytes(path(), "[1]\nGeneral_Task_Name=Send\n");
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    // The inode number taken here shows later how the file was written: renaming a temporary file
    // over it would give the name another inode, while rewriting in place keeps it.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    Settings s(path());
    Notices notices;
    // A read-only folder stops every user but root; root needs the hook.
    const bool root = geteuid() == 0;
    if (root)
        s.refuseTemporaryFile = true;
    else
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);

    s.writeText("1", "Last_Run", "31/01/2024 10:15:20");
    s.writeText("1", "Last_Run_FormatDateTime", "2024/01/31 10:15:20");
    EXPECT_TRUE(notices.received.isEmpty()); // kept until someone listens
    notices.attach(s);
    // "Sn" is two characters shorter than "Send", so this rewrite makes the file shorter than the
    // one before. Without cutting the file to its new length, two old bytes would remain at the
    // end.
    s.writeText("1", "General_Task_Name", "Sn");
    // Write permission on the folder is given back so that the temporary folder can be emptied
    // when the fixture ends.
    if (!root)
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);

    EXPECT_EQ(readFileText(path()),
              "[1]\nGeneral_Task_Name=Sn\nLast_Run=31/01/2024 10:15:20\nLast_Run_FormatDateTime=2024/01/31 10:15:20\n");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(notices.received.size(), 1);
    EXPECT_TRUE(notices.received[0].contains("in place")) << notices.received[0].toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Sync.ini"});
}

// Both ways of writing are tried, and for both a failure must raise Error, keep the old bytes and
// leave no temporary file behind.
TEST_F(SettingsFile, AWriteThatCannotReachTheDiskFailsEachTimeAndLeavesTheFileAsItWas)
{
    const QByteArray original = "[1]\nGeneral_Task_Name=Send\n";
    struct Case {
        const char* name;
        bool inPlace;
    };
    for (const Case c : {Case{"through a temporary file", false}, Case{"in place", true}}) {
        writeFileBytes(path(), original);
        // A file size limit stands in for a full disk, for root as well.
        const int status = exitStatusOfChild([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            // The original is 27 bytes long and fits under 200, whereas a value of 300 characters
            // cannot. With SIGXFSZ ignored, the write beyond the limit returns an error instead of
            // ending the child.
            const rlimit limit{200, 200};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Settings s(path());
            s.refuseTemporaryFile = c.inPlace;
            // The second attempt repeats the same write, so a failed value that was remembered as
            // already stored would show up as a false success.
            for (int attempt = 0; attempt < 2; ++attempt) {
                try {
                    s.writeText("1", "Last_Run", QString(300, 'x'));
                    return 1; // reported as written
                } catch (const Error&) {
                }
                if (s.hasKey("1", "Last_Run"))
                    return 2; // the lost value is served from memory
            }
            return 0;
        });
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(readFileBytes(path()), original) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Sync.ini"}) << c.name;
    }
}
