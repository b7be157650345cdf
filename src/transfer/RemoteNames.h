#pragma once
#include <QString>
#include <optional>

namespace vantreo {

// False for a name a server listed that could leave the folder it is put in:
// empty, ".", "..", or containing "/" or "\".
bool IsSafeListedName(const QString& name);

// `directory` + "/" + `name` for a safe listed name; nothing for an unsafe one.
std::optional<QString> LocalPathForListedName(const QString& directory, const QString& name);

} // namespace vantreo
