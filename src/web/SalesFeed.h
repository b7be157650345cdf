#pragma once
#include "web/SalesView.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

namespace vantreo {

class AppContext;
class SalesMonitorWorker;

// The web view's source of figures: the sales monitor's worker with its own two
// connections on a thread of its own. It reads everything once at start, then
// again whenever the import of on-line sales raises its flag file (looked for
// on a 10-second tick) and when a run of this program ends. The flag belongs
// to the sales monitor, which may run from the same folder: a new flag is read
// but left for it, and only a flag no monitor has taken for three ticks is
// taken here (read, then deleted), so the next import raises it again. Until
// both connections open it tries again on every tick. Pages read the latest
// finished view; a read in progress never holds them up.
class SalesFeed : public QObject {
    Q_OBJECT
public:
    explicit SalesFeed(AppContext& context, int tickMs = 10000, QObject* parent = nullptr);
    ~SalesFeed() override;

    // The first read and the tick.
    void start();
    std::shared_ptr<const SalesView> view() const { return view_; }
    QString flagFilePath() const;

public slots:
    // One tick: reads again when the flag file is there, or when not connected yet.
    void tick();
    // A run of this program ended; an import may have landed.
    void runFinished();

signals:
    // A read finished; view() holds it.
    void viewChanged();

private:
    struct Read;
    static constexpr int kUnclaimedTicks = 3;
    // Reads when a new flag file is there (true); takes a flag left unclaimed.
    bool noticeFlag();
    void read(const QDateTime& lastImport);
    void apply(const std::shared_ptr<Read>& read);
    void logConnection(bool connected, const QString& error);

    AppContext& context_;
    QThread thread_;
    QObject* threadContext_ = nullptr;
    std::unique_ptr<SalesMonitorWorker> worker_;
    QTimer timer_;
    std::shared_ptr<const SalesView> view_;
    bool reading_ = false;
    bool readAgain_ = false;
    QDateTime pendingImport_;
    bool workerConnected_ = false; // touched on the worker thread only
    std::optional<bool> loggedConnected_;
    QDateTime seenFlag_;      // the time of the flag file last read for
    int unclaimedTicks_ = 0;  // ticks that flag has stayed
};

} // namespace vantreo
