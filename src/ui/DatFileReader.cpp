/*
 * Turns the bytes of a received data file into text lines and table sections for display.
 * ReadDatFile refuses sealed data, unpacks an archive, unscrambles the result if needed, and then
 * passes the lines to ParseDatSections. Unpacking has to come before the scramble test, which
 * looks at the start of the data file itself.
 */
#include "ui/DatFileReader.h"
#include "engine/DataFileArchive.h"
#include "engine/DataFileFormat.h"
#include "engine/SealedDataFile.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace vantreo {

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error("Cannot read " + path);
    QByteArray data = file.readAll();
    // readAll() returns what it got even when reading breaks off, so only the error state reveals
    // a partial read.
    if (file.error() != QFileDevice::NoError)
        throw Error("Cannot read " + path);
    return data;
}

bool IsZip(const QByteArray& data)
{
    return data.startsWith(QByteArray("PK\x03\x04", 4));
}

bool LooksPlain(const QByteArray& data, const QString& separator)
{
    // An empty file counts as plain and ends up with no sections.
    return data.isEmpty() || data.startsWith((QString(DataFile::HeaderMarker) + separator).toLatin1());
}

// The data file an archive holds, unpacked in a temporary folder.
QByteArray Unpacked(const QString& path, const QByteArray& archive)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        throw Error("Cannot create a temporary folder");
    const QString copy = folder.filePath("received.zip");
    QFile out(copy);
    // Flushing brings a late write failure, such as a full disk, to light before the copy is
    // extracted.
    if (!out.open(QIODevice::WriteOnly) || out.write(archive) != archive.size() || !out.flush())
        throw Error("Cannot write " + copy);
    out.close();
    const QString dataFile = folder.filePath(QFileInfo(path).fileName());
    ExtractDataFile(copy, dataFile);
    // The bytes are in memory before the folder's destructor deletes the files.
    return ReadAll(dataFile);
}

} // namespace

// Walks the lines once, with `current` as the section that column, type and record lines belong
// to. Lines before the first table header are skipped, as are those with an unknown marker.
std::vector<DatSection> ParseDatSections(const QStringList& lines, const QString& separator)
{
    std::vector<DatSection> sections;
    DatSection* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QStringList fields = DataFile::SplitFields(lines[i], separator);
        const QString marker = DataFile::Field(fields, 0);
        if (marker == DataFile::HeaderMarker && DataFile::Field(fields, 2) == DataFile::TableMarker) {
            sections.push_back({DataFile::Field(fields, 1), DataFile::Field(fields, 3), DataFile::Field(fields, 9),
                                DataFile::Field(fields, 11), {}, {}, {}});
            // Taken anew after each push_back, which may move the sections and leave an older
            // pointer dangling.
            current = &sections.back();
        } else if (!current) {
            continue;
        } else if (marker == DataFile::FieldNameMarker) {
            // Dropping the marker here, and likewise for types and values, makes index c mean the
            // same column in the three lists.
            current->columns = fields.mid(1);
        } else if (marker == DataFile::FieldTypeMarker) {
            current->types = fields.mid(1);
        } else if (marker == DataFile::RecordMarker) {
            QStringList values = fields.mid(1);
            // Text-blob values: the field holds the count of continuation lines.
            for (qsizetype c = 0; c < values.size() && c < current->types.size(); ++c) {
                // Types must be known before the records, or a count stays a plain value and its
                // text lines are parsed as ordinary lines.
                if (current->types[c] != "BLOB")
                    continue;
                bool ok = false;
                const int count = values[c].toInt(&ok);
                if (!ok || count <= 0)
                    continue;
                QStringList text;
                for (int k = 0; k < count && i + 1 < lines.size(); ++k)
                    text << lines[++i];
                values[c] = text.join("\n");
            }
            current->rows.push_back(values);
        }
    }
    return sections;
}

DatFileContent ReadDatFile(const QString& path, const QString& separator)
{
    DatFileContent content;
    QByteArray data = ReadAll(path);
    // Only the task that holds the link key opens a sealed file.
    if (LooksSealed(data))
        throw Error(path + " is sealed with a link key: only its receiving task opens it");
    if (IsZip(data)) {
        content.packed = true;
        data = Unpacked(path, data);
    }
    if (!LooksPlain(data, separator)) {
        const QByteArray unscrambled = ScrambleBytes(data, CipherKeys::kDataFileKey);
        // The result is kept only if it begins like a plain data file. Otherwise the data stays as
        // read, and its lines are still shown.
        if (LooksPlain(unscrambled, separator)) {
            content.scrambled = true;
            data = unscrambled;
        }
    }
    // Latin-1 maps each byte to one character, so decoding cannot fail on unexpected bytes.
    for (const QByteArray& line : DataFile::TextLines(data))
        content.lines << QString::fromLatin1(line);
    content.sections = ParseDatSections(content.lines, separator);
    return content;
}

} // namespace vantreo
