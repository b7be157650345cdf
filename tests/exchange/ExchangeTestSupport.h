#pragma once
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/Database.h"
#include "engine/Query.h"
#include "exchange/ExportFrame.h"
#include "definition/TaskCatalogue.h"

namespace vantreo::test {

// Runs one statement that returns no rows.
void Run(Database& database, const QString& sql);
// Number of rows a statement returns.
qint64 RowCount(Database& database, const QString& sql);
// The category row of a suffix; fails the test when unknown.
const CategoryInfo& Category(const char* suffix);
// The frame of a run on 15 March 2024 over the last day: 14 March 00:00:00 to 15 March 23:59:59.
ExportFrame March15Frame();

} // namespace vantreo::test
