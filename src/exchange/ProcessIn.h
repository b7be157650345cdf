#pragma once
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ImportFolders.h"

#include <QString>
#include <QStringList>
#include <atomic>

namespace vantreo {

class AppContext;

// What a Process In did with the files it found.
struct ProcessInResult {
    // Why the run failed, one entry per file or folder: a file stays for the
    // next run (its database is not open, it could not be copied or unpacked),
    // a file was refused (damaged, older than what was imported), nothing of a
    // file was imported, the work folder is not the program's own.
    QStringList failures;
    // What did not land of the files whose other records did.
    qint64 failedRecords = 0;
    qint64 failedLines = 0;
    int failedSections = 0;
    int failedStatements = 0;
    int filesImported = 0; // imported whole

    bool clean() const
    {
        return failures.isEmpty() && failedRecords == 0 && failedLines == 0 && failedSections == 0 &&
               failedStatements == 0;
    }
};

// Imports every received data file ("*.dat", listed once, in name order) of
// `folder` into the databases. Per file: "Processing In" is logged; the
// received archive is copied into the work folder and unpacked there; the data
// file is imported (unscrambled on the fly when the task or the file says so).
//
// A received file is used up only when its data landed:
// - imported whole: it takes the name ".dat.old", replacing the previous backup;
// - some records did not land (a constraint, a value that does not convert, a
//   refused section): the good records stay in, and the file moves into the
//   Rejected folder under a dated name beside the list of those records;
// - nothing of it landed, its archive is damaged, or it was exported before the
//   newest file of its sender imported so far (ImportOrder): it moves into
//   Rejected too, and the run fails; a backup is never replaced by it;
// - its database is not open, it cannot be copied, or its data file cannot be
//   written (a full disk): it stays as received for the next run, and so do the
//   later files of the same sender, so none is imported before it.
// The received archive keeps its name until its import has finished, so a run
// killed at any moment leaves it for the next run, which imports it again
// (update-or-insert makes the repeat harmless). A large back-office or
// POS-server section is committed in batches under the database's import
// journal, keyed by the file's name and a hash of its bytes (ImportFileKey):
// the next run passes over what the journal says is permanent and completes
// the section exactly; records that failed in the run cut short are counted
// as failed, and the file then goes to Rejected. A batch that cannot be
// committed leaves the file as received for the next run. Each run writes an
// error line for every journal row whose file is no longer in the folder. A file the task's
// link key refuses (OpenReceivedDataFile: not authentic, or not sealed where
// the task wants it sealed) goes to Rejected before anything of it is unpacked.
//
// The work folder and the Rejected folder must be folders of the program's own:
// a link or a file there is refused and nothing is imported. In the Morgaset
// mode it returns at once. A processing folder that cannot be created raises
// with the folder as message. A stop request ends the run between records or
// files with ImportStopped; the file in progress stays as received.
ProcessInResult ProcessIn(AppContext& context, const ImportDatabases& databases, const QString& folder,
                          const ImportSettings& settings, const std::atomic_bool& stop);

} // namespace vantreo
