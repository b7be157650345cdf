#pragma once
#include "engine/BoundStatement.h"
#include "exchange/ImportTarget.h"

#include <memory>

namespace vantreo {

class AppContext;
class Database;
class Transaction;

// The databases a data file is imported into, by section letter. A missing or
// closed database makes every statement of its sections fail (and be logged).
struct ImportDatabases {
    Database* backOffice = nullptr; // letter B, and any letter not named below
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

// Imports into Firebird databases. Each section runs in one read-write
// transaction with its record statement prepared once; every record executes
// it with its own values, bound as the literals of the rendered statement
// would have given them: INTEGER numbers as exact decimals of their own scale,
// texts as strings without conversion, NULL for NULL. A DOUBLE field is bound
// as the double its text stands for (the sender wrote the shortest text that
// reads back as its value; the engine's decimal-literal conversion can miss it
// by a unit in the last place). A value no parameter can carry exactly (an
// INTEGER field with an exponent or more than 18 digits, a text longer than a
// parameter takes) sends that record as its rendered statement text, in the
// same transaction.
class FirebirdImportTarget final : public ImportTarget {
public:
    FirebirdImportTarget(AppContext& context, const ImportDatabases& databases);
    ~FirebirdImportTarget() override;

    void beginSection(QChar letter, const SectionDefinition& section) override;
    void writeRecord(const std::vector<RecordLiteral>& literals) override;
    void execute(const QString& sql) override;
    void commitSection() override;
    void rollbackSection() noexcept override;
    std::optional<StoreDescription> storeDescription(const QString& storeCode) override;

private:
    Database* databaseFor(QChar letter) const;
    Database& requireSectionDatabase() const;

    AppContext& context_;
    ImportDatabases databases_;
    SectionDefinition section_;
    std::vector<bool> doubleColumns_; // by statement column: a DOUBLE field
    Database* database_ = nullptr;
    std::unique_ptr<Transaction> transaction_;
    std::unique_ptr<BoundStatement> statement_;
    bool openedStoreMaster_ = false;
    bool storeMasterReported_ = false;
};

} // namespace vantreo
