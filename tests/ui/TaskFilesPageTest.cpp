/*
 * Drives the page that edits a task's source and destination lists through its buttons, menu
 * actions and modal dialogs, and compares the resulting entries with exact strings. An entry is a
 * marker (*F*, *D* or *T*) followed by fields joined with "->", and the lists must hand it back
 * unchanged while showing a readable form. A test that expects a dialog registers a handler with a
 * ModalDriver first, then triggers the action, then reads the lists. The fixture supplies the task
 * context for default paths and the scripted answers for confirmations.
 */
#include "EndpointTestSupport.h"
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "shell/Helpers.h"
#include "ui/FtpSiteDialog.h"
#include "ui/SelectDirectoryDialog.h"
#include "ui/SelectFileDialog.h"
#include "ui/TaskFilesPage.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// FTP entries carry the password encrypted. Expected strings built here match stored ones only
// because the same text and key give the same result each time.
QString Encoded(const QString& password)
{
    return EncryptText(password, FtpPasswordKey);
}

// After the marker come host, port, user, encrypted password and directory, then two flags: the
// first means delete for a source and replace for a destination, the second means passive mode.
const QString kFtpSource = "*T*->ftp.example->21->shop->" + Encoded("pw") + "->out->T->T";

class FilesPageTest : public ::testing::Test {
protected:
    explicit FilesPageTest(OperatingMode mode = OperatingMode::Ostrand) : page(mode, prompts)
    {
        // The lambda captures this, so the page gets the values the context holds at the time of
        // the call, including those filled in just below.
        page.setContextProvider([this] { return context; });
        context.task = 3;
        context.datPrefix = "______";
        context.datNumber = 3;
        context.processingType = "Process Out";
        context.processingDirectory = R"(D:\Data\Task0003)";
        context.processingDirectoryVisible = true;
    }

    void select(QListWidget* list, int row) { list->setCurrentRow(row); }

    // Members are built in this order: the prompts and the context must exist before the page that
    // uses them, and they are destroyed after it.
    EndpointPrompts prompts;
    TaskFilesContext context;
    TaskFilesPage page;
    ModalDriver driver;
};

class PeluntarFilesPageTest : public FilesPageTest {
protected:
    // Same context and page, differing only in the operating mode.
    PeluntarFilesPageTest() : FilesPageTest(OperatingMode::Peluntar) {}
};

} // namespace

TEST_F(FilesPageTest, ListsKeepTheEntriesAsStoredAndShowThemInWordsWithTheirKind)
{
    // Alongside well-formed entries the lists get text without a marker, an entry without a flag
    // and an empty string, because loading and reading back must not drop or rewrite what cannot
    // be parsed.
    const QStringList sources{kFtpSource, R"(*F*->C:\Out\a.dat->T)", "anything at all", "*D*->x"};
    const QStringList destinations{R"(*D*->D:\In->F)", "", "*T*->h->2121->->" + Encoded("pw") + "->->T->F"};
    page.setSources(sources);
    page.setDestinations(destinations);
    EXPECT_EQ(page.sources(), sources);
    EXPECT_EQ(page.destinations(), destinations);
    struct Shown {
        QListWidget* list;
        int row;
        QString text;
        bool picture;
    };
    // The first flag reads differently by list: T is "delete after copy" for a source and "replace
    // existing" for a destination, where F is "keep existing". Missing parts leave no gap: the FTP
    // entry with no user and no directory becomes "h:2121/", without an "@".
    const Shown shown[] = {
        {page.sourceList(), 0, "shop@ftp.example:21/out (delete after copy, passive)", true},
        {page.sourceList(), 1, R"(C:\Out\a.dat (delete after copy))", true},
        {page.sourceList(), 2, "anything at all", true},
        {page.sourceList(), 3, "x", true},
        {page.destinationList(), 0, R"(D:\In (keep existing))", true},
        {page.destinationList(), 2, "h:2121/ (replace existing)", true},
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(s.list->item(s.row)->text(), s.text);
        EXPECT_EQ(s.list->item(s.row)->icon().isNull(), !s.picture);
        // Not even the encrypted form of the password may reach the screen.
        EXPECT_FALSE(s.list->item(s.row)->text().contains(Encoded("pw")));
    }
    // The item's text is only the readable form, so the stored string has to be fetched through
    // entryAt().
    EXPECT_EQ(TaskFilesPage::entryAt(page.sourceList(), 0), kFtpSource);
    for (QPushButton* button : {page.sourceAddButton(), page.destinationAddButton()})
        EXPECT_EQ(button->text(), "Add");
    for (QPushButton* button : {page.sourceEditButton(), page.destinationEditButton()})
        EXPECT_EQ(button->text(), "Edit");
    for (QPushButton* button : {page.sourceDeleteButton(), page.destinationDeleteButton()})
        EXPECT_EQ(button->text(), "Delete");
}

