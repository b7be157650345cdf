#pragma once
#include <QString>
#include <optional>

namespace vantreo {

// False for a name a server listed that could leave the folder it is put in:
// empty, ".", "..", or containing "/" or "\".
bool IsSafeListedName(const QString& name);

// `directory` + "/" + `name` for a safe listed name; nothing for an unsafe one.
std::optional<QString> LocalPathForListedName(const QString& directory, const QString& name);

// Name a file has while it is still being stored under `name`: hidden, and not
// matched by any "*.dat" listing, so nobody fetches a half-written file.
QString TransferTempName(const QString& name);

} // namespace vantreo
