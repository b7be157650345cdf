/*
 * Shares one Firebird server among the tests, fixing its port up front and starting it on demand.
 * A failure in SetUp is only stored, and server() hands it to the tests that ask.
 */
#include "FirebirdServerEnvironment.h"
#include "TestSupport.h"

namespace vantreo::test {

void FirebirdServerEnvironment::SetUp()
{
    port_ = FreeLoopbackPort();
    if (port_ == 0)
        setUpError_ = "no free port for the Firebird test server";
    else if (!clientDir_.isValid())
        setUpError_ = "no temporary folder for the Firebird client";
    else
        UseClientDefaultPort(port_, clientDir_.path() + "/client", &setUpError_);
}

void FirebirdServerEnvironment::TearDown()
{
    server_.reset();
}

FirebirdTestServer* FirebirdServerEnvironment::server(QString* error)
{
    if (!setUpError_.isEmpty()) {
        *error = setUpError_;
        return nullptr;
    }
    if (server_ && server_->isRunning())
        return server_.get();
    // Also reached when an earlier server has died; the replacement takes the same port, which the
    // client's configuration already names.
    server_ = std::make_unique<FirebirdTestServer>(port_);
    if (!server_->start(error)) {
        server_.reset();
        return nullptr;
    }
    return server_.get();
}

} // namespace vantreo::test
