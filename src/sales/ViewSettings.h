#pragma once
#include "sales/SalesMeasures.h"

#include <QString>
#include <array>

namespace vantreo {

class Settings;

enum class DiagramKind { Column = 0, Bar = 1 };
// Value captions of the summary charts, in the order of the "Value Position" list.
enum class ValuePosition { None = 0, InsideBegin = 1, InsideCenter = 2, InsideEnd = 3, OutsideEnd = 4 };
inline constexpr int kValuePositionCount = 5;

// The monitor's view choices, section [Graph]: which measures are offered
// (Graph_View_*, set in the options) and shown (Graph_Display_*), the diagram,
// the value caption position and format.
struct ViewSettings {
    std::array<bool, kMeasureCount> offered{};
    std::array<bool, kMeasureCount> displayed{};
    DiagramKind diagram = DiagramKind::Column;
    ValuePosition valuePosition = ValuePosition::None;
    QString valueFormat = ",0;-,0";

    // The panel's first state: only Net Sales offered and ticked.
    static ViewSettings initial();
    // Reads the section with `current` as the defaults of the displayed boxes and the lists;
    // a measure not offered is never displayed. Out-of-range list positions keep the current one.
    static ViewSettings read(const Settings& settings, const ViewSettings& current = initial());
    // Writes the displayed boxes, the diagram, the value position and format (one file replacement).
    void write(Settings& settings) const;
};

} // namespace vantreo
