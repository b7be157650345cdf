#pragma once
#include "transfer/FtpClient.h"
#include "transfer/FtpProgressDisplay.h"

#include <memory>

namespace vantreo {

class AppContext;

// Makes libcurl connections (FTP, FTPS, SFTP) that all report to one progress
// display, which drives the front end (FrontEnd::showProgress) for every
// connection of a transfer step. SFTP host keys are checked against the
// installation's known-hosts file.
class FtpConnectionFactory final : public FtpClientFactory {
public:
    explicit FtpConnectionFactory(AppContext& ctx);
    std::unique_ptr<FtpClient> createClient(LinkSecurity security) override;

private:
    FtpProgressDisplay display_;
    QString knownHostsFile_;
};

// The program's FTP client factory, for the task steps.
std::unique_ptr<FtpClientFactory> MakeFtpClientFactory(AppContext& ctx);

} // namespace vantreo
