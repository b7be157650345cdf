#pragma once
#include "exchange/ExportFrame.h"
#include "exchange/StoreSettings.h"
#include "definition/ModeQuadruple.h"
#include "definition/TaskCatalogue.h"

#include <QString>

namespace vantreo {

// What Process Out runs for one table of a category.
struct TableStatement {
    // The change test, run first: the table is sent only when its result lies
    // in the frame. Empty when the mode and rule need no test.
    QString changeTest;
    // The rows to send (with its Order By where the rule has one). Empty when
    // nothing is sent: mode N, a store filter without its code, or a mode the
    // rule does not export.
    QString select;
};

// The statements of `table` in `category` for the mode. Store codes and dates
// enter only as quoted strings; the movement comparison only as "=" or "<>".
// Not for the on-line summary, whose statements are the sales measures.
TableStatement BuildTableStatement(const CategoryInfo& category, const QString& table, ExportMode mode,
                                   const ExportFrame& frame, const StoreSettings& stores);

} // namespace vantreo
