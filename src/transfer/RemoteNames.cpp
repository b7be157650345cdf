#include "transfer/RemoteNames.h"

#include <QRandomGenerator>

namespace vantreo {

bool IsSafeListedName(const QString& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\');
}

std::optional<QString> LocalPathForListedName(const QString& directory, const QString& name)
{
    if (!IsSafeListedName(name))
        return std::nullopt;
    return directory.endsWith('/') ? directory + name : directory + "/" + name;
}

QString TransferTempName(const QString& name)
{
    // A random part keeps two senders storing the same name apart.
    const quint32 tag = QRandomGenerator::global()->generate();
    return "." + name + "." + QString::number(tag, 36) + ".part";
}

} // namespace vantreo
