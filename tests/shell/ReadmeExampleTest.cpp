#include "TestSupport.h"
#include "definition/TaskKeys.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

// The settings example of the README, copied as it stands, configures what it says.
TEST(ReadmeExample, SettingsBlockIsReadAsDocumented)
{
    const QString readme = readFileText(QString(VANTREO_SOURCE_DIR) + "/README.md");
    const QRegularExpression block("```ini\n(.*?)```", QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = block.match(readme);
    ASSERT_TRUE(found.hasMatch()) << "no ```ini block in README.md";
    const QString example = found.captured(1);

    TestInstallation inst;
    inst.writeIni(example);
    AppContext& ctx = inst.context();
    EXPECT_EQ(ctx.title, "Chain HQ - Ostrand Manager");
    EXPECT_TRUE(ctx.logger.isEnabled());
    EXPECT_EQ(ReadTotalCount(ctx.settings), 3);
    EXPECT_TRUE(ctx.settingsWarnings.isEmpty());

    // No value of the example carries trailing comment text.
    for (const QString& line : example.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0 && !line.trimmed().startsWith(';')) {
            EXPECT_FALSE(line.mid(eq + 1).contains(';')) << line.toStdString();
        }
    }
}
