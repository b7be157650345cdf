#pragma once
#include <QString>

namespace vantreo {

enum class OperatingMode {
    Ostrand,  // default mode
    Morgaset, // transfer only: databases are never opened
    Peluntar, // local links: no FTP endpoints
    Talviren, // on-line sales: no automatic runs, sales monitor
};

struct OperatingModeInfo {
    OperatingMode mode;
    const char* prefix;      // first eight characters of the upper-cased file name
    const char* managerName; // title suffix
    const char* pictures[3]; // idle, running, running alternate
};

// The mode chosen by the first eight characters of the upper-cased executable file name.
OperatingMode OperatingModeFromFileName(const QString& exeFileName);
const OperatingModeInfo& OperatingModeDetails(OperatingMode mode);

} // namespace vantreo
