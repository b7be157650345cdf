/*
 * Checks how the sources and destinations of a task are stored as text and read back. The Build
 * functions join fields with "->" and the Read functions split them again, with passwords
 * enciphered on the way out and deciphered on the way in. ParseEndpoint turns such an entry into
 * typed values: kind, port number, flags and link security. At the end, numbered entries are read
 * from the settings up to their stored count, and a run's definition must carry the notes about a
 * count that is too high. Much of this fixes a stored format, so a changed expectation can mean
 * that existing entries are no longer read alike.
 */
#include "TestSupport.h"
#include "definition/EndpointEntry.h"
#include "definition/TaskDefinition.h"
#include "definition/TaskKeys.h"
#include "shell/Helpers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vantreo;

TEST(EndpointEntry, FileAndDirectoryEntriesJoinTheirFieldsWithArrows)
{
    EXPECT_EQ(BuildFileEntry("C:\\Out\\a.dat", "T"), "*F*->C:\\Out\\a.dat->T");
    EXPECT_EQ(BuildDirectoryEntry("D:\\In", "F"), "*D*->D:\\In->F");
    const PathEndpoint read = ReadPathEntry("*D*->D:\\In->F");
    EXPECT_EQ(read.path, "D:\\In");
    EXPECT_EQ(read.flag, "F");
}

TEST(EndpointEntry, KindComesFromFieldZero)
{
    EXPECT_EQ(EntryKind("*F*->a->T"), EndpointKind::File);
    EXPECT_EQ(EntryKind("*D*->a->T"), EndpointKind::Directory);
    EXPECT_EQ(EntryKind("*T*->h->21->u->x->/in->T->F"), EndpointKind::FtpSite);
    EXPECT_EQ(EntryKind("*X*->a->T"), EndpointKind::Unknown);
    // A bare path without a marker in field zero is not taken for a file entry.
    EXPECT_EQ(EntryKind("C:\\a.dat"), EndpointKind::Unknown);
    EXPECT_EQ(EntryKind(""), EndpointKind::Unknown);
}

TEST(EndpointEntry, MissingFieldsReadEmpty)
{
    // An entry that ends early is no error: the fields it lacks read as empty text, and those
    // before them keep their values.
    EXPECT_EQ(ReadPathEntry("*F*->C:\\Out\\a.dat").flag, "");
    const FtpSiteEndpoint site = ReadFtpSiteEntry("*T*->H->21");
    EXPECT_EQ(site.host, "H");
    EXPECT_EQ(site.port, "21");
    EXPECT_EQ(site.user, "");
    EXPECT_EQ(site.password, "");
    EXPECT_EQ(site.passive, "");
}

TEST(EndpointEntry, FtpSiteEntryStoresThePasswordEnciphered)
{
    const FtpSiteEndpoint site{"H", "21", "U", "P", "/in", "T", "F"};
    const QString entry = BuildFtpSiteEntry(site);
    EXPECT_EQ(entry, "*T*->H->21->U->" + EncryptText("P", FtpPasswordKey) + "->/in->T->F");
    // Fields are counted from zero, with the marker as field 0, so the password is field 4.
    EXPECT_FALSE(EntryField(entry, 4).contains('P'));

    const FtpSiteEndpoint read = ReadFtpSiteEntry(entry);
    EXPECT_EQ(read.host, "H");
    EXPECT_EQ(read.port, "21");
    EXPECT_EQ(read.user, "U");
    EXPECT_EQ(read.password, "P");
    EXPECT_EQ(read.workingDirectory, "/in");
    EXPECT_EQ(read.flag, "T");
    EXPECT_EQ(read.passive, "F");
}

// The alphabet matters because "-" and ">" are not in it: a password such as "p->q" can then never
// add a false separator and shift the fields after it. The pattern also rules out "=" padding.
TEST(EndpointEntry, EncipheredPasswordsUseOnlyTheBase64AlphabetAndRoundTrip)
{
    const QRegularExpression alphabet("^[A-Za-z0-9+/]*$");
    // Covers the empty password, a space, the separator itself, letters outside ASCII and a longer
    // text.
    for (const QString password : {"", "x", "pass word", "p->q", "päss€", "0123456789abcdefghij"}) {
        const QString entry = BuildFtpSiteEntry({"h", "21", "u", password, "", "F", "T"});
        EXPECT_TRUE(alphabet.match(EntryField(entry, 4)).hasMatch()) << password.toStdString();
        EXPECT_EQ(ReadFtpSiteEntry(entry).password, password);
    }
}

TEST(EndpointEntry, FtpPasswordKeyNeverChanges)
{
    // Entries already stored must stay readable: this enciphered form is fixed.
    EXPECT_EQ(EncryptText("secret", FtpPasswordKey), "PNWtjLxG");
    // Reads the stored form as a literal. A round trip alone would still pass if writing and
    // reading changed together.
    EXPECT_EQ(ReadFtpSiteEntry("*T*->h->21->u->PNWtjLxG->/in->F->T").password, "secret");
}

