/*
 * Pins the export's output byte for byte for a table of many column types and a small second
 * table. SetUp fills both tables, and the test exports them one after the other into a single
 * file, which is compared with a constant for the separator in use. It does so with and without a
 * shared ColumnCatalogues object, and the result has to be the same. A change to the rows, the
 * clock or the request needs the matching change in both constants.
 */
#include "EngineTestSupport.h"
#include "engine/ColumnCatalogue.h"
#include "engine/ExportTable.h"

#include <QFile>
#include <gtest/gtest.h>

namespace vantreo {
namespace {

// The exact bytes of a full export (mode A) of a table holding every column
// type a back office uses: NULLs, the limits of the integers, negative and
// scaled numerics, doubles of every form, dates, times and timestamps with
// and without fractions, text with blanks, quotes, separators, line breaks
// and Latin-1 bytes, text and binary blobs. Whatever makes the values' text
// faster must leave these bytes as they are.
class ExportedBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installation.clock.set(QDateTime(QDate(2024, 3, 15), QTime(23, 30, 0)));
        // No separator is set here, because request() takes it as an argument.
        installation.writeIni("[Setting]\nLog_Events=1\n[7]\n");
        installation.recreate();
        database = test::CreateSampleDatabase(installation.path("Back.fdb"), test::SampleKind::BackOffice, std::nullopt);
        test::Execute(*database,
                      "CREATE TABLE EVERY_TYPE (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, BI BIGINT, "
                      "N NUMERIC(15,2), D DECIMAL(9,4), N1 NUMERIC(4,1), F FLOAT, DB DOUBLE PRECISION, DT DATE, "
                      "TM TIME, TS TIMESTAMP, C CHAR(6), V VARCHAR(40), TX BLOB SUB_TYPE 1, BIN BLOB SUB_TYPE 0, "
                      "B BOOLEAN, M_DATE_INSERT TIMESTAMP)");
        // Row 1 is NULL but for its ID: the INTEGER and DOUBLE columns then give 0, while
        // SMALLINT, INT64, FLOAT, DATE, TIME and BOOLEAN stay empty. In row 2 the smallest BIGINT
        // is written as a subtraction, because 9223372036854775808 without its sign does not fit
        // 64 bits. Its text blob counts 4 lines, one of them empty. In row 4 the closing line
        // break adds no line, so the count is 1; in row 5 the leading break does, so it is 2.
        const char* const rows[] = {
            "1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
            "2, -32768, -9223372036854775807 - 1, -0.05, -12.3456, -0.1, -1.5, -0.1, '02/29/2024', '23:59:59.1234', "
            "'12/31/1899 00:00:01.5', 'a\"b''c', 'x|y;z\"q' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'w' || "
            "ASCII_CHAR(13) || 'v' || ASCII_CHAR(10) || 'u', "
            "'one' || ASCII_CHAR(13) || ASCII_CHAR(10) || '|two;|' || ASCII_CHAR(10) || ASCII_CHAR(10) || 'three', "
            "X'00FF0D0A7C', FALSE, '01/02/2023 09:00:00'",
            "3, 32767, 9223372036854775807, 1234567890123.99, 0.0001, 999.9, 3.25, 1e20, '01/01/0001', '00:00:00', "
            "'01/01/2100 12:00:00', 'abc   ', '', '', X'', TRUE, NULL",
            "4, 0, 0, 0, 0, 0, 0, 100000, '12/31/9999', '12:34:56', '06/15/2024 08:09:10.0001', ' lead', "
            "'  both  ', 'only line' || ASCII_CHAR(13) || ASCII_CHAR(10), NULL, NULL, '03/15/2024 10:00:00'",
            "5, 7, 42, 12.5, 1.5, 0.5, 0.1, 12.5, '03/15/2024', '00:00:00.5', '03/15/2024 00:00:00', 'xyz', "
            "'caf' || ASCII_CHAR(233) || ' ' || ASCII_CHAR(163) || '5', ASCII_CHAR(10) || 'after a break', "
            "X'41', TRUE, NULL",
            "6, -1, -1, -1.01, -0.0001, -99.9, 1e-10, 0.6666666666666666, '11/17/1858', '01:02:03', "
            "'11/17/1858 00:00:00', '|', '||;;', 'tab' || ASCII_CHAR(9) || 'in', NULL, NULL, NULL",
            "7, 1, 1, 0.01, 0.0010, 0.1, 16777216, -1.5e300, '01/01/1970', '23:59:59', "
            "'01/01/1970 00:00:00.9999', '\"', '''', NULL, NULL, FALSE, NULL",
            "8, 2, 2, 99999, 10000, 1, 123456.78, 2.5e-300, '12/31/1999', '13:00:00', "
            "'12/31/1999 23:59:59', 'A', 'Z', 'last', NULL, NULL, NULL",
        };
        for (const char* row : rows)
            test::Execute(*database, QString("INSERT INTO EVERY_TYPE VALUES (") + row + ")");
        // A second table with other columns shows that a shared catalogue still gives each table
        // its own. Its value has 16 digits and four decimals, which must all come through.
        test::Execute(*database, "CREATE TABLE SECOND_ONE (K VARCHAR(3) NOT NULL, Q NUMERIC(18,4))");
        test::Execute(*database, "INSERT INTO SECOND_ONE VALUES ('k|1', -123456789012.3456)");
        query = std::make_unique<Query>(*database);
    }

