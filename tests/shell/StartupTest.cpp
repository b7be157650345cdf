/*
 * Checks the steps that turn the path of the running program into an installation: its base name,
 * operating mode, settings and log paths, data folder and the lock that admits one instance. The
 * path is made absolute first, then reduced to a key by SingleInstanceName, and
 * SingleInstance::acquire holds a lock for that key as long as the returned object lives.
 * Temporary folders take the place of the real lock and program folders, so the tests do not meet
 * a running program.
 */
#include "TestSupport.h"
#include "shell/Error.h"
#include "shell/Startup.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

// The ending is removed once and in either letter case, so "a.exe.exe" keeps its first ".exe".
// Another dot, as in "shop.v2", belongs to the name.
TEST(Startup, BaseNameDropsOnlyARealExeExtension)
{
    EXPECT_EQ(ExecutableBaseName("Sync.exe"), "Sync");
    EXPECT_EQ(ExecutableBaseName("SYNC.EXE"), "SYNC");
    EXPECT_EQ(ExecutableBaseName("vantreo"), "vantreo");
    EXPECT_EQ(ExecutableBaseName("talviren"), "talviren");
    EXPECT_EQ(ExecutableBaseName("shop.v2"), "shop.v2");
    EXPECT_EQ(ExecutableBaseName("a.exe.exe"), "a.exe");
}

// Letter case does not matter, but the position does. The first eight characters of "talvire.exe"
// are "talvire.", which match no mode, and "xTALVIREN" has its match one place too late. Both fall
// back to Ostrand, as does a name like "vantreo".
TEST(Startup, ModeComesFromTheFirstEightCharactersOfTheName)
{
    struct Case {
        const char* name;
        OperatingMode mode;
    };
    const Case cases[] = {
        {"talviren", OperatingMode::Talviren},      {"TalvirenShop.exe", OperatingMode::Talviren},
        {"talvire.exe", OperatingMode::Ostrand},    {"MORGASET", OperatingMode::Morgaset},
        {"peluntar_store", OperatingMode::Peluntar}, {"vantreo", OperatingMode::Ostrand},
        {"xTALVIREN", OperatingMode::Ostrand},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OperatingModeFromFileName(c.name), c.mode) << c.name;
}

TEST(Startup, ContextTitleSettingsPathAndLogPaths)
{
    // Without a settings file the name ZVK and the separator "|" are the defaults. The settings
    // file takes the program's name without ".exe", and the task number is padded to four digits
    // in both the folder and the file name.
    TestInstallation plain("Sync.exe");
    AppContext& ctx = plain.context();
    EXPECT_EQ(ctx.title, "ZVK - Ostrand Manager");
    EXPECT_EQ(ctx.caption, "ZVK - Ostrand Manager v12.5.1.0");
    EXPECT_EQ(ctx.settings.path(), plain.path("Sync.ini"));
    EXPECT_EQ(ctx.mainLogFile, plain.path("Log/Task0000/File0000.log"));
    EXPECT_EQ(ctx.mainErrorFile, plain.path("Log/Task0000/File0000.err"));
    EXPECT_EQ(ctx.taskLogFile(3), plain.path("Log/Task0003/File0003.log"));
    EXPECT_EQ(ctx.csv, "|");

    TestInstallation named("talviren");
    // Written before context() is first called, as the title and separator are taken from it. A
    // value made of semicolons must come through whole and not be dropped as a comment.
    named.writeIni("[Setting]\nApplication_Name=Chain\nCSV=;;\n");
    EXPECT_EQ(named.context().title, "Chain - Talviren Manager");
    EXPECT_EQ(named.context().caption, "Chain - Talviren Manager v12.5.1.0");
    EXPECT_EQ(named.context().csv, ";;");
}

// The file asks for shut-down, yet without a usable time it stays off, and the one warning quotes
// the key together with the rejected text.
TEST(Startup, AnUnconvertibleShutDownTimeIsReportedAndSwitchesShutDownOff)
{
    TestInstallation inst;
    inst.writeIni("[Setting]\nShut_Down_Active=1\nShut_Down_Time=25:99\n");
    AppContext& ctx = inst.context();
    EXPECT_FALSE(ctx.shutDownActive);
    ASSERT_EQ(ctx.settingsWarnings.size(), 1);
    EXPECT_TRUE(ctx.settingsWarnings[0].contains("Shut_Down_Time \"25:99\""));

    inst.writeIni("[Setting]\nShut_Down_Active=1\nShut_Down_Time=22:30\n");
    // The changed file takes effect through a new context, so the checks from here on use the
    // returned reference.
    AppContext& fixed = inst.recreate();
    EXPECT_TRUE(fixed.shutDownActive);
    EXPECT_EQ(fixed.shutDownTime, QTime(22, 30));
    EXPECT_TRUE(fixed.settingsWarnings.isEmpty());
}

