#pragma once
#include "sales/SalesData.h"

#include <QAbstractListModel>
#include <QStringList>
#include <array>

namespace vantreo {

// The terminal cards: one card per terminal row of the current store, with
// the terminal as caption, its date, and one line per shown measure; the
// card's tooltip holds the same lines.
class TerminalCardModel : public QAbstractListModel {
    Q_OBJECT
public:
    // A card's lines below the caption as "label\tvalue" texts.
    static constexpr int CardLinesRole = Qt::UserRole + 1;

    explicit TerminalCardModel(QObject* parent = nullptr);

    void setRows(QList<TerminalRow> rows);
    void setVisibleMeasures(const std::array<bool, kMeasureCount>& visible);
    // The format of the card's date (the regional short date format).
    void setDateFormat(const QString& format);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<TerminalRow> rows_;
    std::array<bool, kMeasureCount> visible_{};
    QString dateFormat_ = "dd/MM/yyyy";
};

} // namespace vantreo
