#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace vantreo {

// One table section of a data file, ready to show: header, columns, rows.
struct DatSection {
    QString letter;   // database letter
    QString table;
    QString caption;
    QString status;   // export mode
    QStringList columns;
    QStringList types;
    std::vector<QStringList> rows; // text-blob values hold their lines joined by "\n"
};

struct DatFileContent {
    bool packed = false;    // the file was a ZIP archive
    bool scrambled = false; // its data was scrambled with the data-file key
    QStringList lines;      // the plain data file's lines
    std::vector<DatSection> sections;
};

// Reads a received data file (packed, scrambled or plain) without changing
// it: an archive is unpacked into a temporary folder, scrambled data is
// unscrambled in memory. Raises vantreo::Error when the file cannot be read
// or an archive cannot be unpacked.
DatFileContent ReadDatFile(const QString& path, const QString& separator);

// The sections of a plain data file's lines.
std::vector<DatSection> ParseDatSections(const QStringList& lines, const QString& separator);

} // namespace vantreo
