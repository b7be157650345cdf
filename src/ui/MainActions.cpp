/*
 * Builds the main window's commands as shared QAction objects and places them in the menu bar, the
 * task list's pop-up and the toolbar. The actions are made first, since the menus and toolbar only
 * refer to them; enabling, hiding or checking one therefore shows wherever it is placed. None is
 * connected to the window's own functions here: the caller does that through the pointers in the
 * returned struct, which owns none of them.
 */
#include "ui/MainActions.h"
#include "ui/Pictures.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace vantreo {

namespace {
QAction* Make(QObject* owner, const QString& text, int picture)
{
    auto* action = new QAction(ListPicture(picture), text, owner);
    action->setToolTip(text);
    return action;
}

// Called once for each menu that offers the styles. addActions takes no ownership, so both menus
// hold the same four actions, which must be set in the struct before the call.
QMenu* StylesMenu(const QString& title, const MainActions& a, QWidget* parent)
{
    auto* menu = new QMenu(title, parent);
    menu->setIcon(ListPicture(7));
    menu->addActions({a.styleIcons, a.styleList, a.styleReport, a.styleSmallIcons});
    return menu;
}
} // namespace

MainActions CreateMainActions(QMainWindow* w)
{
    MainActions a{};
    a.refreshList = Make(w, "Refresh List", 20);
    a.styleIcons = Make(w, "Icons", 15);
    a.styleList = Make(w, "List", 16);
    a.styleReport = Make(w, "Report", 17);
    a.styleSmallIcons = Make(w, "Small Icons", 18);
    a.minimize = Make(w, "Minimize", 21);
    a.quit = Make(w, "Quit", 6);
    a.editTask = Make(w, "Edit Task", 3);
    a.viewTaskLog = Make(w, "View Task Log", 22);
    a.runSelected = Make(w, "Run Selected Task", 9);
    a.options = Make(w, "Options", 10);
    // The style in use is marked in both menus that offer the styles.
    auto* styles = new QActionGroup(w);
    for (QAction* style : {a.styleIcons, a.styleList, a.styleReport, a.styleSmallIcons}) {
        style->setCheckable(true);
        styles->addAction(style);
    }
    // setChecked emits toggled but not triggered, so this marks the item without running a handler
    // connected to triggered.
    a.styleReport->setChecked(true);

    a.listMenu = w->menuBar()->addMenu("&List");
    a.listMenu->addAction(a.refreshList);
    a.listMenu->addSeparator();
    // addMenu returns the submenu's own action, through which the caller can hide the whole
    // submenu.
    a.listStyles = a.listMenu->addMenu(StylesMenu("List Styles", a, w));
    a.listMenu->addSeparator();
    a.listMenu->addAction(a.minimize);
    a.listMenu->addSeparator();
    a.listMenu->addAction(a.quit);
    a.taskMenu = w->menuBar()->addMenu("Task");
    a.taskMenu->addAction(a.editTask);
    a.taskMenu->addAction(a.viewTaskLog);
    a.runMenu = w->menuBar()->addMenu("Run");
    a.runMenu->addAction(a.runSelected);
    a.toolsMenu = w->menuBar()->addMenu("Tools");
    a.toolsMenu->addAction(a.options);

    a.popup = new QMenu(w);
    a.popup->addAction(a.runSelected);
    a.popup->addAction(a.editTask);
    a.popup->addSeparator();
    // A separate action, so that the pop-up's item can be hidden apart from the one in the menu
    // and toolbar.
    a.popupViewTaskLog = a.popup->addAction(ListPicture(22), "View Task Log");
    QObject::connect(a.popupViewTaskLog, &QAction::triggered, a.viewTaskLog, &QAction::trigger);
    a.popup->addSeparator();
    a.popup->addMenu(StylesMenu("List Style", a, a.popup));

    a.toolBar = w->addToolBar("Toolbar");
    a.toolBar->setObjectName("TeToolBar1");
    a.toolBar->setMovable(false);
    a.toolBar->setFixedHeight(48);
    a.toolBar->setIconSize(QSize(32, 32));
    a.toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    a.toolBar->addAction(a.runSelected);
    a.toolBar->addAction(a.editTask);
    a.toolBar->addAction(a.viewTaskLog);
    // Kept so that the divider can be hidden together with the buttons before it.
    a.toolViewTaskLogDivider = a.toolBar->addSeparator();
    a.toolBar->addAction(a.options);
    a.toolBar->addSeparator();
    a.toolBar->addAction(a.minimize);
    a.toolBar->addSeparator();
    a.toolBar->addAction(a.quit);
    return a;
}

} // namespace vantreo
