/*
 * Packs a data file into a zip archive that then takes the data file's own name, and unpacks such
 * a file on the receiving side. Packing builds the archive beside the data file, from plain,
 * scrambled or already deflated content, and puts it in place only when it is complete, sealed if
 * a link key is given. Unpacking moves the received file to the archive name, finds the one entry
 * that belongs to it and writes that under the data file's name. Size limits and free disk space
 * are checked before and during the writing. Failures are raised as errors, with a type of their
 * own when the disk and not the archive is the cause.
 */
#include "engine/DataFileArchive.h"
#include "engine/SealedDataFile.h"
#include "shell/CipherKeys.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/FileWriter.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace vantreo {

namespace {

// Reads errno, so it has to be called before anything else can overwrite the reason of the failed
// call.
QString nativeError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Renames over an existing file in one step, with the usual three attempts.
bool replaceFile(Pause& pause, const QString& from, const QString& to)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        // Rename replaces the target in one step only within one file system. That holds here
        // because the archive is made in the data file's folder.
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        // No wait follows the third attempt, since nothing is tried after it.
        if (attempt < 3)
            pause.wait(1000);
    }
    return false;
}

// Puts the complete archive in the data file's place, sealed on the way when
// there is a link key; the data file's name never holds less than all of it.
void publishArchive(Pause& pause, const QString& archive, const QString& dataFile, const LinkKey* seal)
{
    if (seal) {
        // Sealing reads the archive and writes the result under the data file's name, so the plain
        // archive is left over and has to be removed. Without a seal the rename uses it up.
        SealFile(archive, dataFile, *seal);
        QFile::remove(archive);
        return;
    }
    if (!replaceFile(pause, archive, dataFile))
        throw Error("Cannot replace " + dataFile + " by " + archive + ": " + nativeError());
}

// libzip's text, or "disk full" when that is why a write failed.
QString zipErrorText(zip_t* zip)
{
    zip_error_t* error = zip_get_error(zip);
    const int system = zip_error_code_system(error);
    // The system code is an errno value only when libzip marks the error as a system one;
    // otherwise the number must not be compared with ENOSPC or EDQUOT.
    if (zip_error_system_type(error) == ZIP_ET_SYS && (system == ENOSPC || system == EDQUOT))
        return WriteFailureText(system);
    return QString::fromLocal8Bit(zip_strerror(zip));
}

// Writes the archive with one entry, `content` (taken over), under `entryName`;
// the content is deflated at level 9 unless it comes deflated already.
void writeArchive(const QString& archive, zip_source_t* content, const QString& entryName, bool compress)
{
    int code = 0;
    // Truncating makes libzip ignore the entries of an archive left under this name, so the new
    // one holds exactly one entry.
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        // The content belongs to this function from the call on, so it has to be freed even when
        // the archive could not be opened.
        zip_source_free(content);
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Error(text);
    }
    const QByteArray entry = QFile::encodeName(entryName);
    zip_int64_t index = -1;
    // The content is null when the caller could not create a source. The index then stays -1 and
    // takes the same error path as a failed add.
    if (content) {
        index = zip_file_add(zip, entry.constData(), content, ZIP_FL_ENC_GUESS);
        // libzip takes over the source only when the add succeeds. Freeing it after a success
        // would free it twice.
        if (index < 0)
            zip_source_free(content);
    }
    if (index < 0 ||
        (compress && zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0)) {
        // The text has to be fetched first, because zip_discard frees the archive object that
        // holds the error.
        const QString text = zipErrorText(zip);
        zip_discard(zip);
        throw Error(text);
    }
    // Closing writes the archive through a temporary file of its own.
    if (zip_close(zip) < 0) {
        const QString text = zipErrorText(zip);
        zip_discard(zip);
        throw Error(text);
    }
}

void writeArchive(const QString& archive, const QString& source, const QString& entryName)
{
    // Start 0 and length -1 take the whole file.
    writeArchive(archive, zip_source_file_create(QFile::encodeName(source).constData(), 0, -1, nullptr), entryName,
                 true);
}

