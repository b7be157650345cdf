#include "transfer/FtpConnectionFactory.h"

#include "transfer/FtpConnection.h"

namespace vantreo {

FtpConnectionFactory::FtpConnectionFactory(AppContext& ctx) : display_(ctx) {}

std::unique_ptr<FtpClient> FtpConnectionFactory::createClient()
{
    return std::make_unique<FtpConnection>(&display_);
}

std::unique_ptr<FtpClientFactory> MakeFtpClientFactory(AppContext& ctx)
{
    return std::make_unique<FtpConnectionFactory>(ctx);
}

} // namespace vantreo
