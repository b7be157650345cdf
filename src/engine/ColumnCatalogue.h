#pragma once
#include <QSet>
#include <QString>
#include <map>
#include <vector>

namespace vantreo {

class Query;
class Settings;
struct TaskDefinition;

// One column of a table as the database's system catalogue describes it.
struct CatalogueColumn {
    QString name;    // without trailing blanks
    QString type;    // BLOB, CHAR, CSTRING, D_FLOAT, DOUBLE, FLOAT, INT64, INTEGER, QUAD,
                     // SMALLINT, DATE, TIME, TIMESTAMP, VARCHAR or UNKNOWN
    QString subType; // decimal text, empty when the catalogue holds none
};

// The statement that lists a table's columns in position order, with type words.
QString ColumnCatalogueStatement(const QString& table);

// Runs the catalogue statement on `query` and returns every column; the query is
// closed afterwards. Raises vantreo::Error when the statement cannot be opened.
std::vector<CatalogueColumn> ReadColumnCatalogue(Query& query, const QString& table);

// The statement that lists the columns of every table, by table and position.
QString AllColumnsCatalogueStatement();

// The columns of every table of a database, read with one statement when the
// first of its tables is asked for and kept from then on: an export of many
// tables reads the system catalogue once per database instead of once per
// table. A database is known by the query that runs on its connection, so one
// object serves the queries of a whole run.
class ColumnCatalogues {
public:
    // The table's columns in position order, as ReadColumnCatalogue returns
    // them (none for a table the database does not have). Raises
    // vantreo::Error when the statement cannot be read; nothing is kept then,
    // so the next table asks again.
    std::vector<CatalogueColumn> columns(Query& query, const QString& table);

private:
    std::map<const Query*, std::map<QString, std::vector<CatalogueColumn>>> databases_;
};

// The columns a task never sends: import flags of the POS server tables, the
// receipt copy and the stock master's cost columns when the task says so, and
// the stock master columns ticked in the task's "not included" list.
class LeftOutColumns {
public:
    // As the task definition of the run holds them.
    explicit LeftOutColumns(const TaskDefinition& task);
    // As the settings file says now, for an export outside a task run.
    LeftOutColumns(const Settings& settings, int task);
    bool contains(const QString& letter, const QString& table, const QString& column) const;

private:
    bool dontSendCost_;
    bool dontSendReceipt_;
    QSet<QString> stockColumns_; // upper-cased
};

} // namespace vantreo
