#include "ui/WindowLayoutStore.h"
#include "shell/Settings.h"

namespace vantreo {

namespace {
const QString kSetup = "Setup";
const QString kWindow = "frmMainMenu";

int ReadInt(const Settings& s, const QString& key, int fallback)
{
    return static_cast<int>(s.readInteger(kSetup, key, fallback));
}
} // namespace

void SaveWindowPlacement(Settings& s, const WindowPlacement& p)
{
    s.writeTexts(kSetup, {{kWindow + "_Maximized", p.maximized ? "1" : "0"},
                          {kWindow + "_Height", QString::number(p.bounds.height())},
                          {kWindow + "_Width", QString::number(p.bounds.width())},
                          {kWindow + "_Left", QString::number(p.bounds.left())},
                          {kWindow + "_Top", QString::number(p.bounds.top())}});
}

WindowPlacement RestoreWindowPlacement(const Settings& s, const QRect& current)
{
    WindowPlacement p;
    if (ReadInt(s, kWindow + "_Height", 0) == 0 && ReadInt(s, kWindow + "_Width", 0) == 0)
        return p; // centred at the designed size
    p.maximized = s.readBool(kSetup, kWindow + "_Maximized", false);
    // The stored bounds are also the size the window returns to from maximised.
    p.bounds = QRect(ReadInt(s, kWindow + "_Left", current.left()), ReadInt(s, kWindow + "_Top", current.top()),
                     ReadInt(s, kWindow + "_Width", current.width()),
                     ReadInt(s, kWindow + "_Height", current.height()));
    return p;
}

void SaveListLayout(Settings& s, const ListLayout& l)
{
    s.writeTexts(kSetup, {{"Task_List_Height", QString::number(l.taskListHeight)},
                          {"Task_List_Width_Task_0", QString::number(l.taskColumns[0])},
                          {"Task_List_Width_Task_1", QString::number(l.taskColumns[1])},
                          {"Task_List_Width_Task_2", QString::number(l.taskColumns[2])},
                          {"Properties_List_Height", QString::number(l.propertiesListHeight)},
                          {"Properties_List_Width_Task_0", QString::number(l.propertiesColumns[0])},
                          {"Properties_List_Width_Task_1", QString::number(l.propertiesColumns[1])},
                          {"Store_Chart_Height", QString::number(l.storeChartHeight)}});
}

ListLayout RestoreListLayout(const Settings& s, const ListLayout& c)
{
    ListLayout l;
    l.taskListHeight = ReadInt(s, "Task_List_Height", c.taskListHeight);
    for (int i = 0; i < 3; ++i)
        l.taskColumns[i] = ReadInt(s, "Task_List_Width_Task_" + QString::number(i), c.taskColumns[i]);
    l.propertiesListHeight = ReadInt(s, "Properties_List_Height", c.propertiesListHeight);
    for (int i = 0; i < 2; ++i)
        l.propertiesColumns[i] = ReadInt(s, "Properties_List_Width_Task_" + QString::number(i), c.propertiesColumns[i]);
    l.storeChartHeight = ReadInt(s, "Store_Chart_Height", c.storeChartHeight);
    return l;
}

} // namespace vantreo