TEST_F(FilesPageTest, AddOpensTheKindsMenuJustRightOfTheButton)
{
    // The expected menu position is computed from the button's width and global position, so the
    // page is placed, sized and shown to get the buttons laid out first.
    page.resize(400, 300);
    page.move(0, 0);
    page.show();
    struct Case {
        QPushButton* add;
        QMenu* menu;
        QStringList items;
    };
    for (const Case& c : {Case{page.sourceAddButton(), page.sourceMenu(), {"Files", "Directory", "FTP Site"}},
                          Case{page.destinationAddButton(), page.destinationMenu(), {"Directory", "FTP Site"}}}) {
        QStringList shown;
        // An action can belong to a menu and still be hidden, so only visible ones count as
        // offered.
        for (QAction* action : c.menu->actions())
            if (action->isVisible())
                shown << action->text();
        EXPECT_EQ(shown, c.items);
        c.add->click();
        EXPECT_TRUE(c.menu->isVisible());
        // The point (width, 0) is the button's top right corner, where the menu's top left corner
        // must land.
        EXPECT_EQ(c.menu->pos(), c.add->mapToGlobal(QPoint(c.add->width(), 0)));
        c.menu->hide();
    }
}

TEST_F(FilesPageTest, AddsAFileSourceWithItsDeleteFlag)
{
    // The handler is registered before the trigger because the dialog must be filled in and closed
    // by the time trigger() returns and the list is read.
    driver.onNext<SelectFileDialog>([](SelectFileDialog& dialog) {
        EXPECT_TRUE(dialog.pathEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.deleteSourceBox()->isHidden());
        EXPECT_FALSE(dialog.deleteSourceBox()->isChecked());
        EXPECT_TRUE(dialog.replaceBox()->isHidden());
        dialog.pathEdit()->setText(R"(C:\Out\a.dat)");
        dialog.deleteSourceBox()->setChecked(true);
        dialog.okButton()->click();
    });
    page.sourceFilesAction()->trigger();
    EXPECT_TRUE(driver.shown);
    EXPECT_FALSE(driver.leftOpen);
    EXPECT_EQ(page.sources(), QStringList{R"(*F*->C:\Out\a.dat->T)"});
}

TEST_F(FilesPageTest, TheFileDialogGetsTheTaskDataFileName)
{
    driver.onNext<SelectFileDialog>([](SelectFileDialog& dialog) {
        EXPECT_FALSE(dialog.defaultButton()->isHidden());
        // The default path is built from the context: the processing directory, then "File", the
        // prefix "______", the number 3 padded to 0003, and ".dat". The delete box is left alone,
        // so the flag is stored as F.
        dialog.defaultButton()->click();
        dialog.okButton()->click();
    });
    page.sourceFilesAction()->trigger();
    EXPECT_EQ(page.sources(), QStringList{R"(*F*->D:\Data\Task0003\File______0003.dat->F)"});
}