// A source of deflated bytes that libzip copies into the archive unchanged:
// its stat says Deflate, with the sizes and the CRC of the content; its
// attributes are those a file source gives (the file's mode, level 9's flag).
struct DeflatedSource {
    QFile file;
    zip_stat_t stat;
    zip_file_attributes_t attributes;
    zip_error_t error;
};

// libzip calls this for each step of reading the source. A failing step stores its reason in the
// state and returns -1, and libzip then fetches the reason with the ERROR command. The state
// object belongs to libzip once the source exists and is deleted by the FREE command.
zip_int64_t deflatedSourceCall(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<DeflatedSource*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!source->file.open(QIODevice::ReadOnly)) {
            zip_error_set(&source->error, ZIP_ER_OPEN, errno);
            return -1;
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // The bytes are passed on as they stand in the file. A result of 0 tells libzip that the
        // content has ended.
        const qint64 got = source->file.read(static_cast<char*>(data), static_cast<qint64>(length));
        if (got < 0) {
            zip_error_set(&source->error, ZIP_ER_READ, errno);
            return -1;
        }
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        source->file.close();
        return 0;
    case ZIP_SOURCE_STAT:
        // The size test keeps the copy from running past a buffer smaller than the structure. The
        // return value is the number of bytes filled in.
        if (length < sizeof(zip_stat_t))
            return -1;
        *static_cast<zip_stat_t*>(data) = source->stat;
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        if (length < sizeof(zip_file_attributes_t))
            return -1;
        *static_cast<zip_file_attributes_t*>(data) = source->attributes;
        return sizeof(zip_file_attributes_t);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&source->error);
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not in the list, so libzip reads this source from front to back. The -1 ends
        // the list of commands.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    default:
        zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t* deflatedSource(const DeflatedData& deflated)
{
    auto* source = new DeflatedSource;
    source->file.setFileName(deflated.file);
    zip_error_init(&source->error);
    zip_stat_init(&source->stat);
    // libzip believes only the fields named here, so each one must be set below. Size and CRC are
    // those of the unpacked content, comp_size is that of the bytes in the file.
    source->stat.valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                         ZIP_STAT_ENCRYPTION_METHOD;
    source->stat.size = static_cast<zip_uint64_t>(deflated.size);
    source->stat.comp_size = static_cast<zip_uint64_t>(deflated.compressedSize);
    source->stat.comp_method = ZIP_CM_DEFLATE;
    source->stat.encryption_method = ZIP_EM_NONE;
    source->stat.crc = deflated.crc;
    struct stat info {};
    // The file's time and mode are a nicety: when they cannot be read, the entry gets the current
    // time and no mode, and packing goes on.
    const bool known = ::stat(QFile::encodeName(deflated.file).constData(), &info) == 0;
    source->stat.mtime = known ? info.st_mtime : time(nullptr);
    zip_file_attributes_init(&source->attributes);
    source->attributes.valid = ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
    // Level 9 is marked "maximum compression" (bits 1 and 2: 1, 0).
    source->attributes.general_purpose_bit_flags = 1 << 1;
    // The mask limits the change to bits 1 and 2, so libzip keeps control of the other flags.
    source->attributes.general_purpose_bit_mask = 0x0006;
    if (known) {
        source->attributes.valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        source->attributes.host_system = ZIP_OPSYS_UNIX;
        // Zip keeps a Unix mode in the upper 16 bits of this field. An ordinary file with mode
        // 0644 has st_mode 0x81A4, which becomes 0x81A40000.
        source->attributes.external_file_attributes = static_cast<zip_uint32_t>(info.st_mode) << 16;
    }
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* created = zip_source_function_create(deflatedSourceCall, source, &error);
    // Without a source there will be no FREE command, so the state has to be cleaned up by hand.
    if (!created) {
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        zip_error_fini(&source->error);
        delete source;
        throw Error(text);
    }
    zip_error_fini(&error);
    return created;
}

