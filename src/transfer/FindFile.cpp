#include "transfer/FindFile.h"
#include "shell/Helpers.h"

#include <QDir>
#include <QFileInfo>

namespace vantreo {

namespace {

QString withTrailingSlash(QString path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QDir::Filters filtersFor(const QSet<FindFileAttr>& attr)
{
    if (attr.contains(FindFileAttr::ffaAnyFile))
        return QDir::AllEntries | QDir::Hidden | QDir::System;
    // Plain files always match; the other members add entries that carry the attribute.
    QDir::Filters filters = QDir::Files;
    if (attr.contains(FindFileAttr::ffaHidden))
        filters |= QDir::Hidden;
    if (attr.contains(FindFileAttr::ffaSysFile))
        filters |= QDir::System;
    if (attr.contains(FindFileAttr::ffaDirectory))
        filters |= QDir::Dirs;
    return filters;
}

QStringList namePatterns(const QString& mask)
{
    // "*.*" and an empty mask match every name, with or without a dot.
    if (mask.isEmpty() || mask == "*.*")
        return {"*"};
    return {mask};
}

} // namespace

TFindFile::TFindFile() : path_(withTrailingSlash(QDir::currentPath())) {}

void TFindFile::setPath(const QString& path)
{
    const QString normalized = NormalizePath(path);
    if (normalized.isEmpty() || withTrailingSlash(normalized) == path_ || !QFileInfo(normalized).isDir())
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
    const QDir dir(folder);
    for (const QString& name : dir.entryList(namePatterns(FileMask), filtersFor(FileAttr), QDir::Name))
        files_ << folder + name;
    if (!InSubFolders)
        return;
    // Linked folders are not followed, so a link back up cannot recurse forever.
    const QDir::Filters subfolders = QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks;
    for (const QString& name : dir.entryList({"*"}, subfolders, QDir::Name))
        listFolder(folder + name + "/");
}

} // namespace vantreo
