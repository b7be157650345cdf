/*
 * Puts an FTP client through log-ins that are refused, servers that stay silent and transfers that
 * break off or stall, and checks that each ends in an Error within its time-out. Most tests run
 * against a local test server whose recorded commands show what really reached it; the greeting
 * time-out uses a bare socket instead. A recorder passed to the client collects its events, whose
 * order shows when it was logged in. The server must be started before settings() are used to
 * connect.
 */
#include "FtpTestHelpers.h"

#include "shell/Error.h"
#include "transfer/FtpConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Starts a plain server before each test. The parameterised fixtures below derive from the base
// directly and so start theirs in the test body.
class FtpFailureTest : public FtpServerTest {
protected:
    void SetUp() override { startServer(); }
};

TEST_F(FtpFailureTest, AWrongPasswordFailsWithoutRevealingIt)
{
    // Declared before the client that is given its address, so it is destroyed after it and can
    // still receive an event while the client is torn down.
    RecordedFtpEvents events;
    FtpConnection ftp(&events);
    FtpSettings wrong = settings();
    // An unusual text, so finding it in the error message could only mean that the password was
    // copied there.
    wrong.password = "Not-The-Pw-91";

    try {
        ftp.connect(wrong);
        FAIL() << "log-in with a wrong password succeeded";
    } catch (const Error& error) {
        EXPECT_FALSE(error.text().contains("Not-The-Pw-91")) << error.text().toStdString();
        EXPECT_FALSE(error.text().isEmpty());
    }
    EXPECT_FALSE(ftp.isConnected());
    // A refused log-in must not be announced as "connected", or a listener would show a connection
    // that never came about.
    EXPECT_TRUE(events.events.isEmpty());

    // The same client logs in once it is given the right password.
    ftp.connect(settings());
    EXPECT_TRUE(ftp.isConnected());
}

// A named way to spoil settings that would otherwise work. The plain function pointer accepts
// lambdas only as long as they capture nothing.
struct IncompleteSettings {
    const char* name;
    void (*spoil)(FtpSettings&);
};

void PrintTo(const IncompleteSettings& c, std::ostream* out)
{
    *out << c.name;
}

class FtpIncompleteSettingsTest : public FtpServerTest, public ::testing::WithParamInterface<IncompleteSettings> {};

// Each case damages one field, so the refusal can be put down to that field. The empty command
// list shows that the check comes before any log-in attempt.
TEST_P(FtpIncompleteSettingsTest, NeverContactsTheServer)
{
    startServer();
    FtpSettings s = settings();
    GetParam().spoil(s);
    FtpConnection ftp;

    EXPECT_THROW(ftp.connect(s), Error);

    EXPECT_FALSE(ftp.isConnected());
    EXPECT_TRUE(server->commands().isEmpty());
}

// FTP commands end at a line break, so the password in the last case would carry a second command,
// DELE, if it were sent. The names become part of the test names, which must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, FtpIncompleteSettingsTest,
    ::testing::Values(IncompleteSettings{"EmptyPassword", [](FtpSettings& s) { s.password.clear(); }},
                      IncompleteSettings{"EmptyUser", [](FtpSettings& s) { s.user.clear(); }},
                      IncompleteSettings{"EmptyHost", [](FtpSettings& s) { s.host.clear(); }},
                      IncompleteSettings{"PortZero", [](FtpSettings& s) { s.port = 0; }},
                      IncompleteSettings{"HostWithPath", [](FtpSettings& s) { s.host += "/x"; }},
                      IncompleteSettings{"LineBreakInPassword", [](FtpSettings& s) { s.password += "\r\nDELE a"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FtpTimeout, ConnectGivesUpWhenTheServerNeverGreets)
{
    // A socket that accepts connections (the kernel completes them) but never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port stays zero from the initialisation, so the system picks a free one at bind.
    // getsockname() reads it back below, and the client needs it in host byte order.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

    FtpSettings s;
    s.host = "127.0.0.1";
    s.port = ntohs(address.sin_port);
    s.user = "u";
    s.password = "p";
    // The TCP connection itself succeeds, so what runs out is the wait for the greeting. Both
    // limits are short so that the test ends quickly.
    s.connectTimeoutMs = 300;
    s.readTimeoutMs = 300;
    FtpConnection ftp;
    EXPECT_THROW(ftp.connect(s), Error);
    EXPECT_FALSE(ftp.isConnected());
    ::close(listener);
}

TEST_F(FtpFailureTest, AfterADroppedConnectionTheNextOperationLogsInAgain)
{
    const QByteArray second = PatternBytes(300000, 2);
    putRemote("first.dat", PatternBytes(4 * 1024 * 1024, 1));
    putRemote("second.dat", second);
    RecordedFtpEvents events;
    FtpConnection ftp(&events);
    ftp.connect(settings());
    server->dropNextTransferAfter(1024 * 1024);

    EXPECT_THROW(ftp.retrieve("first.dat", local("first.dat")), Error);
    // The loss is reported inside the operation, between its begin and end, and the end event
    // still comes although the call throws.
    EXPECT_EQ(events.events, QStringList({"connected", "begin", "disconnected", "end"}));

    ftp.retrieve("second.dat", local("second.dat"));
    EXPECT_EQ(readFileBytes(local("second.dat")), second);
    // The first four events belong to the failed transfer. The new log-in happens on demand within
    // the second one, hence "connected" after "begin", and the caller does not have to connect
    // again.
    EXPECT_EQ(events.events.mid(4), QStringList({"begin", "connected", "end"}));
    // One log-in for connect() and one for the transfer after the drop.
    EXPECT_EQ(commandsNamed({"USER"}).size(), 2);
}

class FtpStallTest : public FtpServerTest, public ::testing::WithParamInterface<bool> {};

// A transfer that stops moving ends after the read time-out instead of hanging.
TEST_P(FtpStallTest, AStalledTransferIsGivenUpAfterTheReadTimeOut)
{
    const bool upload = GetParam();
    startServer();
    // Far larger than the 512 KiB after which the server stalls, so either direction still has
    // data outstanding when movement stops.
    const QByteArray content = PatternBytes(16 * 1024 * 1024);
    putRemote("down.dat", content);
    writeFileBytes(local("up.dat"), content);
    QDir().mkpath(local("in"));
    FtpSettings s = settings();
    s.readTimeoutMs = 1000;
    FtpConnection ftp;
    ftp.connect(s);
    server->stallNextTransferAfter(512 * 1024);

    if (upload)
        EXPECT_THROW(ftp.store(local("up.dat"), "up.dat"), Error);
    else
        EXPECT_THROW(ftp.retrieve("down.dat", local("in/down.dat")), Error);
}

// The parameter is true for an upload and false for a download.
INSTANTIATE_TEST_SUITE_P(Directions, FtpStallTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Upload" : "Download"; });

} // namespace
