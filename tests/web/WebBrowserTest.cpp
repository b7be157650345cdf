// The web view in a real browser: Debian's Chromium, headless, driven through
// its DevTools protocol against the server in this process on a free
// 127.0.0.1 port, reading real Firebird databases made by the test.
#include "HeadlessChromium.h"
#include "WebTestSupport.h"
#include "engine/Query.h"
#include "web/SalesFeed.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QMap>

namespace vantreo::test {
namespace {

// Where the pictures go: the build folder; docs/screenshots keeps a copy.
QString ScreenshotDir()
{
    const QString dir = QString(VANTREO_BUILD_DIR) + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

class WebBrowserTest : public WebFixture {
protected:
    // Store code -> net takings as OL_SALES has them, formatted as the page shows them.
    QMap<QString, QString> netByStore()
    {
        Query query(*online);
        query.setSql("Select O_STORE, Sum(O_NET) NET From OL_SALES Group By O_STORE");
        query.open();
        QMap<QString, QString> sums;
        for (; !query.eof(); query.next())
            sums.insert(query.text("O_STORE").trimmed(), Money(query.number("NET")));
        return sums;
    }

    // Store code -> the text of its Net cell in the page's takings table.
    QMap<QString, QString> netOnPage(HeadlessChromium& browser)
    {
        const QJsonArray rows =
            browser
                .evaluate("Array.from(document.querySelectorAll('#takings tr.sales')).map(function (tr) {"
                          "  var cell = tr.querySelector('td[data-measure=\"Net\"]');"
                          "  return [tr.getAttribute('data-store'), cell ? cell.textContent : null]; })")
                .toArray();
        QMap<QString, QString> sums;
        for (const QJsonValue& row : rows)
            sums.insert(row.toArray().at(0).toString().trimmed(), row.toArray().at(1).toString());
        return sums;
    }

    bool saveScreenshot(HeadlessChromium& browser, const QString& name)
    {
        const QByteArray png = browser.screenshot();
        QFile file(ScreenshotDir() + "/" + name);
        return !png.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.flush();
    }
};

TEST_F(WebBrowserTest, LogInReadTheTakingsSwitchGroupingAndMeasuresAndSeeAnImportLand)
{
    insertSales({{"0001", "T01", 1250.4, "North", "R1", "Harbour"},
                 {"0001", "T02", 310, "North", "R1", "Harbour"},
                 {"0002", "T01", 2890.75, "North", "R2", "Mill"},
                 {"0003", "T01", 845.1, "South", "R3", "Dock"},
                 {"0004", "T01", 1999.99, "South", "R3", "Market"}});
    const auto web = startWeb();
    ASSERT_TRUE(web);
    HeadlessChromium browser;
    const QString started = browser.start();
    ASSERT_TRUE(started.isEmpty()) << qPrintable(started);
    ASSERT_TRUE(browser.setViewport(1280, 800, false)) << qPrintable(browser.lastError());

    // Any page leads to the login first.
    ASSERT_TRUE(browser.navigate(baseUrl(*web) + "/")) << qPrintable(browser.lastError());
    ASSERT_TRUE(browser.waitUntil("location.pathname === '/login' && document.querySelector('input[name=password]')"));
    EXPECT_EQ(browser.evaluate("document.querySelector('#takings') === null").toBool(), true);
    auto logIn = [&](const QString& password) {
        return browser.evaluate(QString("(function () { var f = document.querySelector('form');"
                                        "f.user.value = 'anna'; f.password.value = '%1'; f.submit(); return true; })()")
                                    .arg(password));
    };
    logIn("wrong");
    ASSERT_TRUE(browser.waitUntil("document.querySelector('[role=alert]')"));
    EXPECT_TRUE(browser.evaluate("location.pathname").toString() == "/login");
    logIn(Password);
    ASSERT_TRUE(browser.waitUntil("document.querySelector('#takings tr.sales')")) << "no takings table after the login";
    // The session cookie is out of the page's scripts' reach.
    EXPECT_EQ(browser.evaluate("document.cookie").toString(), "");

    // The table says what OL_SALES holds.
    EXPECT_EQ(netOnPage(browser), netByStore());
    EXPECT_EQ(browser.evaluate("document.querySelector('#takings tr.total td[data-measure=\"Net\"]').textContent")
                  .toString(),
              Money(1250.4 + 310 + 2890.75 + 845.1 + 1999.99));

    // Grouping by zone: the select sends its form on change.
    browser.evaluate("(function () { var s = document.querySelector('select[name=group]'); s.value = 'zone';"
                     "s.dispatchEvent(new Event('change', {bubbles: true})); return true; })()");
    ASSERT_TRUE(browser.waitUntil("location.search.indexOf('group=zone') >= 0 && "
                                  "document.querySelectorAll('#takings tbody.group').length === 2"));
    const QJsonArray heads =
        browser.evaluate("Array.from(document.querySelectorAll('#takings tr.group-head')).map(function (r) {"
                         "return r.textContent; })")
            .toArray();
    ASSERT_EQ(heads.size(), 2);
    EXPECT_TRUE(heads.at(0).toString().contains("North"));
    EXPECT_TRUE(heads.at(1).toString().contains("South"));
    EXPECT_EQ(netOnPage(browser), netByStore()) << "the same figures, grouped";

    // Another measure: Cash joins Net.
    browser.evaluate("(function () { var b = document.querySelector('input[name=m][value=CS]'); b.checked = true;"
                     "b.dispatchEvent(new Event('change', {bubbles: true})); return true; })()");
    ASSERT_TRUE(browser.waitUntil("document.querySelector('#takings td[data-measure=\"CS\"]') && "
                                  "document.querySelector('#takings td[data-measure=\"Net\"]')"));
    EXPECT_EQ(browser.evaluate("document.querySelector('#takings tr[data-store=\"0002\"] td[data-measure=\"CS\"]')"
                               ".textContent")
                  .toString(),
              Money(2890.75 / 2));
    ASSERT_TRUE(saveScreenshot(browser, "web-takings-desktop.png"));

    // An import lands: new figures, then its flag file. The page notices by itself.
    insertSales({{"0003", "T02", 500, "South", "R3", "Dock"}});
    writeFileBytes(web->feed()->flagFilePath(), "AutoRun\r\n");
    ASSERT_TRUE(browser.waitUntil(QString("(function () { var c = document.querySelector("
                                          "'#takings tr[data-store=\"0003\"] td[data-measure=\"Net\"]');"
                                          "return c && c.textContent === '%1'; })()")
                                      .arg(Money(845.1 + 500)),
                                  60000))
        << "the page did not show the import";
    EXPECT_EQ(netOnPage(browser), netByStore());
    EXPECT_TRUE(browser.evaluate("location.search.indexOf('group=zone') >= 0").toBool()) << "the choices stay";

    // The charts page: six charts with the store's terminal chart, all drawn by the program.
    ASSERT_TRUE(browser.navigate(baseUrl(*web) + "/charts?pick=1&m=Net&m=CS"));
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('svg.chart').length").toInt(), 5);
    ASSERT_TRUE(browser.navigate(baseUrl(*web) + "/store?store=0001&pick=1&m=Net"));
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('#terminals .card').length").toInt(), 2);
    EXPECT_EQ(browser.evaluate("document.querySelectorAll('svg.chart').length").toInt(), 1);

    // A phone: one column, the table's cells stacked in cards.
    ASSERT_TRUE(browser.setViewport(390, 844, true));
    ASSERT_TRUE(browser.navigate(baseUrl(*web) + "/?pick=1&m=Net&m=CS&group=zone"));
    EXPECT_TRUE(browser
                    .evaluate("(function () { var cells = document.querySelectorAll("
                              "'#takings tr[data-store=\"0001\"] td');"
                              "var left = cells[0].getBoundingClientRect().left;"
                              "return Array.from(cells).every(function (c) {"
                              "  return Math.abs(c.getBoundingClientRect().left - left) < 1; }) &&"
                              "  document.documentElement.scrollWidth <= 390; })()")
                    .toBool())
        << "the takings do not stack into one column on a phone";
    ASSERT_TRUE(saveScreenshot(browser, "web-takings-phone.png"));
}

} // namespace
} // namespace vantreo::test
