// packaging/vantreo-site run as the administrator runs it, in a temporary
// root, with its links pointing at the program built here.
#include "InstalledProgram.h"
#include "TestSupport.h"
#include "shell/OperatingMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantreo;
using vantreo::test::InstalledProgram;
using vantreo::test::readFileText;

namespace {

// The build defines the folder. cleanPath tidies doubled slashes and ".." in the text alone,
// without following links.
QString builtProgram()
{
    return QDir::cleanPath(QString(VANTREO_BUILD_DIR) + "/vantreo");
}

struct Result {
    // Stays -1 when the helper does not start, runs out of time or crashes, so such a run cannot
    // pass for a success.
    int code = -1;
    QString out;
    QString err;
};

// Runs the site helper with its links pointing at the program built here.
Result site(const QStringList& arguments, const QString& workingDir = {})
{
    QProcess process;
    // setProcessEnvironment replaces the whole environment, so starting from a copy of the present
    // one keeps PATH and the rest for the helper.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTREO_PROGRAM", builtProgram());
    process.setProcessEnvironment(environment);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    // The arguments go over as a list with no shell between, so blanks, tabs, "$" and an empty
    // name reach the helper as written.
    process.start(QString(VANTREO_SOURCE_DIR) + "/packaging/vantreo-site", arguments);
    Result result;
    // After 60 seconds the helper is killed, and the second wait gives it time to end before
    // process is destroyed. The result then has code -1 and empty texts.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// lstat reads the path itself and not what a link points at. The mask drops the file type but
// keeps the setuid, setgid and sticky bits beside the permissions: 0100640 becomes 0640. A path
// that cannot be read gives 0, which matches no value expected here.
mode_t permissionsOf(const QString& path)
{
    struct stat info {};
    if (::lstat(path.toLocal8Bit().constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Reads the owner of a link itself, not of the program it points at, so the link can be checked
// along with the folders.
uid_t ownerOf(const QString& path)
{
    struct stat info {};
    ::lstat(path.toLocal8Bit().constData(), &info);
    return info.st_uid;
}

// The service user, when this machine has one and the test may give files away.
std::optional<uid_t> serviceUser()
{
    // getpwnam gives null for an unknown name, and giving a file to another user takes root. In
    // either case the ownership checks are left out.
    const passwd* user = ::getpwnam("vantreo");
    if (!user || ::geteuid() != 0)
        return std::nullopt;
    return user->pw_uid;
}

class SiteHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(builtProgram())) << "the built program is not in the build folder";
        // The folder is not made here, so the first create has to make the root itself.
        // QTemporaryDir removes it all when the test ends.
        root = temporary.path() + "/srv";
    }
    QStringList installations() const { return QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir temporary;
    QString root;
};

} // namespace

TEST_F(SiteHelperTest, CreatesAnInstallationForEachMode)
{
    struct Case {
        QString name;
        QString mode; // empty: no --mode
        // Names the folder, the link inside it and the .ini file alike.
        QString installed;
        OperatingMode operatingMode;
    };
    // Outside the default mode, the mode's word goes before the name: shop-0014 with transfer
    // becomes morgaset-shop-0014. Leaving out --mode gives the same as naming the default.
    const std::vector<Case> cases{
        {"shop-0012", "", "shop-0012", OperatingMode::Ostrand},
        {"shop-0013", "default", "shop-0013", OperatingMode::Ostrand},
        {"shop-0014", "transfer", "morgaset-shop-0014", OperatingMode::Morgaset},
        {"shop-0015", "link", "peluntar-shop-0015", OperatingMode::Peluntar},
        {"centre", "online", "talviren-centre", OperatingMode::Talviren},
        // A name that already starts with the mode's word keeps it.
        {"Morgaset_hub", "transfer", "Morgaset_hub", OperatingMode::Morgaset},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString() + " " + c.mode.toStdString());
        QStringList arguments{"create", c.name, "--root", root};
        if (!c.mode.isEmpty())
            arguments << "--mode" << c.mode;
        const Result result = site(arguments);
        // The checks below read what the helper made, so a failed create ends the test here.
        ASSERT_EQ(result.code, 0) << result.err.toStdString();
        const QString folder = root + "/" + c.installed;
        EXPECT_TRUE(result.out.contains(folder)) << result.out.toStdString();

        const QFileInfo link(folder + "/" + c.installed);
        EXPECT_TRUE(link.isSymLink());
        EXPECT_EQ(link.symLinkTarget(), QFileInfo(builtProgram()).absoluteFilePath());
        // The mode is worked out from the name of the link, so a wrong prefix would mean another
        // mode.
        EXPECT_EQ(OperatingModeFromFileName(link.fileName()), c.operatingMode);

        const QString ini = folder + "/" + c.installed + ".ini";
        EXPECT_EQ(permissionsOf(folder), 0750u);
        EXPECT_EQ(permissionsOf(folder + "/Data"), 0750u);
        EXPECT_EQ(permissionsOf(folder + "/Log"), 0750u);
        EXPECT_EQ(permissionsOf(ini), 0640u);
        EXPECT_FALSE(QFile::exists(ini + ".part"));
        const QString text = readFileText(ini);
        // The line breaks on both sides pin down whole lines: Log_Events must be active, while
        // Total_Count and DB_Filename_BackEnd must stand behind a semicolon.
        EXPECT_TRUE(text.contains("\n[Setting]\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("\nLog_Events=1\n"));
        EXPECT_TRUE(text.contains("\n;Total_Count=0\n"));
        EXPECT_TRUE(text.contains("\n;DB_Filename_BackEnd=\n"));
        if (const auto uid = serviceUser()) {
            for (const QString& path : {folder, folder + "/Data", folder + "/Log", ini, link.filePath()})
                EXPECT_EQ(ownerOf(path), *uid) << path.toStdString();
        }

        // The program takes the new installation as it is (the link is there already).
        const InstalledProgram program(c.installed, folder);
        QString out, err;
        EXPECT_EQ(program.run({"--status"}, &out, &err), 0) << out.toStdString() << err.toStdString();
        EXPECT_TRUE(out.startsWith(c.installed + " (")) << out.toStdString();
    }
    if (!serviceUser())
        std::printf("note: no user vantreo here (or not root): ownership not checked\n");
}

TEST_F(SiteHelperTest, RefusesBadAndTakenNames)
{
    // Takes the name that the "exists already" case asks for again.
    ASSERT_EQ(site({"create", "shop-0012", "--root", root}).code, 0);
    const QStringList before = installations();
    struct Case {
        QStringList arguments;
        QString says;
    };
    // talviren-centre comes without --mode, so its name claims the online mode while the default
    // is asked for, and the two may not disagree.
    const std::vector<Case> cases{
        {{"create", "a/b"}, "\"/\""},
        {{"create", ".."}, "\"..\""},
        {{"create", "shop..0012"}, "\"..\""},
        {{"create", "shop 0012"}, "blanks"},
        {{"create", "shop\t0012"}, "blanks"},
        {{"create", ""}, "empty"},
        {{"create", "-x"}, "unknown option"},
        {{"create", ".hidden"}, "starts with a letter"},
        {{"create", "shop$1"}, "letters, digits"},
        {{"create", "shop-0012"}, "exists already"},
        {{"create", "talviren-centre"}, "online mode"},
        {{"create", "shop-0020", "--mode", "fast"}, "unknown mode"},
        {{"create", "shop-0020", "shop-0021"}, "one name only"},
    };
    for (const Case& c : cases) {
        // The root is added to all the cases, so a name accepted by mistake would still land in
        // the temporary folder.
        const QStringList arguments = c.arguments + QStringList{"--root", root};
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Result result = site(arguments);
        // The -1 of a crash or a timeout would pass here too, so the message is checked as well.
        EXPECT_NE(result.code, 0);
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
    }
    EXPECT_EQ(installations(), before);
}

TEST_F(SiteHelperTest, ListsTheInstallationsUnderTheRoot)
{
    // shop-0012 is created first but expected last, so the list does not follow the order of
    // creation.
    ASSERT_EQ(site({"create", "shop-0012", "--root", root}).code, 0);
    ASSERT_EQ(site({"create", "hub", "--mode", "transfer", "--root", root}).code, 0);
    QDir().mkpath(root + "/lost+found"); // not an installation: no program inside
    // A root given relative to the current folder.
    const Result result = site({"list", "--root", "srv"}, temporary.path());
    ASSERT_EQ(result.code, 0) << result.err.toStdString();
    const QStringList lines = result.out.split('\n', Qt::SkipEmptyParts);
    // The heading and two installations; lost+found must not add a fourth line.
    ASSERT_EQ(lines.size(), 3) << result.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("NAME"));
    EXPECT_TRUE(lines[1].startsWith("morgaset-hub")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(" transfer "));
    EXPECT_TRUE(lines[2].startsWith("shop-0012")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].contains(" default "));

    // A root that does not exist is no error: the helper ends with 0 and prints the heading alone.
    const Result empty = site({"list", "--root", temporary.path() + "/none"});
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.out.split('\n', Qt::SkipEmptyParts).size(), 1);
}
