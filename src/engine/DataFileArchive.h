#pragma once
#include "shell/Error.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace vantreo {

class LinkKey;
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

// Packs the data file, scrambled first when asked, into the archive beside it
// and puts the archive in the data file's place, sealed with the link key
// `seal` when there is one (SealedDataFile.h). The data file is replaced only
// by a complete archive: when scrambling, packing or sealing fails (a full disk
// says "disk full") the data file stays as it was and the failure is raised.
void PackDataFile(Pause& pause, const QString& dataFile, bool scramble, const LinkKey* seal = nullptr);

// As PackDataFile, for a data file written under another name (`source`): the
// archive's entry and the file that takes the archive's place are named after
// `dataFile`; `source` is removed once the archive is in place.
void PackDataFileAs(Pause& pause, const QString& source, const QString& dataFile, bool scramble,
                    const LinkKey* seal = nullptr);

// The deflated content of a data file, as DataFilePacker leaves it: raw
// Deflate at level 9 in `file`, with the CRC-32 and size of what went in.
struct DeflatedData {
    QString file;
    quint32 crc = 0;
    qint64 size = 0;
    qint64 compressedSize = 0;
};

// As PackDataFile, for content already deflated: the archive takes the
// compressed bytes as they are and then the data file's place.
void PackDeflatedDataFile(Pause& pause, const QString& dataFile, const DeflatedData& deflated,
                          const LinkKey* seal = nullptr);

// Receiving side, first half: copies the received file to its archive name and
// deletes the received file; returns the archive path. When either step fails
// the received file stays as it was and the failure is raised.
QString TakeReceivedArchive(Pause& pause, const QString& dataFile);

// How far the data file of a received archive may expand. A data file is
// separator-joined text, which Deflate shrinks some 5 to 20 times and seldom
// more than 100; Deflate itself cannot pass about 1030, which an archive built
// to fill the disk (a "zip bomb": 6 MB of zeros unpacking to 6 GiB) reaches. So
// the entry may expand to 100 times its compressed size, always to 256 MiB
// (small files of any ratio do no harm) and never past 64 GiB; and it must
// leave 64 MiB free on the disk for the logs and the databases.
struct ExtractionLimits {
    qint64 maxRatio = 100;
    qint64 alwaysAllowed = qint64(256) << 20;
    qint64 ceiling = qint64(64) << 30;
    qint64 reserve = qint64(64) << 20;
};

// Raised by ExtractDataFile when the data file could not be written (a full
// disk, a file size limit, any write error) although the archive read well: the
// archive is sound and a later run may unpack it again.
class UnpackWriteFailed : public Error {
public:
    using Error::Error;
};

// Runs one write of an unpacked file: a failure of the write itself (the
// disk's, not the received file's) is raised as UnpackWriteFailed.
template <typename Write>
void UnpackWrite(Write&& write)
{
    try {
        write();
    } catch (const UnpackWriteFailed&) {
        throw;
    } catch (const Error& failure) {
        throw UnpackWriteFailed(failure.text());
    }
}

// Receiving side, second half: writes the archive's entry named like the data
// file (in any letter case) to the data file's name in the archive's folder,
// under a temporary name until it is complete. Other entries are ignored; an
// archive without that entry, or whose entry expands past the limits, is
// refused. A damaged archive raises a clear error, a failed write of the data
// file UnpackWriteFailed (saying "disk full" for a full disk); the archive
// itself always stays.
void ExtractDataFile(const QString& archive, const QString& dataFile, const ExtractionLimits& limits = {});

// When the data file in the archive was last written, as its entry records it
// (the sender's local time, to two seconds): the moment its export ended.
// Nothing when the archive or the entry cannot be read or holds no time.
std::optional<QDateTime> DataFileEntryTime(const QString& archive, const QString& dataFile);

// Both halves in order; returns the archive path.
QString UnpackDataFile(Pause& pause, const QString& dataFile, const ExtractionLimits& limits = {});

} // namespace vantreo
