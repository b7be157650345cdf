#pragma once
#include "definition/TaskCatalogue.h"

#include <QChar>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vantreo {

// The rows of a receiving table that a full export (mode A or AC) speaks for:
// the rows the sender's statement could have selected. Rows the section did
// not send are deleted only inside that scope, so another store's documents,
// the other type of a shared table or a receiver's own drafts never go. Where
// the scope cannot be known, nothing is deleted.
struct DeleteScope {
    bool known = false;
    QString reason; // why nothing is deleted, when !known
    // The rule's constant conditions: only rows holding these values.
    QList<QPair<QString, QString>> fixedValues;
    // The rule's store column: only rows of the stores the section's records
    // carry. Empty when the rule sends every store.
    QString storeColumn;

    bool operator==(const DeleteScope&) const = default;
};

// The scope of one table of a category, by the category's export rule.
DeleteScope RuleDeleteScope(const CategoryInfo& category, const QString& table);

// The scope of a received section: the category that sends its letter and
// table (told apart by the section's caption where two send the same table).
DeleteScope SectionDeleteScope(QChar letter, const QString& table, const QString& caption);

// Gathers, record by record, what a section's delete needs: the stores its
// records carry, and whether they all hold the rule's constant values.
class DeleteScopeRecords {
public:
    // Most stores one delete names; a section with more deletes nothing.
    static constexpr int kMaxStores = 1000;

    // `columns`: the section's FIELDNAME list.
    DeleteScopeRecords(DeleteScope scope, const QStringList& columns);

    // False when the rule never deletes (the statement then says why).
    bool scopeKnown() const { return scope_.known; }

    // One record line's fields (field 0 is "#").
    void add(const QStringList& fields);

    // The delete of the rows not sent: those inside the scope whose insert
    // stamp differs from the section's. Empty, with `why` set, when the
    // scope is unknown or the records do not fit it.
    QString statement(const QString& table, const QString& stampColumn, const QString& stampValue,
                      QString* why) const;

private:
    DeleteScope scope_;
    QList<int> fixedFields_; // field index of each fixed value's column
    int storeField_ = -1;
    QString misfit_;         // the first reason the records do not fit the scope
    QSet<QString> stores_;
    QStringList storeOrder_; // stores in the order met, for a stable statement
};

} // namespace vantreo
