/*
 * Runs the import of received data files from end to end: a test puts files into the receive
 * folder, calls processIn(), then reads back the rows, the log, the task error text and what
 * became of the files. The files come from ExportTable followed by PackDataFile, or from section
 * lines written by hand and passed to receive(). The databases, the folder and the flags stop and
 * deleteRecordsNotSent are shared with the fixture, so they must be set before the run they are
 * meant for. An imported file ends as .old, a damaged archive goes to the Rejected folder, and one
 * that could not be finished stays in place.
 */
#include "ExchangeFixture.h"
#include "FileSizeLimit.h"
#include "engine/ColumnCatalogue.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFileFormat.h"
#include "engine/ExportTable.h"
#include "exchange/ProcessIn.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <zip.h>

namespace vantreo {
namespace {

using test::ExchangeFixture;

// Lists the tables from Firebird's own catalogue, so a table added to the sample schema is covered
// without a change here. The conditions leave out system tables and views, and Trim removes the
// blanks that pad the stored names.
QStringList userTables(Database& database)
{
    Query query(database);
    query.setSql("Select Trim(RDB$RELATION_NAME) From RDB$RELATIONS Where RDB$SYSTEM_FLAG = 0 And RDB$VIEW_BLR Is Null "
                 "Order By 1");
    query.open();
    QStringList tables;
    for (; !query.eof(); query.next())
        tables << query.text(0);
    return tables;
}

// The condition goes into the SQL text as it stands, so callers write their own quotes. The
// default "1 = 1" keeps the Where valid when all rows are to be counted.
int rowCount(Database& database, const QString& table, const QString& where = "1 = 1")
{
    return test::ScalarText(database, "Select Count(*) From " + table + " Where " + where).toInt();
}

// Seventeen significant digits are enough to tell any two different doubles apart, so a value
// changed on the way cannot hide behind rounding. The price is odd-looking text: 0.1 reads
// 0.10000000000000001.
QString numberText(const Query& query, const QString& column)
{
    return QString::number(query.number(column), 'g', 17);
}

// The rows of a table as the receiver should hold them after a mode-A trip
// (`sent`), or as it holds them (`!sent`), sorted.
QStringList comparableRows(Database& database, const QString& table, const std::vector<CatalogueColumn>& columns,
                           bool sent)
{
    // Both calls for a table must be given the same column list, because values are joined in its
    // order. With sent set, the sender's values are rewritten as the trip changes them; without
    // it, the receiver's values are taken as they are.
    Query query(database);
    query.setSql("Select * From " + table);
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (const CatalogueColumn& c : columns) {
            if (c.type == "BLOB" && c.subType == "0")
                continue; // never sent
            // Numbers take this path on both sides, so they are compared as values and not by the
            // way a database writes them.
            if (c.type == "DOUBLE" || c.type == "INTEGER") {
                values << numberText(query, c.name); // NULL travels as 0
                continue;
            }
            // The bytes are turned into text as Latin-1 further down, one character for each byte,
            // so the comparison stays exact whatever the encoding of the content.
            QByteArray value = query.bytes(c.name);
            if (sent) {
                if (c.type == "VARCHAR" || c.type == "CHAR") {
                    // The bar separates fields in a data file, so it cannot travel inside a text.
                    // The pair "\r\n" must be replaced before its single characters, or one line
                    // break would become two blanks. The text A|"B"\r\nC is expected as A#'B' C.
                    value.replace('|', '#').replace('"', '\'').replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
                } else if (c.type == "BLOB" && c.subType == "1") {
                    // Text blobs keep their lines, unlike the short texts above: they are split
                    // and joined again with "\r\n", so other line ends at the sender arrive in
                    // that form. Bars are left alone here.
                    value = DataFile::TextLines(value).join("\r\n").replace('"', '\'');
                } else if (c.type == "TIMESTAMP" && DataFile::IsInsertStampName(c.name)) {
                    // This test stands before the one for NULL, because an insert stamp that is
                    // NULL also gets the export date and not the time of writing.
                    value = "03/16/2024 00:00:00"; // the export date in mode A
                } else if (c.type == "TIMESTAMP" && query.isNull(c.name)) {
                    value = "03/16/2024 06:00:00"; // the time of writing
                }
            }
            values << QString::fromLatin1(value);
        }
        rows << values.join(" | ");
    }
    // The Select has no Order By, so the order of the rows is up to the database. Sorting the
    // finished strings makes the two lists comparable.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Goes over the sender's whole schema with one section for each table, then compares table by
// table. A column type that the format handles badly shows up here even if no other test uses it.
TEST_F(ExchangeFixture, EveryBackOfficeRowExportedInModeAArrivesInAnEmptyBackOffice)
{
    auto sender = test::CreateSampleDatabase(installation.path("Sender.fdb"), test::SampleKind::BackOffice,
                                             test::SampleSize{});
    const QString file = folder + "/File0003.dat";
    Query query(*sender);
    const QStringList tables = userTables(*sender);
    // The export date given to each call is also written into comparableRows as the expected
    // insert stamp, so the two must be changed together.
    for (const QString& table : tables)
        ExportTable(installation.context(), query,
                    {file, 3, table, "Select * From " + table, "B", "All", "A", QDate(2024, 3, 16)});
    PackDataFile(installation.pause, file, false);

    const ProcessInResult result = processIn();
    EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
    EXPECT_EQ(result.filesImported, 1);

    // Counts the tables that have rows. Only these are expected to give an Ok line in the log, so
    // an empty table adds 0.
    int sections = 0;
    for (const QString& table : tables) {
        // The columns are read from the sender and used for both databases, so a column missing at
        // the receiver cannot drop out of the comparison unnoticed.
        const std::vector<CatalogueColumn> columns = ReadColumnCatalogue(query, table);
        const QStringList expected = comparableRows(*sender, table, columns, true);
        EXPECT_EQ(comparableRows(*backOffice, table, columns, false), expected) << table.toStdString();
        sections += expected.isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
    const QStringList log = logLines();
    EXPECT_EQ(log.filter("(A)... Ok").size(), sections);
    EXPECT_EQ(log.filter("Error").size(), 0);
    EXPECT_TRUE(QFileInfo::exists(file + ".old"));
    EXPECT_FALSE(QFileInfo::exists(file));
    // The work folder exists only during a run and must be gone once the file has been imported.
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + kImportWorkFolder));
}

// The same two rows are sent, deleted at the sender and left out of two more exports. The zone
// survives the mode D file and goes with the mode A file, while the TBL_SETUP row survives both.
TEST_F(ExchangeFixture, RowsTheSenderDeletedGoOnlyWithAFullExportAndNeverFromTblSetup)
{
    deleteRecordsNotSent = true;
    auto sender = test::CreateSampleDatabase(installation.path("Sender.fdb"), test::SampleKind::BackOffice,
                                             test::SampleSize{});
    test::Execute(*sender, "INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC) VALUES ('GONE', 'Closed zone')");
    test::Execute(*sender, "INSERT INTO TBL_SETUP (T_FILE, T_HEAD, T_CODE) VALUES ('X', 'X', 'GONE')");
    Query query(*sender);
    // Exports the sender's state at the time of the call. The file name can be used again each
    // time, because the previous import renamed the file to .old. The result of the run is dropped
    // here; the error text checked at the end covers the three runs.
    const auto send = [&](const QString& mode, const QDate& exportDate) {
        const QString file = folder + "/File0003.dat";
        for (const char* table : {"MAS_STORE_ZON", "TBL_SETUP"})
            ExportTable(installation.context(), query,
                        {file, 3, table, QString("Select * From ") + table, "B", "Zones", mode, exportDate});
        PackDataFile(installation.pause, file, false);
        processIn();
    };
    // The count after this is an ASSERT, since the later steps mean nothing if the row never
    // arrived.
    send("A", QDate(2024, 3, 15));
    ASSERT_EQ(rowCount(*backOffice, "MAS_STORE_ZON", "M_CODE = 'GONE'"), 1);

    test::Execute(*sender, "DELETE FROM MAS_STORE_ZON WHERE M_CODE = 'GONE'");
    test::Execute(*sender, "DELETE FROM TBL_SETUP WHERE T_CODE = 'GONE'");
    // This file also holds the complete table, as the Select has no condition. So it is the mode
    // alone, and not what the section contains, that keeps GONE at the receiver.
    send("D", QDate(2024, 3, 16));
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON", "M_CODE = 'GONE'"), 1);

    send("A", QDate(2024, 3, 17));
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON", "M_CODE = 'GONE'"), 0);
    // Equal totals show that the deleting took only the row that was not sent.
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), rowCount(*sender, "MAS_STORE_ZON"));
    EXPECT_EQ(rowCount(*backOffice, "TBL_SETUP", "T_CODE = 'GONE'"), 1);
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
}

