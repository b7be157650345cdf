/*
 * Computes the period, the file names and the log texts of an export run. ComputeExportFrame sets
 * the period from the moment it is given, InFrame tests a date against it, and the literal
 * functions write dates for SQL statements. The functions keep no state and do not read the clock,
 * so one moment passed in gives a whole run the same period.
 */
#include "exchange/ExportFrame.h"
#include "engine/SqlText.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <cmath>

namespace vantreo {

namespace {

constexpr qint64 kMsPerDay = 86400000;
// 0.00001157 day: To stops this far short of the next midnight.
constexpr double kToMarginDays = 0.00001157;
// 0.000694444 day, the "minute" of a frame counted in minutes.
constexpr double kMinuteDays = 0.000694444;

// Rounding to whole milliseconds turns the To margin, 999.648 ms, into exactly one second, so To
// is 23:59:59.
qint64 DaysToMs(double days)
{
    return std::llround(days * double(kMsPerDay));
}

QDateTime WallClock(const QDateTime& moment)
{
    // Relabels the clock reading as UTC without converting it, so 10:00 in one zone equals 10:00
    // in another.
    return QDateTime(moment.date(), moment.time(), Qt::UTC);
}

} // namespace

ExportFrame ComputeExportFrame(const QDateTime& now, int processingDays, int minDay,
                               const std::optional<ManualPeriod>& manual)
{
    ExportFrame frame;
    frame.exportDate = now.date();
    QDateTime midnight = now;
    midnight.setTime(QTime(0, 0));
    // A manual period is taken as given, but exportDate remains the day of the run.
    if (manual) {
        frame.from = manual->from;
        frame.to = manual->to;
        frame.manual = true;
        return frame;
    }
    frame.to = midnight.addDays(1).addMSecs(-DaysToMs(kToMarginDays));
    // In minutes the factor falls slightly short: 1440 gives 86399945 ms, 55 ms less than a day.
    // In days, 3 on the 10th gives the 7th at midnight. Values other than 0 and 1 ignore
    // processingDays.
    if (minDay == 0)
        frame.from = now.addMSecs(-DaysToMs(processingDays * kMinuteDays));
    else if (minDay == 1)
        frame.from = midnight.addDays(-processingDays);
    else
        frame.from = midnight;
    return frame;
}

QString SqlDateTimeLiteral(const QDateTime& moment)
{
    // Fractions of a second are cut off, which costs nothing for a computed To, as it ends on a
    // whole second.
    return SqlText::Quote(moment.toString("MM/dd/yyyy HH:mm:ss"));
}

QString SqlDateLiteral(const QDate& date)
{
    return SqlText::Quote(date.toString("MM/dd/yyyy"));
}

bool InFrame(const ExportFrame& frame, const QDateTime& latest)
{
    if (!latest.isValid())
        return false;
    const QDateTime value = WallClock(latest);
    // Both ends belong to the period.
    return WallClock(frame.from) <= value && value <= WallClock(frame.to);
}

QString DataFileDateSuffix(const QDate& exportDate, bool datedFiles)
{
    return datedFiles ? "_" + exportDate.toString("yyyyMMdd") : QString();
}

DataFileNames MakeDataFileNames(const QString& folder, const QString& prefix, const QString& fileNumber,
                                const QString& dateSuffix)
{
    bool ok = false;
    // Blanks around the number are accepted, though the error text shows the number as it was
    // given.
    const qint64 number = fileNumber.trimmed().toLongLong(&ok);
    if (!ok)
        throw Error(QString(Texts::NotAValidInteger).arg(fileNumber));
    // The prefix names the file, never another folder.
    if (prefix.contains('/') || prefix.contains('\\'))
        throw Error("The data file prefix \"" + prefix + "\" may not contain a folder separator");
    // The sign is written apart from the digits so that it does not use up the padding: 7 gives
    // 0007, -12 gives -0012, and 12345 keeps its five digits.
    const QString digits = QString("%1").arg(std::llabs(number), 4, 10, QChar('0'));
    const QString base = "File" + prefix + (number < 0 ? "-" : "") + digits + dateSuffix;
    // One trailing slash is dropped so that the join below does not double it. The root folder "/"
    // becomes empty and still gives "/File...".
    const QString dir = folder.endsWith('/') ? folder.chopped(1) : folder;
    return {dir + "/" + base + ".dat", dir + "/" + base + ".zip"};
}

QString TimeFrameLogMessage(const ExportFrame& frame, const RegionalSettings& regional)
{
    // The time is shown only when From is not at midnight, as in a frame counted in minutes.
    const QString from = frame.from.time() == QTime(0, 0) ? regional.formatDate(frame.from.date())
                                                           : regional.formatDateTime(frame.from);
    return QString("- ") + "Date" + " : " + from + " " + "To" + " " + regional.formatDate(frame.to.date());
}

QString ProcessingOutLogMessage(const QString& dataFile)
{
    return QString("- ") + Texts::ProcessingOut + " " + dataFile;
}

} // namespace vantreo
