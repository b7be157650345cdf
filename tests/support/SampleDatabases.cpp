/*
 * Builds throwaway databases for tests and reads query results back as plain strings. The path
 * overload of CreateSampleDatabase turns its path into parameter lines and hands over to the other
 * overload, which creates the database, runs the schema script and then, if asked, the seed
 * script. The caller owns the open connection it gets.
 */
#include "SampleDatabases.h"
#include "engine/Query.h"
#include "engine/SqlScript.h"

#include <QFile>

namespace vantreo::test {

QString SchemaDir()
{
    return QStringLiteral(VANTREO_SCHEMA_DIR);
}

QStringList EmbeddedParameters(const QString& path)
{
    return {"USER NAME=SYSDBA", "PASSWORD=unused-by-embedded", "SQLDIALECT=3", "SERVER NAME=" + path};
}

QStringList QueryRows(Database& database, const QString& sql, const QString& separator)
{
    Query query(database);
    query.setSql(sql);
    query.open();
    QStringList rows;
    for (; !query.eof(); query.next()) {
        QStringList values;
        // A NULL in the middle keeps its place: 1, NULL, x reads "1,-,x" with the default
        // separator.
        for (int c = 0; c < query.columnCount(); ++c)
            values << (query.isNull(c) ? QString("-") : query.text(c));
        rows << values.join(separator);
    }
    return rows;
}

std::unique_ptr<Database> CreateSampleDatabase(const QString& path, SampleKind kind, std::optional<SampleSize> seed,
                                               const QString& schemaDir)
{
    // Clears a file left at this path, so the database is created anew.
    QFile::remove(path);
    return CreateSampleDatabase(EmbeddedParameters(path), kind, seed, schemaDir);
}

std::unique_ptr<Database> CreateSampleDatabase(const QStringList& parameters, SampleKind kind,
                                               std::optional<SampleSize> seed, const QString& schemaDir)
{
    // One word picks both scripts: Pos runs pos.sql, then seed-pos.sql.
    const char* schema = kind == SampleKind::BackOffice ? "backoffice" : kind == SampleKind::Pos ? "pos" : "online";
    auto database = std::make_unique<Database>();
    database->setParameters(parameters);
    database->create("WIN1252", 8192, false);
    RunSqlScriptFile(*database, schemaDir + "/" + schema + ".sql");
    // The date goes in month first: 2024-03-15 becomes 03/15/2024.
    if (seed) {
        RunSqlScriptFile(*database, schemaDir + "/seed-" + schema + ".sql",
                         {{"STOCK_ROWS", QString::number(seed->stockRows)},
                          {"SALES_PER_TERMINAL", QString::number(seed->salesPerTerminal)},
                          {"SALES_DATE", seed->salesDate.toString("MM/dd/yyyy")}});
    }
    return database;
}

} // namespace vantreo::test
