/*
 * Runs the dialogs in which an operator picks the source or destination of a task: a file, a
 * directory or an FTP site. Each dialog is loaded with a role and earlier values, its boxes are
 * filled in, and OK or Cancel yields a text whose fields are joined by "->", or an empty text.
 * EndpointPrompts stands in for questions, messages and file pickers: answers are set before the
 * dialog acts, and what was asked is read afterwards. The file and directory dialogs share a base
 * class and many of their tests, while the FTP connection tests log in to a test server.
 */
#include "EndpointTestSupport.h"
#include "FtpTestServer.h"
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "shell/Helpers.h"
#include "ui/FtpSiteDialog.h"
#include "ui/SelectDirectoryDialog.h"
#include "ui/SelectFileDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vantreo;
using namespace vantreo::test;

namespace {

enum class PathKind { File, Directory };

// Returns either dialog behind the common base class, so that one test body can cover both.
std::unique_ptr<PathEndpointDialog> MakePathDialog(PathKind kind, EndpointPrompts& prompts,
                                                   const TaskFilesContext& context = {})
{
    if (kind == PathKind::File)
        return std::make_unique<SelectFileDialog>(prompts, context);
    return std::make_unique<SelectDirectoryDialog>(prompts, context);
}

// One run through a path dialog: what is typed and ticked, how it is closed, and the text it must
// then return.
struct PathCase {
    const char* name;
    PathKind kind;
    QString role;
    QString typed;
    bool tick;     // the box the role shows
    bool ok;       // OK, else Cancel
    QString result;
};

class PathDialogResult : public ::testing::TestWithParam<PathCase> {};

} // namespace

TEST_P(PathDialogResult, IsThePathWithoutQuotesAndTheFlagOfTheShownBox)
{
    const PathCase& c = GetParam();
    EndpointPrompts prompts;
    auto dialog = MakePathDialog(c.kind, prompts);
    // Loaded with the flag F, so a T in the result can only come from ticking the box below.
    dialog->load({}, c.role, "F");
    dialog->pathEdit()->setText(c.typed);
    (c.role == "S" ? dialog->deleteSourceBox() : dialog->replaceBox())->setChecked(c.tick);
    if (c.ok)
        dialog->okButton()->click();
    else
        dialog->cancelButton()->click();
    EXPECT_EQ(dialog->result(), c.result);
    EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("|").toStdString();
}