// A document that is already there must be neither overwritten nor reported. The zone section
// behind it shows that a duplicate does not end the import of the file.
TEST_F(ExchangeFixture, AnExistingPlainInsertDocumentIsKeptQuietlyAndTheRestImported)
{
    test::Execute(*backOffice, "INSERT INTO AR_CSO (S_DOC_NO, S_STORE) VALUES ('DOC1', 'S001')");
    // A section starts with a line giving letter, table, counts, caption and mode. Three lines
    // follow with the names, types and sub-types in the same order, then one "#" line for each
    // record. Here FIELDNO 2 stands for the two names and RECORDNO 2 for DOC1 and DOC2.
    const QStringList lines = {"DB|B|TABLE|AR_CSO|FIELDNO|2|RECORDNO|2|CAPTION|Orders|STATUS|D",
                               "FIELDNAME|S_DOC_NO|S_STORE", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                               "#|DOC1|S002", "#|DOC2|S002",
                               "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D",
                               "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0", "#|N|North"};
    // Received twice: the second time every document is there already.
    for (int round = 1; round <= 2; ++round) {
        // In round 1 DOC1 is a duplicate and DOC2 is new; in round 2 both are duplicates.
        receive("File0001.dat", lines);
        const ProcessInResult result = processIn();
        EXPECT_TRUE(result.clean()) << round << result.failures.join("; ").toStdString();
        // The log keeps the lines of earlier runs, so the number of Ok lines equals the round.
        EXPECT_EQ(logLines().filter("AR_CSO (D)... Ok").size(), round);
    }

    // The receiver's own copy stays as it was; nothing is an error.
    EXPECT_EQ(test::ScalarText(*backOffice, "Select S_STORE From AR_CSO Where S_DOC_NO = 'DOC1'"), "S001");
    // Exactly one row, so the second round did not add DOC2 again.
    EXPECT_EQ(rowCount(*backOffice, "AR_CSO", "S_DOC_NO = 'DOC2'"), 1);
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON", "M_CODE = 'N'"), 1);
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
    EXPECT_TRUE(QFileInfo::exists(folder + "/File0001.dat.old"));
}

