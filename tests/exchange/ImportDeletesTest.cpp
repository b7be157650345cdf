// What a received file may remove: the rows a full export no longer carries,
// only among the rows its sender's rule selects; nothing of the documents a
// receiver keeps as first received; and a terminal's on-line rows only
// together with the rows that replace them.
#include "ExchangeFixture.h"
#include "definition/SettingsKeys.h"
#include "engine/DataFileArchive.h"

#include <QDir>
#include <QFileInfo>

namespace vantreo {
namespace {

using test::ExchangeFixture;

// Each row comes back as one string, its columns joined by "/". A column without a value reads as
// "-", so an on-line row with gross 55 and no net ends in "/55/-".
QStringList keys(Database& database, const QString& sql)
{
    return test::QueryRows(database, sql, "/");
}

// Stamps are written month first, as kStamp shows, where 16 can only be the day. Rows held
// beforehand carry this one and rows in the received files carry kStamp.
const QString kOld = "01/01/2020 00:00:00";

// An insert of a document row that carries an old insert stamp.
QString document(const char* table, const char* number, const char* store, const char* status)
{
    // The arguments are spliced into the SQL unescaped, so none may contain a single quote. The
    // leading QString makes each + a string concatenation rather than arithmetic on char pointers.
    return QString("INSERT INTO ") + table + " (S_DOC_NO, S_STORE, S_DOC_STATUS, S_DATE_INSERT) VALUES ('" + number +
           "', '" + store + "', '" + status + "', '" + kOld + "')";
}
const QString kStamp = "03/16/2024 00:00:00";

// All cases run against the same back office database, one file per round. They don't disturb each
// other because each works on a table of its own; a new case on a table already used would also
// see the rows left there.
TEST_F(ExchangeFixture, AFullExportDeletesOnlyRowsItsSenderCouldHaveSelected)
{
    // Has to be on before the first processIn: five of the seven cases expect a held row called
    // GONE to disappear.
    deleteRecordsNotSent = true;
    // The row names tell the outcome: GONE must be deleted, NEW arrives with the file, and the
    // other held rows must survive.
    struct Case {
        const char* name;
        QStringList receiverRows; // INSERT statements run first
        QStringList lines;        // the received file
        const char* remaining;    // query of the rows left
        QStringList expected;
    };
    // Shared by the three document cases. Names, types and the values of each record are matched
    // by position, so a change of order here must be made in documentTypes and in those records
    // too.
    const QStringList documentColumns = {"S_DOC_NO", "S_STORE", "S_DOC_STATUS", "S_DATE_INSERT"};
    const QStringList documentTypes = {"VARCHAR", "VARCHAR", "CHAR", "TIMESTAMP"};
    // In the first case the file carries only NEW of store S001. GONE, a held S001 document with
    // status P, goes; OTHER belongs to S002 and DRAFT has status D, so both stay. In the AR_CSO
    // case SENT is held with status D and sent with P, and must still read D afterwards.
    const Case cases[] = {
        {"another store's documents and the receiver's drafts stay",
         {document("STK_SKI", "GONE", "S001", "P"), document("STK_SKI", "OTHER", "S002", "P"),
          document("STK_SKI", "DRAFT", "S001", "D")},
         section("B", "STK_SKI", "Stock In", "A", documentColumns, {{"NEW", "S001", "P", kStamp}}, documentTypes),
         "Select S_DOC_NO From STK_SKI Order By 1", {"DRAFT", "NEW", "OTHER"}},
        {"customer blacklist rows leave the member rows alone",
         {"INSERT INTO MAS_BLACKLIST (M_TYPE, M_CODE, M_DATE_INSERT) VALUES ('C', 'GONE', '" + kOld + "')",
          "INSERT INTO MAS_BLACKLIST (M_TYPE, M_CODE, M_DATE_INSERT) VALUES ('M', 'MEMBER', '" + kOld + "')"},
         section("B", "MAS_BLACKLIST", "Customer", "AC", {"M_TYPE", "M_CODE", "M_DATE_INSERT"},
                 {{"C", "NEW", kStamp}}, {"CHAR", "VARCHAR", "TIMESTAMP"}),
         "Select M_TYPE, M_CODE From MAS_BLACKLIST Order By 1, 2", {"C/NEW", "M/MEMBER"}},
        {"attendance of another store stays",
         {"INSERT INTO TA_LOG (A_STORE, A_EMPLOYEE, A_DATETIME, A_DATE_INSERT) VALUES ('S001', 'GONE', '" + kOld +
              "', '" + kOld + "')",
          "INSERT INTO TA_LOG (A_STORE, A_EMPLOYEE, A_DATETIME, A_DATE_INSERT) VALUES ('S002', 'OTHER', '" + kOld +
              "', '" + kOld + "')"},
         section("B", "TA_LOG", "Time && Attendance", "A", {"A_STORE", "A_EMPLOYEE", "A_DATETIME", "A_DATE_INSERT"},
                 {{"S001", "NEW", "03/15/2024 09:00:00", kStamp}}, {"VARCHAR", "VARCHAR", "TIMESTAMP", "TIMESTAMP"}),
         "Select A_STORE, A_EMPLOYEE From TA_LOG Order By 1, 2", {"S001/NEW", "S002/OTHER"}},
        {"movements of the stores sent only",
         {"INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_DATE, S_SEQNO, S_DATE_INSERT) VALUES ('S001', 'GONE', "
          "'01/01/2020', 1, '" + kOld + "')",
          "INSERT INTO STK_MOVEMENT (S_STORE, S_STOCK, S_DATE, S_SEQNO, S_DATE_INSERT) VALUES ('S002', 'OTHER', "
          "'01/01/2020', 1, '" + kOld + "')"},
         section("B", "STK_MOVEMENT", "Stock Movement", "A",
                 {"S_STORE", "S_STOCK", "S_DATE", "S_SEQNO", "S_DATE_INSERT"},
                 {{"S001", "NEW", "03/15/2024", "1", kStamp}}, {"VARCHAR", "VARCHAR", "DATE", "INTEGER", "TIMESTAMP"}),
         "Select S_STORE, S_STOCK From STK_MOVEMENT Order By 1, 2", {"S001/NEW", "S002/OTHER"}},
        {"transfers delete nothing",
         {document("STK_TFO", "KEPT", "S001", "P")},
         section("B", "STK_TFO", "Transfer Out Slip", "A", documentColumns, {{"NEW", "S001", "P", kStamp}},
                 documentTypes),
         "Select S_DOC_NO From STK_TFO Order By 1", {"KEPT", "NEW"}},
        {"documents kept as first received are neither replaced nor deleted",
         {document("AR_CSO", "MINE", "S001", "P"), document("AR_CSO", "SENT", "S001", "D")},
         section("B", "AR_CSO", "Sales Order", "A", documentColumns, {{"SENT", "S001", "P", kStamp}}, documentTypes),
         "Select S_DOC_NO, S_DOC_STATUS From AR_CSO Order By 1", {"MINE/P", "SENT/D"}},
        {"the whole master table",
         {"INSERT INTO MAS_STORE_ZON (M_CODE, M_DATE_INSERT) VALUES ('GONE', '" + kOld + "')"},
         section("B", "MAS_STORE_ZON", "Store Zone", "A", {"M_CODE", "M_DATE_INSERT"}, {{"NEW", kStamp}},
                 {"VARCHAR", "TIMESTAMP"}),
         "Select M_CODE From MAS_STORE_ZON", {"NEW"}},
    };
    int round = 0;
    for (const Case& c : cases) {
        for (const QString& sql : c.receiverRows)
            test::Execute(*backOffice, sql);
        // The counter is padded to four digits, giving File0001.dat to File0007.dat. Import times
        // are remembered per sender name, so a new name each round keeps one case's file from
        // being refused as older than another's.
        receive(QString("File%1.dat").arg(++round, 4, 10, QChar('0')), c.lines);
        const ProcessInResult result = processIn();
        EXPECT_TRUE(result.clean()) << c.name << ": " << result.failures.join("; ").toStdString();
        // Comparing the whole remaining list catches both a row deleted wrongly and one left
        // behind. A failed expectation doesn't end the loop, so the case name is needed to tell
        // which one broke.
        EXPECT_EQ(keys(*backOffice, c.remaining), c.expected) << c.name;
    }
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
}

QStringList measure(const QString& date, const QString& column, const QString& value)
{
    return test::ExchangeFixture::section("T", "OL_SALES", "POS Sales Data (Kirrel)", "D",
                                          {"O_STORE", "O_TERMINAL", "O_CLOSEDATE", column},
                                          {{"S001", "T1", date + " 00:00:00", value}},
                                          {"CHAR", "CHAR", "TIMESTAMP", "DOUBLE"});
}

TEST_F(ExchangeFixture, ATerminalsOnlineRowsGoOnlyWithTheRowsThatReplaceThem)
{
    // O_NET is left unset here, so a later value in that column can only have come from a received
    // file.
    test::Execute(*online, "INSERT INTO OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS) VALUES ('S001', 'T1', "
                           "'03/14/2024', 55)");
    test::Execute(*online, "INSERT INTO OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS) VALUES ('S001', 'T2', "
                           "'03/14/2024', 66)");
    const QString rowsOfStore = "Select O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET From OL_SALES Order By 1, 2";

    // One measure lands, the other carries a date that does not exist.
    receive("File0001.dat", measure("03/15/2024", "O_GROSS", "100") + measure("13/45/2024", "O_NET", "90"));
    const ProcessInResult failed = processIn();

    EXPECT_EQ(failed.failures, QStringList("nothing of File0001.dat was imported"));
    // The gross section was valid, yet T1 still shows its old 55 of 14 March: neither the deletion
    // of the old row nor the new 100 may outlive the failure of the other section.
    EXPECT_EQ(keys(*online, rowsOfStore), QStringList({"T1/03/14/2024 00:00:00/55/-", "T2/03/14/2024 00:00:00/66/-"}));
    const QString list = test::readFileText(folder + "/Rejected/File0001.20240316-060000.rejects.txt");
    EXPECT_TRUE(list.contains("\r\n10\tOL_SALES\tO_STORE=S001, O_TERMINAL=T1, O_CLOSEDATE=13/45/2024 00:00:00\t"))
        << list.toStdString();
    EXPECT_TRUE(
        list.contains("\r\n5\tOL_SALES\tO_STORE=S001, O_TERMINAL=T1, O_CLOSEDATE=03/15/2024 00:00:00\tundone: "))
        << list.toStdString();

    // A sound file replaces the terminal's rows; the other terminal keeps its own.
    receive("File0001.dat", measure("03/15/2024", "O_GROSS", "100") + measure("03/15/2024", "O_NET", "90"));
    const ProcessInResult replaced = processIn();
    EXPECT_TRUE(replaced.clean()) << replaced.failures.join("; ").toStdString();
    // Both measures share store, terminal and date, so they land in one row, 100/90. T1's row of
    // 14 March goes although the file holds nothing for that day, while T2, which the file doesn't
    // mention, keeps its 66.
    EXPECT_EQ(keys(*online, rowsOfStore),
              QStringList({"T1/03/15/2024 00:00:00/100/90", "T2/03/14/2024 00:00:00/66/-"}));
}

TEST_F(ExchangeFixture, RecordsThatFailForDataReasonsAreListedAndTheFileSetAside)
{
    const QStringList lines =
        section("B", "MAS_STORE_ZON", "Store Zone", "D", {"M_CODE", "M_DESC"},
                {{"N", "North"}, {QString(20, 'L'), "Too long a code"}, {"S", "South"}}) +
        section("B", "MAS_STORE_REGION", "Store Region && Area", "D", {"M_ZON", "M_CODE", "M_DATE_UPDATE"},
                {{"N", "N1", "03/15/2024 10:00:00"}, {"N", "N2", "not a date"}},
                {"VARCHAR", "VARCHAR", "TIMESTAMP"});
    const QString received = receive("File0003.dat", lines);
    // Read before the import, which moves the file away; the copy set aside must match these bytes
    // exactly.
    const QByteArray archive = test::readFileBytes(received);

    const ProcessInResult result = processIn();

    // Records refused for their data count in failedRecords and don't make the file itself a
    // failure, so the two results are checked apart.
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join("; ").toStdString();
    EXPECT_EQ(result.failedRecords, 2);
    // The good records are in.
    EXPECT_EQ(keys(*backOffice, "Select M_CODE From MAS_STORE_ZON Order By 1"), QStringList({"N", "S"}));
    EXPECT_EQ(keys(*backOffice, "Select M_CODE From MAS_STORE_REGION Order By 1"), QStringList("N1"));
    // The file is aside under a dated name, with its records that did not land.
    const QString rejected = folder + "/Rejected/File0003.20240316-060000";
    EXPECT_EQ(test::readFileBytes(rejected + ".dat"), archive);
    EXPECT_FALSE(QFileInfo::exists(received));
    // A fully imported file is renamed to .old; one with failed records must not look used up in
    // that way.
    EXPECT_FALSE(QFileInfo::exists(received + ".old"));
    const QStringList list = test::readFileText(rejected + ".rejects.txt").split("\r\n", Qt::SkipEmptyParts);
    // Asserted rather than expected, because the lines below index into the list: a heading, the
    // column names and one line for each of the two failed records.
    ASSERT_EQ(list.size(), 4) << list.join("\n").toStdString();
    // The heading writes the day first, unlike the month-first stamps in the data.
    EXPECT_EQ(list[0], "Records of " + received + " not imported (16/03/2024 06:00:00)");
    EXPECT_EQ(list[1], "Line\tTable\tKey\tReason");
    EXPECT_TRUE(list[2].startsWith("6\tMAS_STORE_ZON\tM_CODE=LLLLLLLLLLLLLLLLLLLL\t")) << list[2].toStdString();
    EXPECT_TRUE(list[2].contains("string right truncation")) << list[2].toStdString();
    // This table's key has two columns, and both are named so that the record can be found.
    EXPECT_TRUE(list[3].startsWith("13\tMAS_STORE_REGION\tM_ZON=N, M_CODE=N2\t")) << list[3].toStdString();
    EXPECT_TRUE(list[3].contains("conversion error")) << list[3].toStdString();
    // Each section with a record that did not land says so.
    EXPECT_EQ(logLines().filter("MAS_STORE_ZON (D)... Error").size(), 1);
    EXPECT_EQ(logLines().filter("MAS_STORE_REGION (D)... Error").size(), 1);
}

TEST_F(ExchangeFixture, AnOlderFileOfTheSameSenderIsNeverImportedOverNewerData)
{
    // Every file writes the same code N, so the description left in the table tells which file was
    // imported last.
    const auto zone = [](const QString& description) {
        return section("B", "MAS_STORE_ZON", "Store Zone", "D", {"M_CODE", "M_DESC"}, {{"N", description}});
    };
    // The file's modification time stands for the export time, so it is set before packing. Qt can
    // set it only on an open file, and the file is closed again before it is packed.
    const auto receiveExportedAt = [&](const QString& name, const QString& description, const QDateTime& exported) {
        const QString path = folder + "/" + name;
        writeDataFile(path, zone(description));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(exported, QFileDevice::FileModificationTime));
        file.close();
        PackDataFile(installation.pause, path, false);
    };
    const QDateTime monday(QDate(2024, 3, 11), QTime(23, 30));
    // Exported on 12 March at 23:30, this becomes the newest import of sender File0003; the date
    // suffix is not part of the sender's name.
    receiveExportedAt("File0003_20240312.dat", "Tuesday", monday.addDays(1));
    processIn();
    // Without Tuesday's data in place the refusals below would prove nothing, so the test ends
    // here if it is missing.
    ASSERT_EQ(keys(*backOffice, "Select M_DESC From MAS_STORE_ZON"), QStringList("Tuesday"));

