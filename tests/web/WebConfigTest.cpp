// The [Web] section: which addresses the web view listens on, and when it stays off.
#include "TestSupport.h"
#include "web/WebConfig.h"

#include <gtest/gtest.h>

namespace vantreo::test {
namespace {

TEST(WebConfig, ListenAddressesAreIpAddressesWithAPort)
{
    // The refused rows cover a host name other than localhost, a port above 65535, an empty port,
    // a missing colon after the bracket, trailing text and no port number. Port 0 has to stay
    // valid, because the web fixtures listen on it to get a free port.
    const struct {
        const char* text;
        const char* listensOn; // nullptr: refused
    } cases[] = {
        {"8080", "127.0.0.1:8080"},          {"127.0.0.1:8080", "127.0.0.1:8080"},
        {" localhost:8080 ", "127.0.0.1:8080"}, {"[::1]:8443", "[::1]:8443"},
        {"0.0.0.0:80", "0.0.0.0:80"},        {"127.0.0.1:0", "127.0.0.1:0"},
        {"example.com:80", nullptr},         {"127.0.0.1:65536", nullptr},
        {"127.0.0.1:", nullptr},             {"[::1]8080", nullptr},
        {"127.0.0.1:80; rm -rf /", nullptr}, {"http", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto address = ParseListenAddress(c.text, &error);
        if (c.listensOn) {
            // The address is dereferenced next, so an empty result has to end the test here.
            ASSERT_TRUE(address) << error.toStdString();
            EXPECT_EQ(address->text(), c.listensOn);
        } else {
            EXPECT_FALSE(address);
            EXPECT_FALSE(error.isEmpty());
        }
    }
}

TEST(WebConfig, OffUnlessAnAddressIsSetAndTlsNeedsBothFiles)
{
    // A certificate without its key must turn the view off with an error, not fall back to plain
    // HTTP.
    const struct {
        const char* section;
        bool enabled;
        bool tls;
        bool error;
    } cases[] = {
        {"", false, false, false},
        {"[Web]\nWeb_Listen=\n", false, false, false},
        {"[Web]\nWeb_Listen=8080\n", true, false, false},
        {"[Web]\nWeb_Listen=8080\nWeb_Certificate_File=cert.pem\nWeb_Key_File=key.pem\n", true, true, false},
        {"[Web]\nWeb_Listen=8080\nWeb_Certificate_File=cert.pem\n", false, false, true},
        {"[Web]\nWeb_Listen=www.example.com:8080\n", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // A new installation for each row keeps one row's ini out of the next.
        TestInstallation installation;
        installation.writeIni(c.section);
        const WebConfig config = WebConfig::read(installation.context().settings, installation.dir());
        EXPECT_EQ(config.enabled, c.enabled);
        EXPECT_EQ(config.tls(), c.tls);
        EXPECT_EQ(!config.error.isEmpty(), c.error) << config.error.toStdString();
        if (c.tls) {
            // The ini names only key.pem; the folder comes from the second argument of read.
            EXPECT_EQ(config.keyFile, installation.dir() + "/key.pem") << "taken from the program's folder";
        }
    }
}

} // namespace
} // namespace vantreo::test
