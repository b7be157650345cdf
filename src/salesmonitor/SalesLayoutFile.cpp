/*
 * Turns a table layout into a short text file and back. Writing creates the folder if needed and
 * replaces the file as a whole. Reading takes the keys in any order and gives either a complete
 * layout or nothing, so a caller never applies half a damaged file.
 */
#include "salesmonitor/SalesLayoutFile.h"
#include "shell/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo {

namespace {
// Reading compares the first line with this text, so changing it would turn away every layout file
// already saved.
constexpr const char* kHeading = "[SalesTable]";
}

QString DesignedLayoutFile(const QString& logDir)
{
    return QDir(logDir).filePath("frmMainMenu.og1");
}

QString OperatorLayoutFile(const QString& logDir)
{
    return QDir(logDir).filePath("frmMainMenu.sg1");
}

void WriteSalesLayout(const QString& path, const SalesTableLayout& layout)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray text = QByteArray(kHeading) + "\r\n" + "Header=" + layout.headerState.toBase64() + "\r\n" +
                            "Group=" + QByteArray::number(layout.groupColumn) + "\r\n" +
                            "AutoWidth=" + (layout.autoWidth ? "1" : "0") + "\r\n" +
                            "ColumnFilter=" + (layout.columnFilter ? "1" : "0") + "\r\n";
    ReplacingFileWriter writer(path);
    writer.write(text.constData(), text.size());
    writer.commit();
}

std::optional<SalesTableLayout> ReadSalesLayout(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Splitting at the line feed leaves the carriage return on each line; trimming removes it.
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first().trimmed() != kHeading)
        return std::nullopt;
    SalesTableLayout layout;
    bool header = false;
    // Lines without an equals sign and unknown keys are passed over. A missing group or switch
    // keeps its default, and a repeated key takes the last value.
    for (const QByteArray& raw : lines.mid(1)) {
        const QByteArray line = raw.trimmed();
        // Only the first equals sign divides the line, because base64 may end in padding:
        // "Header=AAE=" gives the value "AAE=".
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        bool ok = true;
        if (key == "Header") {
            // Strict decoding refuses the whole file on a bad character instead of skipping it and
            // returning a different header state.
            const auto decoded = QByteArray::fromBase64Encoding(value, QByteArray::AbortOnBase64DecodingErrors);
            ok = static_cast<bool>(decoded);
            layout.headerState = *decoded;
            header = ok;
        } else if (key == "Group") {
            layout.groupColumn = value.toInt(&ok);
        } else if (key == "AutoWidth") {
            layout.autoWidth = value == "1";
        } else if (key == "ColumnFilter") {
            layout.columnFilter = value == "1";
        }
        if (!ok)
            return std::nullopt;
    }
    // The header is the one key that must be present; without it there is no column state to
    // restore.
    if (!header)
        return std::nullopt;
    return layout;
}

} // namespace vantreo
