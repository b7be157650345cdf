#pragma once
#include <QString>

namespace vantreo {

class Settings;

// The users of the web view: one key per user in [Web], Web_User_<name>,
// holding the password as a salted Argon2id hash (libsodium). A password is
// never stored, logged or shown in the clear.
namespace WebUsers {

// 1 to 32 letters, digits, ".", "_" or "-".
bool ValidName(const QString& name);
QString HashPassword(const QString& password);
// False for anything that is not an Argon2id hash of `password`.
bool VerifyPassword(const QString& storedHash, const QString& password);
// The stored hash of `name`, empty when there is no such user.
QString StoredHash(const Settings& settings, const QString& name);
// Adds the user or gives it a new password. Raises vantreo::Error for a name
// that is not valid, an empty password, or a settings file that cannot be written.
void SetUser(Settings& settings, const QString& name, const QString& password);

} // namespace WebUsers
} // namespace vantreo