// Builds a section with one row and a single amount column, named by the caller. A terminal with
// two amounts therefore takes two sections, joined with +. For T1 and 100.5 the record reads
// #|S001|T1|03/15/2024 00:00:00|100.5, which makes the four fields announced.
QStringList onlineSection(const QString& terminal, const QString& date, const QString& amount, const QString& value)
{
    return {"DB|T|TABLE|OL_SALES|FIELDNO|4|RECORDNO|1|CAPTION|POS Sales Data (Kirrel)|STATUS|D",
            "FIELDNAME|O_STORE|O_TERMINAL|O_CLOSEDATE|" + amount, "FIELDTYPE|CHAR|CHAR|TIMESTAMP|DOUBLE",
            "FIELDSUBTYPE|0|0|0|0", "#|S001|" + terminal + "|" + date + " 00:00:00|" + value};
}

// A column without a value shows as "-" in these rows, which is how the tests tell an amount that
// was not sent from a zero.
QStringList onlineRows(Database& online)
{
    return test::QueryRows(online, "Select O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET, O_TRANSVOID, "
                                   "O_STORE_DESCRIPTION, O_STORE_ZON, O_STORE_GROUP From OL_SALES Order By "
                                   "O_TERMINAL, O_CLOSEDATE");
}

// Two runs are needed: the first shows that sections and files add up, the second that a newer
// file for a terminal replaces what the earlier one brought.
TEST_F(ExchangeFixture, OnlineSummariesKeepOnlyTheLatestFileOfEachTerminal)
{
    // The sections carry only the store code S001, so the description, zone and group expected
    // below must come from this row. The doubled quotes are SQL for single ones, and test that a
    // description containing quotes gets through.
    test::Execute(*backOffice, "INSERT INTO MAS_STORE (M_CODE, M_DESC, M_STORE_ZON, M_STORE_REGION, M_STORE_AREA, "
                               "M_STORE_GROUP) VALUES ('S001', 'Harbour ''Street''', 'N', 'N1', 'HBR', 'HIGHST')");
    const QString flag = installation.path("Talviren.run");
    // Two sections for the same terminal and date in one file must end up in one row: the second
    // adds 90.25 beside 100.5 and does not wipe the first.
    receive("File0001.dat", onlineSection("T1", "03/15/2024", "O_GROSS", "100.5") +
                                onlineSection("T1", "03/15/2024", "O_NET", "90.25"));
    // A file for another terminal must leave the rows of T1 alone.
    receive("File0002.dat", onlineSection("T2", "03/15/2024", "O_GROSS", "7"));
    processIn();

    EXPECT_EQ(onlineRows(*online),
              QStringList({"S001,T1,03/15/2024 00:00:00,100.5,90.25,-,Harbour 'Street',N,HIGHST",
                           "S001,T2,03/15/2024 00:00:00,7,-,-,Harbour 'Street',N,HIGHST"}));
    EXPECT_EQ(test::readFileBytes(flag), "AutoRun\r\n");

    // Other content is put into the flag file, so that a second writing of it would be noticed.
    test::writeFileBytes(flag, "seen");
    // The new file has only a gross amount for 16 March. The row of 15 March must go, and its net
    // amount of 90.25 must not be carried over, hence the "-" in the expected row. T2 has no new
    // file and keeps its row.
    receive("File0001.dat", onlineSection("T1", "03/16/2024", "O_GROSS", "12"));
    processIn();

    EXPECT_EQ(onlineRows(*online),
              QStringList({"S001,T1,03/16/2024 00:00:00,12,-,-,Harbour 'Street',N,HIGHST",
                           "S001,T2,03/15/2024 00:00:00,7,-,-,Harbour 'Street',N,HIGHST"}));
    EXPECT_EQ(test::readFileBytes(flag), "seen"); // an existing flag file is left alone
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
}

