#pragma once
#include "definition/TaskKeys.h"

#include <QColor>
#include <QString>

namespace vantreo {

// How the window shows a task's last outcome (`Last_Outcome` and its detail).

// The picture index of an outcome in the window's image list: a tick, an
// exclamation mark, a cross; the information picture when the task never ran.
int OutcomePictureIndex(RunResultKind result);

// "Never Run", "Completed", "Completed With Errors: <detail>", "Failed: <detail>".
QString OutcomeText(const StoredOutcome& outcome);

// The background of a task's line: amber after a run with errors, red after a
// failure; invalid (the list's own) otherwise.
QColor OutcomeBackground(RunResultKind result);

// The tray's tooltip: the title, then how many tasks need attention when any do.
QString TrayToolTip(const QString& title, int tasksNeedingAttention);

} // namespace vantreo
