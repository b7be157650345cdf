#include "salesmonitor/TerminalCardDelegate.h"
#include "sales/TerminalCardModel.h"

#include <QPainter>
#include <algorithm>

namespace vantreo {

namespace {
constexpr int kCardWidth = 230; // at least; wider when a label and its amount need it
constexpr int kPadding = 6;
constexpr int kGap = 12; // between a label and its amount

QFont Bold(const QFont& font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}
} // namespace

QSize TerminalCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QStringList lines = index.data(TerminalCardModel::CardLinesRole).toStringList();
    // Every label and its amount side by side with a gap, and the caption, each whole.
    int width = QFontMetrics(Bold(option.font)).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    for (const QString& text : lines) {
        width = std::max(width, option.fontMetrics.horizontalAdvance(text.section('\t', 0, 0)) + kGap +
                                    option.fontMetrics.horizontalAdvance(text.section('\t', 1)));
    }
    const int count = static_cast<int>(lines.size()) + 1;
    return {std::max(kCardWidth, width + 2 * kPadding + 4), count * option.fontMetrics.height() + 3 * kPadding};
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
    painter->setFont(Bold(option.font));
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(line, Qt::AlignHCenter | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->setFont(option.font);
    line.translate(0, lineHeight + kPadding);
    for (const QString& text : index.data(TerminalCardModel::CardLinesRole).toStringList()) {
        // The amount whole on the right; the label takes what is left, cut with "..." if it must.
        const QString amount = text.section('\t', 1);
        const int amountWidth = option.fontMetrics.horizontalAdvance(amount);
        const QString label = option.fontMetrics.elidedText(text.section('\t', 0, 0), Qt::ElideRight,
                                                            std::max(0, line.width() - amountWidth - kGap));
        painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, label);
        painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, amount);
        line.translate(0, lineHeight);
    }
    painter->restore();
}

} // namespace vantreo
