#pragma once
#include "engine/BoundStatement.h"
#include "exchange/ImportJournal.h"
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
//
// With a file key (useJournal), a section of B or F that holds more records
// than a batch commits every batch together with its row in the receiving
// database's journal (ImportJournal, created there on first need), and its last
// commit deletes the row. A run of the same file finds the row at that section
// and passes over the records it counts. When the journal cannot be created,
// read or written, the section stays one transaction and a log line says so.
class FirebirdImportTarget final : public ImportTarget {
public:
    FirebirdImportTarget(AppContext& context, const ImportDatabases& databases);
    ~FirebirdImportTarget() override;

    void useJournal(const ImportSettings& settings) override;
    qint64 failedInEarlierImport() const override { return resumed_ ? failedBefore_ : 0; }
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
    void startTransaction(std::unique_ptr<Transaction>& transaction);
    void prepareStatement();
    // The journal of the section's database, created on first need; false when it cannot be used.
    bool journalUsable(bool create);
    void journalRefused(const QString& reason);
    void resumeFromJournal(bool mayPassOver);
    void commitBatch();
    // Before a record: false for one the interrupted import committed already
    // (counted, not written); otherwise a full batch before it is committed.
    bool recordToWrite();
    // A record about to be written: counted in the section and its batch.
    void countRecord();
    // Runs a record's write, counting it as failed when it raises.
    template <typename Write>
    void countingFailures(Write&& write);

    AppContext& context_;
    ImportDatabases databases_;
    SectionDefinition section_;
    QChar letter_;
    TableShape table_;
    std::map<QString, TableShape> shapes_; // by letter and upper-case table name
    std::vector<bool> doubleColumns_; // by statement column: a DOUBLE field
    Database* database_ = nullptr;
    bool online_ = false;
    std::unique_ptr<Transaction> transaction_;       // the B or F section's
    std::unique_ptr<Transaction> onlineTransaction_; // the file's on-line work
    std::unique_ptr<BoundStatement> statement_;
    // The journal: the file's key and batch size (none without a key), per database its state.
    QString fileKey_;
    qint64 batchRecords_ = 0;
    int task_ = 0;
    QString caption_;
    enum class JournalState { Unknown, Absent, Present, Refused };
    std::map<Database*, JournalState> journals_;
    std::map<Database*, QString> refusals_; // why a journal cannot be used, until logged
    std::map<Database*, std::map<int, JournalEntry>> journalRows_; // the file's rows by section, once read
    int sectionNo_ = 0;           // sections begun so far
    QStringList tablesBegun_;     // "letter:TABLE" of the sections begun before this one
    bool batching_ = false;       // the section may commit in batches
    bool journalRow_ = false;     // the journal has a row of this section
    bool resumed_ = false;
    qint64 recordsDone_ = 0;      // writeRecord calls of the section, taken-as-written ones included
    qint64 recordsFailed_ = 0;
    qint64 skipUntil_ = 0;        // records committed by an earlier import
    qint64 failedBefore_ = 0;
    qint64 inBatch_ = 0;
    bool openedStoreMaster_ = false;
    bool storeMasterReported_ = false;
};

} // namespace vantreo
