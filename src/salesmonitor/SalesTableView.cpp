/*
 * Wraps a tree of the sales rows between two one-row strips and keeps the three in step. The
 * tree's header is the master: its resizes, moves and geometry changes, and each hide or show from
 * the menu, lead to syncStrips, which copies order, visibility, widths and scroll position to the
 * strips. Grouping, filtering and sorting are handed to the model, and a model reset comes back
 * here to reopen the groups. Collapsed groups are remembered by their sort key, and a flag keeps
 * selections made by code from being reported.
 */
#include "salesmonitor/SalesTableView.h"
#include "sales/MonitorTexts.h"
#include "salesmonitor/SalesStripModel.h"
#include "sales/SalesTableModel.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace vantreo {

namespace {

// Group rows and footers in bold.
class SalesRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base class goes first because it may take the font from the model, which would undo
        // the bold set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const auto kind = static_cast<SalesTableModel::RowKind>(index.data(SalesTableModel::RowKindRole).toInt());
        if (kind != SalesTableModel::RowKind::Sales)
            option->font.setBold(true);
    }
};

QTableView* makeStrip(QAbstractItemModel* model, QWidget* parent)
{
    auto* strip = new QTableView(parent);
    strip->setModel(model);
    strip->horizontalHeader()->hide();
    strip->verticalHeader()->hide();
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // One row plus the frame above and below it: a section height of 30 with a frame of 1 makes
    // 32.
    strip->setFixedHeight(strip->verticalHeader()->defaultSectionSize() + 2 * strip->frameWidth());
    return strip;
}

} // namespace

SalesTableView::SalesTableView(SalesTableModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    filterModel_ = new SalesStripModel(model_, SalesStripModel::Kind::Filter, this);
    footerModel_ = new SalesStripModel(model_, SalesStripModel::Kind::Footer, this);

    tree_ = new QTreeView(this);
    tree_->setModel(&model_);
    tree_->setItemDelegate(new SalesRowDelegate(tree_));
    tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setUniformRowHeights(true);
    tree_->setRootIsDecorated(false);
    tree_->setAllColumnsShowFocus(true);
    tree_->setSortingEnabled(true);
    tree_->sortByColumn(SalesTableModel::StoreColumn, Qt::AscendingOrder);
    QHeaderView* header = tree_->header();
    header->setSectionsMovable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setStretchLastSection(false);
    for (int c = 0; c < SalesTableModel::ColumnCount; ++c)
        header->setSectionHidden(c, !SalesTableModel::shownAtFirst(c));

    filter_ = makeStrip(filterModel_, this);
    filter_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    filter_->hide();
    footer_ = makeStrip(footerModel_, this);
    footer_->setItemDelegate(new SalesRowDelegate(footer_));
    footer_->setSelectionMode(QAbstractItemView::NoSelection);
    footer_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filter_);
    layout->addWidget(tree_, 1);
    layout->addWidget(footer_);

    connect(header, &QHeaderView::sectionResized, this, [this] { syncStrips(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { syncStrips(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { syncStrips(); });
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint& at) {
        QMenu* menu = createHeaderMenu(header->logicalIndexAt(at), this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(header->mapToGlobal(at));
    });
    for (QTableView* strip : {filter_, footer_}) {
        connect(tree_->horizontalScrollBar(), &QScrollBar::valueChanged, strip->horizontalScrollBar(),
                &QScrollBar::setValue);
    }
    // A reset drops the tree's expanded state, so the groups are opened again here. The expand
    // arrows at the top level are needed only while the rows are grouped.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        tree_->setRootIsDecorated(model_.groupColumn() >= 0);
        expandGroups();
    });
    // The set holds the group's sort value and not its index, since a model reset makes the old
    // indexes invalid.
    connect(tree_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        collapsedGroups_.insert(index.data(SalesTableModel::SortRole).toString());
    });
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        collapsedGroups_.remove(index.data(SalesTableModel::SortRole).toString());
    });
    connect(tree_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A negative number means that the index stands for no sales row, so moving onto
                // it reports nothing.
                const int row = model_.salesRowOf(current);
                if (!settingCurrent_ && row >= 0)
                    emit currentSalesRowChanged(row);
            });
    applyResizeMode();
    syncStrips();
}

void SalesTableView::applyResizeMode()
{
    // Auto width: the columns share the table's width.
    tree_->header()->setSectionResizeMode(autoWidth_ ? QHeaderView::Stretch : QHeaderView::Interactive);
    syncStrips();
}

void SalesTableView::syncStrips()
{
    const QHeaderView* header = tree_->header();
    for (QTableView* strip : {filter_, footer_}) {
        QHeaderView* stripHeader = strip->horizontalHeader();
        for (int c = 0; c < SalesTableModel::ColumnCount; ++c) {
            strip->setColumnHidden(c, header->isSectionHidden(c));
            const int from = stripHeader->visualIndex(c);
            const int to = header->visualIndex(c);
            // Both numbers are visual positions, while c is the logical column. If the first of
            // three columns is dragged to the end, the tree shows 1, 2, 0: for c = 0 the strip
            // moves its section from 0 to 2, and columns 1 and 2 are then already in place.
            if (from != to)
                stripHeader->moveSection(from, to);
            stripHeader->resizeSection(c, header->sectionSize(c));
        }
        // The range has to be set before the value, because a scroll bar cuts its value to its
        // range: with an old maximum of 0, a position of 40 would become 0.
        strip->horizontalScrollBar()->setRange(0, tree_->horizontalScrollBar()->maximum());
        strip->horizontalScrollBar()->setValue(tree_->horizontalScrollBar()->value());
    }
}

