#pragma once
#include <QList>
#include <QString>
#include <QWidget>

class QBoxLayout;
class QPushButton;

namespace vantreo {

// A row (or column) of link buttons, each showing one page of its own. A
// click enables every link, hides every page, then shows the clicked link's
// page and disables that link, so the disabled link marks the page in view.
// A row of links wraps onto further lines when the bar is narrow.
class LinkBar : public QWidget {
    Q_OBJECT
public:
    explicit LinkBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Adds a link for `page`; the page starts hidden.
    QPushButton* addLink(const QString& caption, QWidget* page);
    // What a click on link `index` does.
    void select(int index);

    int count() const { return static_cast<int>(links_.size()); }
    QPushButton* link(int index) const { return links_.at(index).button; }
    QPushButton* link(const QString& caption) const;
    QWidget* page(int index) const { return links_.at(index).page; }
    // Index of the page in view, -1 before the first click.
    int current() const { return current_; }

private:
    struct Link {
        QPushButton* button;
        QWidget* page;
    };
    QBoxLayout* column_ = nullptr; // a column of links, kept together at the top
    QList<Link> links_;
    int current_ = -1;
};

} // namespace vantreo
