#pragma once
#include "transfer/FtpClient.h"
#include "transfer/FtpProgressDisplay.h"

#include <memory>

namespace vantreo {

class AppContext;

// Makes libcurl connections that all report to one progress display, which
// drives the front end (FrontEnd::showProgress) for every connection of a transfer step.
class FtpConnectionFactory final : public FtpClientFactory {
public:
    explicit FtpConnectionFactory(AppContext& ctx);
    std::unique_ptr<FtpClient> createClient() override;

private:
    FtpProgressDisplay display_;
};

// The program's FTP client factory, for the task steps.
std::unique_ptr<FtpClientFactory> MakeFtpClientFactory(AppContext& ctx);

} // namespace vantreo
