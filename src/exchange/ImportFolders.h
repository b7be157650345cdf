#pragma once
#include <QString>

namespace vantreo {

class Pause;

// Name of the folder, inside the processing folder, where received archives
// are unpacked and imported. Only the importer writes there.
inline constexpr const char* kImportWorkFolder = "Importing";
// Name of the folder, inside the processing folder, where received files that
// did not import whole are kept, each beside the list of its records that did
// not land.
inline constexpr const char* kRejectedFolder = "Rejected";

// Makes sure `path` is a folder of the program's own, making it when missing:
// a symbolic link or anything but a folder there is refused, so the importer
// never writes or deletes through it. Returns why it is refused, empty when
// the folder is usable.
QString PrepareOwnFolder(const QString& path);

// The work folder of one processing folder. Only the work files of received
// files are ever deleted there, by their names (WorkFileNames): links among
// them are unlinked, never followed; nothing else, nothing recursively.
class ImportWorkFolder {
public:
    explicit ImportWorkFolder(const QString& processingFolder);

    const QString& path() const { return path_; }
    // PrepareOwnFolder, then the work files of `receivedNames` a run cut short
    // left there go.
    QString prepare(const QStringList& receivedNames);
    // Removes the work files of one received file.
    void clear(const QString& receivedName);
    // Removes the work files of each, then the folder itself when nothing else is in it.
    void remove(const QStringList& receivedNames);

    // The names of the work files of a received file "N.dat": the unpacked data
    // file, the archive copy "N.zip", their temporary names, the rejects list.
    static QStringList WorkFileNames(const QString& receivedName);

private:
    bool usable() const;

    QString path_;
};

// Moves a received file into the Rejected folder beside it under a dated name
// of its own ("File0003.20240316-060000.dat"; "-2", "-3" ... when taken), so it
// never replaces a backup or another rejected file. A rejects list, when given
// (`rejectsList`, a finished file), goes beside it under the same name with
// ".rejects.txt" for ".dat". Returns the new path of the file, or empty with
// `error` set when it could not be moved (it then stays where it is, and the
// rejects list is removed).
QString MoveToRejected(const QString& file, const QString& stamp, const QString& rejectsList, QString* error);

} // namespace vantreo
