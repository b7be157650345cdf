/*
 * Renders the charts page: the choice form, then one SVG chart for each entry of kCharts, or a
 * notice in their place when the view is unavailable. The choices settle the diagram and the
 * measures drawn, the view supplies the rows, and the view settings say how values are placed and
 * formatted.
 */
#include "sales/MonitorTexts.h"
#include "web/SvgChart.h"
#include "web/WebPages.h"
#include "web/WebTexts.h"

namespace vantreo::WebPages {

namespace {

using WebPage::Escape;

// The five summary charts in the monitor's order, with their titles; the store
// chart spells its Charge To Account series as the monitor's store chart does.
struct SummaryChartInfo {
    SummaryChart chart;
    const char* title;
    bool chargeToAcountSpelling;
};
// Array order is the order on the page; the enum value, not the position here, finds the rows.
constexpr SummaryChartInfo kCharts[] = {
    {SummaryChart::Store, MonitorTexts::StoreSalesAnalysis, true},
    {SummaryChart::Zone, MonitorTexts::ZoneSalesAnalysis, false},
    {SummaryChart::Region, MonitorTexts::RegionSalesAnalysis, false},
    {SummaryChart::Area, MonitorTexts::AreaSalesAnalysis, false},
    {SummaryChart::Group, MonitorTexts::GroupSalesAnalysis, false},
};

// Any kind but Bar marks the column entry, so exactly one option is selected.
QString diagramSelect(const WebChoices& choices)
{
    const bool bar = choices.diagram == DiagramKind::Bar;
    return "<label class=\"diagram\">" + Escape(WebTexts::Diagram) + " <select name=\"diagram\">" +
           QString("<option value=\"column\"%1>%2</option><option value=\"bar\"%3>%4</option>")
               .arg(bar ? "" : " selected", Escape(MonitorTexts::ColumnDiagram), bar ? " selected" : "",
                    Escape(MonitorTexts::BarDiagram)) +
           "</select></label>";
}

} // namespace

QString Charts(const PageFrame& frame, const ViewSettings& viewSettings)
{
    const WebChoices& choices = frame.choices;
    QString hidden;
    // A hidden field carries the present grouping along when the form is sent; a choice with a
    // negative column adds none.
    for (const GroupingChoice& g : GroupingChoices())
        if (g.column >= 0 && g.column == choices.groupColumn)
            hidden += QString("<input type=\"hidden\" name=\"group\" value=\"%1\">").arg(g.name);
    QString content = WebPage::ChoiceForm("/charts", choices, diagramSelect(choices), hidden);
    const QString unavailable = WebPage::Unavailable(*frame.view);
    if (!unavailable.isEmpty())
        return WebPage::Framed(frame, WebTexts::Charts, content + "<p class=\"notice\">" + Escape(unavailable) + "</p>");
    for (const SummaryChartInfo& info : kCharts) {
        const QList<SummaryRow>& rows = frame.view->charts[static_cast<int>(info.chart)];
        ChartSpec spec;
        spec.title = info.title;
        spec.diagram = choices.diagram;
        spec.valuePosition = viewSettings.valuePosition;
        spec.valueFormat = viewSettings.valueFormat;
        // Categories and values are read from the rows in the same order, so value i of a series
        // belongs to category i.
        for (const SummaryRow& row : rows)
            spec.categories << row.key;
        for (int m = 0; m < kMeasureCount; ++m) {
            if (!choices.measures[m])
                continue;
            // The series keeps the measure's own index, not its place among those drawn: with
            // measures 0 and 2 chosen, the second series carries 2.
            ChartSeries series{SeriesCaption(m, info.chargeToAcountSpelling), m, {}};
            for (const SummaryRow& row : rows)
                series.values << row.values[m];
            spec.series << series;
        }
        content += "<div class=\"chart-wrap\">" + RenderSvgChart(spec) + "</div>";
    }
    return WebPage::Framed(frame, WebTexts::Charts, content);
}

} // namespace vantreo::WebPages