TEST(Endpoint, FlagsBecomeBooleansAndOtherValuesSetNeither)
{
    struct Case {
        const char* flag;
        bool deleteOrReplace;
        bool keepExisting;
    };
    // The flag is compared exactly, so a small "t" counts as neither. Two booleans are needed
    // because an empty or unknown flag must stay different from "F", which asks to keep what
    // exists.
    for (const Case& c : {Case{"T", true, false}, Case{"F", false, true}, Case{"", false, false},
                          Case{"t", false, false}, Case{"Y", false, false}}) {
        // The flag stands in a different field for a site than for a path, so each value is tried
        // in all three kinds of entry.
        for (const QString& entry : {BuildFileEntry("a.dat", c.flag), BuildDirectoryEntry("d", c.flag),
                                     BuildFtpSiteEntry({"h", "21", "u", "p", "", c.flag, "T"})}) {
            const Endpoint endpoint = ParseEndpoint(entry);
            EXPECT_EQ(endpoint.deleteOrReplace, c.deleteOrReplace) << entry.toStdString();
            EXPECT_EQ(endpoint.keepExisting, c.keepExisting) << entry.toStdString();
        }
    }
    EXPECT_TRUE(ParseEndpoint("*T*->h->21->u->x->/in->F->T").passive);
    EXPECT_FALSE(ParseEndpoint("*T*->h->21->u->x->/in->F->F").passive);
    // An entry without the passive field reads as not passive, the same as "F".
    EXPECT_FALSE(ParseEndpoint("*T*->h->21->u->x->/in->F").passive);
}

TEST(Endpoint, FtpSiteKeepsItsValuesWithThePasswordInClear)
{
    // The space in the password and the slash at the end of the folder must come back unchanged;
    // nothing is trimmed.
    const Endpoint site = ParseEndpoint(BuildFtpSiteEntry({"H", "2121", "U", "P w", "/in/", "T", "F"}));
    EXPECT_EQ(site.kind, EndpointKind::FtpSite);
    EXPECT_EQ(site.host, "H");
    EXPECT_TRUE(site.portValid);
    EXPECT_EQ(site.port, 2121);
    EXPECT_EQ(site.user, "U");
    EXPECT_EQ(site.password, "P w");
    EXPECT_EQ(site.workingDirectory, "/in/");
    EXPECT_TRUE(site.given());
    EXPECT_TRUE(site.path.isEmpty());
}

TEST(Endpoint, SecureSitesAddFourFieldsAndPlainSitesStayAsTheyWere)
{
    // A plain site is stored with the eight fields every reader knows.
    EXPECT_EQ(EntryField(BuildFtpSiteEntry({"h", "21", "u", "p", "/in", "F", "T"}), 8), "");
    // Eight fields are joined by seven arrows; an eighth arrow would mean that a plain site had
    // gained a field.
    EXPECT_EQ(BuildFtpSiteEntry({"h", "21", "u", "p", "/in", "F", "T"}).count("->"), 7);

    FtpSiteEndpoint sftp{"h", "22", "u", "", "in", "T", "F"};
    sftp.security = "SFTP";
    sftp.keyFile = "/keys/id_ed25519";
    sftp.keyPassphrase = "pass phrase";
    const QString stored = BuildFtpSiteEntry(sftp);
    // Everything before "->SFTP" equals the plain entry, so the new fields are only added at the
    // end and the first eight keep their places.
    EXPECT_EQ(stored.left(stored.indexOf("->SFTP")), BuildFtpSiteEntry({"h", "22", "u", "", "in", "T", "F"}));
    EXPECT_FALSE(stored.contains("pass phrase")) << "the passphrase is enciphered like the password";
    const FtpSiteEndpoint read = ReadFtpSiteEntry(stored);
    EXPECT_EQ(read.security, "SFTP");
    EXPECT_EQ(read.keyFile, "/keys/id_ed25519");
    EXPECT_EQ(read.keyPassphrase, "pass phrase");

    struct Case {
        QString entry;
        LinkSecurity security;
    };
    // A missing, empty or "FTP" ninth field means a plain link. The words are matched with their
    // case, so "ftps" is unsupported although "FTPS" is known.
    const Case cases[] = {
        {"*T*->h->21->u->x->/in->F->T", LinkSecurity::Plain},
        {"*T*->h->21->u->x->/in->F->T->", LinkSecurity::Plain},
        {"*T*->h->21->u->x->/in->F->T->FTP", LinkSecurity::Plain},
        {"*T*->h->990->u->x->/in->F->T->FTPS->AB:CD", LinkSecurity::Ftps},
        {stored, LinkSecurity::Sftp},
        // A word this program does not know is never read as plain FTP.
        {"*T*->h->21->u->x->/in->F->T->ftps", LinkSecurity::Unsupported},
        {"*T*->h->21->u->x->/in->F->T->SSH", LinkSecurity::Unsupported},
    };
    for (const Case& c : cases) {
        const Endpoint endpoint = ParseEndpoint(c.entry);
        EXPECT_EQ(endpoint.security, c.security) << c.entry.toStdString();
    }
    // The fingerprint follows the security word directly, and the entry may stop there without the
    // key fields.
    const Endpoint ftps = ParseEndpoint("*T*->h->990->u->x->/in->F->T->FTPS->AB:CD");
    EXPECT_EQ(ftps.certificateFingerprint, "AB:CD");
    const Endpoint key = ParseEndpoint(stored);
    EXPECT_EQ(key.keyFile, "/keys/id_ed25519");
    EXPECT_EQ(key.keyPassphrase, "pass phrase");
    // A site that signs in with a key may leave its password empty; the passphrase does not slip
    // into its place.
    EXPECT_TRUE(key.password.isEmpty());
}