// The result is the path, "->" and T or F. Both kinds of quotes are dropped wherever they stand,
// so C:\Bob's 'x'.dat becomes C:\Bobs x.dat, while a trailing backslash is kept. A box that is
// empty or holds only quotes gives an empty text without a flag, even when the tick is set, and so
// does Cancel with a good path.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathDialogResult,
    ::testing::Values(
        PathCase{"FileSourceToDelete", PathKind::File, "S", R"(C:\Out\a.dat)", true, true, R"(C:\Out\a.dat->T)"},
        PathCase{"DirectoryDestinationPlain", PathKind::Directory, "D", R"(D:\In)", false, true, R"(D:\In->F)"},
        PathCase{"DirectoryDestinationReplace", PathKind::Directory, "D", R"(D:\In\)", true, true, R"(D:\In\->T)"},
        PathCase{"FileDoubleQuoted", PathKind::File, "S", R"("C:\My Files\a.dat")", false, true,
                 R"(C:\My Files\a.dat->F)"},
        PathCase{"FileSingleQuotes", PathKind::File, "S", R"(C:\Bob's 'x'.dat)", false, true, R"(C:\Bobs x.dat->F)"},
        PathCase{"DirectoryBothQuotes", PathKind::Directory, "S", R"("D:\Bob's")", true, true, R"(D:\Bobs->T)"},
        PathCase{"FileEmpty", PathKind::File, "S", "", true, true, ""},
        PathCase{"DirectoryEmpty", PathKind::Directory, "D", "", false, true, ""},
        PathCase{"DirectoryOnlyQuotes", PathKind::Directory, "D", R"("'")", false, true, ""},
        PathCase{"FileCancelled", PathKind::File, "S", R"(C:\Out\a.dat)", true, false, ""},
        PathCase{"DirectoryCancelled", PathKind::Directory, "D", R"(D:\In)", false, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PathDialogs, ShowOnlyTheBoxOfTheRoleTickedByAFlagOfT)
{
    struct Case {
        QString role, flag;
        bool deleteShown, deleteTicked, replaceTicked;
    };
    // Only a capital T ticks a box; t and an empty flag leave it clear. A role other than S, such
    // as X here, is handled like D.
    const Case cases[] = {{"S", "T", true, true, false}, {"D", "T", false, false, true},
                          {"S", "F", true, false, false}, {"D", "", false, false, false},
                          {"X", "T", false, false, true}, {"S", "t", true, false, false}};
    for (PathKind kind : {PathKind::File, PathKind::Directory}) {
        for (const Case& c : cases) {
            EndpointPrompts prompts;
            auto dialog = MakePathDialog(kind, prompts);
            dialog->load(R"(C:\x)", c.role, c.flag);
            const std::string where = (c.role + "/" + c.flag).toStdString();
            EXPECT_EQ(dialog->pathEdit()->text(), R"(C:\x)");
            // The dialog is never shown, so isVisible() would be false for all its widgets.
            // isHidden() still tells which ones were hidden on purpose.
            EXPECT_EQ(!dialog->deleteSourceBox()->isHidden(), c.deleteShown) << where;
            EXPECT_EQ(!dialog->replaceBox()->isHidden(), !c.deleteShown) << where;
            // Both boxes are checked, so that a tick cannot linger in the one the operator does
            // not see.
            EXPECT_EQ(dialog->deleteSourceBox()->isChecked(), c.deleteTicked) << where;
            EXPECT_EQ(dialog->replaceBox()->isChecked(), c.replaceTicked) << where;
        }
    }
}

TEST(PathDialogs, CarryTheirCaptionsAndNames)
{
    EndpointPrompts prompts;
    SelectFileDialog file(prompts, {});
    SelectDirectoryDialog directory(prompts, {});
    EXPECT_EQ(file.objectName(), "TdlgSelectFile");
    EXPECT_EQ(file.windowTitle(), "Select File");
    EXPECT_EQ(file.defaultButton()->text(), "Default Processing File");
    EXPECT_EQ(directory.objectName(), "TdlgSelectDirectory");
    EXPECT_EQ(directory.windowTitle(), "Select Directory");
    EXPECT_EQ(directory.defaultButton()->text(), "Default Processing Diretory");
    // The casts give both pointers the same type, without which the braced list would not compile
    // in this loop.
    for (PathEndpointDialog* dialog : {static_cast<PathEndpointDialog*>(&file),
                                       static_cast<PathEndpointDialog*>(&directory)}) {
        EXPECT_EQ(dialog->deleteSourceBox()->text(), "Delete Source After Copy");
        EXPECT_EQ(dialog->replaceBox()->text(), "Replace Existing Destination");
        EXPECT_EQ(dialog->okButton()->text(), "OK");
        EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
    }
    const auto labels = file.findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.first()->text(), "Selected File :");
    EXPECT_EQ(directory.findChildren<QLabel*>().first()->text(), "Selected Directory :");
}

TEST(PathDialogs, OfferTheDefaultButtonOnlyForTheirProcessingType)
{
    struct Case {
        QString type;
        bool folderShown;
        bool fileButton, directoryButton;
    };
    // The file button belongs to Process Out and the directory button to Process In, and either
    // one also needs the processing folder to be visible. With another type, such as None, neither
    // is offered.
    const Case cases[] = {{"Process Out", true, true, false},
                          {"Process In", true, false, true},
                          {"Process Out", false, false, false},
                          {"Process In", false, false, false},
                          {"None", true, false, false}};
    for (const Case& c : cases) {
        TaskFilesContext context;
        context.processingType = c.type;
        context.processingDirectoryVisible = c.folderShown;
        EndpointPrompts prompts;
        SelectFileDialog file(prompts, context);
        SelectDirectoryDialog directory(prompts, context);
        EXPECT_EQ(!file.defaultButton()->isHidden(), c.fileButton) << c.type.toStdString() << c.folderShown;
        EXPECT_EQ(!directory.defaultButton()->isHidden(), c.directoryButton) << c.type.toStdString() << c.folderShown;
    }
}

TEST(PathDialogs, DefaultButtonsFillInTheTaskDataFileAndProcessingFolder)
{
    TaskFilesContext context;
    context.processingDirectory = R"(D:\Proc)";
    // The default file is built from the folder, a backslash, "File", the prefix, the number
    // padded to four digits and ".dat". So 7 ends in 0007.dat, and 1234 fills the four places as
    // it is.
    context.datPrefix = "______";
    context.datNumber = 7;
    EndpointPrompts prompts;
    SelectFileDialog file(prompts, context);
    file.pathEdit()->setText("something else");
    // The default replaces whatever was typed before and is not added to it.
    file.defaultButton()->click();
    EXPECT_EQ(file.pathEdit()->text(), R"(D:\Proc\File______0007.dat)");

    context.datPrefix = "A_B__";
    context.datNumber = 1234;
    // Built after the context was changed, so the test does not depend on whether a dialog keeps
    // its own copy of the context.
    SelectFileDialog wide(prompts, context);
    wide.useDefault();
    EXPECT_EQ(wide.pathEdit()->text(), R"(D:\Proc\FileA_B__1234.dat)");

    SelectDirectoryDialog directory(prompts, context);
    directory.defaultButton()->click();
    EXPECT_EQ(directory.pathEdit()->text(), R"(D:\Proc)");
}

TEST(PathDialogs, BrowsingStartsAtWhatTheBoxNamesOrElseInTheProgramFolder)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath("a.dat");
    writeFileBytes(existing, "x");
    TaskFilesContext context;
    // This folder is never created, so the dialogs must offer it as the last resort without
    // checking that it exists.
    context.programFolder = dir.filePath("program");

    struct Case {
        QString typed, fileStart, directoryStart;
    };
    // The file dialog starts at the named file or folder if it exists, else in the folder it would
    // lie in, else in the program folder: missing.dat starts in dir, but no/such/place.dat has no
    // existing parent. The directory dialog takes only an existing folder, so even a real file
    // sends it to the program folder. A relative name counts for nothing in either dialog.
    const Case cases[] = {
        {"", context.programFolder, context.programFolder},
        {existing, existing, context.programFolder},
        {'"' + existing + '"', existing, context.programFolder},
        {dir.filePath("missing.dat"), dir.path(), context.programFolder},
        {dir.path(), dir.path(), dir.path()},
        {dir.filePath("no/such/place.dat"), context.programFolder, context.programFolder},
        {"relative.dat", context.programFolder, context.programFolder},
    };
    for (const Case& c : cases) {
        EndpointPrompts prompts;
        SelectFileDialog file(prompts, context);
        SelectDirectoryDialog directory(prompts, context);
        file.pathEdit()->setText(c.typed);
        directory.pathEdit()->setText(c.typed);
        file.browseButton()->click();
        directory.browseButton()->click();
        // Comparing with a list of one also shows that each click opened the picker exactly once.
        EXPECT_EQ(prompts.fileFolders, QStringList{c.fileStart}) << c.typed.toStdString();
        EXPECT_EQ(prompts.directoryFolders, QStringList{c.directoryStart}) << c.typed.toStdString();
        EXPECT_EQ(prompts.filters, QStringList{"All (*.*)"});
        // Cancelled browsing leaves the box as it was.
        EXPECT_EQ(file.pathEdit()->text(), c.typed);
        EXPECT_EQ(directory.pathEdit()->text(), c.typed);
    }
}

TEST(PathDialogs, ABrowsedChoiceReplacesTheBoxText)
{
    EndpointPrompts prompts;
    // These are the picks the operator makes in the file and folder pickers. The test before
    // leaves them unset, which counts as a cancelled pick.
    prompts.fileToChoose = "/data/out/a.dat";
    prompts.directoryToChoose = "/data/in";
    SelectFileDialog file(prompts, {});
    SelectDirectoryDialog directory(prompts, {});
    file.pathEdit()->setText("old");
    file.browse();
    directory.browse();
    // The pick has forward slashes and the box shows the separators of the platform, so the
    // expected text is converted as well.
    EXPECT_EQ(file.pathEdit()->text(), QDir::toNativeSeparators("/data/out/a.dat"));
    EXPECT_EQ(directory.pathEdit()->text(), QDir::toNativeSeparators("/data/in"));
}

TEST(PathDialogs, RefuseAPathHoldingTheFieldSeparator)
{
    for (PathKind kind : {PathKind::File, PathKind::Directory}) {
        EndpointPrompts prompts;
        auto dialog = MakePathDialog(kind, prompts);
        dialog->load({}, "S", "F");
        // "->" separates the fields of the stored text, so a path holding it would fall apart into
        // extra fields when read back.
        dialog->pathEdit()->setText("/tmp/a->b");
        dialog->confirm();
        // A refusal leaves the dialog open with its values, which is why the same one can be
        // corrected and confirmed below.
        EXPECT_FALSE(dialog->isAccepted());
        ASSERT_EQ(prompts.errors.size(), 1);
        EXPECT_TRUE(prompts.errors[0].contains("\"->\"")) << prompts.errors[0].toStdString();
        // Corrected, it goes through.
        dialog->pathEdit()->setText("/tmp/a-b");
        dialog->confirm();
        EXPECT_EQ(dialog->result(), "/tmp/a-b->F");
    }
}

TEST(DirectoryDialog, OffersToCreateAMissingFolderAndKeepsItAsTypedWhenDeclined)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        bool create;
    };
    for (const Case c : {Case{"yes", true}, Case{"no", false}}) {
        // In the first round the parent folder "new" is missing too, so saying yes must create the
        // whole chain and not just the last folder.
        const QString folder = dir.filePath(QString("new/") + c.name);
        EndpointPrompts prompts;
        prompts.answers = {c.create};
        SelectDirectoryDialog dialog(prompts, {});
        dialog.load({}, "D", "F");
        dialog.pathEdit()->setText(folder);
        dialog.confirm();
        EXPECT_EQ(prompts.confirmations,
                  QStringList{"The Directory \"" + folder + "\" Does Not Exist.\nCreate It Now ?"});
        // Both answers give the same result text; only the disk differs, as the next check shows.
        EXPECT_EQ(dialog.result(), folder + "->F") << c.name;
        EXPECT_EQ(QFileInfo(folder).isDir(), c.create) << c.name;
    }
}

