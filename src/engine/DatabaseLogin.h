#pragma once
#include <QString>
#include <QStringList>

namespace vantreo {

class Settings;

// The user name and password every connection of this installation logs in with,
// read from section [Database]:
//   User_Name         blank or missing -> "SYSDBA"
//   Password          stored enciphered (EncryptText, kDatabasePasswordKey); when it
//                     deciphers to nothing the default password applies
//   Default_Password  the default password, stored enciphered the same way;
//                     missing or blank -> "quillomet"
// Both are read at the moment of use, so a change applies at the next connection.
struct DatabaseLogin {
    QString userName;
    QString password;

    static DatabaseLogin fromSettings(const Settings& settings);
    // A user name and password as typed (the options' "Test"), blanks meaning
    // the same defaults as above.
    static DatabaseLogin fromTyped(const Settings& settings, const QString& userName, const QString& password);
};

inline constexpr const char* kDefaultDatabaseUser = "SYSDBA";
inline constexpr const char* kBuiltInDefaultPassword = "quillomet";

// The four parameter lines of a connection, in order: "USER NAME=", "PASSWORD=",
// "SQLDIALECT=3", "SERVER NAME=" + databasePath.
QStringList ConnectionParameters(const DatabaseLogin& login, const QString& databasePath);

} // namespace vantreo
