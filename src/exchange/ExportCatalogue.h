#pragma once
#include "definition/TaskCatalogue.h"

#include <QString>
#include <QStringList>
#include <array>
#include <span>

// The export side of the 84 categories: processing order, table lists, and
// the fixed columns of the twelve rules.
namespace vantreo {

// The categories in the order Process Out works through them.
std::array<const CategoryInfo*, kCategoryCount> CategoriesInExportOrder();

// The category's tables, left to right, up to the first empty entry. The POS
// server category holds only POS_CLOSEINFO when `svrKirrelSummary` is set.
QStringList CategoryTables(const CategoryInfo& category, bool svrKirrelSummary);

// One table of the POS server category.
struct PosTransactionTable {
    const char* name;
    const char* dateColumn; // nullptr: no date column, every mode exports like A
    const char* storeColumn;
    const char* orderBy;
};

std::span<const PosTransactionTable> PosTransactionTables();
// The entry of a POS server table (names match without regard to case), nullptr when unknown.
const PosTransactionTable* FindPosTransactionTable(const QString& table);

// Column that dates a row of the rule's table for modes D and AC; empty when
// the table has none (POS_COUNTER) or the rule never tests dates.
QString RuleDateColumn(ExportRule rule, const QString& table);
// Conditions every statement of the rule carries; empty for most rules.
QString RuleFixedCondition(ExportRule rule);
// "C" for MAS_BLACKLIST in category Customer, "M" in category Membership, else empty.
QString BlacklistType(const CategoryInfo& category, const QString& table);

} // namespace vantreo