// The index of the entry that holds the data file: its bare name, in any letter
// case (names come from Windows installations). A file renamed on its way (a
// file endpoint with a name of its own, a dated name) holds a single ".dat"
// entry under the sender's name: that one is taken too. It is always written
// under the received name, never under the entry's. -1 when there is none.
zip_int64_t dataFileEntry(zip_t* zip, const QString& name, const QString& archive)
{
    // The first name that matches wins, should several entries differ only in letter case.
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw)
            throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
        if (QFile::decodeName(raw).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    if (count == 1) {
        const char* raw = zip_get_name(zip, 0, ZIP_FL_ENC_RAW);
        const QString only = raw ? QFile::decodeName(raw) : QString();
        // The sole entry must have a plain file name. "A1.DAT" is taken; "x/A1.dat", "C:A1.dat"
        // and ".dat" are not.
        const bool bareName = !only.contains('/') && !only.contains('\\') && !only.contains(':') &&
                              !only.startsWith('.');
        if (bareName && only.endsWith(".dat", Qt::CaseInsensitive))
            return 0;
    }
    return -1;
}

// Gives -1 when the storage cannot be asked. The callers then skip their space check and do not
// treat the disk as full.
qint64 freeBytes(const QString& folder)
{
    QStorageInfo storage(folder);
    storage.refresh();
    return storage.isValid() && storage.isReady() ? storage.bytesAvailable() : -1;
}

QString diskFullText(const QString& archive, qint64 needed, qint64 available)
{
    return "Cannot unpack " + archive + ": disk full (" + QString::number(needed) + " bytes needed, " +
           QString::number(available) + " free)";
}

void extractEntry(zip_t* zip, zip_uint64_t index, const QString& target, const QString& archive, qint64 cap,
                  const ExtractionLimits& limits)
{
    // Unpacks one entry in pieces of up to 64 KiB. The cap holds for the bytes that really come
    // out, and the file is committed only after the entry's CRC has been confirmed.
    zip_file_t* entry = zip_fopen_index(zip, index, 0);
    if (!entry)
        throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
    // May run after the entry was closed already; the null test keeps it from being closed twice.
    auto closeEntry = [&] {
        if (entry)
            zip_fclose(entry);
        entry = nullptr;
    };
    try {
        // Failures of the data file's own writes are the disk's, not the archive's.
        std::optional<ReplacingFileWriter> out;
        // The writer is created inside UnpackWrite, so that a failure to create the file counts as
        // a disk failure like those of the later writes. The optional lets it outlive the lambda.
        UnpackWrite([&] { out.emplace(target); });
        const QString folder = QFileInfo(target).absolutePath();
        // 16 << 20 is 16777216 bytes, so the free space is asked for about once in 256 full
        // buffers and not at each write.
        constexpr qint64 kCheckEvery = qint64(16) << 20;
        qint64 written = 0;
        qint64 nextCheck = kCheckEvery;
        char buffer[65536];
        for (;;) {
            const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
            if (got < 0)
                throw Error("Damaged archive " + archive + ": " + QString::fromLocal8Bit(zip_file_strerror(entry)));
            if (got == 0)
                break;
            written += got;
            // The sizes in the archive may lie; what counts is what comes out.
            if (written > cap)
                throw Error("Refused archive " + archive + ": its entry expands beyond " + QString::number(cap) +
                            " bytes");
            UnpackWrite([&] { out->write(buffer, got); });
            if (written >= nextCheck) {
                nextCheck += kCheckEvery;
                const qint64 available = freeBytes(folder);
                // Other programs may fill the disk meanwhile, so unpacking stops once less than
                // the reserve is left, even though the check before the start had passed.
                if (available >= 0 && available < limits.reserve)
                    throw UnpackWriteFailed(diskFullText(archive, limits.reserve, available));
            }
        }
        // Closing checks the entry's CRC.
        const int closed = zip_fclose(entry);
        // zip_fclose frees the handle even when it reports an error. Clearing the pointer before
        // the test keeps the handler below from closing it again.
        entry = nullptr;
        if (closed != 0)
            throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
        UnpackWrite([&] { out->commit(); });
    } catch (...) {
        closeEntry();
        throw;
    }
}

} // namespace

