#pragma once
#include <QString>
#include <cstdio>

namespace vantreo {

// `--add-web-user NAME`: reads the user's password as one line from `in` and
// stores its salted Argon2id hash as [Web] Web_User_NAME in the settings file
// beside `exePath` (a user already there gets the new password). The password
// never stands on the command line and is never printed. Returns the exit status.
int AddWebUserCommand(const QString& exePath, const QString& name, std::FILE* in, std::FILE* err);

} // namespace vantreo
