#include "transfer/TransferPaths.h"
#include "transfer/NameBytes.h"

#include <QCryptographicHash>

namespace vantreo {

namespace {

const QString kTempSuffix = ".vantreo-part";
// Longest file name most file systems and FTP servers take, in bytes.
constexpr qsizetype kNameMax = 255;
// Bytes of the name's hash that stand for a cut-off tail.
constexpr qsizetype kHashChars = 16;

bool isSeparator(QChar c)
{
#ifdef Q_OS_WIN
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

// The longest start of `name` whose bytes fit in `limit`, not splitting a character.
QString startWithin(const QString& name, qsizetype limit)
{
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < name.size()) {
        const qsizetype step = name[end].isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        const qsizetype size = NameToBytes(name.mid(end, step)).size();
        if (bytes + size > limit)
            break;
        bytes += size;
        end += step;
    }
    return name.left(end);
}

} // namespace

QString FileNameOf(const QString& path)
{
    qsizetype cut = path.size() - 1;
    while (cut >= 0 && !isSeparator(path[cut]))
        --cut;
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
    const QString plain = "." + name + kTempSuffix;
    if (NameToBytes(plain).size() <= kNameMax)
        return plain;
    // Too long for the file system: a start of the name and a hash of all of it,
    // so two long names that share their start still get different temporary names.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(NameToBytes(name), QCryptographicHash::Sha256).toHex().left(kHashChars));
    const qsizetype room = kNameMax - 1 - 1 - kHashChars - kTempSuffix.size();
    return "." + startWithin(name, room) + "~" + hash + kTempSuffix;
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
        if (isSeparator(c) || c == '/' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace vantreo
