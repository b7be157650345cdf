// A large section commits in batches under the receiving database's journal:
// whatever the point a run is stopped at, the next run of the same file leaves
// the database exactly as one uninterrupted import does.
#include "ExchangeFixture.h"
#include "ForwardingTarget.h"
#include "exchange/ImportJournal.h"
#include "exchange/ImportFolders.h"

#include <QDir>
#include <QFile>

namespace vantreo {
namespace {

using test::ExchangeFixture;

const QString kOld = "01/01/2020 00:00:00";
const QString kStamp = "03/16/2024 00:00:00";

// Asks to stop once `after` records of the file were handed to the target.
class StopAfter final : public test::ForwardingTarget {
public:
    StopAfter(ImportTarget& inner, std::atomic_bool& stop, int after)
        : ForwardingTarget(inner), stop_(stop), after_(after)
    {
    }
    void writeRecord(const std::vector<RecordLiteral>& literals) override
    {
        if (++records_ == after_)
            stop_ = true;
        inner_.writeRecord(literals);
    }

private:
    std::atomic_bool& stop_;
    int after_;
    int records_ = 0;
};

// Every row of a table, columns joined, in key order.
QStringList tableRows(Database& database, const QString& table)
{
    return test::QueryRows(database, "Select * From " + table + " Order By 1", " | ");
}

QStringList journalRows(Database& database)
{
    if (!ImportJournal::Exists(database))
        return {};
    return test::QueryRows(database,
                           QString("Select SECTION_NO, TABLE_NAME, RECORDS_DONE, FAILED_RECORDS From ") +
                               ImportJournal::kTable,
                           "/");
}

QString zone(const QString& code)
{
    return code + "|Zone " + code + "|0|03/15/2024 10:30:00|" + kStamp;
}

class ImportJournalTest : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        deleteRecordsNotSent = true;
        reference = test::CreateSampleDatabase(installation.path("Reference.fdb"), test::SampleKind::BackOffice,
                                               std::nullopt);
        holdRowsBefore(*backOffice);
        holdRowsBefore(*reference);
    }

    // The rows a receiver holds before: a zone the sender no longer has, and a
    // document kept as it was first received.
    static void holdRowsBefore(Database& database)
    {
        test::Execute(database, "INSERT INTO MAS_STORE_ZON (M_CODE, M_DATE_INSERT) VALUES ('GONE', '" + kOld + "')");
        test::Execute(database, "INSERT INTO AR_CSO (S_DOC_NO, S_STORE, S_DOC_STATUS, S_DATE_INSERT) VALUES ('D03', "
                                "'S001', 'X', '" +
                                    kOld + "')");
    }

    // Sales orders D01..D08 (kept as first received), then zones Z01..Z10 in a full export.
    static QStringList fileLines(const QString& badZone = {})
    {
        QList<QStringList> documents;
        for (int k = 1; k <= 8; ++k)
            documents << QStringList{QString("D%1").arg(k, 2, 10, QChar('0')), "S001", "P", kStamp};
        QList<QStringList> zones;
        for (int k = 1; k <= 10; ++k)
            zones << zone(k == 2 && !badZone.isEmpty() ? badZone : QString("Z%1").arg(k, 2, 10, QChar('0'))).split('|');
        QStringList zoneSection = section("B", "MAS_STORE_ZON", "Store Zone", "A",
                                          {"M_CODE", "M_DESC", "M_NOTE", "M_DATE_UPDATE", "M_DATE_INSERT"}, zones,
                                          {"VARCHAR", "VARCHAR", "BLOB", "TIMESTAMP", "TIMESTAMP"});
        zoneSection[3] = "FIELDSUBTYPE|0|0|1||";
        return section("B", "AR_CSO", "Sales Order", "A", {"S_DOC_NO", "S_STORE", "S_DOC_STATUS", "S_DATE_INSERT"},
                       documents, {"VARCHAR", "VARCHAR", "CHAR", "TIMESTAMP"}) +
               zoneSection;
    }

    ImportSettings batched() const
    {
        ImportSettings s = settings();
        s.batchRecords = 3;
        return s;
    }

    // The file received, and imported into the reference in one go, without a journal.
    QString receiveFile(const QStringList& lines)
    {
        const QString plain = installation.path("File0001.dat");
        writeDataFile(plain, lines);
        FirebirdImportTarget target(installation.context(), {reference.get(), nullptr, nullptr, nullptr});
        ImportDataFile(installation.context(), target, plain, settings(), stop);
        return receive("File0001.dat", lines);
    }

    // A run of the received file that is stopped after `records` records.
    void stoppedRun(const QString& received, int records, Database& database)
    {
        ImportSettings s = batched();
        s.fileKey = ImportFileKey(received);
        FirebirdImportTarget target(installation.context(), {&database, nullptr, nullptr, nullptr});
        StopAfter stopping(target, stop, records);
        EXPECT_THROW(ImportDataFile(installation.context(), stopping, installation.path("File0001.dat"), s, stop),
                     ImportStopped);
        stop = false;
    }

    ProcessInResult batchedProcessIn()
    {
        return ProcessIn(installation.context(), databases(), folder, batched(), stop);
    }

    void expectSameAsReference(const char* name)
    {
        for (const char* table : {"AR_CSO", "MAS_STORE_ZON"})
            EXPECT_EQ(tableRows(*backOffice, table), tableRows(*reference, table)) << name << ": " << table;
    }

    std::unique_ptr<Database> reference;
};

TEST_F(ImportJournalTest, ABatchedFileLandsAsTheSameFileInOneTransaction)
{
    receiveFile(fileLines());

    const ProcessInResult result = batchedProcessIn();

    EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
    EXPECT_EQ(result.filesImported, 1);
    expectSameAsReference("batched");
    // The journal was made for the batches, and its rows left with their sections.
    EXPECT_TRUE(ImportJournal::Exists(*backOffice));
    EXPECT_EQ(journalRows(*backOffice), QStringList());
    EXPECT_EQ(tableRows(*backOffice, "MAS_STORE_ZON").size(), 10);
}

