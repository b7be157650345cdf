#pragma once
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"

#include <QString>
#include <atomic>

namespace vantreo {

class AppContext;

// Name of the folder, inside the processing folder, where received archives
// are unpacked and imported. Only the importer writes there; it is emptied at
// the start of every run, so whatever a crash left behind goes with it.
inline constexpr const char* kImportWorkFolder = "Importing";

// Imports every received data file ("*.dat", listed once, in name order) of
// `folder` into the databases. Per file: "Processing In" is logged; the
// received archive is copied into the work folder and unpacked there; the data
// file is imported (unscrambled on the fly when the task or the file says so);
// only then does the received archive take the name ".dat.old", replacing the
// previous backup, and the work files go.
//
// The received archive keeps its name until its import has finished, so a run
// killed at any moment leaves it for the next run, which imports it again
// completely (update-or-insert makes the repeat harmless). A damaged or
// refused archive becomes the ".old" backup at once, so it is kept but not
// tried again. A file the task's link key refuses (OpenReceivedDataFile: not
// authentic, or not sealed where the task wants it sealed) goes to the
// Rejected folder before anything of it is unpacked. A file that cannot be copied, or whose data file cannot be
// written (a full disk), stays as received. Each failing
// file gets an error line and the others go on; afterwards the run raises
// vantreo::Error naming the files not imported.
//
// In the Morgaset mode it returns at once. A folder that cannot be created
// raises with the folder as message. A stop request ends the run between
// records or files with ImportStopped; the file in progress stays as received.
void ProcessIn(AppContext& context, const ImportDatabases& databases, const QString& folder,
               const ImportSettings& settings, const std::atomic_bool& stop);

} // namespace vantreo
