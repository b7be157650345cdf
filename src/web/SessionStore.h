#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace vantreo {

class Clock;

// The logged-in sessions of the web view, in memory only: a session is a
// random 256-bit token (the cookie's value) with its user, and it ends a fixed
// time after its login, whatever the user does meanwhile. A restart of the
// program ends every session.
class SessionStore {
public:
    SessionStore(const Clock& clock, int minutes);

    // A new session of `user`; its token.
    QString open(const QString& user);
    // The user of a session still running; empty for an unknown or ended one.
    std::optional<QString> user(const QString& token);
    void close(const QString& token);
    int lifetimeSeconds() const { return lifetimeSeconds_; }

private:
    void dropEnded();

    struct Session {
        QString user;
        QDateTime ends;
    };
    const Clock& clock_;
    int lifetimeSeconds_;
    QHash<QString, Session> sessions_;
};

} // namespace vantreo
