#pragma once
#include <QString>
#include <vector>

namespace vantreo {

class Settings;

// One line of the properties list: caption, value and picture index.
struct PropertyRow {
    QString caption;
    QString value;
    int picture = 0;
    bool operator==(const PropertyRow&) const = default;
};

// The general properties: task count and the two main databases.
std::vector<PropertyRow> GeneralProperties(const Settings& settings);

// The settings of task `task` as the properties list shows them, with the
// time and outcome of its last run.
// `processingKind` receives "I" (Process In), "O" (Process Out) or empty.
std::vector<PropertyRow> TaskProperties(const Settings& settings, int task, QString& processingKind);

} // namespace vantreo
