#pragma once
#include "shell/RegionalSettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// The time frame and the file names of one Process Out run.
namespace vantreo {

// A period the operator chose for a manual run: From at the first day's
// midnight, To just before the midnight after the last day.
struct ManualPeriod {
    QDateTime from;
    QDateTime to;
};

struct ExportFrame {
    QDate exportDate; // E: the run's date; insert stamps and the on-line summary use it
    QDateTime from;
    QDateTime to;
    bool manual = false; // the frame is the operator's period
};

// E is today; To is E + 1 day - 0.00001157 day. From is `processingDays`
// minutes before now when `minDay` is 0, that many days before E's midnight
// when it is 1, E itself otherwise. A manual period replaces From and To.
ExportFrame ComputeExportFrame(const QDateTime& now, int processingDays, int minDay,
                               const std::optional<ManualPeriod>& manual);

// A date-time as written in statements: 'MM/dd/yyyy HH:mm:ss', quoted.
QString SqlDateTimeLiteral(const QDateTime& moment);
// A date alone: 'MM/dd/yyyy', quoted.
QString SqlDateLiteral(const QDate& date);
// From <= latest <= To, comparing the wall-clock values whatever their time zones.
bool InFrame(const ExportFrame& frame, const QDateTime& latest);

// "_" + E as yyyymmdd when dated data files are on, otherwise empty.
QString DataFileDateSuffix(const QDate& exportDate, bool datedFiles);

struct DataFileNames {
    QString dataFile; // folder + "/File" + prefix + number (at least four digits) + suffix + ".dat"
    QString archive;  // the same, ending in ".zip"
};

// Raises "'x' is not a valid integer value" for a number that is not an
// integer, and refuses a prefix that would lead out of the folder.
DataFileNames MakeDataFileNames(const QString& folder, const QString& prefix, const QString& fileNumber,
                                const QString& dateSuffix);

// Messages of the run's first two log lines (after the task caption).
QString TimeFrameLogMessage(const ExportFrame& frame, const RegionalSettings& regional);
QString ProcessingOutLogMessage(const QString& dataFile);

} // namespace vantreo
