/*
 * Presents the sales rows as a table or, when grouped, as a two-level tree. rows_ keeps the data
 * in the order it was delivered, while rebuild() derives groups_ and totals_ from it by filtering,
 * sorting, grouping and summing, in that order. Each setter changes its state and calls rebuild()
 * between the model's begin and end notifications, so views never read groups that refer to older
 * rows. The index functions and data() then work only from groups_, whose entries are positions in
 * rows_.
 */
#include "sales/SalesTableModel.h"
#include "sales/MonitorTexts.h"
#include "sales/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace vantreo {

namespace {
constexpr const char* kMeasureFormat = ",0.00;-,0.00";
} // namespace

SalesTableModel::SalesTableModel(QObject* parent) : QAbstractItemModel(parent)
{
    // Creates the single empty group at once, because index() and rowCount() read groups_[0]
    // without a check while nothing is grouped.
    rebuild();
}

QString SalesTableModel::columnCaption(int column)
{
    // Measures occupy consecutive columns from FirstMeasureColumn, so column 5 is measure 5 - 3 =
    // 2.
    if (isMeasureColumn(column))
        return SalesMeasures()[column - FirstMeasureColumn].caption;
    switch (column) {
    case StoreColumn: return MonitorTexts::Store;
    case DescriptionColumn: return MonitorTexts::Description;
    case DateColumn: return MonitorTexts::Date;
    case ZoneColumn: return MonitorTexts::Zone;
    case RegionColumn: return MonitorTexts::Region;
    case AreaColumn: return MonitorTexts::Area;
    case GroupColumn: return MonitorTexts::Group;
    default: return {};
    }
}

QString SalesTableModel::formatMeasure(double value)
{
    return FormatNumber(value, kMeasureFormat);
}

// This text is more than display: filters search it, grouping compares it, and text columns sort
// by it.
QString SalesTableModel::cellText(const SalesRow& row, int column) const
{
    if (isMeasureColumn(column))
        return formatMeasure(row.values[column - FirstMeasureColumn]);
    switch (column) {
    case StoreColumn: return row.store;
    case DescriptionColumn: return row.description;
    case DateColumn: return row.closeDate.toString(dateFormat_);
    case ZoneColumn: return row.zone;
    case RegionColumn: return row.region;
    case AreaColumn: return row.area;
    case GroupColumn: return row.group;
    default: return {};
    }
}

void SalesTableModel::setRows(QList<SalesRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    // groups_ still holds positions in the previous list here, so it must be rebuilt before the
    // reset ends and views read again.
    rebuild();
    endResetModel();
    emit totalsChanged();
}

void SalesTableModel::setDateFormat(const QString& format)
{
    if (format == dateFormat_)
        return;
    beginResetModel();
    dateFormat_ = format;
    // Date filters and date groups work on the formatted text, so a new format can change which
    // rows match and how they are grouped.
    rebuild();
    endResetModel();
}

void SalesTableModel::setGroupColumn(int column)
{
    // Grouping only rearranges the rows shown and adds or drops none, so the totals stay the same
    // and totalsChanged() is not emitted.
    if (column < -1 || column >= ColumnCount || column == groupColumn_)
        return;
    beginResetModel();
    groupColumn_ = column;
    rebuild();
    endResetModel();
}

void SalesTableModel::setFilterText(int column, const QString& text)
{
    if (filters_.value(column) == text)
        return;
    beginResetModel();
    if (text.isEmpty())
        filters_.remove(column);
    else
        filters_.insert(column, text);
    rebuild();
    endResetModel();
    emit totalsChanged();
}

void SalesTableModel::clearFilters()
{
    if (filters_.isEmpty())
        return;
    beginResetModel();
    filters_.clear();
    rebuild();
    endResetModel();
    emit totalsChanged();
}

void SalesTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    // A layout change, unlike a reset, lets views keep their selection, provided the persistent
    // indexes are moved to the new positions.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<std::pair<int, int>> kept; // sales row and column of each persistent index
    // Must run before rebuild(), since salesRowOf() resolves an index through the current groups_.
    // Group and footer rows give -1 and their persistent indexes become invalid below.
    for (const QModelIndex& index : before)
        kept.append({salesRowOf(index), index.column()});
    sortColumn_ = column;
    sortOrder_ = order;
    rebuild();
    QModelIndexList after;
    for (const auto& [row, col] : kept) {
        const QModelIndex index = row >= 0 ? indexOfSalesRow(row) : QModelIndex();
        // indexOfSalesRow() answers for column 0, so the original column has to be restored.
        after.append(index.isValid() ? index.siblingAtColumn(col) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

bool SalesTableModel::lessThan(int a, int b, int column) const
{
    const SalesRow& x = rows_[a];
    const SalesRow& y = rows_[b];
    if (isMeasureColumn(column)) {
        const double u = x.values[column - FirstMeasureColumn];
        const double v = y.values[column - FirstMeasureColumn];
        // NaN stands for NULL and compares false with everything, which would make it look equal
        // to every number and break the ordering std::stable_sort requires. Two NULLs count as
        // equal.
        if (std::isnan(u) || std::isnan(v))
            return std::isnan(u) && !std::isnan(v); // NULL first
        return u < v;
    }
    // Compared as dates, because as dd/MM text 1 February (01/02) would come before 31 January
    // (31/01).
    if (column == DateColumn)
        return x.closeDate < y.closeDate;
    // Codes compare as text, so store "10" sorts before store "9".
    return cellText(x, column) < cellText(y, column);
}

void SalesTableModel::rebuild()
{
    QVector<int> shown;
    shown.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        bool keep = true;
        // Filters combine with "and"; the loop stops at the first one that does not match.
        for (auto it = filters_.cbegin(); keep && it != filters_.cend(); ++it)
            keep = cellText(rows_[i], it.key()).contains(it.value(), Qt::CaseInsensitive);
        if (keep)
            shown.append(i);
    }
    const int column = sortColumn_;
    // Descending swaps the arguments instead of negating the result, which keeps the comparison
    // strict. Equal rows stay in the order of rows_ in both directions.
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        return sortOrder_ == Qt::AscendingOrder ? lessThan(a, b, column) : lessThan(b, a, column);
    });

    groups_.clear();
    totals_ = NullMeasures();
    if (groupColumn_ < 0) {
        groups_.append({QString(), shown, NullMeasures()});
    } else {
        QHash<QString, int> byValue;
        // Walking the sorted list keeps the chosen sort order inside each group. Rows share a
        // group when their texts are equal, so measures that differ only beyond the displayed
        // decimals fall together.
        for (int i : shown) {
            const QString value = cellText(rows_[i], groupColumn_);
            auto it = byValue.find(value);
            if (it == byValue.end()) {
                it = byValue.insert(value, static_cast<int>(groups_.size()));
                groups_.append({value, {}, NullMeasures()});
            }
            groups_[*it].rows.append(i);
        }
        // Groups in the order of their value; descending when sorted by the grouping column descending.
        const bool descending = sortColumn_ == groupColumn_ && sortOrder_ == Qt::DescendingOrder;
        std::stable_sort(groups_.begin(), groups_.end(), [&](const Group& a, const Group& b) {
            // A group is created together with its first row, so first() is always valid here.
            // Comparing those rows orders date and measure groups by value instead of by text.
            const bool less = lessThan(a.rows.first(), b.rows.first(), groupColumn_);
            const bool greater = lessThan(b.rows.first(), a.rows.first(), groupColumn_);
            return descending ? greater : less;
        });
    }
    // Each shown row is in exactly one group, so this single pass yields both the group sums and
    // the grand totals.
    for (Group& group : groups_) {
        for (int i : group.rows) {
            for (int m = 0; m < kMeasureCount; ++m) {
                AddMeasure(group.sums[m], rows_[i].values[m]);
                AddMeasure(totals_[m], rows_[i].values[m]);
            }
        }
    }
}

