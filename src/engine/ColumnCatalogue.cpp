/*
 * Finds out which columns a table has, from Firebird's system tables, and decides which of them a
 * task leaves out. Columns can be read for one table with its own statement, or for the whole
 * database at once and then served from memory. Both ways put the caller's query to use: they
 * replace its statement, read to the end and close it, also when reading fails. The choice of
 * columns to leave out is separate from that; it works on names alone and needs no database.
 */
#include "engine/ColumnCatalogue.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"

namespace vantreo {

// The joins are outer joins, so a column without a collation or character set, such as a number,
// still gives a row. Collation ids repeat between character sets, which is why that join compares
// both ids. The table name goes in as a quoted literal, spelled as the caller gave it.
QString ColumnCatalogueStatement(const QString& table)
{
    return "SELECT r.RDB$FIELD_POSITION AS field_position, r.RDB$FIELD_NAME AS field_name, "
           "r.RDB$DESCRIPTION AS field_description, r.RDB$DEFAULT_VALUE AS field_default_value, "
           "r.RDB$NULL_FLAG AS field_not_null_constraint, f.RDB$FIELD_LENGTH AS field_length, "
           "f.RDB$FIELD_PRECISION AS field_precision, f.RDB$FIELD_SCALE AS field_scale, "
           "CASE f.RDB$FIELD_TYPE WHEN 261 THEN 'BLOB' WHEN 14 THEN 'CHAR' WHEN 40 THEN 'CSTRING' "
           "WHEN 11 THEN 'D_FLOAT' WHEN 27 THEN 'DOUBLE' WHEN 10 THEN 'FLOAT' WHEN 16 THEN 'INT64' "
           "WHEN 8 THEN 'INTEGER' WHEN 9 THEN 'QUAD' WHEN 7 THEN 'SMALLINT' WHEN 12 THEN 'DATE' "
           "WHEN 13 THEN 'TIME' WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' ELSE 'UNKNOWN' END AS field_type, "
           "f.RDB$FIELD_SUB_TYPE AS field_subtype, coll.RDB$COLLATION_NAME AS field_collation, "
           "cset.RDB$CHARACTER_SET_NAME AS field_charset FROM RDB$RELATION_FIELDS r "
           "LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME "
           "LEFT JOIN RDB$COLLATIONS coll ON r.RDB$COLLATION_ID = coll.RDB$COLLATION_ID "
           "AND f.RDB$CHARACTER_SET_ID = coll.RDB$CHARACTER_SET_ID "
           "LEFT JOIN RDB$CHARACTER_SETS cset ON f.RDB$CHARACTER_SET_ID = cset.RDB$CHARACTER_SET_ID "
           "WHERE r.RDB$RELATION_NAME= " +
           SqlText::Quote(table) + " " + "ORDER BY r.RDB$FIELD_POSITION ";
}

namespace {

// A name as the catalogue compares it: trailing blanks do not count.
QString withoutTrailingBlanks(const QString& name)
{
    // Only blanks at the end go: "STOCK   " becomes "STOCK", while a leading blank stays part of
    // the name.
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == QLatin1Char(' '))
        --end;
    return name.left(end);
}

} // namespace

// Unlike the statement for one table, this also returns the relation name, and it sorts by it
// first. ColumnCatalogues::columns relies on that order to handle each table's rows as one run.
QString AllColumnsCatalogueStatement()
{
    // Only what a section needs: blobs such as the descriptions would cost a
    // read each for nothing.
    return "SELECT r.RDB$FIELD_POSITION AS field_position, r.RDB$RELATION_NAME AS relation_name, "
           "r.RDB$FIELD_NAME AS field_name, "
           "CASE f.RDB$FIELD_TYPE WHEN 261 THEN 'BLOB' WHEN 14 THEN 'CHAR' WHEN 40 THEN 'CSTRING' "
           "WHEN 11 THEN 'D_FLOAT' WHEN 27 THEN 'DOUBLE' WHEN 10 THEN 'FLOAT' WHEN 16 THEN 'INT64' "
           "WHEN 8 THEN 'INTEGER' WHEN 9 THEN 'QUAD' WHEN 7 THEN 'SMALLINT' WHEN 12 THEN 'DATE' "
           "WHEN 13 THEN 'TIME' WHEN 35 THEN 'TIMESTAMP' WHEN 37 THEN 'VARCHAR' ELSE 'UNKNOWN' END AS field_type, "
           "f.RDB$FIELD_SUB_TYPE AS field_subtype FROM RDB$RELATION_FIELDS r "
           "LEFT JOIN RDB$FIELDS f ON r.RDB$FIELD_SOURCE = f.RDB$FIELD_NAME "
           "ORDER BY r.RDB$RELATION_NAME, r.RDB$FIELD_POSITION ";
}

