#pragma once
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "engine/Database.h"
#include "web/WebService.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace vantreo::test {

// One OL_SALES row: the fifteen amounts are `net` and multiples of it
// (gross = net + 10, cash = net / 2, the other measures NULL).
struct WebSale {
    QString store;
    QString terminal;
    double net;
    QString zone = "Z1";
    QString region = "R1";
    QString description = "Store";
    QDate day = QDate(2024, 1, 31);
};

// Adds the rows to OL_SALES of the on-line sales database `online`.
void InsertWebSales(Database& online, const QList<WebSale>& sales);

// What a request got back.
struct HttpAnswer {
    int status = 0;     // 0: no answer
    QString error;      // the network error, if any
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray& name) const;
    QString text() const { return QString::fromUtf8(body); }
};

// A client of one web view: follows no redirects and keeps the session cookie
// it is given, so each test sees exactly what the server answered.
class WebClient {
public:
    explicit WebClient(QString base, QList<QSslCertificate> trusted = {});
    HttpAnswer get(const QString& pathAndQuery);
    HttpAnswer post(const QString& path, const QByteArray& form);
    HttpAnswer send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {});
    // Logs in; true when the server set a session cookie.
    bool logIn(const QString& user, const QString& password);
    QByteArray sessionCookie;

private:
    QString base_;
    QList<QSslCertificate> trusted_;
    QNetworkAccessManager network_;
};

// A centre with its on-line sales database and back office (embedded, made by
// the test) and one web user, "anna" with the password "correct horse".
class WebFixture : public ::testing::Test {
protected:
    static constexpr const char* User = "anna";
    static constexpr const char* Password = "correct horse";

    WebFixture();
    void SetUp() override;
    // Settings text added after the [Web] section's address.
    virtual QString webSettings() const { return {}; }

    void insertSales(const QList<WebSale>& sales);
    void execute(const QString& sql);
    // The web view in this process, with short ticks; waits for its first read.
    std::unique_ptr<WebService> startWeb();
    void waitForGeneration(WebService& web, quint64 atLeast);
    QString baseUrl(const WebService& web, bool tls = false) const;

    TestInstallation installation;
    QString onlinePath;
    QString backOfficePath;
    std::unique_ptr<Database> online;
};

// The text of an amount as the pages show it (",0.00;-,0.00").
QString Money(double value);

} // namespace vantreo::test
