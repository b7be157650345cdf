/*
 * Sends rows from one sample database through a data file into a second one and compares them
 * column by column. ExportTable writes the file, ImportAllRecords rebuilds each section from its
 * header lines and runs one statement per record, and AfterTheTrip works out what a sent value
 * should look like on arrival. Changes that the format makes on purpose are modelled there or in
 * the comparison loop, so any other difference fails the test. The clock is fixed because a NULL
 * timestamp arrives as the moment of export.
 */
#include "EngineTestSupport.h"
#include "engine/ColumnCatalogue.h"
#include "engine/DataFileFormat.h"
#include "engine/ExportTable.h"
#include "engine/RecordStatement.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// What an importer does with a data file, reduced to the shared reader pieces:
// every record line becomes a statement on the target database.
int ImportAllRecords(Database& target, const QString& file, const QString& separator)
{
    // Works through the lines in file order, since a record can only be rendered once the header
    // lines of its section have been read.
    const QStringList lines = DataFile::ReadLines(file);
    SectionDefinition section;
    Query query(target);
    int statements = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList fields = DataFile::SplitFields(lines[i], separator);
        const QString marker = DataFile::Field(fields, 0);
        if (marker == "DB" && DataFile::Field(fields, 2) == "TABLE") {
            // Assigning a whole new section clears the column lists of the table before. Field 3
            // is the table name, field 5 the number of columns.
            section = {DataFile::Field(fields, 3), DataFile::Field(fields, 5).toInt(), {}, {}, {}};
        } else if (marker == "FIELDNAME") {
            // Drops the marker and anything beyond the last column, such as the empty field after
            // a closing separator.
            section.names = fields.mid(1, section.fieldCount);
        } else if (marker == "FIELDTYPE") {
            section.types = fields.mid(1, section.fieldCount);
        } else if (marker == "FIELDSUBTYPE") {
            section.subTypes = fields.mid(1, section.fieldCount);
        } else if (marker == "#") {
            const RenderedRecord record = RenderRecordStatement(section, lines, i, separator);
            query.setSql(record.statement);
            query.execute();
            ++statements;
            i += record.continuationLines;
        }
    }
    return statements;
}

// The value a column should hold after the trip, given the value sent.
QByteArray AfterTheTrip(const QByteArray& sent, bool wasNull, const CatalogueColumn& column, const QByteArray& exported)
{
    // Types without a branch below are expected to arrive byte for byte.
    QByteArray value = sent;
    if (column.type == "VARCHAR" || column.type == "CHAR") {
        // CR LF must be replaced before the single characters, or one line break would become two
        // spaces: "Two\r\nlines" arrives as "Two lines".
        value.replace('|', '#').replace('"', '\'').replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    } else if (column.type == "BLOB" && column.subType == "1") {
        // Splitting and joining turns every line end into CR LF and drops a final one, so "a\nb\n"
        // becomes "a\r\nb". The "|" stays, because blob lines are not split into fields.
        QList<QByteArray> lines = DataFile::TextLines(value);
        value = lines.join("\r\n").replace('"', '\'');
    } else if (column.type == "TIMESTAMP" && wasNull) {
        // A NULL timestamp is sent as the time of the export, which the caller supplies.
        value = exported;
    }
    return value;
}