    ExportTableRequest request(const QString& table, const QString& separator)
    {
        // Ordering by the first column, the ID or K, fixes the order of the records, without which
        // the bytes could not be compared.
        ExportTableRequest r{file, 7, table, "Select * From " + table + " Order By 1", "B", "Bytes", "A",
                             QDate(2024, 3, 15), separator};
        return r;
    }

    test::TestInstallation installation;
    std::unique_ptr<Database> database;
    std::unique_ptr<Query> query;
    // The initializer needs installation, which therefore stays declared first.
    QString file = installation.path("Data/Task0007/File0007.dat");
};

// The bytes the export has always written for these rows, whatever reads its
// catalogue or formats its values. NULLs: numbers "0", a timestamp the moment
// of writing, a text blob "0" lines, the rest empty; the insert stamp is the
// export date in mode A; the lines of a text blob follow their record as they are.
const char kBarBytes[] =
    "DB|B|TABLE|EVERY_TYPE|FIELDNO|17|RECORDNO|8|CAPTION|Bytes|STATUS|A\r\n"
    "FIELDNAME|ID|SI|BI|N|D|N1|F|DB|DT|TM|TS|C|V|TX|BIN|B|M_DATE_INSERT\r\n"
    "FIELDTYPE|INTEGER|SMALLINT|INT64|INT64|INTEGER|SMALLINT|FLOAT|DOUBLE|DATE|TIME|TIMESTAMP|CHAR|VARCHAR|BLOB|BLOB|UNKNOWN|TIMESTAMP\r\n"
    "FIELDSUBTYPE|0|0|0|1|2|1||||||0|0|1|0||\r\n"
    "#|1||||0|||0|||03/15/2024 23:30:00|||0|||03/15/2024 00:00:00\r\n"
    "#|2|-32768|-9223372036854775808|-0.05|-12.3456|-0.1|-1.5|-0.1|02/29/2024|23:59:59.1234|12/31/1899 00:00:01|a\"b'c|x#y;z\"q w v u|4||FALSE|03/15/2024 00:00:00\r\n"
    "one\r\n"
    "|two;|\r\n"
    "\r\n"
    "three\r\n"
    "#|3|32767|9223372036854775807|1234567890123.99|0.0001|999.9|3.25|1e+20|01/01/0001|00:00:00|01/01/2100 12:00:00|abc||0||TRUE|03/15/2024 00:00:00\r\n"
    "#|4|0|0|0.00|0.0000|0.0|0|1e+05|12/31/9999|12:34:56|06/15/2024 08:09:10| lead|  both  |1|||03/15/2024 00:00:00\r\n"
    "only line\r\n"
    "#|5|7|42|12.50|1.5000|0.5|0.1|12.5|03/15/2024|00:00:00.5000|03/15/2024 00:00:00|xyz|caf\xe9 \xa3" "5|2||TRUE|03/15/2024 00:00:00\r\n"
    "\r\n"
    "after a break\r\n"
    "#|6|-1|-1|-1.01|-0.0001|-99.9|1e-10|0.6666666666666666|11/17/1858|01:02:03|11/17/1858 00:00:00|#|##;;|1|||03/15/2024 00:00:00\r\n"
    "tab\tin\r\n"
    "#|7|1|1|0.01|0.0010|0.1|16777216|-1.5e+300|01/01/1970|23:59:59|01/01/1970 00:00:00|\"|'|0||FALSE|03/15/2024 00:00:00\r\n"
    "#|8|2|2|99999.00|10000.0000|1.0|123456.78|2.5e-300|12/31/1999|13:00:00|12/31/1999 23:59:59|A|Z|1|||03/15/2024 00:00:00\r\n"
    "last\r\n"
    "DB|B|TABLE|SECOND_ONE|FIELDNO|2|RECORDNO|1|CAPTION|Bytes|STATUS|A\r\n"
    "FIELDNAME|K|Q\r\n"
    "FIELDTYPE|VARCHAR|INT64\r\n"
    "FIELDSUBTYPE|0|1\r\n"
    "#|k#1|-123456789012.3456\r\n";

