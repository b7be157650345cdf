/*
 * Stamps the file's name with the given time, probes for a free name beside it, then makes the
 * folder and renames, reporting success and failure alike as a phrase for the caller's message.
 */
#include "exchange/RejectedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo {

QString MoveToRejected(const QString& file, const QDateTime& now)
{
    const QFileInfo info(file);
    const QString folder = info.path() + "/" + kRejectedFolder;
    const QString stem = folder + "/" + info.completeBaseName() + "_" + now.toString("yyyyMMdd_HHmmss");
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    QString target = stem + suffix;
    // The plain stamped name counts as the first, so numbering starts at 2, placed before the
    // suffix.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + "_" + QString::number(n) + suffix;
    // A rename within the processing folder: the file is never copied, never lost.
    if (!QDir().mkpath(folder) || !QFile::rename(file, target))
        return "it stays where it is: it cannot be moved to " + target;
    return "moved to " + target;
}

} // namespace vantreo