TEST(DirectoryDialog, StaysOpenWhenThePathIsAFileOrCannotBeCreated)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("plain.txt");
    writeFileBytes(file, "x");
    // The first path exists but is no folder. The second would have to lie below a plain file, so
    // it can never be created.
    for (const QString& path : {file, file + "/below"}) {
        EndpointPrompts prompts;
        SelectDirectoryDialog dialog(prompts, {});
        dialog.load({}, "D", "F");
        dialog.pathEdit()->setText(path);
        dialog.confirm();
        EXPECT_FALSE(dialog.isAccepted()) << path.toStdString();
        EXPECT_EQ(dialog.result(), "");
        // There must be one message per attempt, so the operator learns why the dialog did not
        // close.
        EXPECT_EQ(prompts.errors.size(), 1) << path.toStdString();
    }
}

TEST(DirectoryDialog, TakesAnExistingFolderWithoutAsking)
{
    QTemporaryDir dir;
    EndpointPrompts prompts;
    SelectDirectoryDialog dialog(prompts, {});
    dialog.load({}, "S", "T");
    // The quotes have to come off before the folder is looked up, or this existing folder would
    // count as missing and raise the question to create it.
    dialog.pathEdit()->setText('"' + dir.path() + '"');
    dialog.confirm();
    EXPECT_TRUE(prompts.confirmations.isEmpty());
    // Nothing touches the box here, so the T is the flag that was given to load, carried through
    // unchanged.
    EXPECT_EQ(dialog.result(), dir.path() + "->T");
}

