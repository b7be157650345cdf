#pragma once
#include <memory>

namespace vantreo {

class AppContext;
class TaskSteps;

// The steps every task run of this program uses: the one place where the
// transfer engine and the database steps are plugged in.
std::unique_ptr<TaskSteps> MakeTaskSteps(AppContext& context);

} // namespace vantreo
