#include "engine/SectionSpool.h"
#include "shell/Error.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace vantreo {
namespace {

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Pieces of these sizes through a spool that keeps 100 bytes in memory: what
// comes back is what went in, in order, whether or not it went to disk; and
// no file is left in the folder.
TEST(SectionSpool, GivesBackWhatItTookInOrder)
{
    struct Case {
        const char* name;
        std::vector<int> pieces;
        bool onDisk;
    };
    const Case cases[] = {
        {"nothing", {}, false},
        {"empty pieces", {0, 0}, false},
        {"within memory", {40, 60}, false},
        {"one past memory", {40, 61}, true},
        {"one large piece", {300000}, true},
        {"many pieces past memory", std::vector<int>(500, 37), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QByteArray sent;
        {
            SectionSpool spool(dir.path(), 100);
            char next = 'a';
            for (const int size : c.pieces) {
                QByteArray piece(size, Qt::Uninitialized);
                for (char& byte : piece)
                    byte = next = next == 'z' ? 'a' : char(next + 1);
                spool.append(piece);
                sent += piece;
            }
            EXPECT_EQ(spool.spilled(), c.onDisk);
            QByteArray back;
            spool.replay([&back](const QByteArray& bytes) { back += bytes; });
            EXPECT_EQ(back, sent);
        }
        EXPECT_TRUE(filesIn(dir.path()).isEmpty());
    }
}

TEST(SectionSpool, AFolderWithoutRoomRaisesWhenTheLinesOutgrowMemory)
{
    QTemporaryDir dir;
    SectionSpool spool(dir.path() + "/missing", 10);
    spool.append("0123456789");
    EXPECT_THROW(spool.append("x"), Error);
}

} // namespace
} // namespace vantreo