TEST_F(FilesPageTest, AddsADirectoryToEitherListWithTheBoxOfItsRole)
{
    struct Case {
        QAction* action;
        QListWidget* list;
        bool source;
    };
    for (const Case& c : {Case{page.sourceDirectoryAction(), page.sourceList(), true},
                          Case{page.destinationDirectoryAction(), page.destinationList(), false}}) {
        // A fresh driver per pass hides the fixture's one, so each dialog has its own handler and
        // state.
        ModalDriver driver;
        driver.onNext<SelectDirectoryDialog>([&c](SelectDirectoryDialog& dialog) {
            // isHidden() tells whether the box itself was hidden, whatever the state of its
            // parent. A source offers only the delete box, a destination only the replace box.
            EXPECT_EQ(dialog.deleteSourceBox()->isHidden(), !c.source);
            EXPECT_EQ(dialog.replaceBox()->isHidden(), c.source);
            // The path is entered in quotes but must be stored without them, giving D:\In in the
            // entry.
            dialog.pathEdit()->setText(R"("D:\In")");
            dialog.okButton()->click();
        });
        c.action->trigger();
        // A hard stop, since reading row 0 below needs an item to be there.
        ASSERT_EQ(c.list->count(), 1);
        EXPECT_EQ(TaskFilesPage::entryAt(c.list, 0), R"(*D*->D:\In->F)");
    }
}

TEST_F(FilesPageTest, OkWithAnEmptyPathOrCancelAddsNothing)
{
    for (bool ok : {true, false}) {
        for (QAction* action : {page.sourceFilesAction(), page.sourceDirectoryAction(),
                                page.destinationDirectoryAction()}) {
            ModalDriver driver;
            // The handler takes any QDialog because the actions open both file and directory
            // dialogs. The cast holds only while each listed action opens a PathEndpointDialog.
            driver.onNext<QDialog>([ok](QDialog& dialog) {
                auto& form = static_cast<PathEndpointDialog&>(dialog);
                // Cancel is tried with a filled path, so that the empty list is due to the cancel
                // and not to a missing path.
                form.pathEdit()->setText(ok ? "" : R"(C:\x)");
                (ok ? form.okButton() : form.cancelButton())->click();
            });
            action->trigger();
            EXPECT_TRUE(driver.shown);
        }
    }
    EXPECT_TRUE(page.sources().isEmpty());
    EXPECT_TRUE(page.destinations().isEmpty());
}

TEST_F(FilesPageTest, ANewFtpDestinationIsStoredAndEditShowsItBack)
{
    driver.onNext<FtpSiteDialog>([](FtpSiteDialog& dialog) {
        // The mode string joins NEW or EDIT with the role: D for a destination, S for a source.
        EXPECT_EQ(dialog.mode(), "NEWD");
        dialog.hostEdit()->setText("H");
        dialog.portEdit()->setText("21");
        dialog.userEdit()->setText("U");
        dialog.passwordEdit()->setText("P");
        dialog.directoryEdit()->setText("/in");
        dialog.replaceBox()->setChecked(true);
        dialog.okButton()->click();
    });
    page.destinationFtpSiteAction()->trigger();
    const QString entry = "*T*->H->21->U->" + Encoded("P") + "->/in->T->F";
    EXPECT_EQ(page.destinations(), QStringList{entry});

    // The first driver has already shown its dialog, so a second one is needed to tell whether
    // Edit opened anything.
    ModalDriver reopen;
    reopen.onNext<FtpSiteDialog>([](FtpSiteDialog& dialog) {
        EXPECT_EQ(dialog.mode(), "EDITD");
        // The stored password is encrypted, yet the dialog must show the clear text again.
        EXPECT_EQ(dialog.passwordEdit()->text(), "P");
        EXPECT_TRUE(dialog.replaceBox()->isChecked());
        // The entry's T followed by F means replace on and passive off. The delete box stays clear
        // because the first flag belongs to the replace box in a destination.
        EXPECT_FALSE(dialog.deleteSourceBox()->isChecked());
        EXPECT_FALSE(dialog.passiveBox()->isChecked());
        dialog.cancelButton()->click();
    });
    select(page.destinationList(), 0);
    page.destinationEditButton()->click();
    EXPECT_TRUE(reopen.shown);
    EXPECT_EQ(page.destinations(), QStringList{entry});
}

