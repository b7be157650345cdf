#pragma once
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <optional>

namespace vantreo {

// The stored form of a password: `kind` "ftp" for the password field of an
// FTP site entry, "database" for [Database] Password. Lets a script write a
// settings file without ever storing the password in clear.
QString EncipheredPassword(const QString& kind, const QString& password);

// One line of `in` without its line end (a missing line counts as empty);
// none when `in` cannot be read.
std::optional<QByteArray> ReadSecretLine(std::FILE* in);

// `--encipher-password KIND`: reads the password as one line from `in` (its
// line end is not part of it; a missing line counts as empty) and writes the
// enciphered form and a line end to `out`. Returns the exit status.
int EncipherPasswordCommand(const QString& kind, std::FILE* in, std::FILE* out);

} // namespace vantreo
