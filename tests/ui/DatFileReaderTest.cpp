/*
 * Writes small data files into a temporary folder, packs them in different ways and checks what
 * ReadDatFile makes of them. One section text is the input throughout, so the packed and scrambled
 * forms must give the same table, columns and rows as the plain one. A missing file, and one
 * sealed with a link key that ReadDatFile is not given, must end in an Error.
 */
#include "TestSupport.h"
#include "engine/DataFileArchive.h"
#include "shell/Error.h"
#include "shell/LinkKey.h"
#include "ui/DatFileReader.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {
// In the BLOB column a row holds a line count, and that many raw lines follow the row: 2 for
// North, so both lines join into its note, and 0 for South, which takes none and reads as "0". The
// # in South#East must not start a new row.
const QByteArray kSection = "DB|B|TABLE|MAS_STORE_ZON|FIELDNO|3|RECORDNO|2|CAPTION|Store Zone|STATUS|D\r\n"
                            "FIELDNAME|M_CODE|M_NOTE|M_DESC\r\n"
                            "FIELDTYPE|VARCHAR|BLOB|VARCHAR\r\n"
                            "FIELDSUBTYPE|0|1|0\r\n"
                            "#|N|2|North\r\n"
                            "first line\r\n"
                            "second line\r\n"
                            "#|S|0|South#East\r\n";
} // namespace

TEST(DatFileReaderTest, PlainScrambledAndPackedFilesReadAsTheSameSections)
{
    struct Case {
        const char* name;
        bool pack;
        bool scramble;
    };
    for (const Case c : {Case{"plain", false, false}, Case{"packed", true, false}, Case{"scrambled", true, true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.path() + "/FileA0007.dat";
        writeFileBytes(file, kSection);
        RecordingPause pause;
        if (c.pack)
            PackDataFile(pause, file, c.scramble);
        // Taken after packing, so the last check compares with the file as ReadDatFile met it and
        // not with kSection.
        const QByteArray before = readFileBytes(file);

        const DatFileContent content = ReadDatFile(file, "|");
        EXPECT_EQ(content.packed, c.pack);
        EXPECT_EQ(content.scrambled, c.scramble);
        // front() needs at least one section, so the test has to stop here if none was read.
        ASSERT_EQ(content.sections.size(), 1u);
        const DatSection& s = content.sections.front();
        EXPECT_EQ(s.table, "MAS_STORE_ZON");
        EXPECT_EQ(s.caption, "Store Zone");
        EXPECT_EQ(s.columns, (QStringList{"M_CODE", "M_NOTE", "M_DESC"}));
        ASSERT_EQ(s.rows.size(), 2u);
        EXPECT_EQ(s.rows[0], (QStringList{"N", "first line\nsecond line", "North"}));
        EXPECT_EQ(s.rows[1], (QStringList{"S", "0", "South#East"}));
        // Reading never changes the received file.
        EXPECT_EQ(readFileBytes(file), before);
    }
}

TEST(DatFileReaderTest, AFileThatCannotBeReadIsAnError)
{
    EXPECT_THROW(ReadDatFile("/nonexistent/FileA0001.dat", "|"), Error);
}

TEST(DatFileReaderTest, ASealedFileSaysItIsSealedInsteadOfShowingNoise)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/File0001.dat";
    writeFileBytes(path, kSection);
    RecordingPause pause;
    const LinkKey key = NewLinkKey();
    PackDataFile(pause, path, false, &key);
    try {
        ReadDatFile(path, "|");
        // Reached only when nothing was thrown; without it the test would pass silently.
        ADD_FAILURE() << "a sealed file was read";
    } catch (const Error& e) {
        EXPECT_TRUE(e.text().contains("is sealed with a link key")) << qPrintable(e.text());
    }
}