TEST_F(FilesPageTest, AnEditedFtpSourceKeepsItsPlace)
{
    // The edited entry sits between two others, so removing it and adding it at the end would be
    // noticed.
    page.setSources({R"(*F*->C:\a->F)", kFtpSource, R"(*D*->C:\b->T)"});
    driver.onNext<FtpSiteDialog>([](FtpSiteDialog& dialog) {
        EXPECT_EQ(dialog.mode(), "EDITS");
        EXPECT_EQ(dialog.hostEdit()->text(), "ftp.example");
        EXPECT_TRUE(dialog.deleteSourceBox()->isChecked());
        dialog.hostEdit()->setText("ftp2.example");
        dialog.okButton()->click();
    });
    select(page.sourceList(), 1);
    page.sourceEditButton()->click();
    // Only the host may differ, so the password, directory and both flags must survive the trip
    // through the dialog. The constant is copied first because replace() changes the string it is
    // called on.
    EXPECT_EQ(page.sources(),
              (QStringList{R"(*F*->C:\a->F)", QString(kFtpSource).replace("ftp.example", "ftp2.example"),
                           R"(*D*->C:\b->T)"}));
}

TEST_F(FilesPageTest, EditHandsTheEntryValuesToItsDialogAndReplacesOnlyThatEntry)
{
    page.setSources({"*D*->first->F", R"(*F*->C:\Out\a.dat->T)"});
    page.setDestinations({R"(*D*->D:\In->T)", "*D*->other->F"});
    driver.onNext<SelectFileDialog>([](SelectFileDialog& dialog) {
        EXPECT_EQ(dialog.pathEdit()->text(), R"(C:\Out\a.dat)");
        EXPECT_TRUE(dialog.deleteSourceBox()->isChecked());
        // This edit changes only the flag, from T to F, with the path kept. The directory edit
        // below does the opposite: the path changes and T stays.
        dialog.deleteSourceBox()->setChecked(false);
        dialog.okButton()->click();
    });
    select(page.sourceList(), 1);
    page.sourceEditButton()->click();
    EXPECT_EQ(page.sources(), (QStringList{"*D*->first->F", R"(*F*->C:\Out\a.dat->F)"}));

    ModalDriver directory;
    directory.onNext<SelectDirectoryDialog>([](SelectDirectoryDialog& dialog) {
        EXPECT_EQ(dialog.pathEdit()->text(), R"(D:\In)");
        EXPECT_TRUE(dialog.deleteSourceBox()->isHidden());
        EXPECT_TRUE(dialog.replaceBox()->isChecked());
        dialog.pathEdit()->setText(R"(D:\In2)");
        dialog.okButton()->click();
    });
    select(page.destinationList(), 0);
    page.destinationEditButton()->click();
    EXPECT_EQ(page.destinations(), (QStringList{R"(*D*->D:\In2->T)", "*D*->other->F"}));
}

TEST_F(FilesPageTest, AnEntryWithoutItsFlagShowsBothBoxesClear)
{
    // Both entries end after the path, and the missing flag must read as not set in either role.
    page.setSources({R"(*F*->C:\Out\a.dat)"});
    page.setDestinations({R"(*D*->D:\In)"});
    for (QListWidget* list : {page.sourceList(), page.destinationList()}) {
        ModalDriver driver;
        driver.onNext<QDialog>([](QDialog& dialog) {
            auto& form = static_cast<PathEndpointDialog&>(dialog);
            EXPECT_FALSE(form.deleteSourceBox()->isChecked());
            EXPECT_FALSE(form.replaceBox()->isChecked());
            form.cancelButton()->click();
        });
        select(list, 0);
        (list == page.sourceList() ? page.sourceEditButton() : page.destinationEditButton())->click();
        EXPECT_TRUE(driver.shown);
    }
    // Cancelled: nothing changed.
    EXPECT_EQ(page.sources(), QStringList{R"(*F*->C:\Out\a.dat)"});
}

