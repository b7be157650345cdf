/*
 * Pairs each link button with a page and shows one page at a time. A link's position in links_ is
 * its index everywhere, and clicks and direct calls both go through select().
 */
#include "ui/LinkBar.h"
#include "ui/FlowLayout.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vantreo {

LinkBar::LinkBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent)
{
    if (orientation == Qt::Horizontal) {
        // Constructing the layout with the bar as parent installs it. column_ stays null, which is
        // how addLink() recognises a row.
        new FlowLayout(this);
    } else {
        column_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
        column_->addStretch();
    }
    layout()->setContentsMargins(0, 0, 0, 0);
}

QPushButton* LinkBar::addLink(const QString& caption, QWidget* page)
{
    auto* button = new QPushButton(caption, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    if (column_)
        column_->insertWidget(column_->count() - 1, button); // before the stretch that keeps the links together
    else
        layout()->addWidget(button);
    // Taken before the append, so the first link gets 0. The click handler keeps this number,
    // which holds because links are never removed.
    const int index = count();
    links_.append({button, page});
    page->hide();
    connect(button, &QPushButton::clicked, this, [this, index] { select(index); });
    return button;
}

// The index must be that of an added link; there is no range check.
void LinkBar::select(int index)
{
    for (const Link& l : links_) {
        l.button->setEnabled(true);
        l.page->hide();
    }
    links_.at(index).page->show();
    links_.at(index).button->setEnabled(false);
    current_ = index;
}

// With equal captions the first link added wins; null if none matches.
QPushButton* LinkBar::link(const QString& caption) const
{
    for (const Link& l : links_) {
        if (l.button->text() == caption)
            return l.button;
    }
    return nullptr;
}

} // namespace vantreo
