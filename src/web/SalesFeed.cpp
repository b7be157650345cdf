#include "web/SalesFeed.h"
#include "sales/SalesMonitorWorker.h"
#include "shell/AppContext.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"
#include "web/WebLog.h"
#include "web/WebTexts.h"

#include <QFileInfo>

namespace vantreo {

// What one read on the worker thread found.
struct SalesFeed::Read {
    bool connected = false;
    QString error;
    SalesView view;
};

namespace {

// On the worker thread: the monitor's start (or refresh, once connected), then
// the terminal query of every store the sales query returned.
void ReadAll(SalesMonitorWorker& worker, bool& connected, SalesView& view, QString& error)
{
    SalesJobResult result = connected ? worker.refresh({}) : worker.start({});
    bool ok = !result.failed && result.backEndOpen && result.lodrinOpen && result.snapshot;
    if (ok) {
        SalesSnapshot& snapshot = *result.snapshot;
        view.sales = std::move(snapshot.sales);
        view.charts = std::move(snapshot.charts);
        if (!snapshot.terminalStore.isNull())
            view.terminals.insert(snapshot.terminalStore, std::move(snapshot.terminals));
        for (const SalesRow& row : std::as_const(view.sales)) {
            if (view.terminals.contains(row.store))
                continue;
            SalesJobResult rows = worker.terminals(row.store);
            if (rows.failed || !rows.terminals) {
                result = std::move(rows);
                ok = false;
                break;
            }
            view.terminals.insert(row.store, std::move(rows.terminals->terminals));
        }
    }
    if (!ok) {
        worker.closeAll();
        const QDateTime lastImport = view.lastImport;
        view = SalesView();
        view.lastImport = lastImport;
        error = result.error.isEmpty() ? QString(WebTexts::SalesNotConnected) : result.error;
    }
    connected = ok;
}

} // namespace

SalesFeed::SalesFeed(AppContext& context, int tickMs, QObject* parent)
    : QObject(parent), context_(context), worker_(std::make_unique<SalesMonitorWorker>(context))
{
    thread_.setObjectName("WebSales");
    threadContext_ = new QObject;
    threadContext_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, threadContext_, &QObject::deleteLater);
    thread_.start();
    timer_.setInterval(tickMs);
    connect(&timer_, &QTimer::timeout, this, &SalesFeed::tick);
    view_ = std::make_shared<const SalesView>();
}

SalesFeed::~SalesFeed()
{
    thread_.quit();
    thread_.wait();
    // The thread has ended: closing here cannot race a read.
    worker_->closeAll();
}

QString SalesFeed::flagFilePath() const
{
    return context_.exeDir + "/" + Texts::SalesMonitorFlagFile;
}

void SalesFeed::start()
{
    read({});
    timer_.start();
}

bool SalesFeed::noticeFlag()
{
    const QString flag = flagFilePath();
    const QFileInfo info(flag);
    if (!info.exists()) {
        seenFlag_ = QDateTime();
        unclaimedTicks_ = 0;
        return false;
    }
    const QDateTime raised = info.lastModified();
    if (raised != seenFlag_) {
        seenFlag_ = raised;
        unclaimedTicks_ = 0;
        read(raised);
        return true;
    }
    if (++unclaimedTicks_ < kUnclaimedTicks)
        return false;
    // No monitor takes it: read once more, then the flag goes, so that an
    // import after this point raises it again. The read is queued first, so
    // it sees every import that ended before the flag went.
    read({});
    DeleteFileOrWarn(context_.pause, context_.frontEnd, flag);
    seenFlag_ = QDateTime();
    unclaimedTicks_ = 0;
    return true;
}

void SalesFeed::tick()
{
    if (!noticeFlag() && !view_->connected)
        read({});
}

void SalesFeed::runFinished()
{
    if (!noticeFlag())
        read({});
}

void SalesFeed::read(const QDateTime& lastImport)
{
    if (lastImport.isValid())
        pendingImport_ = lastImport;
    if (reading_) {
        readAgain_ = true;
        return;
    }
    reading_ = true;
    const QDateTime importTime = pendingImport_.isValid() ? pendingImport_ : view_->lastImport;
    pendingImport_ = QDateTime();
    SalesMonitorWorker* worker = worker_.get();
    bool* connected = &workerConnected_;
    QMetaObject::invokeMethod(threadContext_, [this, worker, connected, importTime] {
        auto result = std::make_shared<Read>();
        result->view.lastImport = importTime;
        ReadAll(*worker, *connected, result->view, result->error);
        result->connected = *connected;
        // Back on the feed's thread; dropped if the feed is gone by then.
        QMetaObject::invokeMethod(this, [this, result] { apply(result); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void SalesFeed::apply(const std::shared_ptr<Read>& read)
{
    reading_ = false;
    logConnection(read->connected, read->error);
    // A read that failed again changes nothing the pages show.
    if (read->connected || view_->connected || view_->generation == 0) {
        auto view = std::make_shared<SalesView>(std::move(read->view));
        view->generation = view_->generation + 1;
        view->connected = read->connected;
        view->readAt = context_.clock.now();
        view_ = std::move(view);
        emit viewChanged();
    }
    if (readAgain_) {
        readAgain_ = false;
        this->read({});
    }
}

void SalesFeed::logConnection(bool connected, const QString& error)
{
    if (loggedConnected_ == connected)
        return;
    loggedConnected_ = connected;
    LogWebLine(context_, "- " + (connected ? QString(WebTexts::SalesConnected) : error));
}

} // namespace vantreo
