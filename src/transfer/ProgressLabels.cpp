/*
 * Builds the progress texts from byte counts. ProgressPosition clamps the count first, then
 * FormatThousands rounds and groups it, so a count beyond a known maximum does not show more than
 * the total or 100 percent.
 */
#include "transfer/ProgressLabels.h"

#include "shell/Texts.h"

#include <cmath>

namespace vantreo {

QString FormatThousands(double value, const QString& separator)
{
    const qint64 whole = static_cast<qint64>(std::llround(value));
    QString digits = QString::number(whole < 0 ? -whole : whole);
    // Working from the right keeps the remaining insert positions valid: 1234567 is split at 4,
    // then at 1, giving 1,234,567 with a comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, separator);
    return whole < 0 ? "-" + digits : digits;
}

qint64 ProgressPosition(qint64 count, qint64 maximum)
{
    if (count < 0)
        return 0;
    return maximum > 0 && count > maximum ? maximum : count;
}

QString ProgressSizeText(qint64 count, qint64 maximum, const QString& separator)
{
    if (count < 1000)
        return QString("1") + Texts::ProgressKBSeparator + "1" + Texts::ProgressKB;
    const qint64 position = ProgressPosition(count, maximum);
    return FormatThousands(position / 1024.0, separator) + Texts::ProgressKBSeparator
        + FormatThousands(maximum / 1024.0, separator) + Texts::ProgressKB;
}

QString ProgressTrayTip(qint64 count, qint64 maximum, const QString& title)
{
    if (maximum <= 0)
        return {};
    // The return above rules out a division by zero; 500 of 2000 bytes gives 25.
    const double percent = 100.0 * ProgressPosition(count, maximum) / maximum;
    return FormatThousands(percent, "") + "% " + title;
}

} // namespace vantreo
