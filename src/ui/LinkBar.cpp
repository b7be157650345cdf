#include "ui/LinkBar.h"

#include <QBoxLayout>
#include <QPushButton>

namespace vantreo {

LinkBar::LinkBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent),
      layout_(new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addStretch();
}

QPushButton* LinkBar::addLink(const QString& caption, QWidget* page)
{
    auto* button = new QPushButton(caption, this);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Before the stretch that keeps the links together.
    layout_->insertWidget(layout_->count() - 1, button);
    const int index = count();
    links_.append({button, page});
    page->hide();
    connect(button, &QPushButton::clicked, this, [this, index] { select(index); });
    return button;
}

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

QPushButton* LinkBar::link(const QString& caption) const
{
    for (const Link& l : links_) {
        if (l.button->text() == caption)
            return l.button;
    }
    return nullptr;
}

} // namespace vantreo
