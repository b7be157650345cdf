#pragma once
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
};

// Raised when a stop request ended an import or a Process In before its end:
// the section in progress was undone and the received file is still there.
class ImportStopped : public Error {
public:
    using Error::Error;
};

// Counts of one imported file.
struct ImportSummary {
    int sections = 0;
    qint64 records = 0;       // record lines written
    qint64 failedRecords = 0; // statements that failed (each has its error line)
    qint64 skippedLines = 0;  // record and other lines that could not be read as such
};

// Imports one unpacked data file into the target, section by section. The
// file is read as a stream (flat memory); a scrambled file is unscrambled on
// the fly. Each section is one transaction on its database; a failed record is
// logged to the error files and undone alone, the others stay. Lines the
// format cannot be trusted for (bad numbers in a header, wrong field counts,
// text-blob counts past the end of the file, binary or overlong lines, names
// that are not plain identifiers) get an error line and never become a
// statement; the rest of the file goes on.
//
// A stop request is honoured between records: the section's transaction is
// rolled back and ImportStopped is raised. A file that cannot be read raises
// vantreo::Error.
ImportSummary ImportDataFile(AppContext& context, ImportTarget& target, const QString& path,
                             const ImportSettings& settings, const std::atomic_bool& stop);

} // namespace vantreo
