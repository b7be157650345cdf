/*
 * Checks how a "#" record of a data file becomes SQL text and how fields and text lines are cut
 * up, without opening a database. The statement tests build a SectionDefinition by hand, give
 * RenderRecordStatement a list of file lines with the index of a record line, and compare the text
 * it returns. They also check the number of following lines it used, which a reader needs to find
 * the next record. The last two tests cover the DataFile functions that split and write those
 * lines.
 */
#include "EngineTestSupport.h"
#include "engine/DataFileFormat.h"
#include "engine/RecordStatement.h"
#include "shell/Error.h"

#include <gtest/gtest.h>

namespace vantreo {
namespace {

// Takes the field count from the name list, so the two cannot disagree. Entry i of the three lists
// describes the same column.
SectionDefinition section(const QString& table, const QStringList& names, const QStringList& types,
                          const QStringList& subTypes)
{
    return {table, static_cast<int>(names.size()), names, types, subTypes};
}

// M_NOTE is a BLOB of sub type 1, a text blob: its field in a record holds a number of lines, and
// the text itself follows the record line.
const SectionDefinition storeZone =
    section("MAS_STORE_ZON", {"M_CODE", "M_DESC", "M_NOTE", "M_DATE_UPDATE", "M_DATE_INSERT"},
            {"VARCHAR", "VARCHAR", "BLOB", "TIMESTAMP", "TIMESTAMP"}, {"0", "0", "1", "0", "0"});

TEST(RecordStatement, RendersStoreZoneRecords)
{
    // The 2 in the third value gives the next two lines to M_NOTE, so the second record stands at
    // index 0 + 1 + 2 = 3.
    const QStringList lines = {"#|N|North|2|03/15/2024 10:30:00|01/02/2023 09:00:00", "first line of the note",
                               "second line of the note",
                               "#|S|South#East|0|03/15/2024 11:00:00|01/02/2023 09:00:00"};
    const RenderedRecord first = RenderRecordStatement(storeZone, lines, 0, "|");
    // A text blob's literal gets a line break before its opening quote and another after its
    // comma; its own lines are joined with CR LF.
    EXPECT_EQ(first.statement,
              "Update or Insert Into MAS_STORE_ZON (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, M_DATE_INSERT) Values "
              "('N', 'North', \r\n'first line of the note\r\nsecond line of the note', \r\n'03/15/2024 10:30:00', "
              "'01/02/2023 09:00:00')");
    // The record line itself is not counted.
    EXPECT_EQ(first.continuationLines, 2);
    const RenderedRecord second = RenderRecordStatement(storeZone, lines, 3, "|");
    // A line count of 0 gives an empty literal, not NULL. A "#" inside a field is plain text.
    EXPECT_EQ(second.statement,
              "Update or Insert Into MAS_STORE_ZON (M_CODE, M_DESC, M_NOTE, M_DATE_UPDATE, M_DATE_INSERT) Values "
              "('S', 'South#East', \r\n'', \r\n'03/15/2024 11:00:00', '01/02/2023 09:00:00')");
    EXPECT_EQ(second.continuationLines, 0);
}

// A field that reads as a number stands bare in a numeric column, even 12.5 in an INTEGER one;
// other text is quoted there, so it stays a single literal. In quoted text a double quote first
// becomes a single quote, and single quotes are then doubled: say "hi" ends as 'say ''hi'''. A
// field missing from a short line counts as empty.
TEST(RecordStatement, FieldsNeverAddSqlOfTheirOwn)
{
    const SectionDefinition s = section("T", {"K", "V"}, {"INTEGER", "VARCHAR"}, {"0", "0"});
    const struct {
        QString line;
        // The expected text between the parentheses after Values.
        QString values;
    } cases[] = {
        {"#|12.5|x", "12.5, 'x'"},
        {"#|-1e+20|x", "-1e+20, 'x'"},
        {"#|7); DELETE FROM T; --|x", "'7); DELETE FROM T; --', 'x'"},
        {"#|1|O'Brien', 'x", "1, 'O''Brien'', ''x'"},
        {"#|1|say \"hi\"", "1, 'say ''hi'''"},
        {"#|1", "1, ''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenderRecordStatement(s, {c.line}, 0, "|").statement,
                  "Update or Insert Into T (K, V) Values (" + c.values + ")")
            << c.line.toStdString();
}

TEST(RecordStatement, EmptyFieldsOfNonTextTypesAreNull)
{
    // F is a blob of sub type 0, which is left out of both the column list and the values, so six
    // columns give five values.
    const SectionDefinition s = section("T", {"A", "B", "C", "D", "E", "F"},
                                        {"SMALLINT", "DATE", "TIME", "INT64", "CHAR", "BLOB"},
                                        {"0", "", "", "0", "0", "0"});
    EXPECT_EQ(RenderRecordStatement(s, {"#|||||x|"}, 0, "|").statement,
              "Update or Insert Into T (A, B, C, D, E) Values (NULL, NULL, NULL, NULL, 'x')");
}

// Blob lines are taken in column order: A gets one line, B the next three, even where they look
// like a record ("#|b2") or a section start ("DB|B|TABLE|NEXT"). Only the counts decide where a
// blob ends.
TEST(RecordStatement, TextBlobLinesTurnDoubleQuotesIntoSingleQuotes)
{
    const SectionDefinition s =
        section("T", {"K", "A", "B", "BIN"}, {"INTEGER", "BLOB", "BLOB", "BLOB"}, {"0", "1", "1", "0"});
    const QStringList lines = {"#|1|1|3|", "say \"it\"", "b1", "#|b2", "DB|B|TABLE|NEXT"};
    const RenderedRecord r = RenderRecordStatement(s, lines, 0, "|");
    // Two line breaks stand between the blobs: one follows A's comma, the other precedes B's
    // literal. BIN is left out.
    EXPECT_EQ(r.statement, "Update or Insert Into T (K, A, B) Values (1, \r\n'say ''it''', \r\n\r\n'b1\r\n#|b2\r\nDB|B|TABLE|NEXT')");
    EXPECT_EQ(r.continuationLines, 4);
    // A count past the end of the file takes the lines there are.
    EXPECT_EQ(RenderRecordStatement(s, {"#|1|0|9|", "last"}, 0, "|").continuationLines, 1);
}

// Without a Matching clause, Update or Insert overwrites the row with the same primary key, while
// a plain Insert fails on it. The lower-case case shows that the table is looked up without regard
// to case.
TEST(RecordStatement, DocumentsThatMustNotBeReplacedArePlainInserts)
{
    const struct {
        const char* table;
        const char* prefix;
    } cases[] = {{"STK_REQ", "Insert Into "},           {"stk_req_detail", "Insert Into "},
                 {"AP_SPQ_DETAIL", "Insert Into "},     {"AP_SPO", "Insert Into "},
                 {"AR_CQT_DETAIL_PACKAGE", "Insert Into "}, {"AR_CSO", "Insert Into "},
                 {"AR_CDO", "Update or Insert Into "},  {"MAS_STOCK", "Update or Insert Into "}};
    for (const auto& c : cases) {
        const SectionDefinition s = section(c.table, {"K"}, {"VARCHAR"}, {"0"});
        // The name with " (" after it pins the whole table name, spelled as the section gave it.
        EXPECT_TRUE(RenderRecordStatement(s, {"#|1"}, 0, "|").statement.startsWith(QString(c.prefix) + c.table + " ("))
            << c.table;
    }
}

// Table and column names go into the statement unquoted, so they must start with a letter and go
// on with letters, digits, "_" or "$". One bad name refuses the whole record.
TEST(RecordStatement, OnlyPlainNamesMakeStatements)
{
    const struct {
        const char* table;
        const char* column;
        bool plain;
    } cases[] = {{"MAS_STOCK", "M_CODE", true},   {"RDB$X", "A$B1", true},  {"T; DROP TABLE X", "A", false},
                 {"T", "A B", false},             {"T", "1A", false},       {"_T", "A", false},
                 {"T", "A) Values (1); --", false}, {"T", "", false},       {"", "A", false}};
    for (const auto& c : cases) {
        // K is valid, so a refusal comes from the table or the second column.
        const SectionDefinition s = section(c.table, {"K", c.column}, {"VARCHAR", "VARCHAR"}, {"0", "0"});
        EXPECT_EQ(s.hasPlainNames(), c.plain) << c.table << " " << c.column;
        if (!c.plain) {
            EXPECT_THROW(RenderRecordStatement(s, {"#|1|2"}, 0, "|"), Error);
        }
    }
}

TEST(RecordStatement, SplitsFieldsAtTheWholeSeparator)
{
    // A single "|" is not the two-character separator and stays in its field. The separator at the
    // end yields a last, empty field.
    const QStringList fields = DataFile::SplitFields("#||a|b||||c||", "||");
    EXPECT_EQ(fields, QStringList({"#", "a|b", "", "c", ""}));
    EXPECT_EQ(DataFile::Field(fields, 3), "c");
    EXPECT_EQ(DataFile::Field(fields, 4), "");
    // An index past the end reads as empty text, so callers need not check a line's length.
    EXPECT_EQ(DataFile::Field(fields, 9), "");
    // CR LF, a lone CR and a lone LF each end one line. A line end at the very end of the text
    // does not start another line.
    EXPECT_EQ(DataFile::TextLines("a\r\nb\rc\n\nd\r\n"), QList<QByteArray>({"a", "b", "c", "", "d"}));
    EXPECT_TRUE(DataFile::TextLines("").isEmpty());
}

// The returned count must equal the lines written, because a reader skips exactly that many. In
// "a\n\rb" the LF and the CR are two line ends, giving "a", "" and "b"; in "\r\r\n" the first CR
// ends one line and the CR LF pair another.
TEST(RecordStatement, TextLinesAppendedEndWithCrLf)
{
    const struct {
        QByteArray text;
        qsizetype count;
        QByteArray lines;
    } cases[] = {{"", 0, ""},
                 {"a", 1, "a\r\n"},
                 {"a\r\n", 1, "a\r\n"},
                 {"a\r", 1, "a\r\n"},
                 {"a\n", 1, "a\r\n"},
                 {"\r\n", 1, "\r\n"},
                 {"\r\n\r\n", 2, "\r\n\r\n"},
                 {"a\n\rb", 3, "a\r\n\r\nb\r\n"},
                 {"\r\r\n", 2, "\r\n\r\n"},
                 {"a\r\nb\rc\n\nd\r\n", 5, "a\r\nb\r\nc\r\n\r\nd\r\n"},
                 {"caf\xE9 | \x80", 1, "caf\xE9 | \x80\r\n"}};
    for (const auto& c : cases) {
        // Starting from a filled buffer shows that earlier content is kept.
        QByteArray out = "#|1\r\n";
        EXPECT_EQ(DataFile::AppendTextLines(c.text, out), c.count) << c.text.toHex().constData();
        EXPECT_EQ(out, "#|1\r\n" + c.lines) << c.text.toHex().constData();
        // Splitting the same text on the reading side has to find the same number of lines.
        EXPECT_EQ(DataFile::TextLines(c.text).size(), c.count) << c.text.toHex().constData();
    }
}

} // namespace
} // namespace vantreo