// Only the last suffix is replaced, in the same folder: "/data/shop.7.dat" gives
// "/data/shop.7.zip". Packing and unpacking both rely on this one rule.
QString DataFileArchivePath(const QString& dataFile)
{
    const QFileInfo info(NormalizePath(dataFile));
    return info.path() + "/" + info.completeBaseName() + ".zip";
}

void ScrambleDataFile(const QString& dataFile)
{
    // Source and target are the same path, so the file itself is changed. PackDataFileAs uses the
    // same key but writes the scrambled bytes to a separate copy.
    ScrambleFile(dataFile, dataFile, CipherKeys::kDataFileKey);
}

void PackDataFile(Pause& pause, const QString& dataFile, bool scramble, const LinkKey* seal)
{
    // With source and data file the same, the closing removal in PackDataFileAs does not apply.
    PackDataFileAs(pause, dataFile, dataFile, scramble, seal);
}

void PackDataFileAs(Pause& pause, const QString& source, const QString& dataFile, bool scramble, const LinkKey* seal)
{
    const QFileInfo info(NormalizePath(dataFile));
    const QString archive = DataFileArchivePath(dataFile);
    // The data file itself changes only when the complete archive takes its
    // place: a scrambled copy beside it goes into the archive.
    const QString scrambled = info.path() + "/." + info.fileName() + ".scrambled";
    try {
        if (scramble)
            ScrambleFile(source, scrambled, CipherKeys::kDataFileKey);
        // The inner handler only adds which file was being packed; cleaning up is left to the
        // outer one, which also covers scrambling and publishing.
        try {
            // The entry carries the data file's name even when the bytes come from the scrambled
            // copy or another source, because the receiver looks the entry up by that name.
            writeArchive(archive, scramble ? scrambled : source, info.fileName());
        } catch (const Error& failure) {
            throw Error("Cannot pack " + dataFile + ": " + failure.text());
        }
        // The copy is no longer needed once the archive is closed, and removing it now frees its
        // space before sealing writes another file.
        QFile::remove(scrambled);
        publishArchive(pause, archive, dataFile, seal);
    } catch (...) {
        // Both helper files go on any failure, while the source is kept, so packing can be tried
        // again.
        QFile::remove(scrambled);
        QFile::remove(archive);
        throw;
    }
    // When both paths are the same, the file there is by now the finished archive and must stay. A
    // separate source is removed only after the archive has been published.
    if (NormalizePath(source) != NormalizePath(dataFile))
        QFile::remove(source);
}

// For content that was deflated while it was written: its bytes go into the archive without being
// compressed again. The deflated file itself is not removed here.
void PackDeflatedDataFile(Pause& pause, const QString& dataFile, const DeflatedData& deflated, const LinkKey* seal)
{
    const QFileInfo info(NormalizePath(dataFile));
    const QString archive = DataFileArchivePath(dataFile);
    try {
        try {
            if (deflated.size == 0) {
                // An empty data file: the very archive PackDataFile makes of one.
                if (!QFile::resize(deflated.file, 0))
                    throw Error("Cannot write " + deflated.file);
                writeArchive(archive, deflated.file, info.fileName());
            } else {
                // Compression is off here because the source declares its bytes as Deflate
                // already. The source passes to writeArchive, which frees it on failure.
                writeArchive(archive, deflatedSource(deflated), info.fileName(), false);
            }
        } catch (const Error& failure) {
            throw Error("Cannot pack " + dataFile + ": " + failure.text());
        }
        publishArchive(pause, archive, dataFile, seal);
    } catch (...) {
        QFile::remove(archive);
        throw;
    }
}

QString TakeReceivedArchive(Pause& pause, const QString& dataFile)
{
    const QString archive = DataFileArchivePath(dataFile);
    // Frees the data file's name for the unpacked content. The original is deleted only after the
    // copy succeeded, so the received bytes exist under at least one name throughout.
    if (!CopyFileRetry(pause, dataFile, archive))
        throw Error("Cannot copy " + dataFile + " to " + archive);
    if (!DeleteFileRetry(pause, dataFile)) {
        // The received file is still there, so the copy is dropped and the folder is as it was
        // before the call.
        QFile::remove(archive);
        throw Error("Cannot delete " + dataFile);
    }
    return archive;
}

