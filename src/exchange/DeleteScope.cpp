/*
 * Decides which rows of a receiving table a section may delete, and writes that Delete statement.
 * SectionDeleteScope finds the category that sent the section and RuleDeleteScope turns its export
 * rule into conditions. DeleteScopeRecords then compares each record with those conditions and
 * collects the stores met. A doubt at either stage leaves a reason instead of a statement, so
 * nothing is deleted. The store list grows with each add, so statement belongs after the last
 * record.
 */
#include "exchange/DeleteScope.h"
#include "engine/RecordStatement.h"
#include "engine/SqlText.h"
#include "exchange/ExportCatalogue.h"
#include "exchange/KnownTargets.h"

namespace vantreo {

namespace {

DeleteScope unknown(const QString& reason)
{
    DeleteScope scope;
    scope.reason = reason;
    return scope;
}

// Called without arguments it sets no condition, so the whole table is in scope and the insert
// stamp alone picks the rows to delete.
DeleteScope known(QList<QPair<QString, QString>> fixedValues = {}, const QString& storeColumn = {})
{
    DeleteScope scope;
    scope.known = true;
    scope.fixedValues = std::move(fixedValues);
    scope.storeColumn = storeColumn;
    return scope;
}

// Field index (1-based, as on a record line) of a column, -1 when the section lacks it.
int fieldOf(const QStringList& columns, const QString& column)
{
    // Counting starts at 1 because field 0 of a record line is "#", so the first column gives 1
    // and a found column never gives 0.
    for (int k = 0; k < columns.size(); ++k) {
        if (columns[k].compare(column, Qt::CaseInsensitive) == 0)
            return k + 1;
    }
    return -1;
}

// A CHAR value may come with the blanks that fill its length.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == ' ')
        --end;
    return text.left(end);
}

} // namespace

DeleteScope RuleDeleteScope(const CategoryInfo& category, const QString& table)
{
    // There is no default case, so a compiler can point out a rule added later without a scope.
    // The return after the switch then keeps such a rule from deleting.
    switch (category.rule) {
    case ExportRule::Setup:
    case ExportRule::PosSetup: return unknown("rows of " + table + " are never deleted");
    case ExportRule::Plain: return known();
    case ExportRule::Master: {
        // MAS_BLACKLIST is shared by the Customer and Membership categories. M_TYPE keeps a delete
        // for type C away from rows of type M; other tables have no type here and are covered
        // whole.
        const QString type = BlacklistType(category, table);
        return type.isEmpty() ? known() : known({{"M_TYPE", type}});
    }
    case ExportRule::Document:
        if (IsPlainInsertTable(table))
            return unknown("documents of " + table + " are kept as they were first received");
        // The status matches the S_DOC_STATUS condition that RuleFixedCondition gives for
        // documents. If the two drift apart, the delete covers other rows than the export selects.
        return known({{"S_DOC_STATUS", "P"}}, "S_STORE");
    case ExportRule::TransferOut:
    case ExportRule::TransferIn:
        // A row is sent for its own store or for the store at the other end:
        // which stores a section speaks for cannot be told from its records.
        return unknown("the stores a section of " + table + " speaks for cannot be known");
    case ExportRule::Consolidated:
    case ExportRule::Movement: return known({}, "S_STORE");
    case ExportRule::Attendance: return known({}, "A_STORE");
    case ExportRule::PosTransaction:
    case ExportRule::OnlineSales:
    case ExportRule::OnlineSummary: return unknown("only back-office sections delete rows not sent");
    }
    return unknown("unknown rule");
}

