#pragma once
#include "sales/SalesData.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QVector>

namespace vantreo {

// The sales table: one row per store and close date, its columns in this order:
// Store, Description, Date, the fifteen measures, Zone, Region, Area, Group.
// Sorted by one column, optionally filtered by column texts, and optionally
// grouped by one column: then the top level holds one row per group value, each
// with its sales rows and, always last, a footer row with the group's sums.
// Measures show with ",0.00;-,0.00".
class SalesTableModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { StoreColumn = 0, DescriptionColumn = 1, DateColumn = 2, FirstMeasureColumn = 3,
                  ZoneColumn = FirstMeasureColumn + kMeasureCount, RegionColumn, AreaColumn, GroupColumn,
                  ColumnCount };
    enum class RowKind { Sales, Group, Footer };
    // Custom roles: the kind of a row, and the index of a sales row in rows().
    static constexpr int RowKindRole = Qt::UserRole + 1;
    static constexpr int SalesRowRole = Qt::UserRole + 2;
    static constexpr int SortRole = Qt::UserRole + 3;

    explicit SalesTableModel(QObject* parent = nullptr);

    static QString columnCaption(int column);
    static bool isMeasureColumn(int column) { return column >= FirstMeasureColumn && column < ZoneColumn; }
    static bool shownAtFirst(int column) { return column <= FirstMeasureColumn + 2; }
    static QString formatMeasure(double value);

    void setRows(QList<SalesRow> rows);
    // The format of the "Date" column (the regional short date format).
    void setDateFormat(const QString& format);
    const QList<SalesRow>& rows() const { return rows_; }

    // -1 for no grouping.
    void setGroupColumn(int column);
    int groupColumn() const { return groupColumn_; }
    // Rows kept when every non-empty filter text is contained (case-insensitive) in its column's text.
    void setFilterText(int column, const QString& text);
    QString filterText(int column) const { return filters_.value(column); }
    void clearFilters();

    // Sums of the rows shown (after filtering).
    const MeasureValues& totals() const { return totals_; }
    // Index of sales row `row` of rows(); invalid when it is filtered out.
    QModelIndex indexOfSalesRow(int row) const;
    int salesRowOf(const QModelIndex& index) const;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QString cellText(const SalesRow& row, int column) const;

signals:
    void totalsChanged();

private:
    struct Group {
        QString value;
        QVector<int> rows; // indices into rows_
        MeasureValues sums = NullMeasures();
    };
    void rebuild();
    bool lessThan(int a, int b, int column) const;
    bool isGroupIndex(const QModelIndex& index) const { return groupColumn_ >= 0 && index.internalId() == 0; }

    QList<SalesRow> rows_;
    int groupColumn_ = -1;
    int sortColumn_ = StoreColumn;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QHash<int, QString> filters_;
    QString dateFormat_ = "dd/MM/yyyy";
    // Without grouping all rows are in groups_[0].
    QVector<Group> groups_;
    MeasureValues totals_ = NullMeasures();
};

} // namespace vantreo