// Not simply the first text with other separators: bars in one-line values become "#" here as
// well, and semicolons do too. The value "||;;" gives "##;;" with a bar as separator and "####"
// with a semicolon, while blob lines such as "|two;|" keep both. TIME values keep four decimals,
// as in 00:00:00.5000, but timestamps lose their fraction without rounding: 00:00:00.9999 becomes
// 00:00:00. The literal is split before "5" because that digit would otherwise be read as part of
// the escape \xa3.
const char kSemicolonBytes[] =
    "DB;B;TABLE;EVERY_TYPE;FIELDNO;17;RECORDNO;8;CAPTION;Bytes;STATUS;A\r\n"
    "FIELDNAME;ID;SI;BI;N;D;N1;F;DB;DT;TM;TS;C;V;TX;BIN;B;M_DATE_INSERT\r\n"
    "FIELDTYPE;INTEGER;SMALLINT;INT64;INT64;INTEGER;SMALLINT;FLOAT;DOUBLE;DATE;TIME;TIMESTAMP;CHAR;VARCHAR;BLOB;BLOB;UNKNOWN;TIMESTAMP\r\n"
    "FIELDSUBTYPE;0;0;0;1;2;1;;;;;;0;0;1;0;;\r\n"
    "#;1;;;;0;;;0;;;03/15/2024 23:30:00;;;0;;;03/15/2024 00:00:00\r\n"
    "#;2;-32768;-9223372036854775808;-0.05;-12.3456;-0.1;-1.5;-0.1;02/29/2024;23:59:59.1234;12/31/1899 00:00:01;a\"b'c;x#y#z\"q w v u;4;;FALSE;03/15/2024 00:00:00\r\n"
    "one\r\n"
    "|two;|\r\n"
    "\r\n"
    "three\r\n"
    "#;3;32767;9223372036854775807;1234567890123.99;0.0001;999.9;3.25;1e+20;01/01/0001;00:00:00;01/01/2100 12:00:00;abc;;0;;TRUE;03/15/2024 00:00:00\r\n"
    "#;4;0;0;0.00;0.0000;0.0;0;1e+05;12/31/9999;12:34:56;06/15/2024 08:09:10; lead;  both  ;1;;;03/15/2024 00:00:00\r\n"
    "only line\r\n"
    "#;5;7;42;12.50;1.5000;0.5;0.1;12.5;03/15/2024;00:00:00.5000;03/15/2024 00:00:00;xyz;caf\xe9 \xa3" "5;2;;TRUE;03/15/2024 00:00:00\r\n"
    "\r\n"
    "after a break\r\n"
    "#;6;-1;-1;-1.01;-0.0001;-99.9;1e-10;0.6666666666666666;11/17/1858;01:02:03;11/17/1858 00:00:00;#;####;1;;;03/15/2024 00:00:00\r\n"
    "tab\tin\r\n"
    "#;7;1;1;0.01;0.0010;0.1;16777216;-1.5e+300;01/01/1970;23:59:59;01/01/1970 00:00:00;\";';0;;FALSE;03/15/2024 00:00:00\r\n"
    "#;8;2;2;99999.00;10000.0000;1.0;123456.78;2.5e-300;12/31/1999;13:00:00;12/31/1999 23:59:59;A;Z;1;;;03/15/2024 00:00:00\r\n"
    "last\r\n"
    "DB;B;TABLE;SECOND_ONE;FIELDNO;2;RECORDNO;1;CAPTION;Bytes;STATUS;A\r\n"
    "FIELDNAME;K;Q\r\n"
    "FIELDTYPE;VARCHAR;INT64\r\n"
    "FIELDSUBTYPE;0;1\r\n"
    "#;k#1;-123456789012.3456\r\n";

struct BytesCase {
    const char* separator;
    const char* expected;
};

// A new separator needs its own expected text, since the replaced characters inside the values
// change with it.
const BytesCase kCases[] = {
    {"|", kBarBytes},
    {";", kSemicolonBytes},
};

TEST_F(ExportedBytesTest, EveryColumnTypeGivesTheSameBytesWithOrWithoutTheDatabasesCatalogue)
{
    for (const BytesCase& c : kCases) {
        // Each separator runs twice, so the two constants are checked in four exports altogether.
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(c.separator) + (shared ? " one catalogue" : " per table"));
            // The exports append, so the file of the previous pass has to go first.
            QFile::remove(file);
            // Created anew for each pass, so that nothing read in an earlier pass can hide a
            // difference. It has to outlive both exports, because the request holds only its
            // address.
            ColumnCatalogues catalogues;
            for (const char* table : {"EVERY_TYPE", "SECOND_ONE"}) {
                ExportTableRequest r = request(table, c.separator);
                if (shared)
                    r.catalogues = &catalogues;
                ExportTable(installation.context(), *query, r);
            }
            // The expected bytes are taken up to the first zero byte, so the constants must not
            // contain one. The binary blobs, which do, are written as empty fields.
            EXPECT_EQ(test::readFileBytes(file), QByteArray(c.expected));
        }
    }
}

} // namespace
} // namespace vantreo