// --- FTP site dialog ------------------------------------------------------

namespace {

// Fills only the five text boxes. The check boxes keep what load gave them unless a test sets them
// itself.
void Fill(FtpSiteDialog& dialog, const QString& host, const QString& port, const QString& user,
          const QString& password, const QString& directory)
{
    dialog.hostEdit()->setText(host);
    dialog.portEdit()->setText(port);
    dialog.userEdit()->setText(user);
    dialog.passwordEdit()->setText(password);
    dialog.directoryEdit()->setText(directory);
}

// Gives a password the form it has inside an entry. The tests compare whole entries as text, so
// enciphering must give the same result each time for the same password.
QString Encoded(const QString& password)
{
    return EncryptText(password, FtpPasswordKey);
}

} // namespace

TEST(FtpSiteDialog, ANewDestinationIsStoredAndReadsBackWithThePasswordInClear)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    EXPECT_EQ(dialog.objectName(), "TdlgFTPSite");
    EXPECT_EQ(dialog.windowTitle(), "FTP Site");
    // The mode text is NEW or EDIT, then S for source or D for destination, then "->". After EDIT
    // the stored entry follows.
    dialog.load("NEWD->");
    EXPECT_TRUE(dialog.hostEdit()->text().isEmpty());
    EXPECT_FALSE(dialog.passiveBox()->isChecked());
    EXPECT_TRUE(dialog.deleteSourceBox()->isHidden());
    EXPECT_FALSE(dialog.replaceBox()->isHidden());
    EXPECT_TRUE(dialog.pleaseWaitLabel()->isHidden());
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);

    Fill(dialog, "H", "21", "U", "P", "/in");
    dialog.replaceBox()->setChecked(true);
    dialog.okButton()->click();
    const QString entry = dialog.entry();
    // The fields are, in this order: the *T* mark, host, port, user, enciphered password,
    // directory, the flag of the shown box and the passive flag. Reading depends on this order, so
    // it cannot change without breaking stored entries.
    EXPECT_EQ(entry, "*T*->H->21->U->" + Encoded("P") + "->/in->T->F");
    EXPECT_FALSE(entry.contains("->P->"));

    // A second dialog is used so that its values can only come from the entry and not from boxes
    // filled in earlier.
    FtpSiteDialog again(prompts);
    again.load("EDITD->" + entry);
    EXPECT_EQ(again.hostEdit()->text(), "H");
    EXPECT_EQ(again.portEdit()->text(), "21");
    EXPECT_EQ(again.userEdit()->text(), "U");
    EXPECT_EQ(again.passwordEdit()->text(), "P");
    EXPECT_EQ(again.directoryEdit()->text(), "/in");
    EXPECT_TRUE(again.replaceBox()->isChecked());
    EXPECT_FALSE(again.deleteSourceBox()->isChecked());
    EXPECT_FALSE(again.passiveBox()->isChecked());
    // Saved unchanged, it is the same entry.
    again.confirm();
    EXPECT_EQ(again.entry(), entry);
}

