/*
 * Cuts the text of data files into fields and lines. Three functions share one rule for line ends
 * (CR LF, lone CR or lone LF): TextLines and ReadLines go through the splitLines template, while
 * AppendTextLines walks the bytes itself and writes straight into its output. A change to that
 * rule must be made in both loops, or they would disagree.
 */
#include "engine/DataFileFormat.h"
#include "shell/Error.h"

#include <QFile>

namespace vantreo::DataFile {

QStringList SplitFields(const QString& line, const QString& separator)
{
    // QString::split with an empty separator would cut between all characters, so the line stays
    // whole here.
    if (separator.isEmpty())
        return {line};
    return line.split(separator, Qt::KeepEmptyParts, Qt::CaseSensitive);
}

QString Field(const QStringList& fields, int index)
{
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

bool IsInsertStampName(const QString& columnName)
{
    return columnName.mid(1, 12) == QLatin1String("_DATE_INSERT");
}

namespace {

template <typename Text, typename Char>
QList<Text> splitLines(const Text& text)
{
    QList<Text> lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const Char c = text[i];
        if (c != Char('\r') && c != Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // CR LF counts as one break: "a\r\n\nb" gives "a", an empty line and "b".
        if (c == Char('\r') && i + 1 < size && text[i + 1] == Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

} // namespace

QList<QByteArray> TextLines(const QByteArray& text)
{
    return splitLines<QByteArray, char>(text);
}

qsizetype AppendTextLines(const QByteArray& text, QByteArray& out)
{
    qsizetype lines = 0;
    const char* at = text.constData();
    const char* const end = at + text.size();
    while (at != end) {
        const char* lineEnd = at;
        while (lineEnd != end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        out.append(at, lineEnd - at);
        out.append(LineEnd);
        ++lines;
        if (lineEnd == end)
            break;
        at = lineEnd + (*lineEnd == '\r' && lineEnd + 1 != end && lineEnd[1] == '\n' ? 2 : 1);
    }
    return lines;
}

QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path + ": " + file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before an error, so without this check a file read in part would
    // pass as a short one.
    if (file.error() != QFileDevice::NoError)
        throw Error("Cannot read " + path + ": " + file.errorString());
    return splitLines<QString, QChar>(QString::fromLatin1(bytes));
}

} // namespace vantreo::DataFile