// The internal id encodes the level: 0 marks a group row, and g + 1 marks a child of group g.
// Children of the third group (row 2) carry id 3, from which parent() gets back row 2.
QModelIndex SalesTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (groupColumn_ < 0) {
        if (parent.isValid() || row >= groups_[0].rows.size())
            return {};
        return createIndex(row, column, quintptr(1)); // child of the one hidden group
    }
    if (!parent.isValid())
        return row < groups_.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    // A row equal to the number of sales rows is accepted, because that position is the group's
    // footer.
    if (!isGroupIndex(parent) || row > groups_[parent.row()].rows.size())
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex SalesTableModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || groupColumn_ < 0 || child.internalId() == 0)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int SalesTableModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, as Qt views expect. The invalid root index has column -1 and
    // passes this test.
    if (parent.column() > 0)
        return 0;
    if (groupColumn_ < 0)
        return parent.isValid() ? 0 : static_cast<int>(groups_[0].rows.size());
    if (!parent.isValid())
        return static_cast<int>(groups_.size());
    if (isGroupIndex(parent))
        return static_cast<int>(groups_[parent.row()].rows.size()) + 1; // + the group footer
    return 0;
}

int SalesTableModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

int SalesTableModel::salesRowOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || isGroupIndex(index))
        return -1;
    const Group& group = groups_[groupColumn_ < 0 ? 0 : static_cast<int>(index.internalId() - 1)];
    // The footer lies one past the last sales row and therefore yields -1, like a group row.
    return index.row() < group.rows.size() ? group.rows[index.row()] : -1;
}

QModelIndex SalesTableModel::indexOfSalesRow(int row) const
{
    // Searches the groups one by one; a row removed by the filters is in none of them and gives an
    // invalid index.
    for (int g = 0; g < groups_.size(); ++g) {
        const int position = static_cast<int>(groups_[g].rows.indexOf(row));
        if (position < 0)
            continue;
        return groupColumn_ < 0 ? index(position, 0) : index(position, 0, index(g, 0));
    }
    return {};
}

QVariant SalesTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (isGroupIndex(index)) {
        const Group& group = groups_[index.row()];
        if (role == RowKindRole)
            return static_cast<int>(RowKind::Group);
        if (role == SortRole)
            return group.value;
        if (role == Qt::DisplayRole && column == 0)
            return columnCaption(groupColumn_) + " : " + (group.value.isEmpty() ? QString(MonitorTexts::NoKey) : group.value) +
                   " (" + QString::number(group.rows.size()) + ")";
        return {};
    }
    const Group& group = groups_[groupColumn_ < 0 ? 0 : static_cast<int>(index.internalId() - 1)];
    // In a group of 3 sales rows, rows 0 to 2 are sales and row 3 is the footer. Without grouping
    // index() never hands out that extra row.
    const bool footer = index.row() == group.rows.size();
    if (role == RowKindRole)
        return static_cast<int>(footer ? RowKind::Footer : RowKind::Sales);
    if (role == Qt::TextAlignmentRole && isMeasureColumn(column))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (footer) {
        if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && isMeasureColumn(column))
            return formatMeasure(group.sums[column - FirstMeasureColumn]);
        return {};
    }
    const SalesRow& row = rows_[group.rows[index.row()]];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text when the column is too narrow for it
        return cellText(row, column);
    case SalesRowRole: return group.rows[index.row()];
    // Gives the raw number or date, so a consumer can compare values instead of formatted text.
    case SortRole:
        if (isMeasureColumn(column))
            return row.values[column - FirstMeasureColumn];
        return column == DateColumn ? QVariant(row.closeDate) : QVariant(cellText(row, column));
    default: return {};
    }
}

QVariant SalesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return columnCaption(section);
    return {};
}

Qt::ItemFlags SalesTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Read-only: selectable, never editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace vantreo