TEST(RoundTrip, EveryColumnTypeArrivesInASecondDatabase)
{
    test::TestInstallation installation;
    // The import below splits at "|", so the export must use the same separator.
    installation.writeIni("[Setting]\nCSV=|\n");
    // This moment appears again as the expected value for NULL timestamps.
    installation.clock.set(QDateTime(QDate(2024, 3, 16), QTime(1, 2, 3)));
    AppContext& context = installation.context();
    // Both databases start without rows in the tested tables; the record count of 4 depends on
    // that.
    auto source = test::CreateSampleDatabase(installation.path("Source.fdb"), test::SampleKind::BackOffice, std::nullopt);
    auto target = test::CreateSampleDatabase(installation.path("Target.fdb"), test::SampleKind::BackOffice, std::nullopt);

    // SQL string literals have no escapes for control characters, so line breaks are joined in
    // with ASCII_CHAR.
    const QString crlf = " || ASCII_CHAR(13) || ASCII_CHAR(10) || ";
    // Packs the hard values into one row: the separator, both kinds of quote, a byte above 127, a
    // leap day, negative numbers, an exponent, an empty text blob and a binary one.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through one would
    // show.
    test::Execute(*source,
                  "INSERT INTO MAS_STOCK (M_CODE, M_DESC, M_DESC2, M_SERIAL_NUMBER, M_BARCODE, M_MEASUREMENT_WEIGHT, "
                  "M_MIN_LEVEL, M_P1_S1, M_P1_S2, M_COMMISSION_RATE, M_EXPIRED_DATE, M_POINT_GIVEN, M_SPECIFICATION, "
                  "M_NOTE, M_EXTRA_RECEIPT, M_UNIT_COST, M_MARK_UP, M_PRICE, M_AVG_COST, M_SOLD_TOTAL, M_ORDER_CUTOFF, "
                  "M_LAST_SOLD, M_PICTURE, M_DATE_UPDATE, M_DATE_INSERT) VALUES ('RT-001', "
                  "'Oat | \"best\" biscuits ' || ASCII_CHAR(233), 'Two'" + crlf + "'lines', 'Y', '5012345678900', "
                  "-1.250, 12.5, 0.1, 1e+20, -3.75, '02/29/2024', -42, '', 'Line \"one\"'" + crlf + "''" + crlf +
                  "'Line | three', -7, 1234.5678, 12.34, 2.5, 12345.6789, 9007199254740993, '23:59:59.9999', "
                  "'03/15/2024 10:30:00', X'00FFFE0D0A7C', '03/15/2024 10:30:00', '01/02/2023 09:00:00')");
    // Gives only the key, to follow NULL through the column types.
    test::Execute(*source, "INSERT INTO MAS_STOCK (M_CODE) VALUES ('RT-002')");
    // Has a description that is nothing but the separator, and a note with bare LF line ends, one
    // of them at the end.
    test::Execute(*source, "INSERT INTO MAS_STOCK (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE) VALUES ('RT-003', '|', "
                           "'a' || ASCII_CHAR(10) || 'b' || ASCII_CHAR(10), '12/31/1999 23:59:59')");
    test::Execute(*source, "INSERT INTO MAS_STORE_ZON VALUES ('N', 'North', 'Harbour'" + crlf +
                               "'and quay', '03/15/2024 10:30:00', '01/02/2023 09:00:00')");

    const QString file = installation.path("Data/File0001.dat");
    Query query(*source);
    // Both calls name the same file, so the second has to add its section after the first.
    for (const char* table : {"MAS_STOCK", "MAS_STORE_ZON"})
        ExportTable(context, query,
                    {file, 1, table, QString("Select * From ") + table, "B", "Stock", "D", QDate(2024, 3, 16)});
    // Three stock items and one store zone.
    EXPECT_EQ(ImportAllRecords(*target, file, "|"), 4);

    for (const char* table : {"MAS_STOCK", "MAS_STORE_ZON"}) {
        const std::vector<CatalogueColumn> columns = ReadColumnCatalogue(query, table);
        Query sent(*source), arrived(*target);
        // The key order lines up the rows of the two databases, which are then read in step.
        sent.setSql(QString("Select * From ") + table + " Order By M_CODE");
        arrived.setSql(sent.sql());
        sent.open();
        arrived.open();
        int rows = 0;
        for (; !sent.eof(); sent.next(), arrived.next(), ++rows) {
            // Leaves the test at once, since there would be no row to compare with.
            ASSERT_FALSE(arrived.eof());
            for (const CatalogueColumn& column : columns) {
                const QString where = sent.text("M_CODE") + "." + column.name;
                if (column.type == "BLOB" && column.subType == "0") {
                    EXPECT_TRUE(arrived.isNull(column.name)) << where.toStdString(); // never sent
                    continue;
                }
                // Compared as numbers, so that a different spelling of the same value does not
                // matter.
                if (column.type == "DOUBLE" || column.type == "INTEGER") {
                    // NULL is sent as 0.
                    EXPECT_DOUBLE_EQ(arrived.number(column.name), sent.number(column.name)) << where.toStdString();
                    EXPECT_FALSE(arrived.isNull(column.name)) << where.toStdString();
                    continue;
                }
                EXPECT_EQ(arrived.bytes(column.name),
                          AfterTheTrip(sent.bytes(column.name), sent.isNull(column.name), column, "03/16/2024 01:02:03"))
                    << where.toStdString();
            }
        }
        // No row may arrive that was not sent.
        EXPECT_TRUE(arrived.eof());
        // Two empty tables would otherwise pass.
        EXPECT_GT(rows, 0);
    }

    // The documented replacements, spelled out for the first item.
    EXPECT_EQ(test::ScalarText(*target, "Select M_DESC From MAS_STOCK Where M_CODE = 'RT-001'"),
              QString("Oat # 'best' biscuits \u00E9"));
    // The empty line in the middle and the "|" both survive.
    EXPECT_EQ(test::ScalarText(*target, "Select M_NOTE From MAS_STOCK Where M_CODE = 'RT-001'"),
              "Line 'one'\r\n\r\nLine | three");
    // The LF after "b" is gone and the one between the lines has become CR LF.
    EXPECT_EQ(test::ScalarText(*target, "Select M_NOTE From MAS_STOCK Where M_CODE = 'RT-003'"), "a\r\nb");
    // In this column NULL stays without a value instead of turning into 0.
    EXPECT_EQ(test::ScalarText(*target, "Select M_SOLD_TOTAL From MAS_STOCK Where M_CODE = 'RT-002'"), "");
}

} // namespace
} // namespace vantreo
