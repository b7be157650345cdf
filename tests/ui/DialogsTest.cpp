/*
 * Drives the smaller dialogs through their widgets and checks the password, sample data and
 * program name rules behind them. Settings live in an ini file inside a temporary folder, so a
 * test that uses them starts with no stored password, and ScriptedPrompts collects the messages
 * that a dialog would show. Widgets are set and read directly, but the date dialog runs its own
 * event loop in exec(), so its clicks have to be queued before that call.
 */
#include "TestSupport.h"
#include "WindowFixture.h"
#include "shell/Settings.h"
#include "ui/ChangePasswordDialog.h"
#include "ui/DateDialog.h"
#include "ui/MasterScreen.h"
#include "ui/PasswordDialog.h"
#include "ui/PasswordStore.h"
#include "ui/SampleSalesData.h"
#include "ui/TaskLogDialog.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// One attempt at the gate: the mode it is opened in, the text typed and the level it must grant.
struct GateCase {
    PasswordDialog::Mode mode;
    QString typed;
    QString level; // empty: refused
};

class PasswordGateTest : public ::testing::TestWithParam<GateCase> {
protected:
    // Declared before settings, because members are built in this order and the ini path comes
    // from this folder. It is also destroyed after settings, so the folder outlasts its user.
    QTemporaryDir dir;
    Settings settings{dir.path() + "/vantreo.ini"};
    ScriptedPrompts prompts;
};

} // namespace

TEST_P(PasswordGateTest, AcceptsOnlyThePasswordsOfItsModeInAnyLetterCase)
{
    const GateCase& c = GetParam();
    PasswordDialog gate(settings, prompts, c.mode);
    EXPECT_EQ(gate.windowTitle(), "Password");
    gate.field()->setText(c.typed);
    gate.submit();
    EXPECT_EQ(gate.passed(), !c.level.isEmpty());
    EXPECT_EQ(gate.level(), c.level);
    if (c.level.isEmpty()) {
        EXPECT_EQ(prompts.errors, QStringList{"Invalid Password !\nPlease try again."});
        EXPECT_EQ(gate.field()->selectedText(), c.typed); // selected for typing again
    } else {
        EXPECT_TRUE(prompts.errors.isEmpty());
    }
}

// Nothing is stored yet, so the built-in passwords apply. EditTask and Options share one that
// grants level 3, while MasterScreen has two of its own for levels 1 and 2 and refuses the shared
// one. An empty text is refused like a wrong password.
INSTANTIATE_TEST_SUITE_P(
    Modes, PasswordGateTest,
    ::testing::Values(GateCase{PasswordDialog::Mode::EditTask, "granolax", "3"},
                      GateCase{PasswordDialog::Mode::Options, "GranolaX", "3"},
                      GateCase{PasswordDialog::Mode::EditTask, "PLUMWAGONHERD", ""},
                      GateCase{PasswordDialog::Mode::Options, "tidemark", ""},
                      GateCase{PasswordDialog::Mode::MasterScreen, "plumwagonherd", "1"},
                      GateCase{PasswordDialog::Mode::MasterScreen, "TIDEMARK", "2"},
                      GateCase{PasswordDialog::Mode::MasterScreen, "granolax", ""},
                      GateCase{PasswordDialog::Mode::EditTask, "", ""}));

TEST(PasswordStoreTest, AChangedPasswordIsKeptAsASaltedHashAndReplacesTheDefault)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + "/vantreo.ini");
    PasswordStore store(settings);
    store.change(PasswordStore::Which::Setup, "Open Sesame");
    const QString stored = settings.readText("Setup", "SetupPassword");
    EXPECT_TRUE(stored.startsWith("$argon2id$")) << stored.toStdString();
    // The search ignores letter case because matching does too: a clear copy kept in changed case
    // would otherwise go unnoticed.
    EXPECT_FALSE(readFileText(settings.path()).contains("SESAME", Qt::CaseInsensitive));
    EXPECT_TRUE(store.matches(PasswordStore::Which::Setup, "open sesame"));
    EXPECT_FALSE(store.matches(PasswordStore::Which::Setup, "GRANOLAX"));
    // Same password, another salt: the stored texts differ.
    EXPECT_NE(PasswordStore::hash("x"), PasswordStore::hash("x"));
    // A password written into the file by hand in the clear matches nothing.
    settings.writeText("Setup", "MasterScreenPassword2", "TIDEMARK");
    // The gate accepts this text for level 2 while nothing is stored, so falling back to the
    // default when the stored entry is no hash would show up here as a match.
    EXPECT_FALSE(store.matches(PasswordStore::Which::Master2, "TIDEMARK"));
}