DeleteScope SectionDeleteScope(QChar letter, const QString& table, const QString& caption)
{
    const QList<const CategoryInfo*> categories = SectionCategories(letter, table);
    if (categories.isEmpty())
        return unknown("no category sends " + table);
    QList<const CategoryInfo*> named;
    // The caption must match exactly, upper and lower case included.
    for (const CategoryInfo* category : categories) {
        if (caption == QLatin1String(category->exportCaption))
            named << category;
    }
    // One match settles the category. With no match or several, the scope is still usable if the
    // candidates lead to the same one, which the loop below checks.
    if (named.size() == 1)
        return RuleDeleteScope(*named.front(), table);
    // Without a caption that tells them apart, the categories must agree.
    const DeleteScope first = RuleDeleteScope(*categories.front(), table);
    for (const CategoryInfo* category : categories) {
        if (!(RuleDeleteScope(*category, table) == first))
            return unknown("the caption \"" + caption + "\" does not say which category sent " + table);
    }
    return first;
}

DeleteScopeRecords::DeleteScopeRecords(DeleteScope scope, const QStringList& columns) : scope_(std::move(scope))
{
    if (!scope_.known)
        return;
    // A missing column is still added, as -1, so that fixedFields_ and fixedValues keep the same
    // indexes. The misfit set here stops add before it uses that -1.
    for (const auto& fixed : scope_.fixedValues) {
        const int field = fieldOf(columns, fixed.first);
        if (field < 0 && misfit_.isEmpty())
            misfit_ = "the section has no column " + fixed.first;
        fixedFields_ << field;
    }
    if (!scope_.storeColumn.isEmpty()) {
        storeField_ = fieldOf(columns, scope_.storeColumn);
        if (storeField_ < 0 && misfit_.isEmpty())
            misfit_ = "the section has no column " + scope_.storeColumn;
    }
}

void DeleteScopeRecords::add(const QStringList& fields)
{
    // The first misfit is final: later records are not looked at and cannot replace the reason.
    if (!scope_.known || !misfit_.isEmpty())
        return;
    for (int i = 0; i < fixedFields_.size(); ++i) {
        // A value of "P" followed by blanks therefore equals "P". A record line too short to hold
        // the field gives an empty text, which counts as a misfit.
        const QString value = trimmedRight(fields.value(fixedFields_[i]));
        const auto& fixed = scope_.fixedValues[i];
        if (value != fixed.second) {
            misfit_ = "a record holds " + fixed.first + " " + SqlText::Quote(value) + " where the export sends only " +
                      SqlText::Quote(fixed.second);
            return;
        }
    }
    // storeField_ stays -1 for a rule without a store column, and then no stores are gathered.
    if (storeField_ > 0) {
        const QString store = fields.value(storeField_);
        if (!stores_.contains(store)) {
            // Tested for new stores only: the 1000th is still accepted, the 1001st makes the
            // section a misfit, and a store met before never does.
            if (stores_.size() >= kMaxStores) {
                misfit_ = "the records carry more than " + QString::number(kMaxStores) + " stores";
                return;
            }
            stores_.insert(store);
            storeOrder_ << store;
        }
    }
}

QString DeleteScopeRecords::statement(const QString& table, const QString& stampColumn, const QString& stampValue,
                                      QString* why) const
{
    // An unknown scope explains itself; a known one can fail only through a misfit, and an empty
    // misfit_ means the records fit.
    const QString reason = !scope_.known ? scope_.reason : misfit_;
    if (!reason.isEmpty()) {
        if (why)
            *why = reason;
        return {};
    }
    // Rows the section wrote carry its stamp and are spared. A row whose stamp is NULL is spared
    // too, as <> is not true for NULL. Documents of two stores end in And S_DOC_STATUS = 'P' And
    // S_STORE In ('01', '02').
    QString sql = "Delete From " + table + " Where " + stampColumn + " <> " + SqlText::Quote(stampValue);
    for (const auto& fixed : scope_.fixedValues)
        sql += " And " + fixed.first + " = " + SqlText::Quote(fixed.second);
    if (!scope_.storeColumn.isEmpty()) {
        QStringList quoted;
        // storeOrder_ is used because a QSet has no fixed order, and the same records should give
        // the same text.
        for (const QString& store : storeOrder_)
            quoted << SqlText::Quote(store);
        sql += " And " + scope_.storeColumn + " In (" + quoted.join(", ") + ")";
    }
    return sql;
}

} // namespace vantreo
