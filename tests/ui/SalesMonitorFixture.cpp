/*
 * Prepares the databases and settings for the sales monitor tests and drives the page through
 * them. SetUp must run first, because insertSales and salesRowCount both work through the online
 * connection it stores. A test then inserts rows, creates a page from the installation's context
 * and starts it, which clicks the button and runs the event loop until the monitor is no longer
 * busy.
 */
#include "SalesMonitorFixture.h"
#include "engine/Query.h"
#include "engine/SqlText.h"
#include "sales/SalesMeasures.h"
#include "salesmonitor/SalesMonitor.h"
#include "salesmonitor/SalesMonitorPage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

namespace vantreo::test {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    return WaitFor(done, timeoutMs);
}

SalesMonitorFixture::SalesMonitorFixture(const QString& exeName) : installation(exeName) {}

void SalesMonitorFixture::SetUp()
{
    onlinePath = installation.path("Talviren.fdb");
    backOfficePath = installation.path("BackEnd.fdb");
    online = CreateSampleDatabase(onlinePath, SampleKind::Online, std::nullopt);
    // The connection returned here is not kept; the monitor finds this database through its path
    // in the settings.
    CreateSampleDatabase(backOfficePath, SampleKind::BackOffice, std::nullopt);
    // The extra settings come last, so an override can open a section of its own. Text without a
    // section header would fall under [Database].
    installation.writeIni("[Setting]\nLog_Events=1\n[Database]\nDB_Filename_BackEnd=" + backOfficePath +
                          "\nDB_Filename_Lodrin=" + onlinePath + "\n" + extraSettings());
}

void SalesMonitorFixture::insertSales(const QList<SampleSale>& sales)
{
    for (const SampleSale& sale : sales) {
        // Columns and values are parallel lists, so whatever is added to one must be added to the
        // other at the same position.
        QStringList columns{"O_STORE", "O_TERMINAL", "O_CLOSEDATE", "O_STORE_DESCRIPTION", "O_STORE_ZON",
                            "O_STORE_REGION", "O_STORE_AREA", "O_STORE_GROUP"};
        QStringList values{SqlText::Quote(sale.store), SqlText::Quote(sale.terminal),
                           SqlText::Quote(sale.day.toString("yyyy-MM-dd")), SqlText::Quote("Store " + sale.store),
                           SqlText::Quote(sale.zone), "'R1'", "'A1'", "'G1'"};
        for (int m = 0; m < kMeasureCount; ++m) {
            columns << SalesMeasures()[m].column;
            // Fixed notation gives a decimal point in every locale and no exponent. A base of
            // 1000.5 becomes 1000.50, then 1001.50 for the next measure.
            values << QString::number(sale.base + m, 'f', 2);
        }
        Query insert(*online);
        insert.setSql("Insert Into OL_SALES (" + columns.join(", ") + ") Values (" + values.join(", ") + ")");
        insert.execute();
    }
}

void SalesMonitorFixture::insertStandardSales()
{
    // For measure 0 the stores add up to 3000.75, 1200 and 70. Store 0003 is the only one outside
    // the default zone.
    const QDate day(2024, 1, 30);
    insertSales({{"0001", "T01", day, 1000.5},
                 {"0001", "T02", day, 2000.25},
                 {"0002", "T01", day, 300},
                 {"0002", "T02", day, 400},
                 {"0002", "T03", day, 500},
                 {"0003", "T01", day, 70, "Z2"}});
}

qint64 SalesMonitorFixture::salesRowCount()
{
    Query count(*online);
    count.setSql("Select Count(*) N From OL_SALES");
    count.open();
    return static_cast<qint64>(count.number("N"));
}

std::unique_ptr<SalesMonitorPage> SalesMonitorFixture::makePage()
{
    auto page = std::make_unique<SalesMonitorPage>(installation.context());
    page->resize(1200, 800);
    return page;
}

void SalesMonitorFixture::waitIdle(SalesMonitorPage& page)
{
    // A failed ASSERT leaves just this helper, so after a timeout the calling test carries on.
    ASSERT_TRUE(WaitUntil([&] { return !page.monitor().isBusy(); }));
}

void SalesMonitorFixture::startPage(SalesMonitorPage& page)
{
    page.startButton()->click();
    waitIdle(page);
}

QString SalesMonitorFixture::mainLogText() const
{
    const QDir folder(installation.path("Log/Task0000"));
    QString text;
    // The names come sorted, so the text follows file name order. A missing folder gives an empty
    // string.
    for (const QString& name : folder.entryList({"File0000*.log"}, QDir::Files))
        text += readFileText(folder.filePath(name));
    return text;
}

} // namespace vantreo::test
