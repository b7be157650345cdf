#include "transfer/FindFile.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/NameBytes.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace vantreo {

namespace {

QString withTrailingSlash(QString path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

// One folder entry as the file system reports it; the name keeps its bytes
// (LocalPathFromBytes), which QDir would drop or change when they are not UTF-8.
struct Entry {
    QString name;
    bool dot = false;     // "." or ".."
    bool link = false;    // a symbolic link itself
    bool exists = false;  // the link's target, or the entry
    bool file = false;    // regular file, through a link too
    bool folder = false;  // folder, through a link too
};

QList<Entry> readFolder(const QString& folder)
{
    QList<Entry> entries;
    const QByteArray folderBytes = LocalPathBytes(folder);
    DIR* dir = ::opendir(folderBytes.constData());
    if (dir == nullptr)
        return entries;
    while (const dirent* item = ::readdir(dir)) {
        const QByteArray nameBytes(item->d_name);
        const QByteArray path = folderBytes + nameBytes;
        Entry entry;
        entry.name = LocalPathFromBytes(nameBytes);
        entry.dot = nameBytes == "." || nameBytes == "..";
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            continue; // gone since it was read
        entry.link = S_ISLNK(info.st_mode);
        entry.exists = !entry.link || ::stat(path.constData(), &info) == 0;
        entry.file = entry.exists && S_ISREG(info.st_mode);
        entry.folder = entry.exists && S_ISDIR(info.st_mode);
        entries << entry;
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return entries;
}

// Which entries the attributes admit, as with files listed by QDir: plain files
// always; hidden (dot) names, system entries (neither file, folder nor link, or
// a dangling link) and folders only when asked for. "." and ".." count as folders.
bool admitted(const Entry& entry, const QSet<FindFileAttr>& attr)
{
    const bool any = attr.contains(FindFileAttr::ffaAnyFile);
    if (!entry.dot && entry.name.startsWith('.') && !any && !attr.contains(FindFileAttr::ffaHidden))
        return false;
    const bool system = !(entry.file || entry.folder || entry.link) || (entry.link && !entry.exists);
    if (system && !any && !attr.contains(FindFileAttr::ffaSysFile))
        return false;
    if (entry.folder && !any && !attr.contains(FindFileAttr::ffaDirectory))
        return false;
    return true;
}

// "*.*" and an empty mask match every name, with or without a dot; any other
// mask is a wildcard pattern, without regard to case.
class MaskMatch {
public:
    explicit MaskMatch(const QString& mask)
        : all_(mask.isEmpty() || mask == "*.*"),
          pattern_(QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive))
    {
    }

    bool operator()(QString name) const
    {
        if (all_)
            return true;
        // A byte kept as a lone surrogate is not text the pattern can match;
        // it stands for one character, as "?" expects.
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
                ++i;
            else if (name[i].isSurrogate())
                name[i] = QChar::ReplacementCharacter;
        }
        return pattern_.match(name).hasMatch();
    }

private:
    bool all_;
    QRegularExpression pattern_;
};

} // namespace

TFindFile::TFindFile() : path_(withTrailingSlash(QDir::currentPath())) {}

void TFindFile::setPath(const QString& path)
{
    const QString normalized = NormalizePath(path);
    if (normalized.isEmpty() || withTrailingSlash(normalized) == path_ || !IsLocalFolder(normalized))
        return;
    path_ = withTrailingSlash(normalized);
}

const QStringList& TFindFile::ListFiles()
{
    files_.clear();
    listFolder(path_);
    return files_;
}

void TFindFile::listFolder(const QString& folder)
{
    const QList<Entry> entries = readFolder(folder);
    const MaskMatch matches(FileMask);
    for (const Entry& entry : entries) {
        if (admitted(entry, FileAttr) && matches(entry.name))
            files_ << folder + entry.name;
    }
    if (!InSubFolders)
        return;
    // Linked folders are not followed, so a link back up cannot recurse forever.
    for (const Entry& entry : entries) {
        if (entry.folder && !entry.link && !entry.dot)
            listFolder(folder + entry.name + "/");
    }
}

} // namespace vantreo
