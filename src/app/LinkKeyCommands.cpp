/*
 * Creates a link key or converts one read from a stream, and prints the result through writeLine.
 * The byte buffers that held key text are overwritten before they are released, and each failure
 * becomes a message on standard error and status 1.
 */
#include "app/LinkKeyCommands.h"
#include "app/EncipherPassword.h"
#include "shell/Error.h"
#include "shell/LinkKey.h"

#include <QByteArray>
#include <sodium.h>

namespace vantreo {

namespace {

int writeLine(const QString& text, std::FILE* out)
{
    QByteArray line = text.toLatin1() + '\n';
    const bool written = std::fputs(line.constData(), out) >= 0 && std::fflush(out) == 0;
    // Wiped before the result is looked at, so a failed write clears the buffer too. Unlike a
    // plain memset, sodium_memzero is not optimised away for a buffer about to be freed.
    sodium_memzero(line.data(), static_cast<size_t>(line.size()));
    if (!written) {
        std::fputs("Cannot write the link key\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int NewLinkKeyCommand(std::FILE* out)
{
    try {
        return writeLine(LinkKeyText(NewLinkKey()), out);
    } catch (const Error& failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.text()));
        return 1;
    }
}

int EncipherLinkKeyCommand(std::FILE* in, std::FILE* out)
{
    std::optional<QByteArray> line = ReadSecretLine(in);
    if (!line) {
        std::fputs("Cannot read the link key from standard input\n", stderr);
        return 1;
    }
    const std::optional<LinkKey> key = ParseLinkKeyText(QString::fromLatin1(*line));
    // Done ahead of the check on key, so that a refused text is wiped as well.
    if (!line->isEmpty())
        sodium_memzero(line->data(), static_cast<size_t>(line->size()));
    if (!key) {
        std::fputs("The text read from standard input is not a link key (a character wrong or missing?)\n", stderr);
        return 1;
    }
    return writeLine(StoredLinkKey(*key), out);
}

} // namespace vantreo
