/*
 * Imports small hand-written data files into a real Firebird database and checks which rows, error
 * lines, log lines and status texts result. Most tests build zone sections from zoneSection and
 * zone, write them unpacked, run importFile and read the table back with zoneCodes. The value test
 * instead imports one file in two ways and compares the tables. The stop test puts a forwarding
 * target between the importer and the database to raise the stop flag at a known record.
 */
#include "ExchangeFixture.h"
#include "ForwardingTarget.h"
#include "engine/DataFileFormat.h"
#include "engine/RecordStatement.h"

#include <QRegularExpression>

namespace vantreo {
namespace {

using test::ExchangeFixture;

// The three definition lines describe five columns and must stay in step with each other and with
// FIELDNO 5 in zoneSection. M_NOTE is a text BLOB, so its field in a record holds a count of text
// lines and not the text.
const QString kZoneHeader = "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT";
const QString kZoneTypes = "FIELDTYPE|VARCHAR|VARCHAR|BLOB|TIMESTAMP|TIMESTAMP";
const QString kZoneSubTypes = "FIELDSUBTYPE|0|0|1||";

// A negative recordCount announces the real number of entries in records. A test passes another
// number to make the header disagree with what follows, as in 3 for a single record.
QStringList zoneSection(const QString& mode, const QStringList& records, int recordCount = -1)
{
    QStringList lines = {QString("DB|B|TABLE|MAS_STORE_ZON|FIELDNO|5|RECORDNO|%1|CAPTION|Store Zone|STATUS|%2")
                             .arg(recordCount < 0 ? records.size() : recordCount)
                             .arg(mode),
                         kZoneHeader, kZoneTypes, kZoneSubTypes};
    return lines + records;
}

// The note field is 0, so no text lines follow the record. The stamp goes into M_DATE_INSERT, the
// column by which a full section tells sent rows from old ones.
QString zone(const QString& code, const QString& stamp = "03/16/2024 00:00:00")
{
    return "#|" + code + "|Zone " + code + "|0|03/15/2024 10:30:00|" + stamp;
}

QStringList zoneCodes(Database& database)
{
    Query query(database);
    // Sorted, so tests can compare with a fixed list whatever order the rows were written in.
    query.setSql("Select M_CODE From MAS_STORE_ZON Order By M_CODE");
    query.open();
    QStringList codes;
    for (; !query.eof(); query.next())
        codes << query.text(0);
    return codes;
}

// Every row of a table, each column's bytes joined, in key order; `skip` names a column left out.
QStringList tableRows(Database& database, const QString& table, const QString& skip = {})
{
    Query query(database);
    query.setSql("Select * From " + table + " Order By 1");
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next()) {
        QStringList values;
        for (int c = 0; c < query.columnCount(); ++c) {
            // NULL gets a text of its own, so it cannot pass for an empty value. Latin-1 maps each
            // byte to one character, which makes the comparison one of bytes.
            if (query.columnName(c) != skip)
                values << (query.isNull(c) ? QString("<null>") : QString::fromLatin1(query.bytes(c)));
        }
        rows << values.join(" | ");
    }
    return rows;
}

// The statement texts of a data file, each run on its own: what the values must equal.
void ImportAsTexts(Database& database, const QString& file)
{
    // Walks the file once, keeping the current section's definition and executing the rendered
    // statement of a record as it is met. It writes no log and does not check counts, so it serves
    // as a plain second route to the same values.
    const QStringList lines = DataFile::ReadLines(file);
    SectionDefinition section;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = DataFile::SplitFields(lines[i], "|");
        const QString marker = fields.value(0);
        // Field 0 is the marker, so in DB|B|TABLE|T|FIELDNO|13 the table is field 3 and the column
        // count field 5. A new header also clears the names and types of the section before it.
        if (marker == "DB")
            section = {fields.value(3), fields.value(5).toInt(), {}, {}, {}};
        else if (marker == "FIELDNAME")
            section.names = fields.mid(1);
        else if (marker == "FIELDTYPE")
            section.types = fields.mid(1);
        else if (marker == "FIELDSUBTYPE")
            section.subTypes = fields.mid(1);
        else if (marker == "#") {
            const RenderedRecord record = RenderRecordStatement(section, lines, i, "|");
            // A record the database refuses is left out and the walk goes on, so the reference
            // ends up with the rows that can be stored.
            try {
                test::Execute(database, record.statement);
            } catch (const Error&) {
                // The import logs the same failure.
            }
            // Steps over the text lines that belong to the record. Without this, a text line
            // starting with #| would be read as a record.
            i += record.continuationLines;
        }
    }
}