TEST(FtpSiteDialog, ShowsTheFlagBoxOfItsModeAndTicksItFromTheEntry)
{
    // Stops after the directory, so the cases below can add the flag and passive fields or leave
    // them out.
    const QString site = "*T*->h->2121->u->" + Encoded("pw") + "->a/b";
    struct Case {
        QString modeText;
        bool source;
        bool flagTicked;
        bool passive;
    };
    const Case cases[] = {{"NEWS->", true, false, false},
                          {"NEWD->", false, false, false},
                          {"EDITS->" + site + "->T->T", true, true, true},
                          {"EDITD->" + site + "->T->F", false, true, false},
                          {"EDITS->" + site + "->F->T", true, false, true},
                          // The flag and passive fields are missing: everything clear.
                          {"EDITS->" + site, true, false, false},
                          {"EDITD->" + site, false, false, false}};
    for (const Case& c : cases) {
        EndpointPrompts prompts;
        FtpSiteDialog dialog(prompts);
        dialog.load(c.modeText);
        const std::string where = c.modeText.toStdString();
        EXPECT_EQ(dialog.deleteSourceBox()->isHidden(), !c.source) << where;
        EXPECT_EQ(dialog.replaceBox()->isHidden(), c.source) << where;
        // One flag field serves both modes: T ticks the delete box for a source and the replace
        // box for a destination, and the hidden box stays clear.
        EXPECT_EQ(dialog.deleteSourceBox()->isChecked(), c.source && c.flagTicked) << where;
        EXPECT_EQ(dialog.replaceBox()->isChecked(), !c.source && c.flagTicked) << where;
        EXPECT_EQ(dialog.passiveBox()->isChecked(), c.passive) << where;
        // A NEW mode text carries no entry, so there are no stored values to compare.
        if (c.modeText.startsWith("EDIT")) {
            EXPECT_EQ(dialog.portEdit()->text(), "2121");
            EXPECT_EQ(dialog.passwordEdit()->text(), "pw");
            EXPECT_EQ(dialog.directoryEdit()->text(), "a/b");
        }
    }
}

