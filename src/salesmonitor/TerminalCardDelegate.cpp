#include "salesmonitor/TerminalCardDelegate.h"
#include "sales/TerminalCardModel.h"

#include <QPainter>

namespace vantreo {

namespace {
constexpr int kCardWidth = 230;
constexpr int kPadding = 6;
} // namespace

QSize TerminalCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int lines = static_cast<int>(index.data(TerminalCardModel::CardLinesRole).toStringList().size()) + 1;
    return {kCardWidth, lines * option.fontMetrics.height() + 3 * kPadding};
}

void TerminalCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect card = option.rect.adjusted(2, 2, -2, -2);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->setBrush(option.palette.color(selected ? QPalette::AlternateBase : QPalette::Base));
    painter->drawRect(card);

    const int lineHeight = option.fontMetrics.height();
    QRect line(card.left() + kPadding, card.top() + kPadding, card.width() - 2 * kPadding, lineHeight);
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->setFont(option.font);
    line.translate(0, lineHeight + kPadding);
    for (const QString& text : index.data(TerminalCardModel::CardLinesRole).toStringList()) {
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text.section('\t', 0, 0));
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, text.section('\t', 1));
        line.translate(0, lineHeight);
    }
    painter->restore();
}

} // namespace vantreo
