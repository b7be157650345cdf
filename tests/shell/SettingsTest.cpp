#include "TestSupport.h"
#include "shell/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

struct SettingsFile : ::testing::Test {
    QTemporaryDir dir;
    QString path() const { return dir.path() + "/Sync.ini"; }
};

} // namespace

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
    EXPECT_EQ(readFileText(path()).count("=5"), 1);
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

TEST_F(SettingsFile, ValuesAreCutTo2047CharactersWhenRead)
{
    Settings s(path());
    s.writeText("A", "Long", QString(3000, 'x'));
    EXPECT_EQ(s.readText("A", "Long").size(), 2047);
}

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
    EXPECT_EQ(WEXITSTATUS(status), 3);

    EXPECT_EQ(readFileText(path()).toUtf8(), original);
    Settings after(path());
    EXPECT_EQ(after.readInteger("Setting", "Total_Count", 0), 4);
    EXPECT_FALSE(after.hasKey("Setting", "Application_Name"));
}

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
    Settings fresh(path());
    for (int i = 0; i < 60; ++i) {
        EXPECT_EQ(fresh.readInteger("Run", "Worker_" + QString::number(i), -1), i);
        EXPECT_EQ(fresh.readInteger("Run", "Window_" + QString::number(i), -1), i);
    }
}