TEST(FtpSiteDialog, StoresBoxTextsUntrimmedAndCancelStoresNothing)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    dialog.load("NEWS->");
    Fill(dialog, " host ", "21", "us er", "", "");
    dialog.deleteSourceBox()->setChecked(true);
    dialog.passiveBox()->setChecked(true);
    dialog.confirm();
    // The spaces around the host and inside the user name stay. The empty directory leaves two
    // separators side by side, which keeps the two flags at their places, and the empty password
    // goes through enciphering like any other.
    EXPECT_EQ(dialog.entry(), "*T*-> host ->21->us er->" + Encoded("") + "->->T->T");

    FtpSiteDialog cancelled(prompts);
    cancelled.load("NEWS->");
    Fill(cancelled, "h", "21", "u", "p", "");
    cancelled.cancelButton()->click();
    // An empty entry is how the caller can tell that nothing is to be stored, although all the
    // boxes were filled in.
    EXPECT_EQ(cancelled.entry(), "");
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(FtpSiteDialog, WarnsOfAPortThatIsNoNumberAndStoresItOnlyWhenTheOperatorInsists)
{
    struct Case {
        QString port;
        bool insist;
    };
    // Letters, an empty box and numbers outside 1 to 65535, such as 0 and 70000, all lead to the
    // same question.
    for (const Case& c : {Case{"abc", false}, Case{"abc", true}, Case{"", true}, Case{"0", false},
                          Case{"70000", false}}) {
        EndpointPrompts prompts;
        // The scripted answer to the question: true stores the port anyway, false keeps the entry
        // empty.
        prompts.answers = {c.insist};
        FtpSiteDialog dialog(prompts);
        dialog.load("NEWD->");
        Fill(dialog, "h", c.port, "u", "p", "");
        dialog.confirm();
        const std::string where = c.port.toStdString();
        EXPECT_EQ(prompts.confirmations,
                  QStringList{"Port \"" + c.port + "\" Is Not A Number From 1 To 65535.\nStore It Anyway ?"})
            << where;
        EXPECT_EQ(dialog.entry().isEmpty(), !c.insist) << where;
        if (c.insist) {
            // Fields count from 0 and the *T* mark is the first, so 2 is the port. It is kept
            // exactly as typed, even when it is empty.
            EXPECT_EQ(EntryField(dialog.entry(), 2), c.port);
        }
    }
}

TEST(FtpSiteDialog, RefusesTheFieldSeparatorInAnyBox)
{
    EndpointPrompts prompts;
    FtpSiteDialog dialog(prompts);
    dialog.load("NEWD->");
    // Password and directory both hold the separator, but only the directory is refused, so a
    // single error is expected.
    Fill(dialog, "h", "21", "u", "p->q", "in->out");
    dialog.confirm();
    EXPECT_EQ(dialog.entry(), "");
    EXPECT_EQ(prompts.errors.size(), 1);
    // The password is enciphered, so the separator is harmless there.
    dialog.directoryEdit()->setText("in/out");
    dialog.confirm();
    // Reading the entry back shows that the separator in the password did not shift the fields and
    // that deciphering restores it.
    EXPECT_EQ(ReadFtpSiteEntry(dialog.entry()).password, "p->q");
}