// Values arrive as the record's statement text would have put them; a DOUBLE
// field arrives as the double its text stands for (which the text's decimal
// literal can miss by a unit in the last place).
TEST_F(ExchangeFixture, BoundValuesArriveAsTheirStatementTextPutsThem)
{
    // A table the catalogue sends, given columns of every type for the test.
    test::Execute(*backOffice, "DROP TABLE TBL_GRID_USER");
    const QString table = "CREATE TABLE TBL_GRID_USER (K INTEGER NOT NULL PRIMARY KEY, D DOUBLE PRECISION, I INTEGER, "
                          "N NUMERIC(15,2), V VARCHAR(40), C CHAR(6), B BLOB SUB_TYPE 1, TS TIMESTAMP, DT DATE, "
                          "TM TIME, S SMALLINT, BIN BLOB SUB_TYPE 0, F FLOAT)";
    auto reference = test::CreateSampleDatabase(installation.path("Reference.fdb"), test::SampleKind::Online,
                                                std::nullopt);
    // Both databases get the same table, so a difference in the rows can come only from the way
    // the values were sent.
    test::Execute(*backOffice, table);
    test::Execute(*reference, table);
    // Numbers of every literal form, texts with quotes and 8-bit bytes, empty
    // fields of every type, values that fail to convert.
    const QStringList records = {
        "#|1|0.1|42|12.34|O'Brien|ab|2|03/15/2024 10:30:00|02/29/2024|23:59:59.9999|5||0.1",
        "line one", "line \"two\"",
        "#|2|-1.250|-7|12.345|say \"hi\"|\xE9t\xE9|0|12/31/1999 23:59:59|01/01/2000|00:00:00||x|1e-3",
        "#|3|1e+20|2.5|99.999|a#b|c|1||||||",
        "",
        "#|4|123456789012345678901.5|1e2|-0.005|||0|||||2.5",
        "#|5|0.30000000000000004|2147483647|1|x|y|0|03/16/2024|||-3||",
        "#|6|abc|7|1|x|y|0|not a date|||1||",
        "#|7|5e-324|9223372036854775807|1|x|y|0||||||",
        "#|8|-0|000012|+1.5|x|y|0||||||",
        "#|9|1.7976931348623157e+308|-2147483648|0.00000000000000001|x|y|0||||||",
    };
    const QString file = installation.path("values.dat");
    // Record 1 announces two text lines and record 3 announces one, which is empty and still
    // counts. FIELDTYPE gives column N as INT64 although the table declares NUMERIC(15,2), so its
    // decimals must survive that type.
    writeDataFile(file, QStringList({"DB|B|TABLE|TBL_GRID_USER|FIELDNO|13|RECORDNO|9|CAPTION|Values|STATUS|D",
                                     "FIELDNAME|K|D|I|N|V|C|B|TS|DT|TM|S|BIN|F",
                                     "FIELDTYPE|INTEGER|DOUBLE|INTEGER|INT64|VARCHAR|CHAR|BLOB|TIMESTAMP|DATE|TIME|"
                                     "SMALLINT|BLOB|FLOAT",
                                     "FIELDSUBTYPE|0|0|0|0|0|0|1|||||0|0"}) +
                            records);

    // The importer fills the back-office table and the text route fills the reference, both from
    // the same file.
    importFile(file);
    ImportAsTexts(*reference, file);

    // Column D is left out on both sides, because the two routes may differ there in the last
    // place. It is checked on its own below.
    const QStringList arrived = tableRows(*backOffice, "TBL_GRID_USER", "D");
    EXPECT_EQ(arrived, tableRows(*reference, "TBL_GRID_USER", "D"));
    // Six of the nine records arrive. This count keeps the comparison from passing on two empty
    // tables. Record 6 has abc for a number, and 9223372036854775807 in record 7 does not fit an
    // INTEGER.
    EXPECT_EQ(arrived.size(), 6);
    Query doubles(*backOffice);
    doubles.setSql("Select K, D From TBL_GRID_USER");
    doubles.open();
    for (; !doubles.eof(); doubles.next()) {
        const int k = static_cast<int>(doubles.number(0));
        // The pattern is anchored and closed by a separator, so key 1 finds the line starting #|1|
        // and not a text line or another key.
        const QString record = records.filter(QRegularExpression(QString("^#\\|%1\\|").arg(k))).value(0);
        // The marker is field 0 and K is field 1, which puts D at 2.
        const QString field = DataFile::SplitFields(record, "|").value(2);
        // Exact equality is meant: a bound double must arrive with no rounding at all.
        EXPECT_EQ(doubles.number(1), field.toDouble()) << field.toStdString();
    }
}

