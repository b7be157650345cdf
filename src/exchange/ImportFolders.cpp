/*
 * Keeps the importer's file handling inside two folders under the processing folder: one for
 * unpacking and importing, one for received files that did not import whole. Each is checked to be
 * a real folder, not a link, before files are moved into it or deleted from it. Preparing and
 * removing the work folder both clear leftovers by names computed from the received file's name,
 * so other files there stay.
 */
#include "exchange/ImportFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantreo {

QString PrepareOwnFolder(const QString& path)
{
    const QFileInfo info(path);
    // isDir() follows links, so a link to a folder would pass the next test; it has to be caught
    // here first.
    if (info.isSymLink())
        return path + " is a symbolic link, not a folder of the program's own";
    if (info.exists() && !info.isDir())
        return path + " is not a folder";
    // mkdir makes one level only, so a missing parent folder ends in the error text instead of
    // being made.
    if (!info.exists() && !QDir().mkdir(path))
        return "Cannot create " + path;
    return {};
}

ImportWorkFolder::ImportWorkFolder(const QString& processingFolder)
    : path_(processingFolder + "/" + kImportWorkFolder)
{
}

QStringList ImportWorkFolder::WorkFileNames(const QString& receivedName)
{
    const QString archive = QFileInfo(receivedName).completeBaseName() + ".zip";
    return {receivedName, "." + receivedName + ".partial", archive, "." + archive + ".partial",
            receivedName + ".rejects"};
}

bool ImportWorkFolder::usable() const
{
    const QFileInfo info(path_);
    return !info.isSymLink() && info.isDir();
}

QString ImportWorkFolder::prepare(const QStringList& receivedNames)
{
    const QString problem = PrepareOwnFolder(path_);
    if (problem.isEmpty()) {
        for (const QString& name : receivedNames)
            clear(name);
    }
    return problem;
}

void ImportWorkFolder::clear(const QString& receivedName)
{
    // The folder may be missing or a link by now, and deleting through a link would reach files in
    // another folder.
    if (!usable())
        return;
    for (const QString& name : WorkFileNames(receivedName)) {
        const QString path = path_ + "/" + name;
        // A link under a work file's name goes too (the link, not what it points to):
        // nothing is ever written through it.
        if (QFileInfo(path).isSymLink() || QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

void ImportWorkFolder::remove(const QStringList& receivedNames)
{
    for (const QString& name : receivedNames)
        clear(name);
    if (usable())
        QDir().rmdir(path_); // only when empty
}

QString MoveToRejected(const QString& file, const QString& stamp, const QString& rejectsList, QString* error)
{
    const QFileInfo info(file);
    const QString folder = info.path() + "/" + kRejectedFolder;
    const QString problem = PrepareOwnFolder(folder);
    const auto fail = [&](const QString& why) {
        if (!rejectsList.isEmpty())
            QFile::remove(rejectsList);
        if (error)
            *error = why;
        return QString();
    };
    if (!problem.isEmpty())
        return fail(problem);

    const QString stem = info.completeBaseName() + "." + stamp;
    const QString suffix = info.suffix().isEmpty() ? QString() : "." + info.suffix();
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? stem : stem + "-" + QString::number(n);
        const QString target = folder + "/" + name + suffix;
        const QString listTarget = folder + "/" + name + ".rejects.txt";
        // exists() follows links and is false for one whose target is gone, so links are asked for
        // separately. Both names must be free, so that the file and its list share one number.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink() || QFileInfo::exists(listTarget) ||
            QFileInfo(listTarget).isSymLink())
            continue;
        // The list first: a rejected file is never without the reasons it was rejected for.
        if (!rejectsList.isEmpty() && !QFile::rename(rejectsList, listTarget))
            return fail("Cannot move " + rejectsList + " to " + listTarget);
        // QFile::rename never replaces an existing file.
        if (!QFile::rename(file, target)) {
            // The list has already left its old place, so fail() would not find it; it is removed
            // under its new name.
            QFile::remove(listTarget);
            return fail("Cannot move " + file + " to " + target);
        }
        return target;
    }
    return fail("No free name for " + file + " in " + folder);
}

} // namespace vantreo