// Gives each connection test its own running FTP server with one known user, so no commands are
// left over from an earlier test.
class FtpSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.addUser("shop", "Shop-pw1", "shop");
        QString error;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start. The port is asked for only after this.
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
    }

    FtpTestServer server;
    EndpointPrompts prompts;
};

TEST_F(FtpSiteTest, TestLogsInAndOutTellingTheOperatorBoth)
{
    for (bool passive : {true, false}) {
        // Hides the prompts of the fixture, so each round begins with empty lists and the exact
        // comparison below holds for both.
        EndpointPrompts prompts;
        FtpSiteDialog dialog(prompts);
        dialog.load("NEWS->");
        Fill(dialog, server.host(), QString::number(server.port()), "shop", "Shop-pw1", "");
        dialog.passiveBox()->setChecked(passive);
        dialog.testButton()->click();
        const QString host = "Host " + server.host();
        // The lists are read right after the click, so the whole connection test has to be over
        // when click() returns. Doing it in the background would break this check.
        EXPECT_EQ(prompts.informations, (QStringList{host + " Connected", host + " Disconnect"}));
        EXPECT_TRUE(prompts.errors.isEmpty()) << prompts.errors.join("|").toStdString();
        EXPECT_TRUE(dialog.pleaseWaitLabel()->isHidden());
        // The test changes nothing that is stored.
        EXPECT_EQ(dialog.entry(), "");
    }
    // The messages alone do not prove a proper logout; the QUIT in the server's list of commands
    // shows that it was told. The list covers both rounds, so one QUIT is enough here.
    EXPECT_TRUE(server.commands().contains("QUIT")) << server.commands().join("|").toStdString();
}

TEST_F(FtpSiteTest, AFailedTestSaysWhyAndNeverShowsThePassword)
{
    FtpSiteDialog dialog(prompts);
    dialog.load("NEWD->");
    Fill(dialog, server.host(), QString::number(server.port()), "shop", "Wrong-pw9", "");
    dialog.test();
    EXPECT_TRUE(prompts.informations.isEmpty());
    ASSERT_EQ(prompts.errors.size(), 1);
    // The server is running, so it is the login that fails, yet the operator sees it as a failed
    // connection. The reason follows after the line break, and its wording is left open.
    EXPECT_TRUE(prompts.errors[0].startsWith("Host " + server.host() + " Connect Fail\n"))
        << prompts.errors[0].toStdString();
    EXPECT_FALSE(prompts.errors[0].contains("Wrong-pw9"));
    // The label has to go away after a failure too, or the dialog would seem to be still waiting.
    EXPECT_TRUE(dialog.pleaseWaitLabel()->isHidden());
}

TEST(FtpSiteDialog, TestRefusesIncompleteValuesWithoutConnecting)
{
    struct Case {
        QString host, port, user, password, error;
    };
    const QString needed = "Host, Port, User Name And Password Are Needed To Test The Connection !";
    // A port that is no number, including an empty one, gets a message quoting what was typed. A
    // port of 0 does convert but counts as not given, so it gets the same message as an empty
    // host, user or password.
    const Case cases[] = {{"127.0.0.1", "x21", "u", "p", "'x21' is not a valid integer value"},
                          {"127.0.0.1", "", "u", "p", "'' is not a valid integer value"},
                          {"127.0.0.1", "0", "u", "p", needed},
                          {"", "21", "u", "p", needed},
                          {"127.0.0.1", "21", "", "p", needed},
                          {"127.0.0.1", "21", "u", "", needed}};
    for (const Case& c : cases) {
        EndpointPrompts prompts;
        FtpSiteDialog dialog(prompts);
        dialog.load("NEWS->");
        Fill(dialog, c.host, c.port, c.user, c.password, "");
        dialog.test();
        EXPECT_EQ(prompts.errors, QStringList{c.error});
        // A successful login is reported as information, so an empty list shows that none took
        // place.
        EXPECT_TRUE(prompts.informations.isEmpty());
    }
}
