/*
 * Gathers the monitor's fixed captions as inline constants, so every source that includes the
 * header shares one definition of each and no source file is needed for them. The captions of the
 * fifteen amounts are not among them; those stand in the table behind SalesMeasures().
 */
#pragma once

// The sales monitor's operator-visible texts.
namespace vantreo::MonitorTexts {

inline constexpr const char* SalesMonitor = "Sales Monitor";
// The blank before the question mark is part of the text.
inline constexpr const char* AreYouSureToClear = "Are You Sure To Clear ?";

inline constexpr const char* Start = "Start";
inline constexpr const char* Stop = "Stop";
// In Qt button and menu texts the ampersand is not shown but makes the next letter, here R, the
// shortcut key. A comparison with plain "Refresh" would therefore fail. No other caption here has
// one.
inline constexpr const char* Refresh = "&Refresh";
inline constexpr const char* Clear = "Clear";
inline constexpr const char* AutoRefresh = "Auto Refresh";

inline constexpr const char* StoreSalesAnalysis = "Store Sales Analysis";
inline constexpr const char* SummarySalesAnalysis = "Summary Sales Analysis";
inline constexpr const char* Figure = "Figure";
inline constexpr const char* Graph = "Graph";
inline constexpr const char* Terminal = "Terminal";
// Zone, region, area and group each have three separate texts: the graph, the analysis and the
// plain name further down. None is built from another, so renaming a level means changing all
// three.
inline constexpr const char* ZoneGraph = "Zone Graph";
inline constexpr const char* RegionGraph = "Region Graph";
inline constexpr const char* AreaGraph = "Area Graph";
inline constexpr const char* GroupGraph = "Group Graph";
inline constexpr const char* TerminalSalesAnalysis = "Terminal Sales Analysis";
inline constexpr const char* ZoneSalesAnalysis = "Zone Sales Analysis";
inline constexpr const char* RegionSalesAnalysis = "Region Sales Analysis";
inline constexpr const char* AreaSalesAnalysis = "Area Sales Analysis";
inline constexpr const char* GroupSalesAnalysis = "Group Sales Analysis";

inline constexpr const char* Data = "Data";
inline constexpr const char* DataView = "Data View";
inline constexpr const char* Diagram = "Diagram";
inline constexpr const char* DiagramChart = "Diagram Chart";
inline constexpr const char* ColumnDiagram = "Column Diagram";
inline constexpr const char* BarDiagram = "Bar Diagram";
inline constexpr const char* Value = "Value";
inline constexpr const char* ValuePosition = "Value Position";
inline constexpr const char* ValueFormat = "Value Format";
// The position in the array is the only link between a text and its index, from 0 for "None" to 4
// for "Outside End". A new entry put in the middle shifts the ones after it.
inline constexpr const char* const ValuePositions[] = {"None", "Inside Begin", "Inside Center", "Inside End",
                                                       "Outside End"};

inline constexpr const char* ColumnAutoWidth = "Column Auto Width";
inline constexpr const char* ColumnFilter = "Column Filter";
inline constexpr const char* FullExpand = "Full Expand";
inline constexpr const char* FullCollapse = "Full Collapse";

inline constexpr const char* Store = "Store";
inline constexpr const char* Description = "Description";
inline constexpr const char* Date = "Date";
inline constexpr const char* Zone = "Zone";
inline constexpr const char* Region = "Region";
inline constexpr const char* Area = "Area";
inline constexpr const char* Group = "Group";
// A chart's category whose key is empty.
inline constexpr const char* NoKey = "(none)";

} // namespace vantreo::MonitorTexts
