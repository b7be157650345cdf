/*
 * Brings the web view up in dependency order: configuration, feed, app, server, TLS, port, and
 * last the feed's own start. The app reads its figures through a callback into the feed and the
 * server calls the app, which is why teardown runs the other way. A port other than 0 marks the
 * service as running.
 */
#include "web/WebService.h"
#include "shell/AppContext.h"
#include "web/SalesFeed.h"
#include "web/WebApp.h"
#include "web/WebLog.h"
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
    // A faulty section is logged; one that is merely off returns without a line.
    if (!config_.error.isEmpty()) {
        LogWebLine(context_, QString(WebTexts::CannotUse).arg(config_.error));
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
            LogWebLine(context_, QString(WebTexts::CannotUse).arg(error));
            server_.reset();
            return false;
        }
    }
    port_ = server_->listenOn(config_.listen.address, config_.listen.port);
    if (port_ == 0) {
        LogWebLine(context_, QString(WebTexts::CannotListen).arg(config_.listen.text()));
        server_.reset();
        return false;
    }
    // With a configured port of 0 the system picks one, so the log line shows the port really
    // taken.
    ListenAddress actual = config_.listen;
    actual.port = port_;
    LogWebLine(context_,
               QString(WebTexts::Listening).arg((config_.tls() ? "https://" : "http://") + actual.text() + "/"));
    // Other machines would send their passwords unprotected: say so, once.
    if (!config_.tls() && !config_.listen.address.isLoopback())
        LogWebLine(context_, WebTexts::PlainToOthers);
    feed_->start();
    return true;
}

void WebService::runFinished()
{
    // A start that failed after creating the feed leaves feed_ set, so the pointer alone is not
    // enough.
    if (feed_ && running())
        feed_->runFinished();
}

} // namespace vantreo
