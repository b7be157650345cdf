#pragma once
#include <QAbstractTableModel>

namespace vantreo {

class SalesTableModel;

// A one-row strip under or over the sales table, column for column: the
// footer with the sums of the rows shown, or the editable filter row.
class SalesStripModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Footer, Filter };
    SalesStripModel(SalesTableModel& table, Kind kind, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    SalesTableModel& table_;
    Kind kind_;
};

} // namespace vantreo
