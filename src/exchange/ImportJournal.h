#pragma once
#include <QList>
#include <QString>

namespace vantreo {

class Database;
class Transaction;

// Records of a large back-office or POS-server section are committed in
// batches of this many; the journal row committed with each batch says how far
// the section got, so a run that is stopped or killed is completed exactly by
// the next import of the same file.
constexpr qint64 kImportBatchRecords = 20000;

// The identity of a received file: its name and a hash of its bytes. Raises
// vantreo::Error when the file cannot be read.
QString ImportFileKey(const QString& receivedFile);

// The file-name part of a key made by ImportFileKey.
QString FileNameOfKey(const QString& fileKey);

// What the journal says of a file whose import was cut short.
struct JournalEntry {
    QString fileKey;
    int sectionNo = 0;      // the file's sections begun on a database, counted from 1
    QString table;          // upper case
    qint64 recordsDone = 0; // records handed to the table and committed, failed ones included
    qint64 failedRecords = 0;
};

// The table VANTREO_IMPORT_JOURNAL of a receiving database: one row per file
// and section whose batches are part-done. It is created on first need, in a
// transaction of its own. A row is written in the transaction of the batch it
// describes and deleted in the transaction of the section's last commit, so
// it always tells exactly what of the section is permanent.
namespace ImportJournal {

inline constexpr const char* kTable = "VANTREO_IMPORT_JOURNAL";

// True when the table is there.
bool Exists(Database& database);
// Creates the table when it is not there. Raises vantreo::Error with the engine's reason.
void Create(Database& database);
// The rows of the file, by section. Raises vantreo::Error.
QList<JournalEntry> Find(Database& database, const QString& fileKey);
// Every row. Raises vantreo::Error.
QList<JournalEntry> All(Database& database);
// Writes the row of the entry's file and section (inserted or replaced) in the
// caller's transaction. Raises vantreo::Error.
void Record(Database& database, Transaction& transaction, const JournalEntry& entry);
// Deletes the row of the file's section in the caller's transaction. Raises vantreo::Error.
void Remove(Database& database, Transaction& transaction, const QString& fileKey, int sectionNo);

} // namespace ImportJournal

} // namespace vantreo
