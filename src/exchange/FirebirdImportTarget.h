#pragma once
#include "engine/BoundStatement.h"
#include "exchange/ImportTarget.h"

#include <QStringList>
#include <map>
#include <memory>

namespace vantreo {

class AppContext;
class Database;
class Transaction;

// The databases a data file is imported into, by section letter. A section
// whose database is missing or closed is not begun (TargetUnavailable).
struct ImportDatabases {
    Database* backOffice = nullptr; // letter B
    Database* posServer = nullptr;  // letter F
    Database* online = nullptr;     // letters O and T
    // The back-office store master for the on-line store descriptions, on a
    // connection of its own (opened here when closed, and closed again after the
    // file). Null when the back office is not configured or not to be connected.
    Database* storeMaster = nullptr;
};

// By statement column (binary blobs left out): true for a DOUBLE field.
std::vector<bool> DoubleColumns(const SectionDefinition& section);
// The values of a record as statement parameters, bound as described below;
// nothing when one of them has no exact parameter form.
std::optional<std::vector<BoundValue>> BindRecordValues(const std::vector<RecordLiteral>& literals,
                                                        const std::vector<bool>& doubleColumns);

// Imports into Firebird databases. A section is begun only on an open
// database, on a table that is there, writing columns that are there: the
// table's columns and primary key are read from the database's catalogue once
// per table. Each section of B or F runs in one read-write transaction; the
// on-line sections of a file share one, ended by finishOnline. The record
// statement is prepared once per section; every record executes it with its
// own values, bound as the literals of the rendered statement would have given
// them: INTEGER numbers as exact decimals of their own scale, texts as strings
// without conversion, NULL for NULL. A DOUBLE field is bound as the double its
// text stands for (the sender wrote the shortest text that reads back as its
// value; the engine's decimal-literal conversion can miss it by a unit in the
// last place). A value no parameter can carry exactly (an INTEGER field with
// an exponent or more than 18 digits, a text longer than a parameter takes)
// sends that record as its rendered statement text, in the same transaction.
class FirebirdImportTarget final : public ImportTarget {
public:
    FirebirdImportTarget(AppContext& context, const ImportDatabases& databases);
    ~FirebirdImportTarget() override;

    void beginSection(QChar letter, const SectionDefinition& section) override;
    QStringList keyColumns() const override { return table_.primaryKey; }
    void writeRecord(const std::vector<RecordLiteral>& literals) override;
    bool writeBound(const std::vector<BoundValue>& values) override;
    void execute(const QString& sql) override;
    void commitSection() override;
    void rollbackSection() noexcept override;
    void finishOnline(bool commit) override;
    std::optional<StoreDescription> storeDescription(const QString& storeCode) override;

private:
    // A table as the receiving database's catalogue describes it.
    struct TableShape {
        QStringList columns; // upper case; empty when the table is not there
        QStringList primaryKey;
    };

    Database* databaseFor(QChar letter) const;
    const TableShape& tableShape(QChar letter, Database& database, const QString& table);
    Transaction& activeTransaction() const;

    AppContext& context_;
    ImportDatabases databases_;
    SectionDefinition section_;
    TableShape table_;
    std::map<QString, TableShape> shapes_; // by letter and upper-case table name
    std::vector<bool> doubleColumns_; // by statement column: a DOUBLE field
    Database* database_ = nullptr;
    bool online_ = false;
    std::unique_ptr<Transaction> transaction_;       // the B or F section's
    std::unique_ptr<Transaction> onlineTransaction_; // the file's on-line work
    std::unique_ptr<BoundStatement> statement_;
    bool openedStoreMaster_ = false;
    bool storeMasterReported_ = false;
};

} // namespace vantreo