TEST(DateDialogTest, OkGivesThePeriodAndCancelOrClosingGivesF)
{
    {
        DateDialog dialog(QDate(2024, 3, 1), QDate(2024, 3, 3));
        EXPECT_EQ(dialog.windowTitle(), "Select Date");
        EXPECT_EQ(dialog.choice(), "F"); // closing counts as Cancel
        dialog.toEdit()->setDate(QDate(2024, 3, 4));
        // exec() does not return until the dialog closes, so the click is queued first and runs
        // once the dialog's event loop starts. The first button of the box is taken to be OK,
        // which the choice "T" confirms.
        QMetaObject::invokeMethod(&dialog, [&dialog] {
            dialog.findChild<QDialogButtonBox*>()->buttons().constFirst()->click();
        }, Qt::QueuedConnection);
        dialog.exec();
        EXPECT_EQ(dialog.choice(), "T");
        EXPECT_EQ(dialog.fromDate(), QDate(2024, 3, 1));
        EXPECT_EQ(dialog.toDate(), QDate(2024, 3, 4));
    }
    {
        DateDialog dialog(QDate(2024, 3, 1), QDate(2024, 3, 3));
        QMetaObject::invokeMethod(&dialog, [&dialog] { dialog.close(); }, Qt::QueuedConnection);
        dialog.exec();
        EXPECT_EQ(dialog.choice(), "F");
    }
}

TEST(TaskLogDialogTest, ShowsTheFileWithItsPathInTheCaption)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/File0003_20240131.err";
    writeFileBytes(file, "01/31/2024 10:00:00   bad\r\n");
    TaskLogDialog viewer(file);
    EXPECT_EQ(viewer.windowTitle(), "View Task Log [" + file + "]");
    EXPECT_TRUE(viewer.view()->toPlainText().contains("bad"));
    EXPECT_TRUE(viewer.view()->isReadOnly());
    // A log that does not exist is no error: the viewer opens empty.
    TaskLogDialog missing(dir.path() + "/none.log");
    EXPECT_TRUE(missing.view()->toPlainText().isEmpty());
}

TEST(MasterScreenTest, SampleDataIsOfferedToTheOnLineSalesProgramOnly)
{
    // The name may come with or without .exe and in different letter case, but must otherwise
    // match in full, so Talviren2.exe is refused although it begins the same way.
    const std::pair<QString, bool> cases[] = {
        {"talviren.exe", true}, {"TALVIREN", true}, {"talviren", true}, {"Talviren2.exe", false}, {"vantreo", false}};
    for (const auto& [name, offered] : cases)
        EXPECT_EQ(MasterScreen::OffersSampleData(name), offered) << name.toStdString();
}

TEST(SampleSalesDataTest, SixStatementsInTableOrderWithTwoDecimals)
{
    const QStringList statements = SampleSalesStatements();
    // first() and last() need a list that is not empty, so a wrong count must end the test here.
    ASSERT_EQ(statements.size(), 6);
    // The whole text is compared, so the column order, the quoting and the two decimals are all
    // fixed. A column moved without its value fails here.
    EXPECT_EQ(statements.first(),
              "Update or Insert Into OL_SALES (O_STORE, O_TERMINAL, O_CLOSEDATE, O_GROSS, O_NET, O_CS, O_CC, O_CA, "
              "O_CQ, O_PP, O_GV, O_HB, O_EW, O_OT, O_DISCOUNT, O_REFUND, O_TRANSVOID, O_ALLVOID, "
              "O_STORE_DESCRIPTION, O_STORE_ZON, O_STORE_REGION, O_STORE_AREA, O_STORE_GROUP) Values ('0001', "
              "'0001A', '04/22/2009 00:00:00', 1280.00, 1130.00, 500.00, 430.00, 0.00, 200.00, 0.00, 0.00, 0.00, "
              "0.00, 0.00, 150.00, 10.00, 65.00, 38.00, 'ABC (M) SDN BHD', 'MALAYSIA', 'SELANGOR', 'SGBULUH', "
              "'SHOWROOM')");
    EXPECT_TRUE(statements.last().contains("'0003', '0003A'"));
    EXPECT_TRUE(statements.last().contains("640.00, 115.00, 158.00, 'ABC (JB) SDN BHD'"));
}

TEST(ChangePasswordDialogTest, OffersThePasswordsByTheirCaptionsNotTheirSettingNames)
{
    QTemporaryDir dir;
    Settings settings(dir.path() + "/vantreo.ini");
    ScriptedPrompts prompts;
    ChangePasswordDialog dialog(settings, prompts);
    auto* which = dialog.findChild<QComboBox*>();
    ASSERT_NE(which, nullptr);
    QStringList offered;
    for (int i = 0; i < which->count(); ++i)
        offered << which->itemText(i);
    EXPECT_EQ(offered, QStringList({"Master Password 1", "Master Password 2", "Setup Password"}));
}
