#pragma once
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/Database.h"

#include <QDate>
#include <QString>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vantreo {
class SalesMonitorPage;
}

namespace vantreo::test {

// Runs the event loop until `done` or the deadline (a guard against hanging, not a timing check).
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// One OL_SALES row to insert: store, terminal, day and the fifteen amounts
// derived from `base` (measure m gets base + m).
struct SampleSale {
    QString store;
    QString terminal;
    QDate day;
    double base;
    QString zone = "Z1";
};

// A Talviren installation with its on-line sales database and back office,
// both embedded files in the installation's folder, named in its settings.
class SalesMonitorFixture : public ::testing::Test {
protected:
    explicit SalesMonitorFixture(const QString& exeName = "talviren");
    void SetUp() override;

    // Settings text added after the [Database] section.
    virtual QString extraSettings() const { return {}; }

    void insertSales(const QList<SampleSale>& sales);
    void insertStandardSales();
    qint64 salesRowCount();
    std::unique_ptr<SalesMonitorPage> makePage();
    // Clicks "Start" and waits until the job is done.
    void startPage(SalesMonitorPage& page);
    void waitIdle(SalesMonitorPage& page);
    QString mainLogText() const;

    TestInstallation installation;
    QString onlinePath;
    QString backOfficePath;
    std::unique_ptr<Database> online;
};

} // namespace vantreo::test
