#include "engine/DatabaseLogin.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"
#include "shell/Settings.h"

namespace vantreo {

DatabaseLogin DatabaseLogin::fromSettings(const Settings& settings)
{
    DatabaseLogin login;
    login.userName = settings.readText("Database", "User_Name");
    if (login.userName.isEmpty())
        login.userName = kDefaultDatabaseUser;
    login.password = DecryptText(settings.readText("Database", "Password"), CipherKeys::kDatabasePasswordKey);
    if (login.password.isEmpty())
        login.password = DecryptText(settings.readText("Database", "Default_Password"), CipherKeys::kDatabasePasswordKey);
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