// The case true, false is a scrambled file at a receiver not set to unscramble, and false, true is
// a plain file at one that is. Both must import, so the setting alone cannot decide how a file is
// read.
TEST_F(ExchangeFixture, ScrambledFilesImportWhicheverSideScrambled)
{
    struct Case {
        bool senderScrambles;
        bool receiverUnscrambles;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Empties the table so that the single row counted below comes from this round.
        test::Execute(*backOffice, "DELETE FROM MAS_STORE_ZON");
        receive("File0001.dat", {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D",
                                 "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                                 "#|N|North"},
                c.senderScrambles);
        // The setting is changed on a local copy, and ProcessIn is called directly because the
        // fixture's processIn() takes no settings.
        ImportSettings s = settings();
        s.unscramble = c.receiverUnscrambles;
        ProcessIn(installation.context(), databases(), folder, s, stop);
        EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON", "M_DESC = 'North'"), 1)
            << c.senderScrambles << c.receiverUnscrambles;
    }
}

// Builds an archive directly with libzip, so that the entry can have any name, including a path
// that leads out of the folder. It returns void because the ASSERT macros return from the function
// they stand in; a failure here does not end the calling test at once.
void writeZip(const QString& path, const QByteArray& entryName, const QByteArray& content)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    // The last argument 0 tells libzip not to free the buffer. It reads the buffer only in
    // zip_close, so the content must stay alive until then.
    zip_source_t* source = zip_source_buffer(zip, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
    ASSERT_GE(zip_file_add(zip, entryName.constData(), source, ZIP_FL_ENC_RAW), 0);
    ASSERT_EQ(zip_close(zip), 0);
}

// Three bad archives come before a good one, so the test also shows that a refusal does not stop
// the run.
TEST_F(ExchangeFixture, DamagedOrEscapingArchivesAreSetAsideAndTheOtherFilesImported)
{
    // The content is a valid section on purpose: if an entry with a bad path were unpacked and
    // read after all, zone X would appear in the table.
    const QByteArray plain = "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D\r\n"
                             "FIELDNAME|M_CODE|M_DESC\r\nFIELDTYPE|VARCHAR|VARCHAR\r\nFIELDSUBTYPE|0|0\r\n#|X|Evil\r\n";
    // The last good backup of File0001.dat, from an earlier run.
    test::writeFileBytes(folder + "/File0001.dat.old", "the last good File0001.dat");
    // The first four bytes are those of a zip archive and the rest is not, so the file looks like
    // an archive but cannot be opened as one.
    test::writeFileBytes(folder + "/File0001.dat", "PK\x03\x04 this is not a whole archive");
    // One entry climbs out with "..", the next names an absolute path.
    writeZip(folder + "/File0002.dat", "../x.dat", plain);
    writeZip(folder + "/File0003.dat", "/tmp/y.dat", plain);
    receive("File0004.dat", {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D",
                             "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0", "#|N|North"});
    // Read before the run, because the file is moved away during it.
    const QByteArray damaged = test::readFileBytes(folder + "/File0001.dat");

    const ProcessInResult result = processIn();

    EXPECT_EQ(result.failures, QStringList({"File0001.dat refused (damaged archive)",
                                            "File0002.dat refused (damaged archive)",
                                            "File0003.dat refused (damaged archive)"}));
    EXPECT_EQ(result.filesImported, 1);
    EXPECT_EQ(test::ScalarText(*backOffice, "Select List(M_CODE) From MAS_STORE_ZON"), "N");
    EXPECT_FALSE(QFileInfo::exists(installation.path("Data/x.dat")));
    // From the work folder inside the receive folder, "../x.dat" would land here among the
    // received files.
    EXPECT_FALSE(QFileInfo::exists(folder + "/x.dat"));
    EXPECT_FALSE(QFileInfo::exists("/tmp/y.dat"));
    // Nothing lost, no backup replaced: each refused archive is kept aside under
    // a dated name, with the reason beside it, and not tried again.
    EXPECT_EQ(test::readFileBytes(folder + "/File0001.dat.old"), "the last good File0001.dat");
    const QString rejected = folder + "/" + kRejectedFolder;
    EXPECT_EQ(test::readFileBytes(rejected + "/File0001.20240316-060000.dat"), damaged);
    // Each refused file gives two entries with the same time in their names, as the clock stands
    // still. QDir sorts by name, so the order of the list is fixed.
    EXPECT_EQ(QDir(rejected).entryList(QDir::Files),
              QStringList({"File0001.20240316-060000.dat", "File0001.20240316-060000.rejects.txt",
                           "File0002.20240316-060000.dat", "File0002.20240316-060000.rejects.txt",
                           "File0003.20240316-060000.dat", "File0003.20240316-060000.rejects.txt"}));
    EXPECT_TRUE(test::readFileText(rejected + "/File0002.20240316-060000.rejects.txt")
                    .contains("-\t\t\tRefused archive "));
    EXPECT_TRUE(QFileInfo::exists(folder + "/File0004.dat.old"));
    EXPECT_EQ(QDir(folder).entryList({"*.dat"}, QDir::Files), QStringList());
    // Refused files are logged as started too: three of them and the good one make 4.
    EXPECT_EQ(logLines().filter("Processing In").size(), 4);
    EXPECT_EQ(errorLines().filter("moved to " + rejected).size(), 3);
}

// Lack of room says nothing about the file, so it must be treated differently from a damaged
// archive: it stays in place, gets no backup and is imported by a later run.
TEST_F(ExchangeFixture, AnArchiveThatCannotBeUnpackedForLackOfRoomStaysForTheNextRun)
{
    // Some 240 KB of data file in an archive of a few KB: the unpacking fails
    // on the file size limit, as on a full disk, while the archive reads well.
    QStringList lines = {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|5000|CAPTION|Zones|STATUS|D",
                         "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0"};
    // The repeated letters pack very well, which gives a small archive with large content.
    for (int i = 0; i < 5000; ++i)
        lines << "#|Z" + QString::number(i) + "|" + QString(40, 'z');
    const QString received = receive("File0001.dat", lines);
    const QByteArray archive = test::readFileBytes(received);
    // The archive has to stay well below the limit of 64 KB used next, so that the archive itself
    // fits and only its unpacked content does not.
    ASSERT_LT(archive.size(), 32 * 1024);

    // processIn() lists failures in its result and does not throw them. They are thrown here as
    // one Error, so that they reach the raised flag and the text of the limited run.
    const test::LimitedRun full = test::RunWithFileSizeLimit(64 * 1024, [&] {
        const ProcessInResult result = processIn();
        if (!result.failures.isEmpty())
            throw Error(result.failures.join("; "));
    });
    ASSERT_FALSE(full.crashed) << full.text.toStdString();
    EXPECT_TRUE(full.raised);
    EXPECT_TRUE(full.text.contains("File0001.dat")) << full.text.toStdString();
    EXPECT_EQ(test::readFileBytes(received), archive);
    EXPECT_FALSE(QFileInfo::exists(received + ".old"));
    EXPECT_EQ(errorLines().filter("stays for the next run").size(), 1) << errorLines().join("\n").toStdString();
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 0);

    // The same file without the limit: all 5000 rows arrive, and only now does the archive become
    // the backup.
    processIn();
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 5000);
    EXPECT_EQ(test::readFileBytes(received + ".old"), archive);
    EXPECT_FALSE(QFileInfo::exists(received));
}

