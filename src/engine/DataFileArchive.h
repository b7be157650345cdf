#pragma once
#include <QString>

namespace vantreo {

class Pause;

// A data file travels as a standard ZIP archive under its own ".dat" name: one
// entry, the data file under its bare name, Deflate at the highest level, no
// ZIP password, Zip64 only when the size needs it. It may be scrambled first
// with the fixed data-file key (CipherKeys::kDataFileKey), which every
// installation shares and which never changes.

// The archive name beside a data file: its folder, its name without extension, ".zip".
QString DataFileArchivePath(const QString& dataFile);

// Scrambles (or unscrambles: the same operation) a data file in place. The
// file is replaced only once the scrambled copy is complete, so a failure
// leaves it as it was. Raises vantreo::Error.
void ScrambleDataFile(const QString& dataFile);

// Optionally scrambles the data file, packs it into the archive beside it and
// puts the archive in the data file's place. The data file is replaced only by
// a complete archive: when packing fails the data file stays, as it was before
// (unscrambled again), and the failure is raised.
void PackDataFile(Pause& pause, const QString& dataFile, bool scramble);

// Receiving side, first half: copies the received file to its archive name and
// deletes the received file; returns the archive path. When either step fails
// the received file stays as it was and the failure is raised.
QString TakeReceivedArchive(Pause& pause, const QString& dataFile);

// Receiving side, second half: writes every entry of the archive into the
// archive's own folder. Entry names with a folder part, "..", a drive or an
// absolute path are refused before anything is written. A damaged archive
// raises a clear error; the archive itself always stays.
void ExtractDataFile(const QString& archive);

// Both halves in order; returns the archive path.
QString UnpackDataFile(Pause& pause, const QString& dataFile);

} // namespace vantreo
