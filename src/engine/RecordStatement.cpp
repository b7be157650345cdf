/*
 * Builds SQL insert statements from the record lines of a data file. RenderRecordStatement splits
 * a line into fields, RecordLiterals turns these into typed values and pulls in the lines of text
 * blobs, and RenderStatement writes them behind the same head that ParameterStatement uses. Column
 * names and values come from separate loops that leave out the same binary blobs, which keeps the
 * two lists aligned.
 */
#include "engine/RecordStatement.h"
#include "engine/DataFileFormat.h"
#include "engine/SqlText.h"
#include "shell/Error.h"

namespace vantreo {

namespace {

QString listEntry(const QStringList& list, int k)
{
    return DataFile::Field(list, k);
}

} // namespace

// Types for which an empty field cannot be a value: it stands for NULL (the
// writer sends NULL as an empty field, and '' would not convert).
bool EmptyFieldIsNull(const QString& type)
{
    for (const char* word : {"SMALLINT", "INT64", "FLOAT", "D_FLOAT", "DATE", "TIME", "TIMESTAMP", "QUAD", "UNKNOWN"}) {
        if (type == QLatin1String(word))
            return true;
    }
    return false;
}


bool IsPlainInsertTable(const QString& table)
{
    // Matches by prefix and without regard to case, so "ap_spo_x" counts too.
    for (const char* prefix : {"STK_REQ", "AP_SPQ", "AP_SPO", "AR_CQT", "AR_CSO"}) {
        if (table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool SectionDefinition::hasPlainNames() const
{
    // Names go into the statement unquoted, so one that is not a plain identifier could change
    // what the statement does.
    if (!SqlText::IsPlainIdentifier(table))
        return false;
    for (int k = 0; k < fieldCount; ++k) {
        if (!SqlText::IsPlainIdentifier(listEntry(names, k)))
            return false;
    }
    return true;
}

QStringList StatementColumns(const SectionDefinition& section)
{
    QStringList columns;
    for (int k = 0; k < section.fieldCount; ++k) {
        // RecordLiterals skips by this same test; if the two differed, values would slip into the
        // wrong columns.
        if (listEntry(section.types, k) == "BLOB" && listEntry(section.subTypes, k) == "0")
            continue;
        columns << listEntry(section.names, k);
    }
    return columns;
}

std::vector<RecordLiteral> RecordLiterals(const SectionDefinition& section, const QStringList& fields,
                                          bool lineHasDoubleQuote, const std::function<QStringList(int)>& takeLines)
{
    std::vector<RecordLiteral> literals;
    for (int k = 1; k <= section.fieldCount; ++k) {
        const QString type = listEntry(section.types, k - 1);
        const QString subType = listEntry(section.subTypes, k - 1);
        // Field 0 of a record line is its marker, so the values start at 1 while the definition
        // lists start at 0.
        const QString field = DataFile::Field(fields, k);
        if (type == "BLOB" && subType == "0")
            continue;

        RecordLiteral literal;
        if (type == "DOUBLE" || type == "INTEGER") {
            // Text that fails the number test is quoted, so that it cannot enter the statement as
            // bare SQL.
            literal.kind = SqlText::IsPlainNumber(field) ? RecordLiteral::Kind::Number : RecordLiteral::Kind::Text;
            literal.text = field;
        } else if (type == "BLOB" && subType == "1") {
            bool ok = false;
            // A count that is not a number or is below 1 takes no lines and yields an empty
            // string, not NULL.
            const int count = qMax(0, field.toInt(&ok));
            QStringList text = ok && count > 0 ? takeLines(count) : QStringList();
            // Done without a test, since lineHasDoubleQuote speaks for the record line alone, not
            // for its continuation lines.
            for (QString& line : text)
                line.replace('"', '\'');
            literal.kind = RecordLiteral::Kind::Text;
            literal.text = text.join("\r\n");
            literal.textBlob = true;
        } else if (field.isEmpty() && EmptyFieldIsNull(type)) {
            literal.kind = RecordLiteral::Kind::Null;
        } else {
            literal.kind = RecordLiteral::Kind::Text;
            literal.text = field;
            if (lineHasDoubleQuote)
                literal.text.replace('"', '\'');
        }
        literals.push_back(std::move(literal));
    }
    return literals;
}

namespace {

QString statementHead(const SectionDefinition& section)
{
    return QString(IsPlainInsertTable(section.table) ? "Insert Into " : "Update or Insert Into ") + section.table +
           " " + "(" + StatementColumns(section).join(", ") + ") Values (";
}

} // namespace

QString RenderStatement(const SectionDefinition& section, const std::vector<RecordLiteral>& literals)
{
    QString values;
    bool previousWasBlob = false;
    for (size_t i = 0; i < literals.size(); ++i) {
        const RecordLiteral& literal = literals[i];
        if (i > 0) {
            values += ", ";
            // Together with the break before a blob, this sets the blob apart: for 1, a blob 'x'
            // and 2, the text is "1, ", a line break, "'x', ", a line break and "2".
            if (previousWasBlob)
                values += "\r\n";
        }
        if (literal.textBlob)
            values += "\r\n";
        switch (literal.kind) {
        case RecordLiteral::Kind::Null: values += "NULL"; break;
        case RecordLiteral::Kind::Number: values += literal.text; break;
        case RecordLiteral::Kind::Text: values += SqlText::Quote(literal.text); break;
        }
        previousWasBlob = literal.textBlob;
    }
    return statementHead(section) + values + ")";
}

QString ParameterStatement(const SectionDefinition& section)
{
    const qsizetype count = StatementColumns(section).size();
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << "?";
    // One mark for each value RecordLiterals yields, in the same order, so position i of one
    // belongs to position i of the other.
    return statementHead(section) + marks.join(", ") + ")";
}

RenderedRecord RenderRecordStatement(const SectionDefinition& section, const QStringList& lines, int recordIndex,
                                     const QString& separator)
{
    if (!section.hasPlainNames())
        throw Error("Table or column names of " + section.table + " are not plain names");
    const QString& record = lines.at(recordIndex);
    int nextLine = recordIndex + 1;
    const auto takeLines = [&](int count) {
        // Text blobs of one record take their lines in turn. With the record at 10 and blobs of 2
        // and 3 lines, nextLine goes from 11 to 13 to 16, and continuationLines becomes 16 - 10 -
        // 1 = 5. If the list ends early, only the lines that are there are taken and counted.
        const int available = qMax(0, static_cast<int>(lines.size()) - nextLine);
        const int taken = qMin(count, available);
        const QStringList text = lines.mid(nextLine, taken);
        nextLine += taken;
        return text;
    };
    const std::vector<RecordLiteral> literals =
        RecordLiterals(section, DataFile::SplitFields(record, separator), record.contains('"'), takeLines);

    RenderedRecord rendered;
    rendered.statement = RenderStatement(section, literals);
    rendered.continuationLines = nextLine - recordIndex - 1;
    return rendered;
}

} // namespace vantreo