void SalesTableView::setColumnAutoWidth(bool on)
{
    autoWidth_ = on;
    applyResizeMode();
}

void SalesTableView::setColumnFilter(bool on)
{
    columnFilter_ = on;
    filter_->setVisible(on);
    // With the row hidden, texts left in it would go on filtering the table with no sign of why
    // rows are absent.
    if (!on)
        model_.clearFilters();
    syncStrips();
}

void SalesTableView::setGroupColumn(int column)
{
    model_.setGroupColumn(column);
}

// Opens each group except those whose sort value is in collapsedGroups_, so a group that appears
// for the first time starts open. The expanded and collapsed signals this sets off only write back
// what the set already says.
void SalesTableView::expandGroups()
{
    if (model_.groupColumn() < 0)
        return;
    for (int g = 0; g < model_.rowCount(); ++g) {
        const QModelIndex group = model_.index(g, 0);
        tree_->setExpanded(group, !collapsedGroups_.contains(group.data(SalesTableModel::SortRole).toString()));
    }
}

void SalesTableView::fullExpand()
{
    tree_->expandAll();
}

void SalesTableView::fullCollapse()
{
    tree_->collapseAll();
}

// Builds a new menu on each call, so its check marks and the "Ungroup" state match the table at
// that moment. A negative column, as from a click beyond the last section, leaves out the sort,
// group and hide entries, and the rest still work.
QMenu* SalesTableView::createHeaderMenu(int column, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QHeaderView* header = tree_->header();
    if (column >= 0) {
        menu->addAction("Sort Ascending", this, [this, column] { tree_->sortByColumn(column, Qt::AscendingOrder); });
        menu->addAction("Sort Descending", this,
                        [this, column] { tree_->sortByColumn(column, Qt::DescendingOrder); });
        menu->addSeparator();
        menu->addAction("Group By This Column", this, [this, column] { setGroupColumn(column); });
    }
    QAction* ungroup = menu->addAction("Ungroup", this, [this] { setGroupColumn(-1); });
    ungroup->setEnabled(model_.groupColumn() >= 0);
    if (column >= 0) {
        menu->addAction("Hide This Column", this, [this, header, column] {
            header->setSectionHidden(column, true);
            syncStrips();
        });
    }
    QMenu* columns = menu->addMenu("Columns");
    for (int c = 0; c < SalesTableModel::ColumnCount; ++c) {
        QAction* action = columns->addAction(SalesTableModel::columnCaption(c));
        action->setCheckable(true);
        // The mark is set before toggled is connected, here and for the two options below, so that
        // building the menu does not itself change the table.
        action->setChecked(!header->isSectionHidden(c));
        connect(action, &QAction::toggled, this, [this, header, c](bool shown) {
            header->setSectionHidden(c, !shown);
            syncStrips();
        });
    }
    menu->addSeparator();

    QAction* autoWidth = menu->addAction(MonitorTexts::ColumnAutoWidth);
    autoWidth->setCheckable(true);
    autoWidth->setChecked(autoWidth_);
    connect(autoWidth, &QAction::toggled, this, &SalesTableView::setColumnAutoWidth);
    QAction* filter = menu->addAction(MonitorTexts::ColumnFilter);
    filter->setCheckable(true);
    filter->setChecked(columnFilter_);
    connect(filter, &QAction::toggled, this, &SalesTableView::setColumnFilter);
    menu->addAction(MonitorTexts::FullExpand, this, &SalesTableView::fullExpand);
    menu->addAction(MonitorTexts::FullCollapse, this, &SalesTableView::fullCollapse);
    menu->addSeparator();
    menu->addSeparator();
    return menu;
}

SalesTableLayout SalesTableView::layout() const
{
    return {tree_->header()->saveState(), model_.groupColumn(), autoWidth_, columnFilter_};
}

bool SalesTableView::restoreLayout(const SalesTableLayout& layout)
{
    // The header state goes first because it is the one step that can fail, and nothing else has
    // been changed by then.
    if (!tree_->header()->restoreState(layout.headerState))
        return false;
    setGroupColumn(layout.groupColumn);
    // The header state also brings back the resize mode of the sections, so the auto width setting
    // must be applied after it to have the last word.
    setColumnAutoWidth(layout.autoWidth);
    setColumnFilter(layout.columnFilter);
    // The header state carries the sort indicator; the model follows it.
    model_.sort(tree_->header()->sortIndicatorSection(), tree_->header()->sortIndicatorOrder());
    syncStrips();
    return true;
}

void SalesTableView::setCurrentSalesRow(int row)
{
    const QModelIndex index = model_.indexOfSalesRow(row);
    // Changing the current index makes the tree's selection model signal at once, and the flag
    // stops that from being sent on as currentSalesRowChanged. It must be cleared again at the
    // end, or later selections by the user would go unreported. A row with no valid index leaves
    // the table without a current row.
    settingCurrent_ = true;
    if (index.isValid())
        tree_->setCurrentIndex(index);
    else
        tree_->selectionModel()->clearCurrentIndex();
    settingCurrent_ = false;
}

} // namespace vantreo
