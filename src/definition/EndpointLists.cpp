/*
 * Builds the two entry lists of a task from numbered settings keys, with one lambda serving both
 * sides.
 */
#include "transfer/EndpointLists.h"
#include "shell/Settings.h"

namespace vantreo {

EndpointLists ReadEndpointLists(const Settings& settings, int task)
{
    const auto readList = [&](const QString& side) {
        // Task 3 with side "Source" reads Source_File_Count in section "3_Source", then
        // Source_File_1 onwards.
        const QString section = QString::number(task) + "_" + side;
        const qint64 count = settings.readInteger(section, side + "_File_Count", 0);
        QStringList entries;
        for (qint64 i = 1; i <= count; ++i)
            entries << settings.readText(section, side + "_File_" + QString::number(i), QString());
        return entries;
    };
    return {readList("Source"), readList("Destination")};
}

} // namespace vantreo
