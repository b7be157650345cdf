/*
 * Gives the sales table a single extra row. Its cells are read from the table model on demand, so
 * no text or sum is stored here. Filter edits pass through setData into the table model, while
 * changed totals come back as a signal that refreshes the row.
 */
#include "salesmonitor/SalesStripModel.h"
#include "sales/SalesTableModel.h"

namespace vantreo {

SalesStripModel::SalesStripModel(SalesTableModel& table, Kind kind, QObject* parent)
    : QAbstractTableModel(parent), table_(table), kind_(kind)
{
    connect(&table_, &SalesTableModel::totalsChanged, this, [this] {
        emit dataChanged(index(0, 0), index(0, SalesTableModel::ColumnCount - 1));
    });
}

int SalesStripModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

int SalesStripModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : SalesTableModel::ColumnCount;
}

QVariant SalesStripModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (kind_ == Kind::Filter)
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(table_.filterText(column)) : QVariant();
    // Columns without a measure stay blank in the footer. The totals are counted from the first
    // measure column, so that column reads entry 0 and the next one entry 1.
    if (!SalesTableModel::isMeasureColumn(column))
        return {};
    // The tooltip holds the whole amount when the column is too narrow for it.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return SalesTableModel::formatMeasure(table_.totals()[column - SalesTableModel::FirstMeasureColumn]);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

bool SalesStripModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Edits on the footer row are refused here, before the table's filters are touched.
    if (kind_ != Kind::Filter || !index.isValid() || role != Qt::EditRole)
        return false;
    table_.setFilterText(index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags SalesStripModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return kind_ == Kind::Filter ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::ItemIsEnabled;
}

} // namespace vantreo