// Covers both ways in which a run can end early: one that was killed and left its traces behind,
// and one that was asked to stop.
TEST_F(ExchangeFixture, ARunCutShortLeavesTheReceivedFileForACompleteImportNextTime)
{
    const QStringList lines = {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|2|CAPTION|Zones|STATUS|D",
                               "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                               "#|A|First", "#|B|Second"};
    const QString received = receive("File0001.dat", lines);
    const QByteArray archive = test::readFileBytes(received);
    // What a run killed during its import leaves: the received archive untouched,
    // half-made work files, and part of the rows committed.
    QDir().mkpath(folder + "/" + kImportWorkFolder);
    // The leftovers have the names that the next run uses for its own work files. Both are cut
    // off, so a run that took them up instead of unpacking afresh could not deliver the two zones.
    test::writeFileBytes(folder + "/" + kImportWorkFolder + "/File0001.zip", archive.left(20));
    test::writeFileBytes(folder + "/" + kImportWorkFolder + "/File0001.dat", "DB|B|TABLE|MAS_STORE_ZON|FIE");
    // Stands for the part that was already committed. The complete import meets zone A again and
    // must still add B.
    test::Execute(*backOffice, "INSERT INTO MAS_STORE_ZON (M_CODE, M_DESC) VALUES ('A', 'First')");

    // A requested stop ends the run with an exception and is not listed as a failure, and the
    // received file is left as it was.
    stop = true;
    EXPECT_THROW(processIn(), ImportStopped);
    EXPECT_EQ(test::readFileBytes(received), archive);

    // The flag is not reset by the run, so it must be cleared before the next one.
    stop = false;
    processIn();
    // List has no order of its own; the sorted inner Select is there to give it the rows by code.
    EXPECT_EQ(test::ScalarText(*backOffice, "Select List(M_DESC, ',') From (Select M_DESC From MAS_STORE_ZON Order "
                                            "By M_CODE)"),
              "First,Second");
    EXPECT_EQ(test::readFileBytes(received + ".old"), archive);
    EXPECT_FALSE(QFileInfo::exists(received));
    EXPECT_FALSE(QFileInfo::exists(folder + "/" + kImportWorkFolder));
}

// The file name says nothing about whether a file is new: File0001.dat comes twice with different
// content, and both must be imported.
TEST_F(ExchangeFixture, EachReceivedFileIsImportedOnceAndKeptAsTheLatestBackup)
{
    // One mode D section with a single zone, so the row count rises by one for each file that was
    // really imported.
    const auto zones = [](const QString& code) {
        return QStringList{"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D",
                           "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0",
                           "#|" + code + "|Zone"};
    };
    receive("File0001.dat", zones("A"));
    receive("File0002.dat", zones("B"));
    processIn();
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 2);
    EXPECT_EQ(logLines().filter("- Processing In " + folder + "/File000").size(), 2);

    // Files 1 and 2 are already .old by now. The count going from 2 to 3 shows that the new file
    // was read and that the two backups were not imported again.
    const QString again = receive("File0001.dat", zones("C"));
    const QByteArray archive = test::readFileBytes(again);
    processIn();
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 3);
    EXPECT_EQ(test::readFileBytes(again + ".old"), archive);
    // There is one backup for each name; the second File0001.dat replaced the first instead of
    // standing beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"File0001.dat.old", "File0002.dat.old"}));
}

