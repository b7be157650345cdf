/*
 * Hands out a random token for each login and turns it back into the user name until the session's
 * fixed end. There is no timer: an ended session goes when its token is looked up or when the next
 * session opens. Both checks use the same clock and the same bound, so they agree on when a
 * session is over.
 */
#include "web/SessionStore.h"
#include "shell/Clock.h"
#include "shell/Error.h"

#include <QByteArray>
#include <sodium.h>

namespace vantreo {

namespace {

constexpr int kTokenBytes = 32;
// Logins are slow by design (Argon2id); this only bounds the memory a flood of
// good logins could take. The oldest sessions go first.
constexpr int kMaxSessions = 10000;

QString newToken()
{
    // Calling this for every token is fine: libsodium returns 1, not an error, once it is
    // initialised.
    if (sodium_init() < 0)
        throw Error("The random number source could not start");
    QByteArray bytes(kTokenBytes, Qt::Uninitialized);
    randombytes_buf(bytes.data(), static_cast<size_t>(bytes.size()));
    // 32 bytes give 43 characters from the URL alphabet, with no "=" that a cookie would have to
    // quote.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

SessionStore::SessionStore(const Clock& clock, int minutes) : clock_(clock), lifetimeSeconds_(minutes * 60) {}

QString SessionStore::open(const QString& user)
{
    // Ended sessions go first, so a running one is dropped only when the store is really full.
    dropEnded();
    while (sessions_.size() >= kMaxSessions) {
        auto oldest = sessions_.begin();
        for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
            if (it->ends < oldest->ends)
                oldest = it;
        sessions_.erase(oldest);
    }
    const QString token = newToken();
    sessions_.insert(token, {user, clock_.now().addSecs(lifetimeSeconds_)});
    return token;
}

std::optional<QString> SessionStore::user(const QString& token)
{
    const auto it = sessions_.find(token);
    if (it == sessions_.end())
        return std::nullopt;
    // The end itself is excluded: a 30-minute session opened at 10:00:00 is already over at
    // 10:30:00.
    if (clock_.now() >= it->ends) {
        sessions_.erase(it);
        return std::nullopt;
    }
    return it->user;
}

void SessionStore::close(const QString& token)
{
    sessions_.remove(token);
}

void SessionStore::dropEnded()
{
    const QDateTime now = clock_.now();
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = now >= it->ends ? sessions_.erase(it) : std::next(it);
}

} // namespace vantreo
