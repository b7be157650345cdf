#pragma once
#include "engine/BoundStatement.h"
#include "engine/RecordStatement.h"
#include "shell/Error.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vantreo {

// The descriptive names of a store in the back-office store master.
struct StoreDescription {
    QString description; // M_DESC
    QString zone;        // M_STORE_ZON
    QString region;      // M_STORE_REGION
    QString area;        // M_STORE_AREA
    QString group;       // M_STORE_GROUP
};

// Raised by beginSection when the database of the section's letter is not open
// (or cannot start a transaction): nothing of the file counts as imported, and
// the file waits for a run that has its databases.
class TargetUnavailable : public Error {
public:
    using Error::Error;
};

// Raised by beginSection when the section may not be written there: its table,
// or a column it writes, is not in the database. The text says which.
class SectionRefused : public Error {
public:
    using Error::Error;
};

struct ImportSettings;

// Where the records of a data file go. One section at a time: its records and
// statements share one transaction, committed when the section is finished
// (a target with a journal may commit a large section in batches, see useJournal).
// Sections of the on-line letters (T, O) share one transaction across the
// whole file instead, so the on-line rows a file replaces and the rows it
// brings commit together or not at all (finishOnline).
// Every call that runs a statement raises vantreo::Error with the engine's
// reason when it fails (DuplicateKey when the row's key is taken); a failed
// statement is undone alone and the section goes on.
class ImportTarget {
public:
    virtual ~ImportTarget() = default;

    // Called once before the first section when the file has a key
    // (ImportSettings::fileKey). A target that keeps a journal then commits a
    // section of B or F every `batchRecords` records handed to writeRecord,
    // together with the journal's count of them; when the journal says an
    // earlier import of the same file got that far into this very section, the
    // first records it counts are taken as written without writing them again
    // (failedInEarlierImport says how many of them failed then). The section's
    // last commit clears the journal. Without a journal (none kept, or it cannot
    // be created or written) sections stay one transaction each.
    virtual void useJournal(const ImportSettings& settings) { (void)settings; }
    // Of the records of the section begun last taken as written from the
    // journal, those that failed in the earlier import; 0 when not resumed.
    virtual qint64 failedInEarlierImport() const { return 0; }

    // Starts the section on the database of `letter` (B, F, O; T goes to O).
    // Raises TargetUnavailable or SectionRefused (see above).
    virtual void beginSection(QChar letter, const SectionDefinition& section) = 0;
    // The primary key columns of the section's table, in key order; empty when unknown.
    virtual QStringList keyColumns() const = 0;
    // Writes one record of the section: the values of RecordLiterals, in order.
    // Raises TargetUnavailable when the commit of a batch before it fails.
    virtual void writeRecord(const std::vector<RecordLiteral>& literals) = 0;
    // Writes one record from its parameter values, bound beforehand from the
    // record's fields as BindRecordValues binds its literals. False when the
    // target does not take them now: the record then goes to writeRecord.
    virtual bool writeBound(const std::vector<BoundValue>& values)
    {
        (void)values;
        return false;
    }
    // Runs a statement text on the section's database, in its transaction.
    virtual void execute(const QString& sql) = 0;
    // Ends the section. A section of B or F is made permanent; raises when the
    // commit fails (all of it is then undone; TargetUnavailable when batches
    // of it were committed before, which the journal lets the next import
    // complete). An on-line section's work waits for finishOnline.
    virtual void commitSection() = 0;
    // Undoes everything not yet made permanent: the section in progress and the on-line work.
    virtual void rollbackSection() noexcept = 0;
    // Makes the on-line work of the file permanent (`commit`) or undoes it.
    // Raises when the commit fails (all of it is then undone).
    virtual void finishOnline(bool commit) = 0;

    // The store's names from the back-office store master; nothing when the store
    // is not there or the back office cannot be reached.
    virtual std::optional<StoreDescription> storeDescription(const QString& storeCode) = 0;
};

} // namespace vantreo
