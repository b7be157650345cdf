#pragma once
#include "web/WebConfig.h"

#include <QObject>
#include <memory>

namespace vantreo {

class AppContext;
class SalesFeed;
class WebApp;
class WebServer;

// The web view of a running program: reads [Web], and when it names an address
// starts the figures' feed and the server, and logs where it listens (or why
// it could not). Off when the section names no address.
class WebService : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int flagTickMs = 10000; // how often the flag file is looked for
        int pagePollMs = 10000; // how often a page asks for newer figures
    };

    explicit WebService(AppContext& context, QObject* parent = nullptr);
    WebService(AppContext& context, Timing timing, QObject* parent = nullptr);
    ~WebService() override;

    // False when the web view is off or could not start (the log says why).
    bool start();
    bool running() const { return port_ != 0; }
    quint16 port() const { return port_; }
    const WebConfig& config() const { return config_; }
    SalesFeed* feed() const { return feed_.get(); }

public slots:
    // A run of this program ended: an import may have landed.
    void runFinished();

private:
    AppContext& context_;
    Timing timing_;
    WebConfig config_;
    std::unique_ptr<SalesFeed> feed_;
    std::unique_ptr<WebApp> app_;
    std::unique_ptr<WebServer> server_;
    quint16 port_ = 0;
};

} // namespace vantreo
