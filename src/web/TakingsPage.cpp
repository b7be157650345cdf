/*
 * Builds the takings page: the choice form, then either a notice or one table of all stores with
 * their sums. A SalesTableModel made for each call does the grouping, the sums and the formatting;
 * the code here only walks its rows and writes them as HTML. One list of columns, worked out from
 * the chosen measures, drives the head, the sales rows and the sums rows, which keeps their cells
 * aligned.
 */
#include "sales/SalesTableModel.h"
#include "web/WebPages.h"
#include "web/WebTexts.h"

namespace vantreo::WebPages {

namespace {

using WebPage::Escape;

// The three text columns come first and are there whatever the choices; sumsRow() relies on that
// with its caption cell. Measures follow in their fixed order, so choosing measures 0 and 2 gives
// five columns.
QList<int> shownColumns(const WebChoices& choices)
{
    QList<int> columns{SalesTableModel::StoreColumn, SalesTableModel::DescriptionColumn, SalesTableModel::DateColumn};
    for (int m = 0; m < kMeasureCount; ++m)
        if (choices.measures[m])
            columns << SalesTableModel::FirstMeasureColumn + m;
    return columns;
}

QString headCell(int column)
{
    const bool measure = SalesTableModel::isMeasureColumn(column);
    return QString("<th scope=\"col\"%1>%2</th>")
        .arg(measure ? " class=\"num\"" : "", Escape(SalesTableModel::columnCaption(column)));
}

// A measure cell; `measure` names it for scripts and tests (the key suffix).
QString measureCell(int column, const QString& text)
{
    // The column must be a measure column: the difference is used as an index into the measures
    // without a check.
    const int m = column - SalesTableModel::FirstMeasureColumn;
    return QString("<td class=\"num\" data-label=\"%1\" data-measure=\"%2\">%3</td>")
        .arg(Escape(SalesMeasures()[m].caption), SalesMeasures()[m].suffix, Escape(text));
}

QString salesRow(const SalesTableModel& model, const SalesRow& row, const QList<int>& columns,
                 const WebChoices& choices)
{
    // The row and its link carry the store code itself, while the visible cell shows the model's
    // text for it.
    QString out = "<tr class=\"sales\" data-store=\"" + Escape(row.store) + "\">";
    for (const int column : columns) {
        const QString text = model.cellText(row, column);
        if (SalesTableModel::isMeasureColumn(column))
            out += measureCell(column, text);
        else if (column == SalesTableModel::StoreColumn)
            out += "<td data-label=\"" + Escape(SalesTableModel::columnCaption(column)) + "\"><a href=\"" +
                   WebPage::Href("/store", choices.storeQuery(row.store)) + "\">" + Escape(text) + "</a></td>";
        else
            out += "<td data-label=\"" + Escape(SalesTableModel::columnCaption(column)) + "\">" + Escape(text) +
                   "</td>";
    }
    return out + "</tr>";
}

// A sums row: `textOf` gives the formatted sum of a measure column.
template <typename TextOf>
QString sumsRow(const char* cssClass, const QString& caption, const QList<int>& columns, TextOf textOf)
{
    // The caption spans the three text columns that shownColumns() puts in front. A fourth one
    // there would need a colspan of 4 here, or the sums would stand under the wrong measures.
    QString out = QString("<tr class=\"%1\"><th scope=\"row\" colspan=\"3\">%2</th>").arg(cssClass, Escape(caption));
    for (const int column : columns)
        if (SalesTableModel::isMeasureColumn(column))
            out += measureCell(column, textOf(column));
    return out + "</tr>";
}

QString groupingSelect(const WebChoices& choices)
{
    // The option whose column equals the current grouping is marked as selected, so the form shows
    // what the table below it does.
    QString options;
    for (const GroupingChoice& choice : GroupingChoices())
        options += QString("<option value=\"%1\"%2>%3</option>")
                       .arg(choice.name, choice.column == choices.groupColumn ? " selected" : "", Escape(choice.caption));
    return "<label class=\"grouping\">" + Escape(WebTexts::GroupBy) + " <select name=\"group\">" + options +
           "</select></label>";
}

} // namespace

QString Takings(const PageFrame& frame)
{
    const WebChoices& choices = frame.choices;
    // Nothing on this page draws a diagram, but the choice is passed on through the form so that
    // submitting it does not lose a bar diagram.
    const QString hidden =
        choices.diagram == DiagramKind::Bar ? "<input type=\"hidden\" name=\"diagram\" value=\"bar\">" : QString();
    // Made before the two early returns, so the form also stands above a notice and the choices
    // stay within reach.
    QString content = WebPage::ChoiceForm("/", choices, groupingSelect(choices), hidden);
    // Asked before the test for empty sales: a view without a connection has no rows either, and
    // would otherwise be reported as having no sales.
    const QString unavailable = WebPage::Unavailable(*frame.view);
    if (!unavailable.isEmpty())
        return WebPage::Framed(frame, WebTexts::Takings, content + "<p class=\"notice\">" + Escape(unavailable) + "</p>");
    if (frame.view->sales.isEmpty())
        return WebPage::Framed(frame, WebTexts::Takings,
                               content + "<p class=\"notice\">" + Escape(WebTexts::NoSales) + "</p>");

    SalesTableModel model;
    model.setRows(frame.view->sales);
    model.setGroupColumn(choices.groupColumn);
    const QList<int> columns = shownColumns(choices);

    QString table = "<div class=\"table-wrap\"><table class=\"takings\" id=\"takings\"><thead><tr>";
    for (const int column : columns)
        table += headCell(column);
    table += "</tr></thead>";
    // A negative group column means no grouping: the sales rows are then the model's top level,
    // all in one table body.
    if (choices.groupColumn < 0) {
        table += "<tbody>";
        // A position in the model is not used as a position in rows(); salesRowOf() translates the
        // one into the other.
        for (int r = 0; r < model.rowCount(); ++r)
            table += salesRow(model, model.rows()[model.salesRowOf(model.index(r, 0))], columns, choices);
        table += "</tbody>";
    } else {
        // When grouped, the top level holds the groups and their sales rows are children. Each
        // group becomes a table body of its own.
        for (int g = 0; g < model.rowCount(); ++g) {
            const QModelIndex group = model.index(g, 0);
            // The heading spans the whole table, three text columns plus the chosen measures:
            // seven with four measures.
            table += "<tbody class=\"group\"><tr class=\"group-head\"><th scope=\"rowgroup\" colspan=\"" +
                     QString::number(columns.size()) + "\">" + Escape(model.data(group).toString()) + "</th></tr>";
            // A group with four children thus has sales rows 0 to 2, and its footer is row 3.
            const int rows = model.rowCount(group) - 1; // the last child is the group's footer
            for (int r = 0; r < rows; ++r)
                table += salesRow(model, model.rows()[model.salesRowOf(model.index(r, 0, group))], columns, choices);
            // The model's footer row of the group holds its sums, formatted.
            const QModelIndex footer = model.index(rows, 0, group);
            // The index stays on the footer row and only its column changes, so each sum is read
            // from below its own measure.
            table += sumsRow("group-foot",
                             SalesTableModel::columnCaption(choices.groupColumn) + " " +
                                 model.data(group, SalesTableModel::SortRole).toString(),
                             columns, [&](int column) { return model.data(footer.siblingAtColumn(column)).toString(); });
            table += "</tbody>";
        }
    }
    // The totals are stored by measure, not by column, hence the subtraction. They come
    // unformatted, unlike the group sums, and get their format here.
    table += "<tfoot>" +
             sumsRow("total", WebTexts::Total, columns,
                     [&](int column) {
                         return SalesTableModel::formatMeasure(
                             model.totals()[column - SalesTableModel::FirstMeasureColumn]);
                     }) +
             "</tfoot></table></div>";
    return WebPage::Framed(frame, WebTexts::Takings, content + table);
}

} // namespace vantreo::WebPages
