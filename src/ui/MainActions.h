#pragma once
#include <QObject>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace vantreo {

// The operator's commands of the main window, with their captions and
// pictures, placed in the main menu, the task list pop-up menu and the toolbar.
struct MainActions {
    QAction* refreshList;
    QAction* listStyles;     // submenu holder
    QAction* styleIcons;
    QAction* styleList;
    QAction* styleReport;
    QAction* styleSmallIcons;
    QAction* minimize;
    QAction* quit;
    QAction* editTask;
    QAction* viewTaskLog;
    QAction* runSelected;
    QAction* options;
    QMenu* listMenu;
    QMenu* taskMenu;
    QMenu* runMenu;
    QMenu* toolsMenu;
    QMenu* popup;            // task list pop-up
    QAction* popupViewTaskLog;
    QToolBar* toolBar;
    QAction* toolViewTaskLogDivider;
};

// Builds the menus, pop-up and toolbar of `window`.
MainActions CreateMainActions(QMainWindow* window);

} // namespace vantreo
