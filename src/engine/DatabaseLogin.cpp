/*
 * Settles which login a connection uses and formats it as parameter lines. Stored and typed logins
 * share one path: fromSettings deciphers the stored password and hands it to fromTyped, which
 * fills in whatever is empty. The finished login then goes to ConnectionParameters.
 */
#include "engine/DatabaseLogin.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"
#include "definition/SettingsKeys.h"

namespace vantreo {

DatabaseLogin DatabaseLogin::fromSettings(const Settings& settings)
{
    return fromTyped(settings, ReadKey(settings, Key::DatabaseSection, Key::UserName),
                     DecryptText(ReadKey(settings, Key::DatabaseSection, Key::Password), CipherKeys::kDatabasePasswordKey));
}

DatabaseLogin DatabaseLogin::fromTyped(const Settings& settings, const QString& userName, const QString& password)
{
    DatabaseLogin login;
    login.userName = userName.isEmpty() ? QString(kDefaultDatabaseUser) : userName;
    login.password = password;
    // The fallbacks run in order, each only while the password is still empty, so the built-in one
    // comes last.
    if (login.password.isEmpty())
        login.password = DecryptText(ReadKey(settings, Key::DatabaseSection, Key::DefaultPassword), CipherKeys::kDatabasePasswordKey);
    if (login.password.isEmpty())
        login.password = kBuiltInDefaultPassword;
    return login;
}

QStringList ConnectionParameters(const DatabaseLogin& login, const QString& databasePath)
{
    return {"USER NAME=" + login.userName, "PASSWORD=" + login.password, "SQLDIALECT=3",
            "SERVER NAME=" + databasePath};
}

} // namespace vantreo
