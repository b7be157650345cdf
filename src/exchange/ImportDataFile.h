#pragma once
#include "exchange/ImportJournal.h"
#include "shell/Error.h"
#include "shell/LinkKey.h"

#include <QString>
#include <atomic>
#include <optional>

namespace vantreo {

class AppContext;
class ImportTarget;

// What an import needs to know of its task and the program's settings.
struct ImportSettings {
    int task = 0;                      // for the task's log and error files
    QString caption;                   // the task's caption, subject of its log lines
    QString separator = "|";           // [Setting] CSV
    bool unscramble = false;           // the task's Processing_File_Encrypt
    bool deleteRecordsNotSent = false; // [Setting] Process_In_Delete_Record
    QString flagFile;                  // "Talviren.run" beside the executable
    // The task's link key: received files must be sealed with it, unless
    // unsealed files are allowed. Without a key files are read as they come.
    std::optional<LinkKey> linkKey;
    bool allowUnsealed = false;
    // The identity of the file being imported (ImportFileKey), set by Process In:
    // with it, a back-office or POS-server section of more than `batchRecords`
    // records commits in batches under the target's journal. Empty: each
    // section is one transaction.
    QString fileKey;
    qint64 batchRecords = kImportBatchRecords; // smaller in tests
};

// Raised when a stop request ended an import or a Process In before its end:
// the section in progress was undone and the received file is still there.
class ImportStopped : public Error {
public:
    using Error::Error;
};

// Where an import lists each record that did not land: its line in the data
// file (from 1), its table, its key ("COLUMN=value, ..."), and why.
class RejectsSink {
public:
    virtual ~RejectsSink() = default;
    virtual void add(qint64 line, const QString& table, const QString& key, const QString& reason) = 0;
};

// Counts of one imported file.
struct ImportSummary {
    int sections = 0;
    qint64 records = 0;        // records written
    qint64 keptRecords = 0;    // plain-insert documents already there, kept as they are
    qint64 failedRecords = 0;  // records that did not land: failed, refused, unreadable or undone
    qint64 skippedLines = 0;   // other lines that could not be read as what they claim to be
    int refusedSections = 0;   // sections not written at all (each has its error line)
    int failedStatements = 0;  // deletes and store-name updates that failed or could not run

    // Everything the file holds landed.
    bool clean() const
    {
        return failedRecords == 0 && skippedLines == 0 && refusedSections == 0 && failedStatements == 0;
    }
    // The file held records and none of them landed.
    bool nothingLanded() const { return records + keptRecords == 0 && failedRecords > 0; }
};

// Imports one unpacked data file into the target, section by section. The
// file is read as a stream (flat memory), ahead of the import on a thread of
// its own that ends with the call (ImportReader); a scrambled file is
// unscrambled on the fly. Each section of the back office or the POS server is one
// transaction on its database, or, with a file key and more records than a
// batch, a run of batches under the target's journal (ImportTarget::useJournal:
// a resumed section's records committed before are read, not written again,
// and those that failed then are counted and listed as failed); the on-line
// sections of the file share one,
// committed at the end only when every on-line record landed (the rows of a
// store and terminal that the file replaces go only with their successors).
// A failed record is logged to the error files with the database's reason and
// undone alone, the others stay. Lines the format cannot be trusted for (bad
// numbers in a header, wrong field counts, text-blob counts past the end of
// the file, binary or overlong lines) get an error line and never become a
// statement. A section is refused whole, with a line saying why, when its
// letter is not B, F, T or O, when no export category sends its table with
// that letter, when a name is not a plain identifier, or when its table or a
// column is not in the database. A plain-insert document that is already
// there is kept as it is, quietly. Every record that did not land is listed
// in `rejects` (when given) and counted in the summary.
//
// A stop request is honoured between records: the section's transaction (or
// its batch in progress) is rolled back and ImportStopped is raised. A section
// whose database is not open, or a batched section whose commit fails, raises
// TargetUnavailable (everything not committed is undone; the journal tells the
// next import what of it is permanent). A file that cannot be read raises
// vantreo::Error.
ImportSummary ImportDataFile(AppContext& context, ImportTarget& target, const QString& path,
                             const ImportSettings& settings, const std::atomic_bool& stop,
                             RejectsSink* rejects = nullptr);

} // namespace vantreo
