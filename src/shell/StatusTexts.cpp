/*
 * Builds the status texts from bracketed labels and values, in functions that keep no state
 * between calls. Pieces meant to be followed by more, such as Bracket and HostHead, end in a
 * space, so callers join them without adding one.
 */
#include "shell/StatusTexts.h"
#include "shell/Texts.h"

#include <cmath>

namespace vantreo::StatusTexts {

namespace {

const QString kLineBreak = "\r\n";

// (done + 1) / (total + 1) x 100; ties round to even, as the progress of data files always has.
qint64 percentOf(qint64 done, qint64 total)
{
    // The added ones keep a total of 0 from dividing by zero: 0 of 0 gives 100. With 7 in total, 0
    // done is 12.5 and shows 12, while 2 done is 37.5 and shows 38.
    return static_cast<qint64>(std::nearbyint(double(done + 1) / double(total + 1) * 100.0));
}

QString position(FileOfFolder file)
{
    return QString::number(file.k) + " of " + QString::number(file.n) + " ";
}

} // namespace

QString Bracket(const char* label)
{
    return QString("[") + label + "] ";
}

QString HostHead(const QString& host)
{
    return Bracket(Texts::Host) + host + " ";
}

QString Copy(const QString& head, int percent, std::optional<FileOfFolder> file, const QString& source,
             const QString& destination)
{
    // The percentage is printed as handed in; with an empty head and no file the first line is
    // "[Total] 40% ".
    QString text = head + Bracket(Texts::Total) + QString::number(percent) + "% ";
    if (file)
        text += Bracket(Texts::Files) + position(*file);
    return text + kLineBreak + Bracket(Texts::Source) + source + " " + kLineBreak + Bracket(Texts::Destination) +
           destination;
}

QString Delete(const QString& head, FileOfFolder file, const QString& path)
{
    return head + Bracket(Texts::Delete) + position(file) + Bracket(Texts::Files) + path;
}

QString HostEvent(const QString& host, const QString& side, const QString& event)
{
    return HostHead(host) + side + " " + event;
}

QString HostLine(const QString& value)
{
    return Bracket(Texts::Host) + value;
}

QString ExportProgress(const QString& table, qint64 row, qint64 rowCount)
{
    return QString("[%1 %2] %3% %4/%5")
        .arg(Texts::ProcessingOut, table)
        .arg(percentOf(row, rowCount))
        .arg(row)
        .arg(rowCount);
}

QString ExportRowsRead(const QString& table, qint64 row)
{
    return QString("[%1 %2] %3").arg(Texts::ProcessingOut, table).arg(row);
}

QString ImportProgress(qint64 line, qint64 lineCount, const QString& table, qint64 record, qint64 recordCount)
{
    return QString("[%1] %2% [%3] %4% %5/%6")
        .arg(Texts::ProcessingIn)
        .arg(percentOf(line, lineCount))
        .arg(table)
        .arg(percentOf(record, recordCount))
        .arg(record)
        .arg(recordCount);
}

} // namespace vantreo::StatusTexts