TEST(Endpoint, PortThatIsNotANumberKeepsItsTextForTheMessage)
{
    // The port here is a 2 followed by a small letter L. It is not valid, but its text is kept,
    // which tells a mistyped port from a missing one, where the text is empty.
    const Endpoint wrong = ParseEndpoint("*T*->h->2l->u->x->/in->F->T");
    EXPECT_FALSE(wrong.portValid);
    EXPECT_EQ(wrong.portText, "2l");
    const Endpoint missing = ParseEndpoint("*T*->h");
    EXPECT_TRUE(missing.portText.isEmpty());
    EXPECT_FALSE(missing.portValid);
}

TEST(Endpoint, PathEntriesAndUnknownKinds)
{
    const Endpoint file = ParseEndpoint("*F*->C:\\Out\\a.dat->T");
    EXPECT_EQ(file.kind, EndpointKind::File);
    EXPECT_EQ(file.path, "C:\\Out\\a.dat");
    EXPECT_TRUE(file.host.isEmpty());
    // What counts as given depends on the kind: a path entry needs its path and a site its host. A
    // flag or a port alone is not enough.
    EXPECT_FALSE(ParseEndpoint("*D*->->T").given());
    EXPECT_FALSE(ParseEndpoint("*T*->->21").given());
    // Entries of unknown kind stay in the list, so positions still match those of the stored
    // entries.
    const QList<Endpoint> list = ParseEndpoints({"*Z*->x->T", "C:\\plain.dat", "*D*->d->F"});
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].kind, EndpointKind::Unknown);
    EXPECT_FALSE(list[0].given());
    EXPECT_EQ(list[1].kind, EndpointKind::Unknown);
    EXPECT_EQ(list[2].kind, EndpointKind::Directory);
}

TEST(EndpointLists, EntriesAboveTheCountAreIgnoredAndMissingOnesReadEmpty)
{
    test::TestInstallation install;
    AppContext* ctx = &install.context();
    // The count rules, not the entries found: entry 2 was never written and reads as empty text in
    // its place, while entry 3 lies above the count and is dropped. The destinations have an entry
    // but no count, so none is read.
    ctx->settings.writeInteger("3_Source", "Source_File_Count", 2);
    ctx->settings.writeText("3_Source", "Source_File_1", "*F*->a->T");
    ctx->settings.writeText("3_Source", "Source_File_3", "*F*->c->T");
    ctx->settings.writeText("3_Destination", "Destination_File_1", "*D*->d->F");

    EXPECT_EQ(ReadSources(ctx->settings, 3), QStringList({"*F*->a->T", ""}));
    EXPECT_TRUE(ReadDestinations(ctx->settings, 3).isEmpty());
}

TEST(EndpointLists, AMistypedCountIsReadUpToWhatTheEditorMakesAndSaidOnce)
{
    struct Case {
        const char* count;
        qsizetype read;
        bool said;
    };
    // The limit of 999 is itself allowed and gives no note; 1000 is the first count to be cut. A
    // negative count reads as no entries, also without a note.
    const Case cases[] = {{"2000000000", 999, true}, {"1000", 999, true}, {"999", 999, false}, {"-5", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        test::TestInstallation install;
        install.writeIni(QString("[3_Source]\nSource_File_Count=%1\nSource_File_1=*D*->a->T\n"
                                 "[3_Destination]\nDestination_File_Count=%1\n")
                             .arg(c.count));
        Settings& settings = install.recreate().settings;
        const QStringList sources = ReadSources(settings, 3);
        // Only entry 1 is stored, yet up to 999 are returned, because the missing ones read as
        // empty text.
        EXPECT_EQ(sources.size(), c.read);
        EXPECT_EQ(ReadDestinations(settings, 3).size(), c.read);
        const QStringList notes = EndpointCountNotes(settings, 3);
        if (c.said) {
            EXPECT_EQ(notes, QStringList({QString("Source_File_Count %1 is more than 999: only the first 999 entries "
                                                  "are read").arg(c.count),
                                          QString("Destination_File_Count %1 is more than 999: only the first 999 "
                                                  "entries are read").arg(c.count)}));
        } else {
            EXPECT_TRUE(notes.isEmpty());
        }
        // A run's definition carries the notes; the editor's does not need them.
        const TaskDefinition run = LoadTaskDefinition(settings, install.context().regional, install.dir(), 3,
                                                      install.clock.now(), DefinitionDefaults::Run);
        // The notes must be the same as those asked for directly, so that a run can report the cut
        // that was also made to its own sources.
        EXPECT_EQ(run.endpointNotes, notes);
        EXPECT_EQ(run.sources.size(), c.read);
    }
}
