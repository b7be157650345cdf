/*
 * Builds the two SQL texts of the on-line sales merge and raises the sales monitor's flag file.
 * The statements are only returned as text; running them is left to the caller.
 */
#include "exchange/OnlineSales.h"
#include "engine/SqlText.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <QFileInfo>
#include <QSaveFile>

namespace vantreo {

using SqlText::Quote;

QString OnlinePreDeleteStatement(const QString& table, const QString& store, const QString& terminal)
{
    return "Delete From " + table + " Where " + "O_STORE = " + Quote(store) + " And " + "O_TERMINAL = " +
           Quote(terminal);
}

QString StoreDescriptionStatement(const QString& table, const QString& store, const StoreDescription& description)
{
    // No terminal in the condition: rows of all the store's terminals change, and all five columns
    // are overwritten.
    return " Update " + table + " Set " + " O_STORE_DESCRIPTION = " + Quote(description.description) + ", " +
           " O_STORE_ZON = " + Quote(description.zone) + ", " + " O_STORE_REGION = " + Quote(description.region) +
           ", " + " O_STORE_AREA = " + Quote(description.area) + ", " + " O_STORE_GROUP = " +
           Quote(description.group) + " Where " + " O_STORE = " + Quote(store);
}

void RaiseSalesMonitorFlag(const QString& path)
{
    // Without this check the commit below would replace an existing flag.
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    // Appears only complete: the monitor reacts to the file's presence.
    QSaveFile file(path);
    // The size compared includes the line end, so a short write raises before commit() gives the
    // file its name.
    const QByteArray line = QByteArray(Texts::SalesMonitorFlagLine) + "\r\n";
    if (!file.open(QIODevice::WriteOnly) || file.write(line) != line.size() || !file.commit())
        throw Error("Cannot write " + path + ": " + file.errorString());
}

} // namespace vantreo
