#include "web/WebService.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "web/SalesFeed.h"
#include "web/WebApp.h"
#include "web/WebServer.h"
#include "web/WebTexts.h"

namespace vantreo {

WebService::WebService(AppContext& context, QObject* parent) : WebService(context, Timing{}, parent) {}

WebService::WebService(AppContext& context, Timing timing, QObject* parent)
    : QObject(parent), context_(context), timing_(timing)
{
}

WebService::~WebService()
{
    // The server goes before the application it calls, the feed last.
    server_.reset();
    app_.reset();
    feed_.reset();
}

bool WebService::start()
{
    config_ = WebConfig::read(context_.settings, context_.exeDir);
    if (!config_.error.isEmpty()) {
        log(QString(WebTexts::CannotUse).arg(config_.error));
        return false;
    }
    if (!config_.enabled)
        return false;
    feed_ = std::make_unique<SalesFeed>(context_, timing_.flagTickMs);
    SalesFeed* feed = feed_.get();
    app_ = std::make_unique<WebApp>(context_, config_, [feed] { return feed->view(); }, timing_.pagePollMs);
    server_ = std::make_unique<WebServer>(*app_);
    if (config_.tls()) {
        const QString error = server_->setUpTls(config_);
        if (!error.isEmpty()) {
            log(QString(WebTexts::CannotUse).arg(error));
            server_.reset();
            return false;
        }
    }
    port_ = server_->listenOn(config_.listen.address, config_.listen.port);
    if (port_ == 0) {
        log(QString(WebTexts::CannotListen).arg(config_.listen.text()));
        server_.reset();
        return false;
    }
    ListenAddress actual = config_.listen;
    actual.port = port_;
    log(QString(WebTexts::Listening).arg((config_.tls() ? "https://" : "http://") + actual.text() + "/"));
    // Other machines would send their passwords unprotected: say so, once.
    if (!config_.tls() && !config_.listen.address.isLoopback())
        log(WebTexts::PlainToOthers);
    feed_->start();
    return true;
}

void WebService::runFinished()
{
    if (feed_ && running())
        feed_->runFinished();
}

void WebService::log(const QString& line)
{
    try {
        context_.logLine(0, WebTexts::WebView, line);
    } catch (const Error& e) {
        context_.frontEnd.showError(e.text());
    }
}

} // namespace vantreo
