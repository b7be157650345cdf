/*
 * Reads a secret as one line from a stream and prints a password in its stored form. Error
 * messages go to standard error, so `out` receives nothing but the enciphered line and a script
 * can capture it directly.
 */
#include "app/EncipherPassword.h"
#include "definition/EndpointEntry.h"
#include "shell/CipherKeys.h"
#include "shell/Helpers.h"

#include <QByteArray>

namespace vantreo {

QString EncipheredPassword(const QString& kind, const QString& password)
{
    return EncryptText(password, kind == "ftp" ? FtpPasswordKey : CipherKeys::kDatabasePasswordKey);
}

std::optional<QByteArray> ReadSecretLine(std::FILE* in)
{
    QByteArray line;
    char chunk[256];
    // fgets delivers at most 255 characters a time: a line of 300 and its line end arrives as 255
    // and then 46.
    while (std::fgets(chunk, sizeof chunk, in)) {
        line += chunk;
        if (line.endsWith('\n'))
            break;
    }
    // fgets returns null both at the end of the input and on an error; only the error counts as a
    // failure.
    if (std::ferror(in))
        return std::nullopt;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return line;
}

int EncipherPasswordCommand(const QString& kind, std::FILE* in, std::FILE* out)
{
    const std::optional<QByteArray> line = ReadSecretLine(in);
    if (!line) {
        std::fputs("Cannot read the password from standard input\n", stderr);
        return 1;
    }
    const QByteArray stored = EncipheredPassword(kind, QString::fromUtf8(*line)).toLatin1() + '\n';
    // fputs may only fill the buffer, so a full disk can first show up in fflush.
    if (std::fputs(stored.constData(), out) < 0 || std::fflush(out) != 0) {
        std::fputs("Cannot write the enciphered password\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace vantreo
