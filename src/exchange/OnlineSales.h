#pragma once
#include "exchange/ImportTarget.h"

#include <QString>

namespace vantreo {

// The statements of the on-line sales merge. `table` must be a plain
// identifier; every value enters as a quoted string.

// Removes every row of one store and terminal, of every date, so the table
// keeps only what the latest file carries for them.
QString OnlinePreDeleteStatement(const QString& table, const QString& store, const QString& terminal);

// Writes the store master's names into every row of the store.
QString StoreDescriptionStatement(const QString& table, const QString& store, const StoreDescription& description);

// Creates the sales monitor's flag file holding "AutoRun" when it is absent;
// an existing one is left as it is. Nothing when `path` is empty.
// Raises vantreo::Error when it cannot be written.
void RaiseSalesMonitorFlag(const QString& path);

} // namespace vantreo
