// A Process Out run of one installation delivers its data file into the
// processing folder of another, whose Process In run imports it: both through
// the built program, `vantreo --run-task N`. The databases are opened embedded
// (plain paths) or through a real Firebird server ("host/port:path"); a
// sealed link carries the file through a folder or an FTP site.
#include "FirebirdTestServer.h"
#include "FtpTestServer.h"
#include "InstalledProgram.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "engine/SealedDataFile.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;

namespace {

struct RunResult {
    int exitCode = -1;
    QString out;
};

// Runs task 1 of the installation in `folder` (its own link to the built program and its own settings).
RunResult RunTaskOne(const QString& folder, const QString& ini)
{
    const test::InstalledProgram program("vantreo", folder);
    EXPECT_TRUE(program.available()) << "the built program is not in the build folder";
    program.writeIni(ini);
    RunResult result;
    QString err;
    result.exitCode = program.run({"--run-task", "1"}, &result.out, &err, 120000);
    result.out += err;
    return result;
}

enum class Site { Embedded, Server };

// Where the two back offices live: files the program opens in its own process,
// or databases of one test server shared by the tests of this suite.
class ProcessInRun : public ::testing::TestWithParam<Site> {
protected:
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override
    {
        if (GetParam() == Site::Embedded)
            return;
        if (!server_) {
            server_ = std::make_unique<test::FirebirdTestServer>();
            QString error;
            if (!server_->start(&error)) {
                server_.reset();
                FAIL() << qPrintable(error);
            }
        }
        server_->removeDatabases();
    }

    // This test's server; none for the embedded case.
    test::FirebirdTestServer* server() const { return GetParam() == Site::Server ? server_.get() : nullptr; }

    // The name an installation's [Database] section gives the database `file`.
    QString databaseName(const QString& file) const
    {
        return server() ? server()->databaseName(file) : dir.path() + "/" + file;
    }
    QStringList parameters(const QString& name) const
    {
        return server() ? server()->parameters(name) : test::EmbeddedParameters(name);
    }
    // [Database] naming the back office, with the server's login when there is one.
    QString databaseSection(const QString& name) const
    {
        QString section = "[Database]\nDB_Filename_BackEnd=" + name + "\n";
        if (server())
            section += "User_Name=" + server()->userName() + "\nPassword=" +
                       EncryptText(server()->password(), CipherKeys::kDatabasePasswordKey) + "\n";
        return section;
    }

    qint64 rowCount(const QString& name, const QString& table) const
    {
        Database database;
        database.setParameters(parameters(name));
        database.open();
        Query query(database);
        query.setSql("Select * From " + table);
        query.open();
        return query.countRows();
    }

    QTemporaryDir dir;
    static std::unique_ptr<test::FirebirdTestServer> server_;
};

std::unique_ptr<test::FirebirdTestServer> ProcessInRun::server_;

} // namespace

