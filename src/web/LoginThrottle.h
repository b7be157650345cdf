#pragma once
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

namespace vantreo {

class Clock;

// Slows down a client that keeps guessing: after five failed logins within a
// minute, its next attempts are refused unchecked until the oldest of those
// five is a minute old, so a client gets at most five guesses a minute.
// Clients are told apart by their address.
class LoginThrottle {
public:
    static constexpr int kFailures = 5;
    static constexpr int kWindowSeconds = 60;

    explicit LoginThrottle(const Clock& clock);

    // Seconds before `client` may try again; 0 when it may try now.
    int waitSeconds(const QString& client);
    void failed(const QString& client);
    void succeeded(const QString& client);

private:
    void forgetOld(const QDateTime& now);

    const Clock& clock_;
    QHash<QString, QList<QDateTime>> failures_;
};

} // namespace vantreo
