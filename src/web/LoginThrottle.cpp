/*
 * Keeps the times of failed logins per client, oldest first, and derives the wait from them.
 * waitSeconds() is to be asked before a login is checked; failed() or succeeded() then records the
 * outcome, and a success clears the client's list.
 */
#include "web/LoginThrottle.h"
#include "shell/Clock.h"

namespace vantreo {

namespace {
// Bounds the memory a scan from many addresses could take.
constexpr int kMaxClients = 10000;
} // namespace

LoginThrottle::LoginThrottle(const Clock& clock) : clock_(clock) {}

int LoginThrottle::waitSeconds(const QString& client)
{
    const QDateTime now = clock_.now();
    forgetOld(now);
    const QList<QDateTime> recent = failures_.value(client);
    if (recent.size() < kFailures)
        return 0;
    // With failures at 0, 10, 20, 30 and 40 seconds, a try at 45 must wait until 60, so 15
    // seconds.
    const QDateTime free = recent[recent.size() - kFailures].addSecs(kWindowSeconds);
    // secsTo() drops fractions; the minimum of 1 keeps a last part-second from reading as free.
    return static_cast<int>(qMax<qint64>(1, now.secsTo(free)));
}

void LoginThrottle::failed(const QString& client)
{
    const QDateTime now = clock_.now();
    forgetOld(now);
    // Only a client not yet in a full table displaces another entry.
    if (!failures_.contains(client) && failures_.size() >= kMaxClients)
        failures_.erase(failures_.begin());
    QList<QDateTime>& list = failures_[client];
    list.append(now);
    while (list.size() > kFailures)
        list.removeFirst();
}

void LoginThrottle::succeeded(const QString& client)
{
    failures_.remove(client);
}

void LoginThrottle::forgetOld(const QDateTime& now)
{
    for (auto it = failures_.begin(); it != failures_.end();) {
        QList<QDateTime>& list = it.value();
        while (!list.isEmpty() && list.first().secsTo(now) >= kWindowSeconds)
            list.removeFirst();
        it = list.isEmpty() ? failures_.erase(it) : std::next(it);
    }
}

} // namespace vantreo
