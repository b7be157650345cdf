// The web view under load: CLIENTS clients on 127.0.0.1, each logged in once,
// asking for the grouped takings page every POLL seconds for SECONDS seconds,
// against 500 stores x 10 terminals in OL_SALES. Reports the errors, the
// server's own time per page (its Server-Timing header) and the time a client
// waited, beside the sales monitor's own refresh (SalesMonitorWorker::refresh,
// what the window runs for every import) and the web view's full read (that
// refresh and the terminals of every store).
//   cmake --build build-bench --target bench_web_load
//   build-bench/bench/bench_web_load [CLIENTS [SECONDS [POLL]]]   (100 60 10)
#include "SalesFill.h"
#include "SampleDatabases.h"
#include "TestSupport.h"
#include "sales/SalesMonitorWorker.h"
#include "shell/AppContext.h"
#include "web/SalesFeed.h"
#include "web/WebService.h"
#include "web/WebUsers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace vantreo;
using namespace vantreo::test;

namespace {

constexpr int kStores = 500;
// Multiplied by kStores this gives the rows to fill, 500 * 10 = 5000, and the terminal count
// printed at the end.
constexpr int kTerminals = 10;
constexpr const char* kPage = "/?pick=1&m=Gross&m=Net&m=CS&group=zone";

// Takes its own copy to sort, so the caller's samples keep their order. The rank is rounded to the
// nearest sample, with no interpolation: for 100 values p = 0.95 gives 0.95 * 99 + 0.5 = 94.55, so
// index 94, the 95th smallest. p = 1.0 gives the largest, and an empty list gives 0.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

double elapsedMs(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Replies and timers are served by this thread's event loop, so main must wait here and not in a
// plain loop or sleep. There is no time limit: if `done` never turns true, this never returns.
void runUntil(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Held through unique_ptr, because its Qt members cannot be copied and the timer callbacks keep
// references to it, which must survive the growth of the vector.
struct Client {
    QNetworkAccessManager network; // a connection of its own, as a browser has
    QByteArray cookie;
    QTimer poll;
};

struct Figures {
    int requests = 0;
    int errors = 0;
    // Replies still on their way. Up when a request is sent, down when it finishes, whether well
    // or badly.
    int outstanding = 0;
    // Can hold fewer values than waitMs, as only replies bearing the timing header add to it.
    std::vector<double> serverMs;
    std::vector<double> waitMs;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Text that is no number reads as 0 and is raised to 1, which also keeps the division by
    // `clients` further down from dividing by zero.
    const int clients = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const int seconds = argc > 2 ? std::max(1, atoi(argv[2])) : 60;
    const int pollSeconds = argc > 3 ? std::max(1, atoi(argv[3])) : 10;

    TestInstallation installation("talviren");
    const QString onlinePath = installation.path("Talviren.fdb");
    const QString backPath = installation.path("BackEnd.fdb");
    {
        auto online = CreateSampleDatabase(onlinePath, SampleKind::Online, std::nullopt);
        FillSales(*online, kStores * kTerminals, kStores, kTerminals, "CURRENT_DATE");
        CreateSampleDatabase(backPath, SampleKind::BackOffice, std::nullopt);
    }
    // Port 0 lets the system pick a free port, so the address can only be built from web.port()
    // once the service has started.
    installation.writeIni("[Database]\nDB_Filename_BackEnd=" + backPath + "\nDB_Filename_Lodrin=" + onlinePath +
                          "\n[Web]\nWeb_Listen=127.0.0.1:0\n");
    AppContext& context = installation.context();
    // The login requests below send this same name and password, with the space written as + in
    // the form body.
    WebUsers::SetUser(context.settings, "bench", "bench password");

    // The monitor's own refresh, as the window runs it after an import.
    std::vector<double> monitorMs;
    {
        // The worker is closed again before the web service starts, so these rounds are timed
        // without web traffic beside them. Its start() is left out of the timing.
        SalesMonitorWorker worker(context);
        worker.start("0001");
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            worker.refresh("0001");
            monitorMs.push_back(elapsedMs(timer));
        }
        worker.closeAll();
    }

    WebService web(context);
    if (!web.start()) {
        std::fprintf(stderr, "the web view did not start\n");
        return 1;
    }
    // Nothing can be measured before the feed has published its first view. If that view came
    // without a connection, the bench stops here instead of timing pages that have no takings.
    runUntil([&] { return web.feed()->view()->generation >= 1; });
    if (!web.feed()->view()->connected) {
        std::fprintf(stderr, "the web view could not read the takings\n");
        return 1;
    }
    // The web view's full read: the same refresh and the terminals of every store.
    std::vector<double> feedMs;
    for (int round = 0; round < 3; ++round) {
        // Noted before the read is asked for, so that the wait below ends on a newer view and not
        // on the one already there.
        const quint64 before = web.feed()->view()->generation;
        QElapsedTimer timer;
        timer.start();
        web.runFinished();
        runUntil([&] { return web.feed()->view()->generation > before; });
        feedMs.push_back(elapsedMs(timer));
    }
    const QString base = "http://127.0.0.1:" + QString::number(web.port());

    // Logins, one after another (each is an Argon2id check).
    std::vector<std::unique_ptr<Client>> all;
    // All logins are finished before the measuring window opens, so their cost is in none of the
    // page times.
    for (int i = 0; i < clients; ++i) {
        auto client = std::make_unique<Client>();
        QNetworkRequest request(QUrl(base + "/login"));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The session cookie comes with the answer to the login itself. If the redirect were
        // followed, the reply would show the headers of the page it leads to.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = client->network.post(request, QByteArray("user=bench&password=bench+password"));
        runUntil([&] { return reply->isFinished(); });
        const QByteArray setCookie = reply->rawHeader("Set-Cookie");
        reply->deleteLater();
        // A missing cookie is taken as the refusal; the status code is not looked at.
        if (setCookie.isEmpty()) {
            std::fprintf(stderr, "login %d refused\n", i);
            return 1;
        }
        // Keeps only the part a browser sends back: "name=value; Path=/" becomes "name=value".
        client->cookie = setCookie.left(setCookie.indexOf(';'));
        all.push_back(std::move(client));
    }

    Figures figures;
    bool running = true;
    auto ask = [&](Client& client) {
        if (!running)
            return;
        QNetworkRequest request(QUrl(base + kPage));
        request.setRawHeader("Cookie", client.cookie);
        // Shared with the finished handler, which runs long after `ask` has returned.
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        QNetworkReply* reply = client.network.get(request);
        ++figures.requests;
        ++figures.outstanding;
        // The handler writes into `figures` by reference, so main must not leave its scope while
        // replies are outstanding.
        QObject::connect(reply, &QNetworkReply::finished, reply, [&figures, reply, timer] {
            --figures.outstanding;
            figures.waitMs.push_back(elapsedMs(*timer));
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const QByteArray body = reply->readAll();
            // A failed connection has no status and reads as 0, so it counts as an error. So does
            // a 200 whose body lacks the total row, such as some other page sent in its place.
            if (status != 200 || !body.contains("class=\"total\""))
                ++figures.errors;
            const QByteArray timing = reply->rawHeader("Server-Timing");
            // The prefix is 8 characters long: "app;dur=3.25" adds 3.25.
            if (timing.startsWith("app;dur="))
                figures.serverMs.push_back(timing.mid(8).toDouble());
            reply->deleteLater();
        });
    };
    // The clients spread over one polling interval, as browsers opened at different moments.
    for (int i = 0; i < clients; ++i) {
        Client& client = *all[static_cast<size_t>(i)];
        client.poll.setInterval(pollSeconds * 1000);
        // The timer does not wait for the previous reply, so a server slower than the interval
        // gets overlapping requests from one client.
        QObject::connect(&client.poll, &QTimer::timeout, [&ask, &client] { ask(client); });
        // With 100 clients and 10 s, client i starts at i * 100 ms, the last at 9900 ms. Each then
        // keeps its own offset, which makes six requests per client in 60 s, about 600 in all.
        QTimer::singleShot(i * pollSeconds * 1000 / clients, [&ask, &client] {
            ask(client);
            client.poll.start();
        });
    }
    QElapsedTimer window;
    window.start();
    runUntil([&] { return window.elapsed() >= seconds * 1000LL; });
    // Stopping the poll timers is not enough: when the window is shorter than the interval, some
    // first requests are still to fire, and `ask` turns them away by this flag.
    running = false;
    for (auto& client : all)
        client->poll.stop();
    // Requests sent inside the window are still counted, errors and waiting time included, even if
    // they finish after it.
    runUntil([&] { return figures.outstanding == 0; });

    std::printf("stores %d, terminals %d, clients %d, polling every %d s for %d s\n", kStores, kStores * kTerminals,
                clients, pollSeconds, seconds);
    std::printf("requests %d, errors %d\n", figures.requests, figures.errors);
    std::printf("server time per page: median %.2f ms, p95 %.2f ms, max %.2f ms\n", percentile(figures.serverMs, 0.5),
                percentile(figures.serverMs, 0.95), percentile(figures.serverMs, 1.0));
    std::printf("client wait per page: median %.2f ms, p95 %.2f ms, max %.2f ms\n", percentile(figures.waitMs, 0.5),
                percentile(figures.waitMs, 0.95), percentile(figures.waitMs, 1.0));
    std::printf("monitor refresh: median %.2f ms\n", percentile(monitorMs, 0.5));
    std::printf("web view full read (refresh and every store's terminals): median %.2f ms\n",
                percentile(feedMs, 0.5));
    // Only errors decide the exit status; slow pages do not fail the run.
    return figures.errors == 0 ? 0 : 1;
}
