/*
 * Converts a category's export mode between the enum, the four flags and the stored text. Both
 * readers judge a field through fieldValue, but parse takes an unreadable field as false while
 * ReadExportMode gives up on it. A flag's position is the numeric value of its ExportMode, so the
 * enum order and the stored field order must stay the same.
 */
#include "definition/ModeQuadruple.h"

#include <QStringList>

namespace vantreo {

namespace {

// true / false for a readable field, empty for anything else.
std::optional<bool> fieldValue(const QString& field)
{
    const QString text = field.trimmed();
    if (text.compare("true", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare("false", Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Any non-zero number counts as true, so the "-1" that toText writes and a plain "1" read
    // alike.
    return number != 0.0;
}

} // namespace

QString ExportModeLetter(ExportMode mode)
{
    switch (mode) {
    case ExportMode::None: return "N";
    case ExportMode::Differences: return "D";
    case ExportMode::All: return "A";
    case ExportMode::AllIfChanged: return "AC";
    }
    return "N";
}

ModeQuadruple ModeQuadruple::of(ExportMode mode)
{
    ModeQuadruple q;
    q.flags = {false, false, false, false};
    q.flags[static_cast<size_t>(mode)] = true;
    return q;
}

ModeQuadruple ModeQuadruple::parse(const QString& text)
{
    ModeQuadruple q;
    const QStringList fields = text.split(',');
    for (size_t i = 0; i < q.flags.size(); ++i)
        q.flags[i] = static_cast<qsizetype>(i) < fields.size() && fieldValue(fields[static_cast<qsizetype>(i)]).value_or(false);
    return q;
}

QString ModeQuadruple::toText() const
{
    QStringList fields;
    for (bool flag : flags)
        fields << (flag ? "-1" : "0");
    return fields.join(',');
}

ExportMode ModeQuadruple::mode() const
{
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            return static_cast<ExportMode>(i);
    }
    return ExportMode::None;
}

std::optional<ExportMode> ReadExportMode(const QString& text)
{
    const QStringList fields = text.split(',');
    for (qsizetype i = 0; i < 4; ++i) {
        if (i >= fields.size())
            return std::nullopt;
        // Fields after the first true one are not looked at: "0,-1,x" gives Differences, while
        // "0,x,-1" gives no value.
        const std::optional<bool> value = fieldValue(fields[i]);
        if (!value)
            return std::nullopt;
        if (*value)
            return static_cast<ExportMode>(i);
    }
    return ExportMode::None;
}

} // namespace vantreo