TEST_F(FilesPageTest, EditOpensNothingWithoutASelectionOrForAnEntryItDoesNotEdit)
{
    page.setSources({"*X*->what->F", "no marker"});
    page.setDestinations({R"(*F*->C:\Out\a.dat->T)"});
    struct Case {
        QListWidget* list;
        QPushButton* edit;
        int row;
    };
    // The cases are no selection (row -1), an unknown marker, text with no marker, and a file
    // entry in the destination list, whose menu offers no files.
    for (const Case& c : {Case{page.sourceList(), page.sourceEditButton(), -1},
                          Case{page.sourceList(), page.sourceEditButton(), 0},
                          Case{page.sourceList(), page.sourceEditButton(), 1},
                          Case{page.destinationList(), page.destinationEditButton(), 0}}) {
        ModalDriver driver;
        // Should a dialog open by mistake, it is rejected at once, so the test reports a failure
        // instead of waiting on it.
        driver.onNext<QDialog>([](QDialog& dialog) { dialog.reject(); });
        select(c.list, c.row);
        c.edit->click();
        driver.settle();
        EXPECT_FALSE(driver.shown) << c.row;
    }
    EXPECT_EQ(page.destinations(), QStringList{R"(*F*->C:\Out\a.dat->T)"});
}

TEST_F(FilesPageTest, DeleteAsksFirstAndRemovesOnlyOnYes)
{
    page.setSources({"*D*->a->F", "*D*->b->F"});
    page.setDestinations({"*D*->c->F"});
    // Answers are used in order: the first click is refused, the second accepted.
    prompts.answers = {false, true};
    select(page.sourceList(), 1);
    page.sourceDeleteButton()->click();
    EXPECT_EQ(page.sources(), (QStringList{"*D*->a->F", "*D*->b->F"}));
    // No new selection is made here, so a refused deletion must also leave the row current.
    page.sourceDeleteButton()->click();
    EXPECT_EQ(page.sources(), QStringList{"*D*->a->F"});
    EXPECT_EQ(prompts.confirmations, (QStringList{"Are You Sure To Delete ?", "Are You Sure To Delete ?"}));

    // Nothing selected: nothing asked, nothing removed.
    page.destinationList()->clearSelection();
    // clearSelection() leaves the current item in place, so that is reset separately.
    page.destinationList()->setCurrentItem(nullptr);
    page.destinationDeleteButton()->click();
    // The count is still the two questions from the source list.
    EXPECT_EQ(prompts.confirmations.size(), 2);
    EXPECT_EQ(page.destinations(), QStringList{"*D*->c->F"});
}

TEST_F(PeluntarFilesPageTest, OffersNoFtpSiteAndLeavesStoredSitesUnedited)
{
    EXPECT_FALSE(page.sourceFtpSiteAction()->isVisible());
    EXPECT_FALSE(page.destinationFtpSiteAction()->isVisible());
    EXPECT_TRUE(page.sourceFilesAction()->isVisible());
    EXPECT_TRUE(page.destinationDirectoryAction()->isVisible());

    // Sites already stored must stay listed and unchanged in this mode, even though none can be
    // added or edited.
    page.setSources({kFtpSource});
    page.setDestinations({kFtpSource});
    ModalDriver driver;
    // One driver watches all four attempts below, two edits and two hidden actions, so a dialog
    // from any of them fails the test.
    driver.onNext<QDialog>([](QDialog& dialog) { dialog.reject(); });
    select(page.sourceList(), 0);
    page.sourceEditButton()->click();
    select(page.destinationList(), 0);
    page.destinationEditButton()->click();
    // Even a hidden item, triggered some other way, adds nothing.
    page.sourceFtpSiteAction()->trigger();
    page.destinationFtpSiteAction()->trigger();
    driver.settle();
    EXPECT_FALSE(driver.shown);
    EXPECT_EQ(page.sources(), QStringList{kFtpSource});
    EXPECT_EQ(page.destinations(), QStringList{kFtpSource});
}
