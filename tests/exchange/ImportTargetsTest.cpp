// Where received sections may write: only the tables the export catalogue
// sends with their letter, only the columns those tables have, only into a
// database that is open. And the letters F and O arrive where they belong.
#include "ExchangeFixture.h"
#include "engine/DataFileArchive.h"
#include "engine/ExportTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace vantreo {
namespace {

using test::ExchangeFixture;

// Each row comes back as one string with its columns joined by commas, so a zone N named North
// reads "N,North". Expectations below depend on the column order of the Select.
QStringList rows(Database& database, const QString& sql)
{
    return test::QueryRows(database, sql);
}

// Each case is one section in a file of its own, received and imported separately. The checks then
// look at three tables in two databases, because a refused section must leave no trace in the
// database it names nor in another one.
TEST_F(ExchangeFixture, SectionsOfUnknownLettersTablesOrColumnsAreRefusedAndWriteNothing)
{
    // With this on, an accepted mode A section could also remove rows that it does not contain.
    // The seeded rows E1 and N are in none of the sections, so their survival shows that a refusal
    // comes before the deleting as well as before the inserting.
    deleteRecordsNotSent = true;
    // A table of the receiver that no export category sends.
    test::Execute(*backOffice, "CREATE TABLE PAYROLL (M_CODE VARCHAR(10) NOT NULL PRIMARY KEY, M_PAY INTEGER, "
                               "M_DATE_INSERT TIMESTAMP)");
    test::Execute(*backOffice, "INSERT INTO PAYROLL VALUES ('E1', 1000, '01/01/2020 00:00:00')");
    test::Execute(*backOffice, "INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC, M_DATE_INSERT) VALUES ('N', 'North', "
                               "'01/01/2020 00:00:00')");
    const QString stamp = "03/16/2024 00:00:00";
    // The name only labels a failing check. The reason is searched for as part of an error line,
    // so it must be specific enough to match one line.
    struct Case {
        const char* name;
        QStringList lines;
        const char* reason;
    };
    const QStringList zoneColumns = {"M_CODE", "M_DESC", "M_DATE_INSERT"};
    // The cases go from the letter, to the pair of table and letter, to the columns. A table that
    // exists is still refused under the wrong letter, and one bad column refuses the whole
    // section: M_CODE is valid in the M_SECRET case, yet X is not inserted.
    const Case cases[] = {
        {"letter Z", section("Z", "MAS_STORE_ZON", "Store Zone", "A", zoneColumns, {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: unknown database letter \"Z\""},
        {"letter BB", section("BB", "MAS_STORE_ZON", "Store Zone", "A", zoneColumns, {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: unknown database letter \"BB\""},
        {"no letter", section("", "MAS_STORE_ZON", "Store Zone", "A", zoneColumns, {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: unknown database letter \"\""},
        {"a table no category sends",
         section("B", "PAYROLL", "Store Zone", "A", {"M_CODE", "M_PAY", "M_DATE_INSERT"}, {{"E2", "1", stamp}}),
         "PAYROLL: section refused: no export category sends the table PAYROLL with the database letter B"},
        {"an on-line table under the back-office letter",
         section("B", "OL_SALES", "Store Zone", "A", {"O_STORE", "O_TERMINAL"}, {{"S1", "T1"}}),
         "OL_SALES: section refused: no export category sends the table OL_SALES with the database letter B"},
        {"a back-office table under the POS server letter",
         section("F", "MAS_STORE_ZON", "Store Zone", "D", zoneColumns, {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: no export category sends the table MAS_STORE_ZON with the database "
         "letter F"},
        {"a column the table does not have",
         section("B", "MAS_STORE_ZON", "Store Zone", "A", {"M_CODE", "M_SECRET", "M_DATE_INSERT"},
                 {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: the table MAS_STORE_ZON of the back-office database has no column "
         "M_SECRET"},
        {"a name that is not an identifier",
         section("B", "MAS_STORE_ZON", "Store Zone", "A", {"M_CODE", "M_DESC=1", "M_DATE_INSERT"},
                 {{"X", "Evil", stamp}}),
         "MAS_STORE_ZON: section refused: its table or a column name is not a plain identifier"},
    };
    // Gives each case its own file name, padded to four digits: round 3 becomes File0003.dat.
    // Rejects lists and error lines of earlier cases therefore cannot be taken for those of the
    // current one.
    int round = 0;
    for (const Case& c : cases) {
        ++round;
        const QString name = QString("File%1.dat").arg(round, 4, 10, QChar('0'));
        receive(name, c.lines);
        const ProcessInResult result = processIn();

        // The whole list is compared, so the refused section must give exactly one failure and the
        // run must report nothing else.
        EXPECT_EQ(result.failures, QStringList("nothing of " + name + " was imported")) << c.name;
        EXPECT_TRUE(errorLines().filter(c.reason).size() == 1) << c.name << "\n"
                                                                 << errorLines().join("\n").toStdString();
        // Nothing written, updated or deleted anywhere.
        EXPECT_EQ(rows(*backOffice, "Select M_CODE, M_PAY From PAYROLL"), QStringList("E1,1000")) << c.name;
        EXPECT_EQ(rows(*backOffice, "Select M_CODE, M_DESC From MAS_STORE_ZON"), QStringList("N,North")) << c.name;
        EXPECT_EQ(rows(*online, "Select O_STORE From OL_SALES"), QStringList()) << c.name;
        // The file is kept aside with the reason for each of its records.
        const QString list = folder + "/Rejected/" + name.left(8) + ".20240316-060000.rejects.txt";
        // The first eight characters of the name drop the extension: File0001.dat leads to
        // File0001.20240316-060000.rejects.txt. The time in it is that of the test's clock, so the
        // name can be written out here.
        EXPECT_TRUE(test::readFileText(list).contains("section refused: ")) << c.name;
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + name)) << c.name;
        // A file of which nothing was imported must not become the backup, since that would pass
        // it off as a file that had arrived.
        EXPECT_FALSE(QFileInfo::exists(folder + "/" + name + ".old")) << c.name;
    }
    // The log is not cleared between runs, so the eight cases add up to eight error lines. The
    // cast gives both sides of the comparison a signed type.
    EXPECT_EQ(logLines().filter("... Error").size(), qsizetype(std::size(cases)));
}

// The B section could be imported and the F section cannot, so the file is only half done after
// the first run. It must then stay whole under its own name until a run can finish it.
TEST_F(ExchangeFixture, ASectionWhoseDatabaseIsNotOpenLeavesTheFileForTheNextRun)
{
    // No POS server database: the file's F section cannot land.
    const QStringList lines =
        section("B", "MAS_STORE_ZON", "Store Zone", "D", {"M_CODE", "M_DESC"}, {{"N", "North"}}) +
        section("F", "POS_COUNTER", "POS Sales Data (SvrKirrel)", "D", {"CTR_STORE", "CTR_CODE"}, {{"S001", "T01"}});
    const QString received = receive("File0001.dat", lines);
    const QString later = receive("File0001_20240317.dat", lines);
    const QByteArray archive = test::readFileBytes(received);
    // An older backup is put in place to show that a file left waiting does not replace it.
    test::writeFileBytes(folder + "/File0001.dat.old", "the last good backup");

    const ProcessInResult result = processIn();

    // Only the first file counts as a failure. The later one was not tried, and shows up in the
    // error log alone.
    EXPECT_EQ(result.failures,
              QStringList("File0001.dat stays for the next run (the POS server database is not open)"));
    EXPECT_EQ(test::readFileBytes(received), archive);
    EXPECT_EQ(test::readFileBytes(folder + "/File0001.dat.old"), "the last good backup");
    // The later file of the same sender waits too, so it never comes before the first.
    EXPECT_TRUE(QFileInfo::exists(later));
    EXPECT_EQ(errorLines().filter("waits for the next run").size(), 1);
    // A database that is not open is no defect of the file, so nothing is set aside.
    EXPECT_FALSE(QDir(folder + "/Rejected").exists());
    // The single Ok belongs to the B section of the first file: its zone was already written
    // although the file stays. The next run therefore meets zone N again and has to cope with a
    // row that is there.
    EXPECT_EQ(logLines().filter(QRegularExpression("\\.\\.\\. Ok$")).size(), 1);

    // With the database there, both go through in order.
    posServer = test::CreateSampleDatabase(installation.path("PosServer.fdb"), test::SampleKind::Pos, std::nullopt);
    const ProcessInResult next = processIn();
    EXPECT_TRUE(next.clean()) << next.failures.join("; ").toStdString();
    // Both files hold the same sections, so the second import repeats the first and must still
    // count as a success.
    EXPECT_EQ(next.filesImported, 2);
    EXPECT_EQ(rows(*posServer, "Select CTR_STORE, CTR_CODE From POS_COUNTER"), QStringList("S001,T01"));
    // Only now, with the whole file imported, does the received archive take the place of the
    // older backup.
    EXPECT_EQ(test::readFileBytes(folder + "/File0001.dat.old"), archive);
}

// Sections of the POS server (F) and of forwarded on-line sales (O), as Process
// Out writes them, land in their own databases.
TEST_F(ExchangeFixture, PosServerAndForwardedOnlineSectionsArriveInTheirDatabases)
{
    // The senders get sample rows for a fixed date, while the receiving POS database below is
    // created without a sample size.
    auto posSender = test::CreateSampleDatabase(installation.path("PosSender.fdb"), test::SampleKind::Pos,
                                                test::SampleSize{5, 3, QDate(2024, 3, 15)});
    auto onlineSender = test::CreateSampleDatabase(installation.path("OnlineSender.fdb"), test::SampleKind::Online,
                                                   test::SampleSize{5, 3, QDate(2024, 3, 15)});
    posServer = test::CreateSampleDatabase(installation.path("PosServer.fdb"), test::SampleKind::Pos, std::nullopt);
    // All five exports add their sections to this one file, so a single import has to send
    // sections with different letters to different databases.
    const QString file = folder + "/File0005.dat";
    Query posQuery(*posSender);
    for (const char* table : {"POS_SALES", "POS_PAYMENT", "POS_CLOSEINFO", "POS_COUNTER"})
        ExportTable(installation.context(), posQuery,
                    {file, 5, table, QString("Select * From ") + table, "F", "POS Sales Data (SvrKirrel)", "D",
                     QDate(2024, 3, 16)});
    Query onlineQuery(*onlineSender);
    ExportTable(installation.context(), onlineQuery,
                {file, 5, "OL_SALES", "Select * From OL_SALES", "O", "On-Line Sales Data (Talviren)", "A",
                 QDate(2024, 3, 16)});
    // Packing comes after the last export, because it turns the finished text file into the
    // archive that the importer receives.
    PackDataFile(installation.pause, file, false);

    const ProcessInResult result = processIn();

    EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
    // Each Select names its columns and sorts by the leading ones, so that the two databases list
    // equal rows in the same order.
    for (const char* sql : {"Select SALES_STORE, SALES_CTRNO, SALES_TRANSNO, SALES_STATUS, SALES_NETSALES From "
                            "POS_SALES Order By 1, 2, 3",
                            "Select PYMT_STORE, PYMT_CTRNO, PYMT_TRANSNO, PYMT_SEQNO, PYMT_ACTPAID From POS_PAYMENT "
                            "Order By 1, 2, 3, 4",
                            "Select CI_STORE, CI_CTRNO, CI_CLOSEDATE, CI_NET From POS_CLOSEINFO Order By 1, 2, 3",
                            "Select CTR_STORE, CTR_CODE, CTR_DESC From POS_COUNTER Order By 1, 2"}) {
        const QStringList sent = rows(*posSender, sql);
        // Without this check, two empty tables would compare as equal and prove nothing.
        EXPECT_FALSE(sent.isEmpty()) << sql;
        EXPECT_EQ(rows(*posServer, sql), sent) << sql;
    }
    // The keys and amounts (the format sends a NULL amount as 0, and texts with "|"
    // and double quotes replaced).
    const QString onlineRows = "Select O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET, Coalesce(O_CS, 0) "
                               "From OL_SALES Order By 1, 2, 3";
    // O_CS is read through Coalesce on both sides, so a NULL at the sender matches the 0 that
    // arrived for it.
    EXPECT_EQ(rows(*online, onlineRows), rows(*onlineSender, onlineRows));
    // Nothing of them went to the back office.
    EXPECT_EQ(test::ScalarText(*backOffice, "Select Count(*) From MAS_STORE"), "0");
}

} // namespace
} // namespace vantreo
