#pragma once
#include "ui/CodeLookup.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;

namespace vantreo {

struct TaskDefinition;

// The "Filter Criteria" panel of "Processing Files": the store and terminal
// filters of an export, the condition of the movement store, what stock
// records leave out. The lookups and the condition start disabled; they are
// enabled once the task's databases are connected.
class FilterCriteriaPanel : public QWidget {
    Q_OBJECT
public:
    explicit FilterCriteriaPanel(QWidget* parent = nullptr);

    void load(const TaskDefinition& definition);
    // Sets the five codes and the condition again (after the lists are read).
    void loadFilters(const TaskDefinition& definition);
    void store(TaskDefinition& definition) const;

    // Enables the five lookups and the condition list.
    void enableFilters();
    // Gives the lookups their lists (read from the back office).
    void setLists(const QList<CodeRow>& stores, const QList<CodeRow>& terminals);

    CodeLookup* storeLookup() const { return store_; }
    CodeLookup* terminalLookup() const { return terminal_; }
    CodeLookup* storeInvLookup() const { return storeInv_; }
    CodeLookup* storeInvFromToLookup() const { return storeInvFromTo_; }
    CodeLookup* storeMoveLookup() const { return storeMove_; }
    QComboBox* condition() const { return condition_; }
    QCheckBox* dontSendCost() const { return dontSendCost_; }
    QCheckBox* dontSendReceipt() const { return dontSendReceipt_; }
    QListWidget* stockFields() const { return stockFields_; }
    QCheckBox* allStore() const { return allStore_; }

private:
    void storeChanged(const QString& code);

    CodeLookup* store_;
    CodeLookup* terminal_;
    CodeLookup* storeInv_;
    CodeLookup* storeInvFromTo_;
    CodeLookup* storeMove_;
    QComboBox* condition_;
    QCheckBox* dontSendCost_;
    QCheckBox* dontSendReceipt_;
    QListWidget* stockFields_;
    QCheckBox* allStore_;
    QList<CodeRow> terminals_;
};

} // namespace vantreo