TEST_F(ImportJournalTest, ARunStoppedAfterSomeBatchesIsCompletedExactlyByTheNextRun)
{
    struct Case {
        const char* name;
        int stopAfter;       // records handed to the target before the stop
        QStringList journal; // the journal's row after the stop
    };
    const Case cases[] = {
        {"documents, one batch in", 4, {"1/AR_CSO/3/0"}},
        {"documents, two batches in", 7, {"1/AR_CSO/6/0"}},
        {"zones, no batch in", 9, {}},
        {"zones, two batches in", 15, {"2/MAS_STORE_ZON/6/0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh receiver for each case, holding what the reference held before.
        backOffice = test::CreateSampleDatabase(installation.path(QString("Receiver%1.fdb").arg(c.stopAfter)),
                                                test::SampleKind::BackOffice, std::nullopt);
        holdRowsBefore(*backOffice);
        if (c.stopAfter == cases[0].stopAfter)
            receiveFile(fileLines());

        stoppedRun(folder + "/File0001.dat", c.stopAfter, *backOffice);
        EXPECT_EQ(journalRows(*backOffice), c.journal);

        const qsizetype resumedBefore = logLines().filter("not written again").size();
        const ProcessInResult result = batchedProcessIn();
        EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
        expectSameAsReference(c.name);
        // The records the journal counted were passed over, not written again.
        EXPECT_EQ(logLines().filter("not written again").size() - resumedBefore, c.journal.isEmpty() ? 0 : 1);
        EXPECT_EQ(journalRows(*backOffice), QStringList());
        // The file is used up: put it back for the next case.
        ASSERT_TRUE(QFile::rename(folder + "/File0001.dat.old", folder + "/File0001.dat"));
    }
    EXPECT_EQ(test::TaskErrorText(installation, 7), "");
}

TEST_F(ImportJournalTest, RecordsThatFailedBeforeTheStopAreStillReportedAfterTheResume)
{
    // Zone 2's code is longer than the column takes.
    receiveFile(fileLines("Z02-MUCH-TOO-LONG"));

    stoppedRun(folder + "/File0001.dat", 8 + 7, *backOffice);
    EXPECT_EQ(journalRows(*backOffice), QStringList("2/MAS_STORE_ZON/6/1"));

    const ProcessInResult result = batchedProcessIn();

    EXPECT_EQ(result.failedRecords, 1);
    EXPECT_EQ(result.filesImported, 0);
    expectSameAsReference("resumed with a failure");
    EXPECT_EQ(journalRows(*backOffice), QStringList());
    // The rows not sent stay, as in one uninterrupted import with a failed record.
    EXPECT_TRUE(tableRows(*backOffice, "MAS_STORE_ZON").first().startsWith("GONE"));
    const QString rejected = folder + "/" + kRejectedFolder;
    const QStringList lists = QDir(rejected).entryList({"*.rejects.txt"});
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(test::readFileText(rejected + "/" + lists.first())
                    .contains("MAS_STORE_ZON\t\t1 records failed in the interrupted import of this file"))
        << test::readFileText(rejected + "/" + lists.first()).toStdString();
}

TEST_F(ImportJournalTest, AJournalTheUserMayNotWriteLeavesEachSectionOneTransaction)
{
    receiveFile(fileLines());
    // The journal is there but belongs to another user; the clerk may write the tables only.
    ImportJournal::Create(*backOffice);
    test::Execute(*backOffice, "GRANT ALL ON MAS_STORE_ZON TO CLERK");
    test::Execute(*backOffice, "GRANT ALL ON AR_CSO TO CLERK");
    Database clerk;
    clerk.setParameters({"USER NAME=CLERK", "PASSWORD=unused-by-embedded", "SQLDIALECT=3",
                         "SERVER NAME=" + installation.path("Receiver.fdb")});
    clerk.open();

    stoppedRun(folder + "/File0001.dat", 8 + 7, clerk);

    // Nothing of the stopped section stays, and the log says why.
    EXPECT_EQ(tableRows(*backOffice, "MAS_STORE_ZON").size(), 1);
    EXPECT_EQ(journalRows(*backOffice), QStringList());
    EXPECT_EQ(logLines().filter("the import journal cannot be used (").size(), 1)
        << logLines().join("\n").toStdString();

    const ProcessInResult result = ProcessIn(installation.context(), {&clerk, nullptr, nullptr, nullptr}, folder,
                                             batched(), stop);
    EXPECT_TRUE(result.clean()) << result.failures.join("; ").toStdString();
    expectSameAsReference("without a journal");
}

TEST_F(ImportJournalTest, AJournalRowWhoseFileIsGoneIsReportedOnEveryRun)
{
    receiveFile(fileLines());
    stoppedRun(folder + "/File0001.dat", 8 + 7, *backOffice);
    ASSERT_TRUE(QFile::remove(folder + "/File0001.dat"));

    for (int run = 1; run <= 2; ++run) {
        const ProcessInResult result = batchedProcessIn();
        EXPECT_TRUE(result.clean());
    }

    const QStringList lines = errorLines().filter("File0001.dat into MAS_STORE_ZON");
    ASSERT_EQ(lines.size(), 2) << errorLines().join("\n").toStdString();
    EXPECT_TRUE(lines.first().contains("cut short after 6 records")) << lines.first().toStdString();
    EXPECT_EQ(journalRows(*backOffice), QStringList("2/MAS_STORE_ZON/6/0"));
}

} // namespace
} // namespace vantreo
