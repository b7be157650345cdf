/*
 * Derives an absolute program path from the start command, and from such a path the settings file
 * and the name that keys the single-instance lock. The settings file keeps links in the path as
 * they are, while the lock name resolves those of the folder. The rest makes the data folder and
 * looks for the minimised switch.
 */
#include "shell/Startup.h"
#include "shell/Error.h"
#include "shell/Texts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace vantreo {

QString AbsoluteExecutablePath(const QString& argv0)
{
    QString path = argv0;
    // A bare name missing from PATH is taken as lying in the current folder, so this has to run
    // before anything changes that folder.
    if (!path.contains('/')) {
        const QString found = QStandardPaths::findExecutable(path);
        if (!found.isEmpty())
            path = found;
    }
    // cleanPath folds "." and ".." textually; symlinks are not resolved.
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

QString ExecutableBaseName(const QString& exeFileName)
{
    if (exeFileName.endsWith(".exe", Qt::CaseInsensitive))
        return exeFileName.left(exeFileName.size() - 4);
    return exeFileName;
}

QString SettingsFileOf(const QString& exePath)
{
    const QFileInfo info(exePath);
    return info.absolutePath() + "/" + ExecutableBaseName(info.fileName()) + ".ini";
}

QString SingleInstanceName(const QString& exePath)
{
    const QFileInfo exe(exePath);
    const QString folder = exe.absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist (yet) keys by its cleaned path.
    return (canonical.isEmpty() ? QDir::cleanPath(folder) : canonical) + "/" + exe.fileName();
}

std::unique_ptr<SingleInstance> SingleInstance::acquire(const QString& instanceName, const QString& lockFolder)
{
    // Trimming only tests for a blank name; the hash below covers the name untrimmed.
    if (instanceName.trimmed().isEmpty())
        return nullptr;
    const QString folder = lockFolder.isEmpty() ? QDir::tempPath() : lockFolder;
    const QByteArray hash = QCryptographicHash::hash(instanceName.toUtf8(), QCryptographicHash::Sha256).toHex();
    std::unique_ptr<SingleInstance> instance(new SingleInstance(folder + "/vantreo-" + QString::fromLatin1(hash) + ".lock"));
    // Never time out a live holder; a lock whose process is gone is removed by tryLock.
    instance->lock_.setStaleLockTime(0);
    // Does not wait for a holder. The lock lasts as long as the returned object, whose destruction
    // releases it.
    if (!instance->lock_.tryLock(0))
        return nullptr;
    return instance;
}

void CreateDataFolder(const QString& exeDir)
{
    const QString folder = exeDir + "/Data";
    // mkpath also succeeds when the folder already exists, so later starts pass.
    if (!QDir().mkpath(folder))
        throw Error(QString(Texts::CannotCreate) + folder);
}

bool StartMinimisedRequested(const QStringList& arguments)
{
    for (int i = 0; i < 2 && i < arguments.size(); ++i) {
        // Two characters decide: "-m" and "-Minimised" match, "--m" does not.
        if (arguments[i].left(2).toUpper() == "-M")
            return true;
    }
    return false;
}

} // namespace vantreo
