#pragma once
#include "EngineTestSupport.h"
#include "exchange/FirebirdImportTarget.h"
#include "exchange/ImportDataFile.h"
#include "exchange/ProcessIn.h"

#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>

namespace vantreo::test {

// A receiving installation (task 7, logging on, separator "|") with an empty
// back-office database and an on-line sales database, and a processing folder.
class ExchangeFixture : public ::testing::Test {
public:
    // The lines of one section: its header, its column names, types (VARCHAR
    // unless given) and subtypes, and one record line per list of values.
    static QStringList section(const QString& letter, const QString& table, const QString& caption,
                               const QString& mode, const QStringList& names, const QList<QStringList>& records,
                               QStringList types = {});

protected:
    void SetUp() override;

    // Writes a data file of these lines (CR LF) at `path`.
    static void writeDataFile(const QString& path, const QStringList& lines);
    // Writes the lines as a packed data file into the processing folder; returns its path.
    QString receive(const QString& name, const QStringList& lines, bool scramble = false);

    ImportSettings settings() const;
    ImportDatabases databases();
    ImportSummary importFile(const QString& path, RejectsSink* rejects = nullptr);
    ProcessInResult processIn();

    QStringList errorLines();
    QStringList logLines() { return TaskLogLines(installation, 7); }

    TestInstallation installation;
    std::unique_ptr<Database> backOffice;
    std::unique_ptr<Database> online;
    std::unique_ptr<Database> posServer; // made by tests that need one
    QString folder = installation.path("Data/Task0007");
    bool deleteRecordsNotSent = false;
    std::atomic_bool stop{false};
};

} // namespace vantreo::test
