/*
 * Derives the local paths that copying and deletion work on, and lists a source folder's entries.
 * Both steps in LocalTransfer.cpp call these functions separately, and deliveries are recorded
 * under the resulting paths, so the same entry has to give the same path each time.
 */
#include "transfer/LocalEndpoints.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "definition/EndpointEntry.h"
#include "definition/RunRequest.h"
#include "transfer/FindFile.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"


namespace vantreo {

QString SourceFileOf(const TransferRun& run, const Endpoint& file)
{
    return WithDateSuffix(NormalizePath(file.path), run.request.datDateSuffix);
}

QString DirectoryOf(const Endpoint& directory)
{
    const QString path = NormalizePath(directory.path);
    // Stripping the root's only character would leave an empty path, which ListSourceDirectory
    // treats as no folder.
    return path == "/" ? path : WithoutTrailing(path, '/');
}

QStringList ListSourceDirectory(const QString& directory)
{
    if (directory.isEmpty() || !IsLocalFolder(directory))
        return {};
    TFindFile finder;
    finder.setPath(directory);
    finder.FileMask = "*.*";
    finder.FileAttr = {FindFileAttr::ffaAnyFile};
    finder.InSubFolders = false;
    QStringList entries;
    for (const QString& path : finder.ListFiles()) {
        if (!IsTransferTempName(FileNameOf(path)))
            entries << path;
    }
    return entries;
}

FolderFileCounter::FolderFileCounter(const QStringList& entries)
{
    // Same two tests as the directory copy loop before it calls next().
    for (const QString& path : entries)
        files_ += !IsDotEntry(path) && IsLocalFile(path) ? 1 : 0;
}

bool IsDotEntry(const QString& path)
{
    const QString name = FileNameOf(path);
    return name == "." || name == "..";
}

} // namespace vantreo
