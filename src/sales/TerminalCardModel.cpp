/*
 * Serves the terminal rows as a flat list of cards. The caption comes from the display role, while
 * the card lines and the tooltip are built on request from the row, the visible measures and the
 * date format. Changing any of these inputs resets the model.
 */
#include "sales/TerminalCardModel.h"
#include "sales/MonitorTexts.h"
#include "sales/SalesTableModel.h"

namespace vantreo {

TerminalCardModel::TerminalCardModel(QObject* parent) : QAbstractListModel(parent)
{
    // The member's initializer leaves every flag false; filling it shows all measures until
    // setVisibleMeasures() is called.
    visible_.fill(true);
}

void TerminalCardModel::setRows(QList<TerminalRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void TerminalCardModel::setVisibleMeasures(const std::array<bool, kMeasureCount>& visible)
{
    if (visible == visible_)
        return;
    beginResetModel(); // card heights change
    visible_ = visible;
    endResetModel();
}

void TerminalCardModel::setDateFormat(const QString& format)
{
    if (format == dateFormat_)
        return;
    beginResetModel();
    dateFormat_ = format;
    endResetModel();
}

int TerminalCardModel::rowCount(const QModelIndex& parent) const
{
    // A card has no children, so any valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant TerminalCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const TerminalRow& row = rows_[index.row()];
    if (role == Qt::DisplayRole)
        return row.terminal;
    if (role != CardLinesRole && role != Qt::ToolTipRole)
        return {};
    // The date line is present even when every measure is hidden.
    QStringList lines{QString(MonitorTexts::Date) + "\t" + row.closeDate.toString(dateFormat_)};
    for (int m = 0; m < kMeasureCount; ++m) {
        if (visible_[m])
            lines << QString(SalesMeasures()[m].caption) + "\t" + SalesTableModel::formatMeasure(row.values[m]);
    }
    // Reuses the card lines for the tooltip, with the terminal on top and each tab replaced, so
    // "label\tvalue" reads "label: value".
    if (role == Qt::ToolTipRole)
        return row.terminal + "\n" + lines.join("\n").replace('\t', ": ");
    return lines;
}

} // namespace vantreo
