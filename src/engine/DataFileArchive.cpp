#include "engine/DataFileArchive.h"
#include "shell/CipherKeys.h"
#include "shell/Clock.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <zip.h>

namespace vantreo {

namespace {

QString nativeError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Renames over an existing file in one step, with the usual three attempts.
bool replaceFile(Pause& pause, const QString& from, const QString& to)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        if (attempt < 3)
            pause.wait(1000);
    }
    return false;
}

void writeArchive(const QString& archive, const QString& dataFile)
{
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
        throw Error(text);
    }
    zip_source_t* source = zip_source_file_create(QFile::encodeName(dataFile).constData(), 0, -1, nullptr);
    const QByteArray entry = QFile::encodeName(QFileInfo(dataFile).fileName());
    zip_int64_t index = -1;
    if (source) {
        index = zip_file_add(zip, entry.constData(), source, ZIP_FL_ENC_GUESS);
        if (index < 0)
            zip_source_free(source);
    }
    if (index < 0 || zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9) < 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        throw Error(text);
    }
    // Closing writes the archive through a temporary file of its own.
    if (zip_close(zip) < 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(zip));
        zip_discard(zip);
        throw Error(text);
    }
}

// A bare file name: written into the archive's folder and nowhere else.
bool isSafeEntryName(const QByteArray& name, const QString& archiveName)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\') ||
        name.contains(':') || name.contains('\0'))
        return false;
    return QFile::decodeName(name) != archiveName;
}

QString zipErrorText(zip_t* zip)
{
    return QString::fromLocal8Bit(zip_strerror(zip));
}

void extractEntry(zip_t* zip, zip_uint64_t index, const QString& target, const QString& archive)
{
    zip_file_t* entry = zip_fopen_index(zip, index, 0);
    if (!entry)
        throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        zip_fclose(entry);
        throw Error("Cannot write " + target + ": " + out.errorString());
    }
    char buffer[65536];
    for (;;) {
        const zip_int64_t got = zip_fread(entry, buffer, sizeof buffer);
        if (got < 0) {
            const QString text = QString::fromLocal8Bit(zip_file_strerror(entry));
            zip_fclose(entry);
            out.cancelWriting();
            throw Error("Damaged archive " + archive + ": " + text);
        }
        if (got == 0)
            break;
        if (out.write(buffer, got) != got) {
            zip_fclose(entry);
            out.cancelWriting();
            throw Error("Cannot write " + target + ": " + out.errorString());
        }
    }
    // Closing checks the entry's CRC.
    if (zip_fclose(entry) != 0) {
        out.cancelWriting();
        throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
    }
    if (!out.commit())
        throw Error("Cannot write " + target + ": " + out.errorString());
}

} // namespace

QString DataFileArchivePath(const QString& dataFile)
{
    const QFileInfo info(NormalizePath(dataFile));
    return info.path() + "/" + info.completeBaseName() + ".zip";
}

void ScrambleDataFile(const QString& dataFile)
{
    const QString partial = dataFile + ".scrambling";
    try {
        ScrambleFile(dataFile, partial, CipherKeys::kDataFileKey);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(dataFile).constData()) != 0) {
        const QString reason = nativeError();
        QFile::remove(partial);
        throw Error("Cannot replace " + dataFile + ": " + reason);
    }
}

void PackDataFile(Pause& pause, const QString& dataFile, bool scramble)
{
    if (scramble)
        ScrambleDataFile(dataFile);
    const QString archive = DataFileArchivePath(dataFile);
    try {
        try {
            writeArchive(archive, dataFile);
        } catch (const Error& failure) {
            QFile::remove(archive);
            throw Error("Cannot pack " + dataFile + ": " + failure.text());
        }
        if (!replaceFile(pause, archive, dataFile))
            throw Error("Cannot replace " + dataFile + " by " + archive + ": " + nativeError());
    } catch (...) {
        // Leave the data file as the run wrote it.
        if (scramble)
            ScrambleDataFile(dataFile);
        throw;
    }
}

QString TakeReceivedArchive(Pause& pause, const QString& dataFile)
{
    const QString archive = DataFileArchivePath(dataFile);
    if (!CopyFileRetry(pause, dataFile, archive))
        throw Error("Cannot copy " + dataFile + " to " + archive);
    if (!DeleteFileRetry(pause, dataFile)) {
        QFile::remove(archive);
        throw Error("Cannot delete " + dataFile);
    }
    return archive;
}

void ExtractDataFile(const QString& archive)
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
        const QFileInfo info(archive);
        const QString folder = info.absolutePath();
        const zip_int64_t count = zip_get_num_entries(zip, 0);
        QStringList targets;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!raw)
                throw Error("Damaged archive " + archive + ": " + zipErrorText(zip));
            const QByteArray name(raw);
            if (!isSafeEntryName(name, info.fileName()))
                throw Error("Refused archive " + archive + ": the entry \"" + QString::fromLatin1(name) +
                            "\" is not a plain file name in " + folder);
            targets << folder + "/" + QFile::decodeName(name);
        }
        for (zip_int64_t i = 0; i < count; ++i)
            extractEntry(zip, static_cast<zip_uint64_t>(i), targets[static_cast<qsizetype>(i)], archive);
    } catch (...) {
        zip_discard(zip);
        throw;
    }
    zip_discard(zip);
}

QString UnpackDataFile(Pause& pause, const QString& dataFile)
{
    const QString archive = TakeReceivedArchive(pause, dataFile);
    ExtractDataFile(archive);
    return archive;
}

} // namespace vantreo
