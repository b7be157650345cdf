/*
 * Checks, hashes and stores the web users' passwords. SetUser() writes an Argon2id string under
 * the user's key. To check a login, StoredHash()'s result goes to VerifyPassword(), where the
 * empty text of an unknown user counts as a failed match.
 */
#include "web/WebUsers.h"
#include "definition/SettingsKeys.h"
#include "shell/Error.h"
#include "shell/Settings.h"

#include <QRegularExpression>
#include <sodium.h>

namespace vantreo::WebUsers {

namespace {

constexpr const char* kArgon2idPrefix = "$argon2id$";

void initSodium()
{
    // Gives 1 when the library is already initialised, so calling this before each operation does
    // no harm; a negative value is the failure.
    if (sodium_init() < 0)
        throw Error("The password library could not start");
}

} // namespace

bool ValidName(const QString& name)
{
    static const QRegularExpression pattern("^[A-Za-z0-9._-]{1,32}$");
    return pattern.match(name).hasMatch();
}

QString HashPassword(const QString& password)
{
    initSodium();
    const QByteArray text = password.toUtf8();
    // Receives a NUL-terminated ASCII string that carries its own salt and cost parameters, so
    // hashing the same password twice gives two different texts.
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, text.constData(), static_cast<unsigned long long>(text.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw Error("The password could not be hashed: out of memory");
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& storedHash, const QString& password)
{
    initSodium();
    const QByteArray stored = storedHash.trimmed().toLatin1();
    // The size limit leaves room for the terminating NUL within crypto_pwhash_STRBYTES; the prefix
    // keeps other hash formats from being accepted.
    if (!stored.startsWith(kArgon2idPrefix) || stored.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray text = password.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), text.constData(),
                                    static_cast<unsigned long long>(text.size())) == 0;
}

QString StoredHash(const Settings& settings, const QString& name)
{
    if (!ValidName(name))
        return {};
    return settings.readText(Key::WebSection, KeyName(Key::WebUser, name)).trimmed();
}

void SetUser(Settings& settings, const QString& name, const QString& password)
{
    // Both checks come before the write, so a refused call leaves the settings as they were.
    if (!ValidName(name))
        throw Error(QString("A web user name has 1 to 32 letters, digits, \".\", \"_\" or \"-\": \"%1\" has not")
                        .arg(name.left(40)));
    if (password.isEmpty())
        throw Error("The web user's password is empty");
    settings.writeText(Key::WebSection, KeyName(Key::WebUser, name), HashPassword(password));
}

} // namespace vantreo::WebUsers