TEST_P(ProcessInRun, RowsExportedByOneInstallationArriveInTheBackOfficeOfAnother)
{
    const QString sending = databaseName("sending.fdb");
    const QString receiving = databaseName("receiving.fdb");
    test::CreateSampleDatabase(parameters(sending), test::SampleKind::BackOffice,
                               test::SampleSize{20, 1, QDate::currentDate()});
    test::CreateSampleDatabase(parameters(receiving), test::SampleKind::BackOffice, std::nullopt);
    const QString shared = dir.path() + "/shop";
    QDir().mkpath(shared);

    const QString outFolder = dir.path() + "/out/Data/Task0001";
    const RunResult out = RunTaskOne(
        dir.path() + "/out",
        "[Setting]\nLog_Events=1\nTotal_Count=1\n" + databaseSection(sending) +
        "[1]\nGeneral_Task_Name=Send\nSchedule_Type=6\nProcessing_Type=2\n"
        "Processing_Directory=" + outFolder + "\nProcessing_File_Dat=1\n"
        "Processing_File_Store_Zone=0,0,-1,0\nProcessing_File_Barcode_Label=0,0,-1,0\n"
        "Processing_File_Stock=0,0,-1,0\n"
        "[1_Source]\nSource_File_Count=1\nSource_File_1=*F*->" + outFolder + "/File0001.dat->T\n"
        "[1_Destination]\nDestination_File_Count=1\nDestination_File_1=*D*->" + shared + "->F\n");
    ASSERT_EQ(out.exitCode, 0) << qPrintable(out.out);
    EXPECT_TRUE(out.out.contains("\"1.Send\" - Task Completed")) << qPrintable(out.out);
    ASSERT_EQ(QDir(shared).entryList({"*.dat"}, QDir::Files), QStringList{"File0001.dat"});

    const RunResult in = RunTaskOne(dir.path() + "/in",
                                    "[Setting]\nLog_Events=1\nTotal_Count=1\n" + databaseSection(receiving) +
                                    "[1]\nGeneral_Task_Name=Receive\nSchedule_Type=6\nProcessing_Type=1\n"
                                    "Processing_Directory=" + shared + "\n");
    ASSERT_EQ(in.exitCode, 0) << qPrintable(in.out);
    EXPECT_TRUE(in.out.contains("\"1.Receive\" - Task Completed")) << qPrintable(in.out);
    EXPECT_TRUE(Settings(dir.path() + "/in/vantreo.ini").hasKey("1", "Last_Run_FormatDateTime"));

    for (const char* table : {"MAS_STORE_ZON", "TBL_BARCODE_LABEL", "MAS_STOCK"}) {
        const qint64 sent = rowCount(sending, table);
        EXPECT_GT(sent, 0) << table;
        EXPECT_EQ(rowCount(receiving, table), sent) << table;
    }
    // The received file was imported: it is kept only as the backup.
    EXPECT_TRUE(QDir(shared).entryList({"*.dat"}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Databases, ProcessInRun, ::testing::Values(Site::Embedded, Site::Server),
                         [](const ::testing::TestParamInfo<Site>& info) {
                             return info.param == Site::Embedded ? "Embedded" : "Server";
                         });

namespace {

// The lines of every error file of task 1 of the installation in `folder`.
QString TaskOneErrors(const QString& folder)
{
    QString text;
    const QDir logs(folder + "/Log/Task0001");
    for (const QString& name : logs.entryList({"*.err"}, QDir::Files))
        text += test::readFileText(logs.filePath(name));
    return text;
}

} // namespace

// How the file goes from one installation to the other.
enum class Transport { Folder, Ftp };

class SealedLinkRun : public ::testing::TestWithParam<Transport> {};

// Two installations whose tasks share a link key: the file travels sealed and
// unchanged, a receiver with another key refuses it and imports nothing, one
// with the key imports it.
TEST_P(SealedLinkRun, OnlyAReceiverWithTheSendersLinkKeyImportsItsFile)
{
    QTemporaryDir dir;
    const QString sending = dir.path() + "/sending.fdb";
    const QString receiving = dir.path() + "/receiving.fdb";
    test::CreateSampleDatabase(sending, test::SampleKind::BackOffice, test::SampleSize{20, 1, QDate::currentDate()});
    test::CreateSampleDatabase(receiving, test::SampleKind::BackOffice, std::nullopt);
    const LinkKey key = NewLinkKey();

    // Where the sender puts the file and the receiver finds it.
    const QString inFolder = dir.path() + "/in/Data/Task0001";
    QDir().mkpath(inFolder);
    std::unique_ptr<test::FtpTestServer> server;
    QString outbound, receiverEndpoints, carried;
    if (GetParam() == Transport::Ftp) {
        server = std::make_unique<test::FtpTestServer>();
        server->addUser("link", "Link-pw1", "link");
        QString error;
        ASSERT_TRUE(server->start(&error)) << qPrintable(error);
        QDir().mkpath(server->path("link/drop"));
        const QString site =
            BuildFtpSiteEntry({server->host(), QString::number(server->port()), "link", "Link-pw1", "drop", "T", "T"});
        outbound = site;
        receiverEndpoints = "[1_Source]\nSource_File_Count=1\nSource_File_1=" + site + "\n"
                            "[1_Destination]\nDestination_File_Count=1\nDestination_File_1=*D*->" + inFolder +
                            "->F\n";
        carried = server->path("link/drop/File0001.dat");
    } else {
        outbound = "*D*->" + inFolder + "->F";
        carried = inFolder + "/File0001.dat";
    }

    const QString outFolder = dir.path() + "/out/Data/Task0001";
    const RunResult out = RunTaskOne(
        dir.path() + "/out",
        "[Setting]\nLog_Events=1\nTotal_Count=1\n[Database]\nDB_Filename_BackEnd=" + sending + "\n"
        "[1]\nGeneral_Task_Name=Send\nSchedule_Type=6\nProcessing_Type=2\n"
        "Processing_Directory=" + outFolder + "\nProcessing_File_Dat=1\nProcessing_File_Store_Zone=0,0,-1,0\n"
        "Processing_Link_Key=" + StoredLinkKey(key) + "\n"
        "[1_Source]\nSource_File_Count=1\nSource_File_1=*F*->" + outFolder + "/File0001.dat->T\n"
        "[1_Destination]\nDestination_File_Count=1\nDestination_File_1=" + outbound + "\n");
    ASSERT_EQ(out.exitCode, 0) << qPrintable(out.out);
    ASSERT_TRUE(IsSealedFile(carried)) << qPrintable(out.out);
    const QByteArray sealed = test::readFileBytes(carried);

    const auto receive = [&](const LinkKey& with) {
        return RunTaskOne(dir.path() + "/in",
                          "[Setting]\nLog_Events=1\nTotal_Count=1\n[Database]\nDB_Filename_BackEnd=" + receiving +
                              "\n[1]\nGeneral_Task_Name=Receive\nSchedule_Type=6\nProcessing_Type=1\n"
                              "Processing_Directory=" + inFolder + "\nProcessing_Link_Key=" + StoredLinkKey(with) +
                              "\n" + receiverEndpoints);
    };
    const auto zones = [&] {
        Database database;
        database.setParameters(test::EmbeddedParameters(receiving));
        database.open();
        Query query(database);
        query.setSql("Select * From MAS_STORE_ZON");
        query.open();
        return query.countRows();
    };

    const RunResult foreign = receive(NewLinkKey());
    EXPECT_NE(foreign.exitCode, 0) << qPrintable(foreign.out);
    EXPECT_EQ(zones(), 0);
    const QString received = inFolder + "/File0001.dat";
    EXPECT_FALSE(QFileInfo::exists(received));
    const QStringList rejected = QDir(inFolder + "/Rejected").entryList({"File0001.*.dat"}, QDir::Files);
    ASSERT_EQ(rejected.size(), 1);
    EXPECT_EQ(test::readFileBytes(inFolder + "/Rejected/" + rejected[0]), sealed) << "changed on its way";
    EXPECT_TRUE(TaskOneErrors(dir.path() + "/in").contains("Refused " + received + ": it does not open"))
        << qPrintable(TaskOneErrors(dir.path() + "/in"));

    test::writeFileBytes(carried, sealed);
    const RunResult own = receive(key);
    ASSERT_EQ(own.exitCode, 0) << qPrintable(own.out);
    EXPECT_GT(zones(), 0);
    EXPECT_EQ(test::readFileBytes(received + ".old"), sealed);
}

INSTANTIATE_TEST_SUITE_P(Transports, SealedLinkRun, ::testing::Values(Transport::Folder, Transport::Ftp),
                         [](const ::testing::TestParamInfo<Transport>& info) {
                             return info.param == Transport::Folder ? "Folder" : "Ftp";
                         });
