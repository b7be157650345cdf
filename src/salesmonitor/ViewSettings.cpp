/*
 * Carries the view settings to and from one section of the stored settings. Reading starts from a
 * copy of the current settings and replaces what the stored entries supply. Writing saves the
 * displayed measures, the diagram and the value settings, but not which measures are offered.
 */
#include "salesmonitor/ViewSettings.h"
#include "shell/Settings.h"

namespace vantreo {

namespace {
constexpr const char* kSection = "Graph";
}

ViewSettings ViewSettings::initial()
{
    ViewSettings settings;
    settings.offered[kNetMeasure] = true;
    settings.displayed[kNetMeasure] = true;
    return settings;
}

ViewSettings ViewSettings::read(const Settings& settings, const ViewSettings& current)
{
    ViewSettings result = current;
    for (int m = 0; m < kMeasureCount; ++m) {
        const QString suffix = SalesMeasures()[m].suffix;
        // Without a stored entry only the net measure is offered, whatever was offered before. A
        // measure that is not offered is not displayed either, even when its display entry is 1.
        result.offered[m] = settings.readBool(kSection, "Graph_View_" + suffix, m == kNetMeasure);
        result.displayed[m] =
            result.offered[m] && settings.readBool(kSection, "Graph_Display_" + suffix, current.displayed[m]);
    }
    const qint64 diagram = settings.readInteger(kSection, "Graph_Diagram", static_cast<int>(current.diagram));
    // Other numbers, such as 2, leave the current diagram in place.
    if (diagram == 0 || diagram == 1)
        result.diagram = static_cast<DiagramKind>(diagram);
    const qint64 position =
        settings.readInteger(kSection, "Graph_Value_Position", static_cast<int>(current.valuePosition));
    if (position >= 0 && position < kValuePositionCount)
        result.valuePosition = static_cast<ValuePosition>(position);
    result.valueFormat = settings.readText(kSection, "Graph_Value_Format", current.valueFormat);
    return result;
}

void ViewSettings::write(Settings& settings) const
{
    QList<QPair<QString, QString>> values;
    // A measure that is displayed but not offered is saved as 0, so its mark is lost.
    for (int m = 0; m < kMeasureCount; ++m)
        values.append({"Graph_Display_" + QString(SalesMeasures()[m].suffix), offered[m] && displayed[m] ? "1" : "0"});
    values.append({"Graph_Diagram", QString::number(static_cast<int>(diagram))});
    values.append({"Graph_Value_Position", QString::number(static_cast<int>(valuePosition))});
    values.append({"Graph_Value_Format", valueFormat});
    settings.writeTexts(kSection, values);
}

} // namespace vantreo
