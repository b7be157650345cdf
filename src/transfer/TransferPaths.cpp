#include "transfer/TransferPaths.h"

namespace vantreo {

namespace {
const QString kTempSuffix = ".vantreo-part";
}

QString FileNameOf(const QString& path)
{
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

QString JoinPath(const QString& folder, const QString& name, QChar separator)
{
    return folder.endsWith(separator) ? folder + name : folder + separator + name;
}

QString WithoutTrailing(const QString& text, QChar character)
{
    return text.endsWith(character) ? text.chopped(1) : text;
}

QString WithDateSuffix(const QString& path, const QString& suffix)
{
    if (suffix.isEmpty())
        return path;
    const QString name = FileNameOf(path);
    const qsizetype dot = name.lastIndexOf('.');
    const QString extension = dot < 0 ? QString() : name.mid(dot);
    return path.left(std::max<qsizetype>(0, path.size() - 4)) + suffix + extension;
}

QString TransferTempName(const QString& name)
{
    return "." + name + kTempSuffix;
}

QString TransferTempPath(const QString& path)
{
    const QString name = FileNameOf(path);
    return path.left(path.size() - name.size()) + TransferTempName(name);
}

bool IsTransferTempName(const QString& name)
{
    return name.startsWith('.') && name.endsWith(kTempSuffix);
}

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace vantreo
