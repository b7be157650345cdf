/*
 * Loads and stores how the sales charts are shown. initial() supplies the defaults, read()
 * overlays the stored keys on the current view, and write() saves the user's choices under the
 * same section and key names that read() uses. Which measures are offered is only read, never
 * written.
 */
#include "sales/ViewSettings.h"
#include "definition/SettingsKeys.h"
#include "shell/Settings.h"

namespace vantreo {

namespace {
constexpr const char* kSection = Key::GraphSection;
}

ViewSettings ViewSettings::initial()
{
    ViewSettings settings;
    settings.diagram = static_cast<DiagramKind>(Key::GraphDiagram.fallback);
    settings.valuePosition = static_cast<ValuePosition>(Key::GraphValuePosition.fallback);
    settings.valueFormat = Key::GraphValueFormat.fallback;
    settings.offered[kNetMeasure] = true;
    settings.displayed[kNetMeasure] = true;
    return settings;
}

// A missing key keeps what `current` shows; the Graph_View_ keys are offered
// only for the net measure when missing.
ViewSettings ViewSettings::read(const Settings& settings, const ViewSettings& current)
{
    // Starting from the current view means a value rejected below leaves the present choice in
    // place.
    ViewSettings result = current;
    for (int m = 0; m < kMeasureCount; ++m) {
        const QString suffix = SalesMeasures()[m].suffix;
        result.offered[m] = settings.readBool(kSection, KeyName(Key::GraphView, suffix), m == kNetMeasure);
        // A measure must be offered to be displayed, so a stored display flag has no effect on one
        // that is not offered.
        result.displayed[m] =
            result.offered[m] && settings.readBool(kSection, KeyName(Key::GraphDisplay, suffix), current.displayed[m]);
    }
    const qint64 diagram = settings.readInteger(kSection, Key::GraphDiagram.name, static_cast<int>(current.diagram));
    // Checked before the cast, so that an unknown number never becomes an enum value: a stored 2
    // keeps the current diagram.
    if (diagram == 0 || diagram == 1)
        result.diagram = static_cast<DiagramKind>(diagram);
    const qint64 position =
        settings.readInteger(kSection, Key::GraphValuePosition.name, static_cast<int>(current.valuePosition));
    if (position >= 0 && position < kValuePositionCount)
        result.valuePosition = static_cast<ValuePosition>(position);
    result.valueFormat = settings.readText(kSection, Key::GraphValueFormat.name, current.valueFormat);
    return result;
}

void ViewSettings::write(Settings& settings) const
{
    QList<QPair<QString, QString>> values;
    // A measure that is not offered is written as "0", whatever its display flag says.
    for (int m = 0; m < kMeasureCount; ++m)
        values.append({KeyName(Key::GraphDisplay, SalesMeasures()[m].suffix), offered[m] && displayed[m] ? "1" : "0"});
    values.append({Key::GraphDiagram.name, QString::number(static_cast<int>(diagram))});
    values.append({Key::GraphValuePosition.name, QString::number(static_cast<int>(valuePosition))});
    values.append({Key::GraphValueFormat.name, valueFormat});
    settings.writeTexts(kSection, values);
}

} // namespace vantreo
