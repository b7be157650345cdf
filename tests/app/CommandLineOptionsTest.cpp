/*
 * Checks how CommandLine::parse() turns argument lists into fields and refusals. It works on the
 * lists alone, without starting the program; a refusal shows as a text in error, which stays empty
 * for a good line. The cases cover single options, their values, forbidden combinations and the
 * exact wording for the status options.
 */
#include "TestSupport.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace vantreo;

TEST(CommandLine, OptionsAndErrors)
{
    EXPECT_TRUE(CommandLine::parse({"-m"}).startMinimised);
    // Checks merely that this spelling is accepted; the field itself is checked with -m above.
    EXPECT_TRUE(CommandLine::parse({"-Minimized"}).error.isEmpty());
    EXPECT_FALSE(CommandLine::parse({"--headless"}).startMinimised);
    EXPECT_TRUE(CommandLine::parse({"--headless"}).headless);
    // A good period has both ends, ISO dates and a start that is not after its end. Three of the
    // bad lines below each break one of these.
    const CommandLine run = CommandLine::parse({"--run-task", "7", "--from", "2024-03-01", "--to", "2024-03-03"});
    EXPECT_TRUE(run.error.isEmpty());
    EXPECT_EQ(run.runTask, 7);
    EXPECT_EQ(run.from, QDate(2024, 3, 1));
    EXPECT_EQ(run.to, QDate(2024, 3, 3));
    EXPECT_EQ(CommandLine::parse({"--encipher-password", "ftp"}).encipherPassword, "ftp");
    EXPECT_EQ(CommandLine::parse({"--encipher-password", "database"}).encipherPassword, "database");
    EXPECT_TRUE(CommandLine::parse({"--new-link-key"}).newLinkKey);
    // printsOnly() marks the options that print an answer and end, unlike --headless, which keeps
    // the program running.
    EXPECT_TRUE(CommandLine::parse({"--new-link-key"}).printsOnly());
    EXPECT_TRUE(CommandLine::parse({"--encipher-link-key"}).encipherLinkKey);
    EXPECT_FALSE(CommandLine::parse({"--headless"}).printsOnly());
    EXPECT_EQ(CommandLine::parse({"--add-web-user", "anna"}).addWebUser, "anna");
    EXPECT_TRUE(CommandLine::parse({"--add-web-user", "anna"}).printsOnly());
    // The refused lines fall into groups: an unknown option, a missing or unsupported value, a
    // task number out of range (7 passes, 100 does not), a broken period, and options that must go
    // alone combined with others. The period 2024-03-04 to 2024-03-03 fails because it runs
    // backwards. "KEY" fails because --new-link-key takes no value.
    for (const QStringList& bad : {QStringList{"--bogus"}, QStringList{"--run-task"}, QStringList{"--run-task", "100"},
                                   QStringList{"--run-task", "2", "--from", "2024-03-01"},
                                   QStringList{"--run-task", "2", "--from", "01/03/2024", "--to", "2024-03-03"},
                                   QStringList{"--run-task", "2", "--from", "2024-03-04", "--to", "2024-03-03"},
                                   QStringList{"--encipher-password"}, QStringList{"--encipher-password", "smtp"},
                                   QStringList{"--encipher-password", "ftp", "--run-task", "1"},
                                   QStringList{"--headless", "--encipher-password", "database"},
                                   QStringList{"--new-link-key", "--run-task", "1"},
                                   QStringList{"--encipher-link-key", "--headless"},
                                   QStringList{"--new-link-key", "--encipher-link-key"},
                                   QStringList{"--encipher-link-key", "--encipher-password", "ftp"},
                                   QStringList{"--new-link-key", "KEY"}, QStringList{"--add-web-user"},
                                   QStringList{"--add-web-user", "anna", "--headless"},
                                   QStringList{"--run-task", "1", "--add-web-user", "anna"}})
        EXPECT_FALSE(CommandLine::parse(bad).error.isEmpty()) << bad.join(' ').toStdString();
}

TEST(CommandLine, VersionOption)
{
    EXPECT_TRUE(CommandLine::parse({"--version"}).version);
    EXPECT_FALSE(CommandLine::parse({"--headless"}).version);
}

TEST(CommandLine, StatusOptions)
{
    const CommandLine status = CommandLine::parse({"--status", "--json", "--site", "/srv/vantreo/shop-0012"});
    EXPECT_TRUE(status.error.isEmpty()) << status.error.toStdString();
    EXPECT_TRUE(status.status);
    EXPECT_TRUE(status.json);
    EXPECT_EQ(status.site, "/srv/vantreo/shop-0012");
    EXPECT_TRUE(CommandLine::parse({"--status"}).error.isEmpty());
    struct Case {
        QStringList arguments;
        QString error;
    };
    // Whole messages are compared, so a new wording has to be changed here too. A --site without a
    // value and one with an empty value are told apart, and when --status meets
    // --encipher-password it is the latter's message that wins.
    const std::vector<Case> bad{
        {{"--json"}, "Options --json and --site need --status"},
        {{"--site", "/srv/vantreo/a"}, "Options --json and --site need --status"},
        {{"--status", "--site"}, "Option --site needs a value"},
        {{"--status", "--site", ""}, "Option --site needs a folder"},
        {{"--status", "--headless"}, "Option --status goes alone, or with --json and --site"},
        {{"--status", "--run-task", "1"}, "Option --status goes alone, or with --json and --site"},
        {{"--status", "--encipher-password", "ftp"}, "Option --encipher-password goes alone"},
    };
    for (const Case& c : bad)
        EXPECT_EQ(CommandLine::parse(c.arguments).error, c.error) << c.arguments.join(' ').toStdString();
}
