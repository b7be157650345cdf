/*
 * Builds the task steps around an FTP client factory made from the same context.
 */
#include "app/TaskStepsFactory.h"
#include "app/RunSteps.h"
#include "transfer/FtpConnectionFactory.h"

namespace vantreo {

std::unique_ptr<TaskSteps> MakeTaskSteps(AppContext& context)
{
    return std::make_unique<RunSteps>(context, MakeFtpClientFactory(context));
}

} // namespace vantreo
