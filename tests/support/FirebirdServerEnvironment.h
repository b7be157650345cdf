#pragma once
#include "FirebirdTestServer.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vantreo::test {

// One Firebird test server for a test program. Before the first test runs it
// picks the server's port and makes it the client's default port, so that
// "host:path" names without a port reach it too; the server itself starts at
// the first test that asks for it and stops after the last test.
// A test program registers it once, before its tests run:
//   auto* const firebird = static_cast<FirebirdServerEnvironment*>(
//       ::testing::AddGlobalTestEnvironment(new FirebirdServerEnvironment));
class FirebirdServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    // The running server, started on first use; nullptr with `error` set when it cannot run.
    FirebirdTestServer* server(QString* error);

private:
    QTemporaryDir clientDir_;
    int port_ = 0;
    QString setUpError_;
    std::unique_ptr<FirebirdTestServer> server_;
};

} // namespace vantreo::test
