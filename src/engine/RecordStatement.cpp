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

// Types for which an empty field cannot be a value: it stands for NULL (the
// writer sends NULL as an empty field, and '' would not convert).
bool emptyMeansNull(const QString& type)
{
    for (const char* word : {"SMALLINT", "INT64", "FLOAT", "D_FLOAT", "DATE", "TIME", "TIMESTAMP", "QUAD", "UNKNOWN"}) {
        if (type == QLatin1String(word))
            return true;
    }
    return false;
}

bool isPlainInsertTable(const QString& table)
{
    // Documents whose rows must not be replaced once the receiver holds them.
    for (const char* prefix : {"STK_REQ", "AP_SPQ", "AP_SPO", "AR_CQT", "AR_CSO"}) {
        if (table.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool SectionDefinition::hasPlainNames() const
{
    if (!SqlText::IsPlainIdentifier(table))
        return false;
    for (int k = 0; k < fieldCount; ++k) {
        if (!SqlText::IsPlainIdentifier(listEntry(names, k)))
            return false;
    }
    return true;
}

RenderedRecord RenderRecordStatement(const SectionDefinition& section, const QStringList& lines, int recordIndex,
                                     const QString& separator)
{
    if (!section.hasPlainNames())
        throw Error("Table or column names of " + section.table + " are not plain names");
    const QString& record = lines.at(recordIndex);
    const QStringList fields = DataFile::SplitFields(record, separator);
    const bool lineHasDoubleQuote = record.contains('"');

    QStringList columnNames;
    QString values;
    bool previousWasBlob = false;
    int nextLine = recordIndex + 1;
    for (int k = 1; k <= section.fieldCount; ++k) {
        const QString type = listEntry(section.types, k - 1);
        const QString subType = listEntry(section.subTypes, k - 1);
        const QString field = DataFile::Field(fields, k);
        if (type == "BLOB" && subType == "0")
            continue;

        const bool textBlob = type == "BLOB" && subType == "1";
        QString literal;
        if (type == "DOUBLE" || type == "INTEGER") {
            literal = SqlText::IsPlainNumber(field) ? field : SqlText::Quote(field);
        } else if (textBlob) {
            bool ok = false;
            const int count = qMax(0, field.toInt(&ok));
            const int available = qMax(0, static_cast<int>(lines.size()) - nextLine);
            const int taken = ok ? qMin(count, available) : 0;
            QStringList text = lines.mid(nextLine, taken);
            for (QString& line : text)
                line.replace('"', '\'');
            nextLine += taken;
            literal = SqlText::Quote(text.join("\r\n"));
        } else if (field.isEmpty() && emptyMeansNull(type)) {
            literal = "NULL";
        } else {
            QString value = field;
            if (lineHasDoubleQuote)
                value.replace('"', '\'');
            literal = SqlText::Quote(value);
        }

        if (!columnNames.isEmpty()) {
            values += ", ";
            if (previousWasBlob)
                values += "\r\n";
        }
        if (textBlob)
            values += "\r\n";
        values += literal;
        columnNames << listEntry(section.names, k - 1);
        previousWasBlob = textBlob;
    }

    RenderedRecord rendered;
    rendered.statement = QString(isPlainInsertTable(section.table) ? "Insert Into " : "Update or Insert Into ") +
                         section.table + " " + "(" + columnNames.join(", ") + ") Values (" + values + ")";
    rendered.continuationLines = nextLine - recordIndex - 1;
    return rendered;
}

} // namespace vantreo
