#pragma once
#include <QRect>

class QMainWindow;

namespace vantreo {

class Settings;

// Window placement in section "Setup": frmMainMenu_Maximized, _Height,
// _Width, _Left and _Top.
struct WindowPlacement {
    bool maximized = false;
    QRect bounds; // left, top, width, height
};

void SaveWindowPlacement(Settings& settings, const WindowPlacement& placement);
// Null bounds when both stored sizes are missing or 0: the window is centred.
// `current` gives the value of each key that is missing.
WindowPlacement RestoreWindowPlacement(const Settings& settings, const QRect& current);

// The list sizes kept in "Setup" (heights and column widths).
struct ListLayout {
    int taskListHeight = 0;
    int taskColumns[3] = {200, 560, 150};
    int propertiesListHeight = 0;
    int propertiesColumns[2] = {200, 560};
    int storeChartHeight = 0;
};

void SaveListLayout(Settings& settings, const ListLayout& layout);
// Each key missing keeps the value in `current`.
ListLayout RestoreListLayout(const Settings& settings, const ListLayout& current);

} // namespace vantreo
