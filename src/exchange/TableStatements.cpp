/*
 * Builds the change test and the row Select for one exported table. BuildTableStatement first
 * drops the modes and rules that send nothing, then gets the store filter from StoreCondition and
 * the date column from the rule, and hands both on to the text builders. A table without a date
 * column is treated as mode All, so no date test is ever built on an empty column name. The code
 * only composes text and runs no SQL.
 */
#include "exchange/TableStatements.h"
#include "engine/SqlText.h"
#include "exchange/ExportCatalogue.h"

#include <optional>

namespace vantreo {

namespace {

using SqlText::Quote;

// The rule's store condition: empty when no filter applies, nullopt when a
// filter applies but its code is missing (the table then sends nothing).
std::optional<QString> StoreCondition(ExportRule rule, const QString& table, const StoreSettings& stores)
{
    // Comes before any code is looked at, so a missing store code does not hold a table back when
    // all stores are sent.
    if (stores.allStores)
        return QString();
    // Tells a missing code from no filter: nullopt stops the table, where an empty condition would
    // send the rows of every store.
    auto equal = [](const QString& column, const QString& code) -> std::optional<QString> {
        if (code.isEmpty())
            return std::nullopt;
        return column + " = " + Quote(code);
    };
    switch (rule) {
    case ExportRule::Document:
    case ExportRule::Consolidated: return equal("S_STORE", stores.storeInvCode);
    case ExportRule::TransferOut:
    case ExportRule::TransferIn: {
        // One of the two codes is enough. With 01 and 02 set, a TransferOut row goes out when
        // S_STORE is 01 or S_STORE_TO is 02. The brackets keep the "or" together, since the
        // condition is later joined with "And", which binds tighter in SQL.
        QStringList alternatives;
        if (!stores.storeInvCode.isEmpty())
            alternatives << "S_STORE = " + Quote(stores.storeInvCode);
        if (!stores.storeInvFromToCode.isEmpty()) {
            const char* column = rule == ExportRule::TransferOut ? "S_STORE_TO" : "S_STORE_FROM";
            alternatives << QString(column) + " = " + Quote(stores.storeInvFromToCode);
        }
        if (alternatives.isEmpty())
            return std::nullopt;
        return "(" + alternatives.join(" or ") + ")";
    }
    case ExportRule::Movement:
        // Holds for "<>" too: without a code nothing is sent, rather than every store.
        if (stores.storeMoveCode.isEmpty())
            return std::nullopt;
        return "S_STORE " + MovementComparison(stores.storeMoveCondition) + " " + Quote(stores.storeMoveCode);
    case ExportRule::PosTransaction: {
        const PosTransactionTable* entry = FindPosTransactionTable(table);
        return equal(entry ? entry->storeColumn : "", stores.storeCode);
    }
    case ExportRule::Attendance: return equal("A_STORE", stores.storeCode);
    case ExportRule::OnlineSales:
    case ExportRule::OnlineSummary: return equal("O_STORE", stores.storeCode);
    // The rules not listed, such as Setup, Plain and Master, have no store filter, so a missing
    // code never stops them.
    default: return QString();
    }
}

QString Range(const QString& dateColumn, const ExportFrame& frame)
{
    // Both ends are included, so a row dated exactly at either limit is sent. A row whose date is
    // NULL passes neither comparison and is left out.
    return dateColumn + " >= " + SqlDateTimeLiteral(frame.from) + " And " + dateColumn + " <= " +
           SqlDateTimeLiteral(frame.to);
}

QString ChangeTest(const CategoryInfo& category, const QString& table, const QString& dateColumn, ExportMode mode,
                   const ExportFrame& frame)
{
    // The store filter plays no part here, so a newer row of another store also moves the latest
    // date. Max without grouping returns one row even for an empty table, with NULL in it.
    QString sql = "Select Max(" + dateColumn + ") From " + table;
    const ExportRule rule = category.rule;
    // In the other tested modes the latest date is taken over the whole table, though the Select
    // still carries the fixed condition.
    if ((rule == ExportRule::Setup || rule == ExportRule::PosSetup) && mode == ExportMode::Differences)
        sql += " Where " + RuleFixedCondition(rule);
    // With the operator's period the latest date counts only up to its end;
    // the line break stands where the statement text ended.
    if ((rule == ExportRule::PosTransaction || rule == ExportRule::Attendance) && frame.manual)
        sql += "\r\n Where " + dateColumn + " <= " + SqlDateTimeLiteral(frame.to);
    return sql;
}

// Mode A text (also AC) and mode D text of the rule.
QString SelectText(const CategoryInfo& category, const QString& table, bool differences, const QString& dateColumn,
                   const QString& filter, const ExportFrame& frame)
{
    const QString select = "Select * From " + table;
    // An empty filter means that all stores are sent or that the rule has none, so the "And" or
    // "Where" before it must go as well.
    const bool filtered = !filter.isEmpty();
    switch (category.rule) {
    case ExportRule::Setup:
    case ExportRule::PosSetup: {
        const QString sql = select + " Where " + RuleFixedCondition(category.rule);
        return differences ? sql + " and " + Range(dateColumn, frame) : sql;
    }
    case ExportRule::Plain: return differences ? select + " Where " + Range(dateColumn, frame) : select;
    case ExportRule::Master: {
        // An empty type means that the table needs no M_Type test; otherwise the test is added in
        // both modes, so that only rows of that type go out.
        const QString type = BlacklistType(category, table);
        if (!differences)
            return type.isEmpty() ? select : select + " Where M_Type = " + Quote(type);
        // No blank before "And": the statement has always been sent this way.
        const QString sql = select + " Where " + dateColumn + " >= " + SqlDateTimeLiteral(frame.from) + "And " +
                            dateColumn + " <= " + SqlDateTimeLiteral(frame.to);
        return type.isEmpty() ? sql : sql + " and M_Type = " + Quote(type);
    }
    case ExportRule::Document:
    case ExportRule::TransferOut:
    case ExportRule::TransferIn: {
        // The status condition applies in both modes; the store filter and the dates only narrow
        // it further.
        const QString status = RuleFixedCondition(category.rule);
        if (differences)
            return select + " Where " + status + " And " + Range(dateColumn, frame) +
                   (filtered ? " And " + filter : "");
        // SQL reads both spellings alike; only the statement's text differs.
        const char* where = filtered && category.rule == ExportRule::Document ? " where " : " Where ";
        return select + where + status + (filtered ? " And " + filter : "");
    }
    case ExportRule::Consolidated:
    case ExportRule::Movement:
        if (differences)
            return select + " Where " + Range(dateColumn, frame) + (filtered ? " And " + filter : "");
        return filtered ? select + " where " + filter : select;
    case ExportRule::PosTransaction:
    case ExportRule::Attendance:
    case ExportRule::OnlineSales:
    case ExportRule::OnlineSummary: {
        QString sql;
        if (differences)
            sql = select + " Where " + Range(dateColumn, frame) + (filtered ? " And " + filter : "");
        else
            sql = filtered ? select + " Where " + filter : select;
        // The order is appended last because Order By must follow the Where part. Only the
        // PosTransaction rule with a catalogue entry for the table gets one.
        const PosTransactionTable* entry = FindPosTransactionTable(table);
        if (category.rule == ExportRule::PosTransaction && entry)
            sql += QString(" Order By ") + entry->orderBy;
        return sql;
    }
    }
    // Reached only by a rule without a case above; the empty text means that nothing is sent.
    return {};
}

} // namespace

TableStatement BuildTableStatement(const CategoryInfo& category, const QString& table, ExportMode mode,
                                   const ExportFrame& frame, const StoreSettings& stores)
{
    // Both texts stay empty in the early returns, which tells the caller to leave the table out.
    if (mode == ExportMode::None || category.rule == ExportRule::OnlineSummary)
        return {};
    // Forwarded on-line sales go out whole or not at all.
    if (category.rule == ExportRule::OnlineSales && mode != ExportMode::All)
        return {};
    // Tested for nullopt, not for empty text: an empty filter is valid and lets the table go on.
    const std::optional<QString> filter = StoreCondition(category.rule, table, stores);
    if (!filter)
        return {};

    const QString dateColumn = RuleDateColumn(category.rule, table);
    // A table without a date column sends every row in every mode.
    const ExportMode effective = dateColumn.isEmpty() ? ExportMode::All : mode;
    TableStatement statement;
    // Mode All needs no change test, so changeTest stays empty and the rows go out without one.
    if (effective != ExportMode::All)
        statement.changeTest = ChangeTest(category, table, dateColumn, effective, frame);
    // A mode other than All and Differences gets the change test but still the full Select, with
    // no date range.
    statement.select =
        SelectText(category, table, effective == ExportMode::Differences, dateColumn, *filter, frame);
    return statement;
}

} // namespace vantreo
