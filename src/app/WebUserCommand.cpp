/*
 * Checks the user name, reads the password from the input stream and has WebUsers store it in the
 * settings file beside the program.
 */
#include "app/WebUserCommand.h"
#include "app/EncipherPassword.h"
#include "shell/Error.h"
#include "shell/Settings.h"
#include "shell/Startup.h"
#include "web/WebUsers.h"

#include <sodium.h>

namespace vantreo {

int AddWebUserCommand(const QString& exePath, const QString& name, std::FILE* in, std::FILE* err)
{
    // The name is checked before anything is read; a bad one returns 2, the later failures 1.
    if (!WebUsers::ValidName(name)) {
        std::fputs("A web user name has 1 to 32 letters, digits, \".\", \"_\" or \"-\"\n", err);
        return 2;
    }
    std::optional<QByteArray> line = ReadSecretLine(in);
    if (!line) {
        std::fputs("Cannot read the password from standard input\n", err);
        return 1;
    }
    const QString password = QString::fromUtf8(*line);
    // The decoded string is a separate copy, so the raw bytes can be wiped at once.
    sodium_memzero(line->data(), static_cast<size_t>(line->size()));
    if (password.isEmpty()) {
        std::fputs("The password is empty: give it on standard input\n", err);
        return 1;
    }
    Settings settings(SettingsFileOf(exePath));
    try {
        WebUsers::SetUser(settings, name, password);
    } catch (const Error& e) {
        std::fprintf(err, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}

} // namespace vantreo
