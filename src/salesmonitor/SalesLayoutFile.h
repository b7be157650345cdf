#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace vantreo {

// The sales table's layout: the header (column order, widths, visibility,
// sorting), the grouping column and the two switches of the header menu.
struct SalesTableLayout {
    QByteArray headerState;
    int groupColumn = -1;
    bool autoWidth = true;
    bool columnFilter = false;
};

// The layout files in the Log folder: frmMainMenu.og1 (designed layout) and
// frmMainMenu.sg1 (operator's layout). A small key=value text file with the
// header state in base64. Written complete under a temporary name first;
// raises vantreo::Error when it cannot be written.
void WriteSalesLayout(const QString& path, const SalesTableLayout& layout);
// Empty when the file is missing or not a layout file.
std::optional<SalesTableLayout> ReadSalesLayout(const QString& path);

QString DesignedLayoutFile(const QString& logDir);
QString OperatorLayoutFile(const QString& logDir);

} // namespace vantreo