void ExtractDataFile(const QString& archive, const QString& dataFile, const ExtractionLimits& limits)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Error("Damaged archive " + archive + ": " + text);
    }
    try {
        // The target's folder comes from the archive and its name from the data file; nothing of
        // the entry's own name goes into the path.
        const QString target = QFileInfo(archive).absolutePath() + "/" + QFileInfo(NormalizePath(dataFile)).fileName();
        const QString name = QFileInfo(target).fileName();
        // Only the data file's own entry is written, and only under the data
        // file's path; any other entry is ignored.
        const zip_int64_t index = dataFileEntry(zip, name, archive);
        if (index < 0)
            throw Error("Refused archive " + archive + ": it holds no entry named \"" + name + "\"");
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
        // The compressed data lies inside the archive, whatever the entry claims.
        qint64 compressed = QFileInfo(archive).size();
        if ((stat.valid & ZIP_STAT_COMP_SIZE) && stat.comp_size < static_cast<zip_uint64_t>(compressed))
            compressed = static_cast<qint64>(stat.comp_size);
        // Comparing by division avoids an overflow in the product. With a ceiling of 1000000 and a
        // ratio of 100, an archive entry of 20000 bytes exceeds 10000 and gets the ceiling, while
        // one of 5000 gets 500000.
        const qint64 byRatio = compressed > limits.ceiling / limits.maxRatio ? limits.ceiling
                                                                              : compressed * limits.maxRatio;
        // alwaysAllowed lifts the cap for small archives that compress very well. With 500000 by
        // ratio and 600000 always allowed the cap is 600000, but the ceiling still holds above
        // both.
        const qint64 cap = std::min(limits.ceiling, std::max(limits.alwaysAllowed, byRatio));
        // A size beyond the signed range is cut to the largest qint64 instead of turning negative.
        // A missing size counts as 0, which leaves the limit to the count kept during extraction.
        const qint64 declared = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(std::min<zip_uint64_t>(
                                                                   stat.size, static_cast<zip_uint64_t>(INT64_MAX)))
                                                             : 0;
        if (declared > cap)
            throw Error("Refused archive " + archive + ": its entry would expand to " + QString::number(declared) +
                        " bytes, more than " + QString::number(cap));
        const qint64 available = freeBytes(QFileInfo(target).absolutePath());
        // With 1000 bytes free and a reserve of 200, an entry of 900 is refused because only 800
        // may be used. The error type says that the disk is at fault, not the archive.
        if (available >= 0 && declared > available - limits.reserve)
            throw UnpackWriteFailed(diskFullText(archive, declared + limits.reserve, available));
        extractEntry(zip, static_cast<zip_uint64_t>(index), target, archive, cap, limits);
    } catch (...) {
        // The archive was only read, so it is discarded and not closed for writing; the file on
        // disk stays as it is, here and on success.
        zip_discard(zip);
        throw;
    }
    zip_discard(zip);
}

// Gives the time stored with the same entry that ExtractDataFile would choose. An archive that
// cannot be opened, has no such entry or records no time gives an empty result and no error.
std::optional<QDateTime> DataFileEntryTime(const QString& archive, const QString& dataFile)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
    if (!zip)
        return std::nullopt;
    std::optional<QDateTime> time;
    try {
        const zip_int64_t index = dataFileEntry(zip, QFileInfo(NormalizePath(dataFile)).fileName(), archive);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (index >= 0 && zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_MTIME))
            time = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(stat.mtime));
    } catch (const Error&) {
        // dataFileEntry raises an error for an unreadable entry name; here that only means that
        // the time is unknown.
        time.reset();
    }
    zip_discard(zip);
    return time;
}

QString UnpackDataFile(Pause& pause, const QString& dataFile, const ExtractionLimits& limits)
{
    // The order matters: the received file has the name the content will be written under, so it
    // must be moved away first. If extraction fails, the archive stays under its ".zip" name and
    // the error goes to the caller.
    const QString archive = TakeReceivedArchive(pause, dataFile);
    ExtractDataFile(archive, dataFile, limits);
    return archive;
}

} // namespace vantreo
