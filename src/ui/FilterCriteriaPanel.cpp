/*
 * Builds the filter panel and moves its values to and from a TaskDefinition: load() fills the
 * widgets, store() reads them back. The terminal lookup depends on the store lookup, because a
 * change of the store's text narrows the terminal rows to that store and empties the terminal.
 * setLists() supplies the rows and keeps the full terminal list for that narrowing. Codes may be
 * loaded before the lists arrive and set again afterwards with loadFilters().
 */
#include "ui/FilterCriteriaPanel.h"
#include "definition/TaskDefinition.h"
#include "ui/StoreLists.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace vantreo {

namespace {

// A caption, the lookup and its warning on one line of a grid.
void AddLookup(QGridLayout* grid, int line, const QString& caption, CodeLookup* lookup)
{
    // The grid hands these widgets to the group box it is installed on, which then owns them.
    grid->addWidget(new QLabel(caption), line, 0);
    grid->addWidget(lookup, line, 1);
    grid->addWidget(lookup->warning(), line, 2);
}

} // namespace

FilterCriteriaPanel::FilterCriteriaPanel(QWidget* parent)
    : QWidget(parent),
      store_(new CodeLookup),
      terminal_(new CodeLookup),
      storeInv_(new CodeLookup),
      storeInvFromTo_(new CodeLookup),
      storeMove_(new CodeLookup),
      condition_(new QComboBox),
      dontSendCost_(new QCheckBox("Don't Include Stock's Unit Cost ")),
      dontSendReceipt_(new QCheckBox("Don't Include Sales Receipt Copy")),
      stockFields_(new QListWidget),
      allStore_(new QCheckBox("All Store"))
{
    // loadFilters() relies on this order: index 0 is "=", index 1 is "<>".
    condition_->addItems({"=", "<>"});

    auto* pos = new QGroupBox("POS / Time Attendance");
    auto* posGrid = new QGridLayout(pos);
    AddLookup(posGrid, 0, "[Store]", store_);
    AddLookup(posGrid, 1, "[Terminal-Kirrel]", terminal_);

    auto* inventory = new QGroupBox("Inventory / Supplier / Customer");
    auto* inventoryGrid = new QGridLayout(inventory);
    AddLookup(inventoryGrid, 0, "[Store]", storeInv_);
    AddLookup(inventoryGrid, 1, "[Store From/To]", storeInvFromTo_);

    auto* movement = new QGroupBox("Stock Movement");
    auto* movementGrid = new QGridLayout(movement);
    AddLookup(movementGrid, 0, "[Store]", storeMove_);
    movementGrid->addWidget(new QLabel("[Condition]"), 1, 0);
    movementGrid->addWidget(condition_, 1, 1);

    // Row i of the list stands for element i of stockFieldLeftOut in load() and store(), so both
    // must keep the order of StockFields(). Passing the list to the item's constructor appends it.
    for (const StockFieldInfo& field : StockFields()) {
        auto* item = new QListWidgetItem(field.label, stockFields_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state.
        item->setCheckState(Qt::Unchecked);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(pos);
    left->addWidget(inventory);
    left->addWidget(movement);
    left->addWidget(dontSendCost_);
    left->addWidget(dontSendReceipt_);
    left->addWidget(allStore_);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel("Stock Maintenance Not Included Fields List :-"));
    right->addWidget(stockFields_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);

    allStore_->hide();
    for (QWidget* filter : std::initializer_list<QWidget*>{store_, terminal_, storeInv_, storeInvFromTo_, storeMove_,
                                                           condition_})
        filter->setEnabled(false);
    connect(store_, &CodeLookup::textChanged, this, &FilterCriteriaPanel::storeChanged);
}

// Runs for typed changes and for those made by loadFilters(). A terminal chosen under the previous
// store need not exist in the new one, so it is emptied.
void FilterCriteriaPanel::storeChanged(const QString& code)
{
    terminal_->setRows(TerminalsOfStore(terminals_, code));
    terminal_->setText(QString());
}

void FilterCriteriaPanel::load(const TaskDefinition& d)
{
    loadFilters(d);
    dontSendCost_->setChecked(d.dontSendCostLevel1);
    dontSendReceipt_->setChecked(d.dontSendSalesReceipt);
    // The row count is the index bound here, so the definition's array needs at least one element
    // per stock field.
    for (int i = 0; i < stockFields_->count(); ++i)
        stockFields_->item(i)->setCheckState(d.stockFieldLeftOut[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
    allStore_->setChecked(false);
}

void FilterCriteriaPanel::loadFilters(const TaskDefinition& d)
{
    // The store first: changing it clears the terminal.
    store_->setText(d.storeCode);
    terminal_->setText(d.terminalCode);
    storeInv_->setText(d.storeInvCode);
    storeInvFromTo_->setText(d.storeInvFromToCode);
    storeMove_->setText(d.storeMoveCode);
    // Any text other than "<>", an empty one included, selects "=", and store() then writes "=".
    condition_->setCurrentIndex(d.storeMoveCondition == "<>" ? 1 : 0);
}

// Reads disabled widgets as well, so codes that were loaded but never enabled go back unchanged.
void FilterCriteriaPanel::store(TaskDefinition& d) const
{
    d.storeCode = store_->text();
    d.terminalCode = terminal_->text();
    d.storeInvCode = storeInv_->text();
    d.storeInvFromToCode = storeInvFromTo_->text();
    d.storeMoveCode = storeMove_->text();
    d.storeMoveCondition = condition_->currentText();
    d.dontSendCostLevel1 = dontSendCost_->isChecked();
    d.dontSendSalesReceipt = dontSendReceipt_->isChecked();
    for (int i = 0; i < stockFields_->count(); ++i)
        d.stockFieldLeftOut[static_cast<size_t>(i)] = stockFields_->item(i)->checkState() == Qt::Checked;
}

void FilterCriteriaPanel::enableFilters()
{
    for (QWidget* filter : std::initializer_list<QWidget*>{store_, terminal_, storeInv_, storeInvFromTo_, storeMove_,
                                                           condition_})
        filter->setEnabled(true);
}

void FilterCriteriaPanel::setLists(const QList<CodeRow>& stores, const QList<CodeRow>& terminals)
{
    // Must be kept before the terminal rows are worked out below; storeChanged() uses it again at
    // each later change of store.
    terminals_ = terminals;
    for (CodeLookup* lookup : {store_, storeInv_, storeInvFromTo_, storeMove_}) {
        lookup->setRows(stores);
        lookup->setListOpen(true);
    }
    // Narrowed directly for the store already shown, not through storeChanged(), which would also
    // empty the terminal.
    terminal_->setRows(TerminalsOfStore(terminals_, store_->text()));
    terminal_->setListOpen(true);
}

} // namespace vantreo
