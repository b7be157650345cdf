/*
 * Chooses the client class by security kind and gives each client a pointer to the factory's one
 * display, so the factory must outlive every client it creates.
 */
#include "transfer/FtpConnectionFactory.h"

#include "transfer/FtpConnection.h"
#include "transfer/SftpConnection.h"
#include "transfer/SshHostKeys.h"

namespace vantreo {

FtpConnectionFactory::FtpConnectionFactory(AppContext& ctx) : display_(ctx), knownHostsFile_(KnownHostsPath(ctx)) {}

std::unique_ptr<FtpClient> FtpConnectionFactory::createClient(LinkSecurity security)
{
    // FTP and FTPS share FtpConnection, whose connect() tells them apart from the settings.
    if (security == LinkSecurity::Sftp)
        return std::make_unique<SftpConnection>(&display_, knownHostsFile_);
    // An unknown security kind gets a connection that refuses to connect.
    return std::make_unique<FtpConnection>(&display_);
}

std::unique_ptr<FtpClientFactory> MakeFtpClientFactory(AppContext& ctx)
{
    return std::make_unique<FtpConnectionFactory>(ctx);
}

} // namespace vantreo