std::vector<CatalogueColumn> ColumnCatalogues::columns(Query& query, const QString& table)
{
    // The key is the address of the query object. A query must therefore stay alive, and on the
    // same database, for as long as its entry is used; another query on the same connection reads
    // the catalogue again.
    auto known = databases_.find(&query);
    if (known == databases_.end()) {
        std::map<QString, std::vector<CatalogueColumn>> tables;
        query.setSql(AllColumnsCatalogueStatement());
        query.open();
        try {
            const int relation = query.requireColumn("relation_name");
            const int name = query.requireColumn("field_name");
            const int type = query.requireColumn("field_type");
            const int subType = query.requireColumn("field_subtype");
            // Points at the list of the table being read. Adding further tables to a std::map does
            // not move the existing lists, so the pointer stays valid.
            std::vector<CatalogueColumn>* current = nullptr;
            QString currentName;
            for (; !query.eof(); query.next()) {
                const QString relationName = withoutTrailingBlanks(query.text(relation));
                // The map is searched only when the relation name changes, not for each row. The
                // null test covers the first row.
                if (!current || relationName != currentName) {
                    currentName = relationName;
                    current = &tables[currentName];
                }
                current->push_back(
                    {query.text(name).trimmed(), query.text(type).trimmed(), query.text(subType).trimmed()});
            }
        } catch (...) {
            // The query is handed back closed before the error goes on, so the caller can give it
            // another statement.
            query.close();
            throw;
        }
        query.close();
        // Stored only after the last row was read, so a failure part-way leaves no half-filled
        // entry that later calls would take as complete.
        known = databases_.emplace(&query, std::move(tables)).first;
    }
    // Letter case counts here: "mas_stock" does not find "MAS_STOCK". An unknown table gives an
    // empty list, not an error.
    const auto found = known->second.find(withoutTrailingBlanks(table));
    return found == known->second.end() ? std::vector<CatalogueColumn>() : found->second;
}

std::vector<CatalogueColumn> ReadColumnCatalogue(Query& query, const QString& table)
{
    query.setSql(ColumnCatalogueStatement(table));
    // Opening stands outside the try block, so a failure to open goes straight to the caller; from
    // here on each way out closes the query.
    query.open();
    std::vector<CatalogueColumn> columns;
    try {
        const int name = query.requireColumn("field_name");
        const int type = query.requireColumn("field_type");
        const int subType = query.requireColumn("field_subtype");
        for (; !query.eof(); query.next())
            columns.push_back({query.text(name).trimmed(), query.text(type).trimmed(), query.text(subType).trimmed()});
    } catch (...) {
        query.close();
        throw;
    }
    query.close();
    return columns;
}

// Copies what it needs, so the object does not depend on the task definition afterwards.
LeftOutColumns::LeftOutColumns(const TaskDefinition& task)
    : dontSendCost_(task.dontSendCostLevel1),
      dontSendReceipt_(task.dontSendSalesReceipt),
      stockColumns_(task.stockColumnsLeftOut)
{
}

// Reads the same three choices from the task's own section. They are fixed at this moment; a later
// change in the settings shows only in a new object.
LeftOutColumns::LeftOutColumns(const Settings& settings, int task)
    : dontSendCost_(ReadKey(settings, TaskSection(task), Key::ProcessingDontSendCostLevel1)),
      dontSendReceipt_(ReadKey(settings, TaskSection(task), Key::ProcessingDontSendSalesReceipt)),
      stockColumns_(ReadStockColumnsLeftOut(settings, task))
{
}

bool LeftOutColumns::contains(const QString& letter, const QString& table, const QString& column) const
{
    // Table and column names match in any letter case, whereas the letter below has to be exactly
    // "F" or "B".
    auto is = [](const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    if (letter == "F") {
        if (is(table, "POS_PAYMENT"))
            return is(column, "PYMT_IMPORT");
        // SALES_IMPORT is left out for every task, SALES_RCPT only when the task says not to send
        // the receipt.
        if (is(table, "POS_SALES"))
            return is(column, "SALES_IMPORT") || (dontSendReceipt_ && is(column, "SALES_RCPT"));
        if (is(table, "POS_SALESDTL"))
            return is(column, "SDTL_IMPORT");
        if (is(table, "POS_SUBDTL"))
            return is(column, "SD_IMPORT");
        // Other tables under "F" keep all their columns; the task's stock column list does not
        // apply to them.
        return false;
    }
    if (letter == "B" && is(table, "MAS_STOCK")) {
        static const char* const costColumns[] = {"M_COST_TYPE", "M_MARGIN_STYLE", "M_CALC_ON", "M_UNIT_COST",
                                                  "M_MARK_UP",   "M_MARK_DOWN",    "M_PRICE"};
        // The cost columns go as a group. With the choice off they can still be left out one by
        // one through the stock list below.
        if (dontSendCost_) {
            for (const char* cost : costColumns) {
                if (is(column, cost))
                    return true;
            }
        }
        // The set holds upper-case names, so the column has to be raised to upper case: "m_price"
        // is looked up as "M_PRICE".
        return stockColumns_.contains(column.toUpper());
    }
    return false;
}

} // namespace vantreo
