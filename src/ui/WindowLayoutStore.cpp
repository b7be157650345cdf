/*
 * Keeps the main window's placement and the list sizes as separate keys in one settings section.
 * Saving and restoring build their key names through the same helpers and constants, so what is
 * saved is found again. Restoring falls back to the present layout key by key, so settings that
 * hold only some of the keys give a mix of stored and present values.
 */
#include "ui/WindowLayoutStore.h"
#include "definition/SettingsKeys.h"
#include "shell/Settings.h"

namespace vantreo {

namespace {
const QString kSetup = Key::SetupSection;

// "frmMainMenu_Height" and its siblings.
QString WindowKey(const char* suffix)
{
    return KeyName(Key::MainWindow, suffix);
}

// The column number is part of the key name, so renumbering the columns would apply stored widths
// to the wrong ones.
QString TaskColumnKey(int column)
{
    return KeyName(Key::TaskListWidth, QString::number(column));
}

QString PropertiesColumnKey(int column)
{
    return KeyName(Key::PropertiesListWidth, QString::number(column));
}

int ReadInt(const Settings& s, const QString& key, int fallback)
{
    return static_cast<int>(s.readInteger(kSetup, key, fallback));
}
} // namespace

void SaveWindowPlacement(Settings& s, const WindowPlacement& p)
{
    s.writeTexts(kSetup, {{WindowKey("_Maximized"), p.maximized ? "1" : "0"},
                          {WindowKey("_Height"), QString::number(p.bounds.height())},
                          {WindowKey("_Width"), QString::number(p.bounds.width())},
                          {WindowKey("_Left"), QString::number(p.bounds.left())},
                          {WindowKey("_Top"), QString::number(p.bounds.top())}});
}

WindowPlacement RestoreWindowPlacement(const Settings& s, const QRect& current)
{
    WindowPlacement p;
    // Only both sizes at 0 count as nothing stored: with a height of 700 and no width, the restore
    // goes on and takes the width from `current`. The early return leaves maximized false,
    // whatever is stored for it.
    if (ReadInt(s, WindowKey("_Height"), 0) == 0 && ReadInt(s, WindowKey("_Width"), 0) == 0)
        return p; // centred at the designed size
    p.maximized = s.readBool(kSetup, WindowKey("_Maximized"), false);
    // The stored bounds are also the size the window returns to from maximised.
    p.bounds = QRect(ReadInt(s, WindowKey("_Left"), current.left()), ReadInt(s, WindowKey("_Top"), current.top()),
                     ReadInt(s, WindowKey("_Width"), current.width()),
                     ReadInt(s, WindowKey("_Height"), current.height()));
    return p;
}

void SaveListLayout(Settings& s, const ListLayout& l)
{
    // The indexes written out here must match the loops in RestoreListLayout(): three task columns
    // and two properties columns.
    s.writeTexts(kSetup, {{Key::TaskListHeight.name, QString::number(l.taskListHeight)},
                          {TaskColumnKey(0), QString::number(l.taskColumns[0])},
                          {TaskColumnKey(1), QString::number(l.taskColumns[1])},
                          {TaskColumnKey(2), QString::number(l.taskColumns[2])},
                          {Key::PropertiesListHeight.name, QString::number(l.propertiesListHeight)},
                          {PropertiesColumnKey(0), QString::number(l.propertiesColumns[0])},
                          {PropertiesColumnKey(1), QString::number(l.propertiesColumns[1])},
                          {Key::StoreChartHeight.name, QString::number(l.storeChartHeight)}});
}

// A missing size keeps the current one (`c`).
ListLayout RestoreListLayout(const Settings& s, const ListLayout& c)
{
    // No size is special here, unlike in RestoreWindowPlacement(): a 0 read from the settings is
    // kept as it is.
    ListLayout l;
    l.taskListHeight = ReadInt(s, Key::TaskListHeight.name, c.taskListHeight);
    for (int i = 0; i < 3; ++i)
        l.taskColumns[i] = ReadInt(s, TaskColumnKey(i), c.taskColumns[i]);
    l.propertiesListHeight = ReadInt(s, Key::PropertiesListHeight.name, c.propertiesListHeight);
    for (int i = 0; i < 2; ++i)
        l.propertiesColumns[i] = ReadInt(s, PropertiesColumnKey(i), c.propertiesColumns[i]);
    l.storeChartHeight = ReadInt(s, Key::StoreChartHeight.name, c.storeChartHeight);
    return l;
}

} // namespace vantreo
