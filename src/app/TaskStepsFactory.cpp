#include "app/TaskStepsFactory.h"
#include "tasks/NullTaskSteps.h"

namespace vantreo {

std::unique_ptr<TaskSteps> MakeTaskSteps(AppContext&)
{
    return std::make_unique<NullTaskSteps>();
}

} // namespace vantreo
