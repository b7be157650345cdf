/*
 * Builds a local path from a listed name, checking the name first so that a refused one yields no
 * path.
 */
#include "transfer/RemoteNames.h"


namespace vantreo {

bool IsSafeListedName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\');
}

std::optional<QString> LocalPathForListedName(const QString& directory, const QString& name)
{
    if (!IsSafeListedName(name))
        return std::nullopt;
    // A directory such as "/" keeps its single slash.
    return directory.endsWith('/') ? directory + name : directory + "/" + name;
}

} // namespace vantreo