    // Monday's file arrives late, under a name of its own and under the plain name.
    receiveExportedAt("File0003_20240311.dat", "Monday", monday);
    receiveExportedAt("File0003.dat", "Monday again", monday);
    // Another sender's files are not held back by it.
    receiveExportedAt("File0004.dat", "Other sender", monday);
    const ProcessInResult result = processIn();

    EXPECT_EQ(result.failures, QStringList({"File0003.dat refused (older than the data already imported)",
                                            "File0003_20240311.dat refused (older than the data already imported)"}));
    // File0004 carries the same Monday time and still overwrites Tuesday's text: age is judged per
    // sender, not per row.
    EXPECT_EQ(keys(*backOffice, "Select M_DESC From MAS_STORE_ZON"), QStringList("Other sender"));
    // Refused files are set aside too, with the time of the run added to their own names, so the
    // two don't collide.
    EXPECT_EQ(QDir(folder + "/Rejected").entryList({"*.dat"}, QDir::Files),
              QStringList({"File0003.20240316-060000.dat", "File0003_20240311.20240316-060000.dat"}));
    EXPECT_TRUE(errorLines().filter("exported 2024/03/11 23:30:00, before the newest file of File0003 imported "
                                    "so far (exported 2024/03/12 23:30:00)")
                    .size() == 2)
        << errorLines().join("\n").toStdString();
    // The time is kept with the task, under the sender's name.
    EXPECT_EQ(installation.context().settings.readText("7", KeyName(Key::ProcessInLastExport, "File0003")),
              "2024/03/12 23:30:00");
}

} // namespace
} // namespace vantreo