// The work and Rejected folders are the program's own: whatever a link there
// points to is never written, emptied or deleted.
TEST_F(ExchangeFixture, LinksWhereTheImporterWorksAreNeverFollowed)
{
    // The files in here have exactly the names that the importer gives its work files for
    // File0001.dat, so following a link would overwrite or delete them.
    const QString elsewhere = installation.path("elsewhere");
    QDir().mkpath(elsewhere);
    test::writeFileBytes(elsewhere + "/File0001.zip", "precious");
    test::writeFileBytes(elsewhere + "/File0001.dat", "precious too");
    const QStringList zones = {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D",
                               "FIELDNAME|M_CODE|M_DESC", "FIELDTYPE|VARCHAR|VARCHAR", "FIELDSUBTYPE|0|0", "#|N|North"};
    const QString received = receive("File0001.dat", zones);
    const QString work = folder + "/" + kImportWorkFolder;

    // The work folder itself a link: refused, nothing imported, nothing touched.
    ASSERT_TRUE(QFile::link(elsewhere, work));
    ProcessInResult result = processIn();
    // The failure names the folder and not a file, because the run is given up before it takes on
    // a received file.
    EXPECT_EQ(result.failures, QStringList(work + " is a symbolic link, not a folder of the program's own"));
    EXPECT_TRUE(QFileInfo::exists(received));
    EXPECT_EQ(test::readFileBytes(elsewhere + "/File0001.zip"), "precious");
    EXPECT_EQ(test::readFileBytes(elsewhere + "/File0001.dat"), "precious too");
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 0);

    // Links under the names of its work files: unlinked, never written through.
    ASSERT_TRUE(QFile::remove(work));
    // Removing the link left its target alone, and a real folder now takes its place. The received
    // file is still there from the refused run, so it need not be put in again.
    QDir().mkpath(work);
    ASSERT_TRUE(QFile::link(elsewhere + "/File0001.zip", work + "/File0001.zip"));
    ASSERT_TRUE(QFile::link(elsewhere + "/File0001.dat", work + "/File0001.dat"));
    // A file the importer did not make, to show that tidying up takes only its own work files and
    // then leaves the folder standing.
    test::writeFileBytes(work + "/notes.txt", "the operator's");
    result = processIn();
    EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
    EXPECT_EQ(rowCount(*backOffice, "MAS_STORE_ZON"), 1);
    EXPECT_EQ(test::readFileBytes(elsewhere + "/File0001.zip"), "precious");
    EXPECT_EQ(test::readFileBytes(elsewhere + "/File0001.dat"), "precious too");
    // Only its own files went: the folder stays for what is not the importer's.
    EXPECT_EQ(QDir(work).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList("notes.txt"));

    // The Rejected folder a link: the file that cannot go there stays where it is.
    ASSERT_TRUE(QFile::link(elsewhere, folder + "/" + kRejectedFolder));
    const QString broken = folder + "/File0002.dat";
    // The blank after \x04 is needed: without it the c of "cut" would be read as part of the hex
    // escape.
    test::writeFileBytes(broken, "PK\x03\x04 cut short");
    result = processIn();
    // An ASSERT, because the next check reads the first entry of the list. Only the start of the
    // text is compared, as the rest depends on the reason reported.
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(result.failures[0].startsWith("File0002.dat stays for the next run ("))
        << result.failures[0].toStdString();
    EXPECT_EQ(test::readFileBytes(broken), "PK\x03\x04 cut short");
    // The folder behind the link holds just its two files, so neither the archive nor a rejects
    // list was written through it.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList({"File0001.dat", "File0001.zip"}));
}

// An empty folder must not leave even a log line, so that runs without work do not fill the log.
TEST_F(ExchangeFixture, NothingHappensInAnEmptyFolderOrInTheTransferOnlyMode)
{
    processIn();
    EXPECT_TRUE(logLines().isEmpty());

    // Only the installation differs from the other tests: databases, folder and settings are the
    // usual ones. The program name given here is therefore what turns importing off.
    test::TestInstallation transferOnly("Morgaset.exe");
    receive("File0001.dat", {"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|2|RECORDNO|1|CAPTION|Zones|STATUS|D"});
    ProcessIn(transferOnly.context(), databases(), folder, settings(), stop);
    // The file still has its own name, so it was neither imported, backed up nor rejected.
    EXPECT_TRUE(QFileInfo::exists(folder + "/File0001.dat"));
}

} // namespace
} // namespace vantreo
