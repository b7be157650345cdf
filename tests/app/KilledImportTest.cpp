// A Process In run of the built program killed in the middle of a large
// section: the next run completes the section from the journal, and the
// receiving database ends as one uninterrupted import leaves it. The databases
// are on a real Firebird server, so the test watches the journal from a
// connection of its own while the program imports.
#include "FirebirdTestServer.h"
#include "InstalledProgram.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/DataFileArchive.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "exchange/ImportJournal.h"
#include "shell/CipherKeys.h"
#include "shell/Clock.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace vantreo;

namespace {

// Three batches and a part.
constexpr int kRecords = 3 * kImportBatchRecords + 5000;

// The journal's count of the section's records made permanent; -1 when there is no row (or no journal yet).
qint64 recordsDone(test::FirebirdTestServer& server, const QString& database)
{
    try {
        Database connection;
        connection.setParameters(server.parameters(database));
        connection.open();
        Query query(connection);
        query.setSql(QString("Select RECORDS_DONE From ") + ImportJournal::kTable);
        query.open();
        return query.eof() ? -1 : query.text(0).toLongLong();
    } catch (const Error&) {
        return -1;
    }
}

QStringList rows(test::FirebirdTestServer& server, const QString& database, const QString& sql)
{
    Database connection;
    connection.setParameters(server.parameters(database));
    connection.open();
    return test::QueryRows(connection, sql, "/");
}

} // namespace

TEST(KilledImport, TheNextRunCompletesTheSectionAKillCutShort)
{
    test::FirebirdTestServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    QTemporaryDir dir;

    // Many zones, one of them replacing a row the receivers hold.
    QByteArray bytes = QString("DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|%1|CAPTION|Store Zone|STATUS|D\r\n"
                               "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT\r\n"
                               "FIELDTYPE|VARCHAR|VARCHAR|BLOB|TIMESTAMP|TIMESTAMP\r\nFIELDSUBTYPE|0|0|1||\r\n")
                           .arg(kRecords)
                           .toLatin1();
    for (int k = 1; k <= kRecords; ++k) {
        // Every thousandth zone has a note of one line, after its record line.
        const bool note = k % 1000 == 0;
        bytes += QString("#|Z%1|Zone %1|%2|03/15/2024 10:30:00|03/16/2024 00:00:00\r\n%3")
                     .arg(k, 6, 10, QChar('0'))
                     .arg(note ? 1 : 0)
                     .arg(note ? "note of the zone\r\n" : "")
                     .toLatin1();
    }
    const QString packed = dir.path() + "/File0001.dat";
    test::writeFileBytes(packed, bytes);
    ThreadPause pause;
    PackDataFile(pause, packed, false);

    const auto install = [&](const QString& name) {
        const QString database = server.databaseName(name + ".fdb");
        test::CreateSampleDatabase(server.parameters(database), test::SampleKind::BackOffice, std::nullopt);
        Database connection;
        connection.setParameters(server.parameters(database));
        connection.open();
        Query query(connection);
        query.setSql("INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC) VALUES ('Z000007', 'held before')");
        query.execute();
        const QString shop = dir.path() + "/" + name + "/shop";
        QDir().mkpath(shop);
        EXPECT_TRUE(QFile::copy(packed, shop + "/File0001.dat"));
        const QString ini = "[Setting]\nLog_Events=1\nTotal_Count=1\n[Database]\nDB_Filename_BackEnd=" + database +
                            "\nUser_Name=" + server.userName() + "\nPassword=" +
                            EncryptText(server.password(), CipherKeys::kDatabasePasswordKey) +
                            "\n[1]\nGeneral_Task_Name=Receive\nSchedule_Type=6\nProcessing_Type=1\n"
                            "Processing_Directory=" +
                            shop + "\n";
        return std::make_pair(database, ini);
    };
    const auto [reference, referenceIni] = install("reference");
    const auto [receiving, receivingIni] = install("receiving");

    // The uninterrupted import.
    {
        const test::InstalledProgram program("vantreo", dir.path() + "/reference");
        ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
        program.writeIni(referenceIni);
        QString out;
        ASSERT_EQ(program.run({"--run-task", "1"}, &out, nullptr, 600000), 0) << out.toStdString();
    }

    // The same file, killed once the journal shows a committed batch.
    const test::InstalledProgram program("vantreo", dir.path() + "/receiving");
    program.writeIni(receivingIni);
    QProcess process;
    program.start(process, {"--run-task", "1"});
    ASSERT_TRUE(process.waitForStarted(30000));
    qint64 done = -1;
    while (process.state() != QProcess::NotRunning && done < kImportBatchRecords) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = recordsDone(server, receiving);
    }
    ASSERT_NE(process.state(), QProcess::NotRunning) << "the import ended before a batch was seen";
    process.kill();
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);

    // What the journal says is there, and the file waits.
    done = recordsDone(server, receiving);
    ASSERT_GE(done, kImportBatchRecords);
    EXPECT_LT(done, kRecords);
    EXPECT_EQ(done % kImportBatchRecords, 0);
    EXPECT_TRUE(QFile::exists(dir.path() + "/receiving/shop/File0001.dat"));
    const QStringList landed = rows(server, receiving, "Select Count(*) From MAS_STORE_ZON Where M_CODE <> 'Z000007'");
    EXPECT_EQ(landed, QStringList(QString::number(done - 1))) << "Z000007 was there before";

    QString out;
    ASSERT_EQ(program.run({"--run-task", "1"}, &out, nullptr, 600000), 0) << out.toStdString();
    EXPECT_TRUE(program.mainLogText().contains(QString::number(done) +
                                               " records committed by an interrupted import of this file"));

    const QString all = "Select M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, M_DATE_INSERT From MAS_STORE_ZON Order By 1";
    const QStringList expected = rows(server, reference, all);
    EXPECT_EQ(expected.size(), kRecords);
    EXPECT_TRUE(rows(server, receiving, all) == expected);
    EXPECT_EQ(recordsDone(server, receiving), -1);
    EXPECT_TRUE(QFile::exists(dir.path() + "/receiving/shop/File0001.dat.old"));
}