TEST_F(ExchangeFixture, BadLinesGetErrorLinesAndTheRestIsImported)
{
    // Five sections follow: a good one, one with an unreadable FIELDNO, one mixing N2 with four
    // bad records, one with a bad table name, and one whose first record claims too many text
    // lines. That gives the five log lines checked at the end.
    QStringList lines = zoneSection("D", {zone("N1")});
    lines += QStringList{"DB|B|TABLE|MAS_STORE_ZON|FIELDNO|five|RECORDNO|1|CAPTION|Zone|STATUS|D", kZoneHeader,
                         kZoneTypes, kZoneSubTypes, zone("BAD1")};
    lines += zoneSection("D", {"#|BAD2|too few|0|03/15/2024 10:30:00", zone("N2"),
                               "#|BAD3|too|many|0|03/15/2024 10:30:00|03/16/2024 00:00:00",
                               QString("#|BAD4|nul") + QChar(0) + "|0|03/15/2024 10:30:00|03/16/2024 00:00:00",
                               "#|BAD5|count|x|03/15/2024 10:30:00|03/16/2024 00:00:00"});
    lines += QStringList{"DB|B|TABLE|MAS_STORE_ZON;DROP|FIELDNO|5|RECORDNO|1|CAPTION|Zone|STATUS|D",
                         "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT", kZoneTypes, kZoneSubTypes,
                         zone("BAD6")};
    // BAD7 claims 99 text lines where one line is left. If the importer skipped ahead by that
    // count, N3 would be lost. It must drop the bad record alone and read the next line as a
    // record.
    lines += zoneSection("D", {"#|BAD7|Zone|99|03/15/2024 10:30:00|03/16/2024 00:00:00", zone("N3")});
    const QString file = installation.path("bad.dat");
    writeDataFile(file, lines);

    const ImportSummary summary = importFile(file);

    EXPECT_EQ(zoneCodes(*backOffice), QStringList({"N1", "N2", "N3"}));
    // Counts the records that were written, not those announced or read.
    EXPECT_EQ(summary.records, 3);
    const QString errors = errorLines().join("\n");
    for (const char* expected : {"FIELDNO \"five\"", "has 4 fields where FIELDNO is 5",
                                 "has 6 fields where FIELDNO is 5", "is not a text line",
                                 "has the line count \"x\"", "   MAS_STORE_ZON;DROP",
                                 "announces 99 text lines where 1 lines are left"})
        EXPECT_TRUE(errors.contains(expected)) << expected << "\n" << errors.toStdString();
    EXPECT_FALSE(errors.contains("BAD")) << errors.toStdString(); // no statement was built from a bad line
    const QStringList log = logLines();
    // Ends the test on a wrong count, since the entries are indexed below. A section with any bad
    // line is logged as Error even when some of its records were imported.
    ASSERT_EQ(log.size(), 5);
    EXPECT_TRUE(log[0].endsWith("\"7.Receive\"   - MAS_STORE_ZON (D)... Ok")) << log[0].toStdString();
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(log[i].endsWith("(D)... Error")) << log[i].toStdString();
}

TEST_F(ExchangeFixture, DefinitionLinesAmongTheRecordsCannotChangeTheColumns)
{
    const QString file = installation.path("late-definition.dat");
    // If the late FIELDTYPE line took effect, M_NOTE would be plain text in N2 and its line count
    // 0 would be stored as the note.
    writeDataFile(file, zoneSection("D", {zone("N1"), "FIELDTYPE|VARCHAR|VARCHAR|VARCHAR|VARCHAR|VARCHAR",
                                          "FIELDNAME|M_CODE|M_DESC|M_NOTE|M_DATE_UPDATE|M_DATE_INSERT", zone("N2")}));
    importFile(file);
    EXPECT_EQ(zoneCodes(*backOffice), QStringList({"N1", "N2"}));
    // Both late lines are reported, one for FIELDTYPE and one for FIELDNAME.
    EXPECT_EQ(errorLines().filter("line among the records of MAS_STORE_ZON: skipped").size(), 2);
}