TEST(Startup, SingleInstancePerPathAndStaleLocksAreTakenOver)
{
    QTemporaryDir locks;
    const QString name = SingleInstanceName("/opt/shop/vantreo");
    EXPECT_EQ(name, "/opt/shop/vantreo"); // a folder that does not exist keys by its cleaned path
    auto first = SingleInstance::acquire(name, locks.path());
    ASSERT_TRUE(first);
    // The same name is refused while the first lock is held. A different name in the same folder
    // is granted, a blank name never is, and releasing the first lock makes its name available
    // again.
    EXPECT_FALSE(SingleInstance::acquire(name, locks.path()));
    EXPECT_TRUE(SingleInstance::acquire(SingleInstanceName("/opt/shop/talviren"), locks.path()));
    EXPECT_FALSE(SingleInstance::acquire("  ", locks.path()));
    first.reset();
    EXPECT_TRUE(SingleInstance::acquire(name, locks.path()));

    // A lock file left by a process that no longer exists.
    const QString crashedName = SingleInstanceName("/opt/crashed/vantreo");
    auto crashed = SingleInstance::acquire(crashedName, locks.path());
    ASSERT_TRUE(crashed);
    // Listed while the lock is held, because that is when its file exists and its name can be
    // learnt. The file is then written again after the release, as if its owner had died without
    // removing it.
    QStringList files = QDir(locks.path()).entryList({"*.lock"});
    crashed.reset();
    for (const QString& f : files) {
        // The three lines are a process id, a program name and a host name. The host must be this
        // machine, since a process id says nothing about a process on another one.
        writeFileBytes(locks.path() + "/" + f, "999999\nvantreo\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    EXPECT_TRUE(SingleInstance::acquire(crashedName, locks.path()));
}

// The folder part of the key has its symlinks resolved, but the file name is kept as it was
// started. Two ways to one folder therefore share a lock, while a symlinked binary with another
// name, and so other settings, gets its own.
TEST(Startup, SingleInstanceKeyIsTheRealFolderAndTheNameAsStarted)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    for (const char* folder : {"a", "x-y", "x/y", "real/sub"})
        QDir().mkpath(d + "/" + folder);
    for (const char* file : {"a/vantreo", "a/Vantreo", "x-y/vantreo", "x/y/vantreo", "real/vantreo"})
        writeFileBytes(d + "/" + file, "binary");
    ASSERT_TRUE(QFile::link(d + "/real", d + "/link"));               // a symlinked folder
    ASSERT_TRUE(QFile::link(d + "/real/vantreo", d + "/real/shop")); // a symlinked binary

    struct Case {
        const char* first;
        const char* second;
        bool shared;
    };
    const Case cases[] = {
        {"a/vantreo", "a/Vantreo", false},       // two settings files: letter case counts
        {"x-y/vantreo", "x/y/vantreo", false},   // "-" in a name is not a folder separator
        {"link/vantreo", "real/vantreo", true},  // one installation reached through a symlink
        {"real/./sub/../vantreo", "real/vantreo", true},
        {"real/shop", "real/vantreo", false},    // a symlinked binary is an installation of its own
        {"link/shop", "real/shop", true},
        {"real/vantreo", "real/talviren", false},
    };
    QTemporaryDir locks;
    for (const Case& c : cases) {
        const QString first = SingleInstanceName(d + "/" + c.first);
        const QString second = SingleInstanceName(d + "/" + c.second);
        EXPECT_EQ(first == second, c.shared) << c.first << " / " << c.second;
        // The lock is held until the end of the pass, so the second acquire must fail exactly when
        // both paths name one installation. This checks the lock itself as well as the equality of
        // the keys, and the next row starts with the lock released.
        const auto held = SingleInstance::acquire(first, locks.path());
        ASSERT_TRUE(held) << c.first;
        EXPECT_EQ(SingleInstance::acquire(second, locks.path()) == nullptr, c.shared) << c.first << " / " << c.second;
    }

    // Started as "./vantreo" from inside the symlinked folder: the same installation.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(d + "/link");
    const QString viaLink = SingleInstanceName(AbsoluteExecutablePath("./vantreo"));
    // The current folder belongs to the whole process, so it is put back before the comparison.
    QDir::setCurrent(saved);
    EXPECT_EQ(viaLink, SingleInstanceName(d + "/real/vantreo"));
}

TEST(Startup, DataFolderAndExecutablePath)
{
    QTemporaryDir dir;
    // The missing parents "deep" and "er" are created along with Data.
    CreateDataFolder(dir.path() + "/deep/er");
    EXPECT_TRUE(QDir(dir.path() + "/deep/er/Data").exists());
    writeFileBytes(dir.path() + "/file", "x");
    try {
        CreateDataFolder(dir.path() + "/file");
        // Reached only if no Error was thrown, which would otherwise let the test pass without
        // checking the message.
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.text(), "Cannot create " + dir.path() + "/file/Data");
    }

    QDir().mkpath(dir.path() + "/real");
    QFile::link(dir.path() + "/real", dir.path() + "/link");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path() + "/link");
    // The expected path is built from currentPath() and not from the name of the link, as the
    // system may report the real folder after entering a symlink.
    EXPECT_EQ(AbsoluteExecutablePath("./vantreo"), QDir::cleanPath(QDir::currentPath() + "/vantreo"));
    // An absolute path does not depend on the current folder; "x/.." is removed from the text,
    // whether or not such a folder exists.
    EXPECT_EQ(AbsoluteExecutablePath("/opt/x/../shop/vantreo"), "/opt/shop/vantreo");
    QDir::setCurrent(saved);
}
