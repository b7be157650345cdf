#include "app/TaskStepsFactory.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "tasks/RunSteps.h"
#include "transfer/FtpClient.h"

namespace vantreo {

namespace {
// Until the FTP client is plugged in, FTP endpoints fail like an unreachable site.
class NoFtpClientFactory final : public FtpClientFactory {
public:
    std::unique_ptr<FtpClient> createClient() override { throw Error("FTP is not available"); }
};
} // namespace

std::unique_ptr<TaskSteps> MakeTaskSteps(AppContext& context)
{
    return std::make_unique<RunSteps>(context, std::make_unique<NoFtpClientFactory>());
}

} // namespace vantreo
