#pragma once
#include <QStringList>

namespace vantreo {

class Settings;

// A task's source and destination entries in list order.
struct EndpointLists {
    QStringList sources;
    QStringList destinations;
};

// Reads "<task>_Source" (Source_File_Count, Source_File_1..) and "<task>_Destination"
// (Destination_File_Count, Destination_File_1..). Keys above the count are ignored;
// a missing entry reads as empty text, a missing or negative count as 0.
EndpointLists ReadEndpointLists(const Settings& settings, int task);

} // namespace vantreo
