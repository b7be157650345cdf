#pragma once
#include <QStyledItemDelegate>

namespace vantreo {

// Paints a terminal card: the caption centred on top, then its lines with the
// label on the left and the value on the right.
class TerminalCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace vantreo
