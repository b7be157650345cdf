#pragma once
#include "engine/Database.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

namespace vantreo::test {

// Which sample database: the schema file and seed file it is built from.
enum class SampleKind { BackOffice, Pos, Online };

// How much sample data the seed step writes.
struct SampleSize {
    int stockRows = 20;
    int salesPerTerminal = 3;
    QDate salesDate = QDate(2024, 3, 15);
};

// The schema folder of the source tree.
QString SchemaDir();

// Creates a database file of the kind at `path` from the schema files (without
// forced writes, for speed) and, when `seed` is set, fills it with sample data.
// Returns the open connection (user SYSDBA, embedded engine).
std::unique_ptr<Database> CreateSampleDatabase(const QString& path, SampleKind kind, std::optional<SampleSize> seed,
                                               const QString& schemaDir = SchemaDir());

// The same on the connection the parameter lines name, for instance a database
// that a test server creates in its own folder.
std::unique_ptr<Database> CreateSampleDatabase(const QStringList& parameters, SampleKind kind,
                                               std::optional<SampleSize> seed, const QString& schemaDir = SchemaDir());

// Parameter lines that open an existing database file embedded.
QStringList EmbeddedParameters(const QString& path);

// The rows a statement returns, each its values joined by `separator` ("-" for NULL).
QStringList QueryRows(Database& database, const QString& sql, const QString& separator = ",");

} // namespace vantreo::test
