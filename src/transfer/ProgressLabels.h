#pragma once
#include <QString>

// Texts of the FTP progress display, kept apart from the display so they can be checked alone.
namespace vantreo {

// `value` rounded to a whole number (halves away from zero), digits grouped by
// three with `separator` — the ",0" number format.
QString FormatThousands(double value, const QString& separator);

// Position of the progress bar: the byte count, kept within a known maximum.
qint64 ProgressPosition(qint64 count, qint64 maximum);

// "<position/1024> KB / <maximum/1024> KB" with grouped digits; while fewer
// than 1000 bytes have moved it reads "1 KB / 1 KB".
QString ProgressSizeText(qint64 count, qint64 maximum, const QString& separator);

// Tray tooltip while bytes move: the whole percentage, "% " and the title.
// Empty (the plain title) when the size is unknown (maximum 0).
QString ProgressTrayTip(qint64 count, qint64 maximum, const QString& title);

} // namespace vantreo
