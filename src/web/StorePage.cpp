/*
 * Builds the page of one store: the choice form, a card for each terminal and one chart of the
 * same terminals. Store() takes the store code from the frame's choices and looks it up in the
 * frame's view, so no query runs here. Cards and chart get the same rows and the same measure
 * choices, and so show the same selection.
 */
#include "sales/MonitorTexts.h"
#include "sales/TerminalCardModel.h"
#include "web/SvgChart.h"
#include "web/WebPages.h"
#include "web/WebTexts.h"

namespace vantreo::WebPages {

namespace {

using WebPage::Escape;

// The cards as the monitor's card model gives them: caption, then "label\tvalue" lines.
QString cards(const QList<TerminalRow>& rows, const WebChoices& choices)
{
    TerminalCardModel model;
    model.setRows(rows);
    model.setVisibleMeasures(choices.measures);
    QString out = "<div class=\"cards\" id=\"terminals\">";
    for (int r = 0; r < model.rowCount(); ++r) {
        const QModelIndex index = model.index(r);
        out += "<section class=\"card\" data-terminal=\"" + Escape(model.data(index).toString()) + "\"><h3>" +
               Escape(model.data(index).toString()) + "</h3><dl>";
        for (const QString& line : model.data(index, TerminalCardModel::CardLinesRole).toStringList()) {
            // Only the first tab separates label from value; a further tab stays part of the
            // value.
            const QString label = line.section('\t', 0, 0);
            out += "<dt>" + Escape(label) + "</dt><dd>" + Escape(line.section('\t', 1)) + "</dd>";
        }
        out += "</dl></section>";
    }
    return out + "</div>";
}

// The terminal chart: one category per terminal row, always a column diagram without value captions.
QString terminalChart(const QList<TerminalRow>& rows, const WebChoices& choices)
{
    ChartSpec spec;
    spec.title = MonitorTexts::TerminalSalesAnalysis;
    for (const TerminalRow& row : rows)
        spec.categories << row.terminal;
    for (int m = 0; m < kMeasureCount; ++m) {
        if (!choices.measures[m])
            continue;
        // The colour is the measure's own index, not its place among the shown ones: with measures
        // 0 and 2 chosen, the second series still has colour 2.
        ChartSeries series{SeriesCaption(m, true), m, {}};
        for (const TerminalRow& row : rows)
            series.values << row.values[m];
        spec.series << series;
    }
    return "<div class=\"chart-wrap\">" + RenderSvgChart(spec) + "</div>";
}

} // namespace

QString Store(const PageFrame& frame)
{
    const WebChoices& choices = frame.choices;
    const SalesView& view = *frame.view;
    QString description;
    for (const SalesRow& row : view.sales)
        if (row.store == choices.store) {
            description = row.description;
            break;
        }
    // Choices that have no control in this form travel as hidden fields, so that submitting it
    // keeps the store, the grouping and a bar diagram.
    QString hidden = "<input type=\"hidden\" name=\"store\" value=\"" + Escape(choices.store) + "\">";
    if (choices.groupColumn >= 0)
        for (const GroupingChoice& g : GroupingChoices())
            if (g.column == choices.groupColumn)
                hidden += QString("<input type=\"hidden\" name=\"group\" value=\"%1\">").arg(g.name);
    if (choices.diagram == DiagramKind::Bar)
        hidden += "<input type=\"hidden\" name=\"diagram\" value=\"bar\">";
    // Trimming is for display only; the lookups below and above use the code exactly as it was
    // given.
    const QString title = WebTexts::StorePrefix + choices.store.trimmed() +
                          (description.trimmed().isEmpty() ? QString() : " \u2013 " + description.trimmed());
    // A store without an entry gives an empty list, and so an empty card block and a chart without
    // categories.
    const QList<TerminalRow> rows = view.terminals.value(choices.store);
    const QString content = WebPage::ChoiceForm("/store", choices, {}, hidden) + "<h2>" +
                            Escape(WebTexts::Terminals) + "</h2>" + cards(rows, choices) + terminalChart(rows, choices);
    return WebPage::Framed(frame, title, content);
}

} // namespace vantreo::WebPages