TEST_F(ExchangeFixture, AFailedRecordIsUndoneAloneAndLoggedWithItsStatement)
{
    // Set before importFile, which copies the flag into the settings. With it, a complete section
    // in mode A deletes rows whose M_DATE_INSERT differs from the stamp sent, and OLD is such a
    // row.
    deleteRecordsNotSent = true;
    test::Execute(*backOffice, "INSERT INTO MAS_STORE_ZON VALUES ('OLD', 'Old', NULL, NULL, '01/01/2020 00:00:00')");
    const QString file = installation.path("one-fails.dat");
    // The code of twenty letters is too long for its column. It stands between two good records to
    // show that the failure undoes neither the one before nor the one after.
    writeDataFile(file, zoneSection("A", {zone("N1"), zone(QString(20, 'L')), zone("N2")}));

    importFile(file);

    // OLD is still there because the delete was not run.
    EXPECT_EQ(zoneCodes(*backOffice), QStringList({"N1", "N2", "OLD"}));
    const QString errors = test::TaskErrorText(installation, 7);
    EXPECT_TRUE(errors.contains("   Update or Insert Into MAS_STORE_ZON (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, "
                                "M_DATE_INSERT) Values ('LLLLLLLLLLLLLLLLLLLL', 'Zone LLLLLLLLLLLLLLLLLLLL', \r\n'', \r\n"
                                "'03/15/2024 10:30:00', '03/16/2024 00:00:00')\r\n"))
        << errors.toStdString();
    // Successful records leave no statement in the error text.
    EXPECT_EQ(errors.count("Update or Insert"), 1);
    // The database's own reason follows the statement.
    EXPECT_TRUE(errors.contains("'03/16/2024 00:00:00')\r\n16/03/2024 06:00:00   -> ")) << errors.toStdString();
    EXPECT_TRUE(errors.contains("string right truncation")) << errors.toStdString();
    // Rows not sent are only known from a complete section.
    EXPECT_TRUE(errors.contains("Delete From MAS_STORE_ZON Where M_DATE_INSERT <> '03/16/2024 00:00:00' not run: "
                                "1 records were not imported"))
        << errors.toStdString();
    // The section is logged as Error although N1 and N2 were kept.
    EXPECT_TRUE(logLines().value(0).endsWith("MAS_STORE_ZON (A)... Error"));
}

TEST_F(ExchangeFixture, ATruncatedFullSectionDeletesNothing)
{
    deleteRecordsNotSent = true;
    test::Execute(*backOffice, "INSERT INTO MAS_STORE_ZON VALUES ('OLD', 'Old', NULL, NULL, '01/01/2020 00:00:00')");
    const QString file = installation.path("truncated.dat");
    // The header announces 3 records and the file ends after one. OLD might have been among the
    // missing two, so its absence from the file proves nothing and it must stay.
    writeDataFile(file, zoneSection("A", {zone("N1")}, 3));

    importFile(file);

    EXPECT_EQ(zoneCodes(*backOffice), QStringList({"N1", "OLD"}));
    EXPECT_TRUE(errorLines().join("\n").contains("1 records were read where RECORDNO is 3"));
}

// Wraps the database target and asks to stop after the second record.
class StoppingTarget final : public test::ForwardingTarget {
public:
    // Holds references, so the wrapped target and the flag must outlive this object.
    StoppingTarget(ImportTarget& inner, std::atomic_bool& stop) : ForwardingTarget(inner), stop_(stop) {}
    void writeRecord(const std::vector<RecordLiteral>& literals) override
    {
        inner_.writeRecord(literals);
        // The count runs on across sections. The record is passed on before the flag goes up, so a
        // written row is waiting to be undone when the import notices the stop.
        if (++records_ == 2)
            stop_ = true;
    }

private:
    std::atomic_bool& stop_;
    int records_ = 0;
};

TEST_F(ExchangeFixture, AStopRequestUndoesTheSectionInProgress)
{
    const QString file = installation.path("stopped.dat");
    // A1 is the first record and B1 the second, so the stop falls inside the second section, after
    // the first has been committed.
    writeDataFile(file, zoneSection("D", {zone("A1")}) + zoneSection("D", {zone("B1"), zone("B2"), zone("B3")}));
    FirebirdImportTarget target(installation.context(), databases());
    StoppingTarget stopping(target, stop);

    // The same flag that the wrapper sets is given to the import as its stop request. The import
    // ends with an exception and not with a summary.
    EXPECT_THROW(ImportDataFile(installation.context(), stopping, file, settings(), stop), ImportStopped);

    // The finished section stays; the stopped one leaves nothing.
    EXPECT_EQ(zoneCodes(*backOffice), QStringList({"A1"}));
}

TEST_F(ExchangeFixture, ProgressShowsFilePercentageSectionPercentageAndCount)
{
    const QString file = installation.path("progress.dat");
    writeDataFile(file, zoneSection("D", {zone("N1"), zone("N2")}));
    importFile(file);
    // Shown for the first record, then at most a few times a second.
    ASSERT_FALSE(installation.frontEnd.statuses.isEmpty());
    // The text ends with the record's number and the announced count, 1 of 2. Later statuses
    // depend on elapsed time, so the first is the one a test can rely on.
    EXPECT_EQ(installation.frontEnd.statuses.first(), "[Processing In] 71% [MAS_STORE_ZON] 67% 1/2");
    EXPECT_EQ(installation.frontEnd.pictures.front(), TrayPicture::Running);
}

} // namespace
} // namespace vantreo
