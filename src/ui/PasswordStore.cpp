/*
 * Checks and changes the operator passwords held in the settings. Both paths upper-case the text
 * and encode it as UTF-8 first, so a hash made by `change` can be matched by `matches` whatever
 * the letter case typed. `matches` falls back to the default only while the stored value is blank;
 * otherwise the stored hash alone decides.
 */
#include "ui/PasswordStore.h"
#include "definition/SettingsKeys.h"
#include "shell/Error.h"
#include "shell/Settings.h"

#include <sodium.h>

namespace vantreo {

namespace {
const char* const kSection = Key::SetupSection;

void InitSodium()
{
    // `sodium_init` returns 1 when the library is already running, so calling this before each
    // hash is harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw Error("The password library could not start");
}

QByteArray Normalised(const QString& password)
{
    return password.toUpper().toUtf8();
}
} // namespace

PasswordStore::PasswordStore(Settings& settings) : settings_(settings) {}

QString PasswordStore::key(Which which)
{
    switch (which) {
    case Which::Master1: return Key::MasterScreenPassword1.name;
    case Which::Master2: return Key::MasterScreenPassword2.name;
    case Which::Setup: break;
    }
    return Key::SetupPassword.name;
}

QString PasswordStore::caption(Which which)
{
    switch (which) {
    case Which::Master1: return "Master Password 1";
    case Which::Master2: return "Master Password 2";
    case Which::Setup: break;
    }
    return "Setup Password";
}

QString PasswordStore::defaultPassword(Which which)
{
    switch (which) {
    case Which::Master1: return "PLUMWAGONHERD";
    case Which::Master2: return "TIDEMARK";
    case Which::Setup: break;
    }
    return "GRANOLAX";
}

QString PasswordStore::hash(const QString& password)
{
    InitSodium();
    const QByteArray text = Normalised(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, text.constData(), static_cast<unsigned long long>(text.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error("The password could not be hashed: out of memory");
    return QString::fromLatin1(out);
}

bool PasswordStore::verify(const QString& storedHash, const QString& typed)
{
    InitSodium();
    const QByteArray stored = storedHash.toLatin1();
    const QByteArray text = Normalised(typed);
    // The stored string carries its own salt and cost settings, so hashes made with other limits
    // than those in `hash` still verify.
    return crypto_pwhash_str_verify(stored.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

bool PasswordStore::matches(Which which, const QString& typed) const
{
    const QString stored = settings_.readText(kSection, key(which)).trimmed();
    if (stored.isEmpty()) {
        // No password set yet: the default, compared in constant time.
        const QByteArray a = Normalised(typed);
        const QByteArray b = Normalised(defaultPassword(which));
        // The sizes must be compared first, because `sodium_memcmp` reads the same number of bytes
        // from both buffers.
        return a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    }
    // Anything that is not a hash of ours matches nothing: a password is never read in the clear.
    return verify(stored, typed);
}

void PasswordStore::change(Which which, const QString& password)
{
    // Hashing comes before the write, so an exception from `hash` leaves the old value in place.
    // An empty password is stored as a hash too and does not bring the default back.
    settings_.writeText(kSection, key(which), hash(password));
}

} // namespace vantreo
