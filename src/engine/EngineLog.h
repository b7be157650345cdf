#pragma once
#include <QString>

namespace vantreo {

class AppContext;

// The error line of a failed statement, to the program's and the task's error
// files: the date and time, three blanks, and the statement as the query holds
// it (ending in a line break). A `reason` (the database's own message) follows
// on a line of its own: the date and time, three blanks, "-> " and the
// message on one line.
void WriteStatementError(AppContext& context, int task, const QString& statement, const QString& reason = {});

} // namespace vantreo
