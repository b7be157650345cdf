/*
 * Reads store and terminal codes from the back office into rows for the lookups, and picks one
 * store's terminals from a list already read. Both readers share ReadRows and differ in their
 * statement.
 */
#include "ui/StoreLists.h"
#include "engine/Query.h"

namespace vantreo {

namespace {

QList<CodeRow> ReadRows(Database& backEnd, const QString& sql, bool withStore)
{
    Query query(backEnd);
    query.setSql(sql);
    query.open();
    QList<CodeRow> rows;
    // withStore may be true only when the statement selects M_STORE; otherwise the row's store
    // stays empty.
    for (; !query.eof(); query.next())
        rows.append({query.text("M_CODE"), query.text("M_DESC"), withStore ? query.text("M_STORE") : QString()});
    query.close();
    return rows;
}

} // namespace

QList<CodeRow> ReadStores(Database& backEnd)
{
    return ReadRows(backEnd, "SELECT M_CODE, M_DESC FROM MAS_STORE ORDER BY M_CODE", false);
}

QList<CodeRow> ReadTerminals(Database& backEnd)
{
    return ReadRows(backEnd, "SELECT M_STORE, M_CODE, M_DESC FROM MAS_STORE_TERMINAL ORDER BY M_STORE, M_CODE", true);
}

QList<CodeRow> TerminalsOfStore(const QList<CodeRow>& terminals, const QString& store)
{
    // Filtered here rather than in SQL: the typed store code never reaches a statement.
    QList<CodeRow> rows;
    for (const CodeRow& row : terminals) {
        // The comparison is exact, including case and blanks.
        if (row.store == store)
            rows.append(row);
    }
    return rows;
}

} // namespace vantreo
