#pragma once
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

// Start-up pieces that need no window: where the program lives, what its
// settings file is called, the single-instance lock and the Data folder.
namespace vantreo {

// argv[0] made absolute: relative to the current folder, or looked up on PATH
// when it has no folder part. Symlinks are kept, so each link is an installation.
QString AbsoluteExecutablePath(const QString& argv0);
// The file name without a trailing ".exe" (any letter case).
QString ExecutableBaseName(const QString& exeFileName);
// The settings file of the installation `exePath` starts: "<folder>/<base name>.ini".
QString SettingsFileOf(const QString& exePath);
// The name that keys the single instance: the executable's folder with every
// symlink resolved, "/", and the file name as started. Two ways into one folder
// share it; a symlinked binary keeps its own name (its own installation); letter
// case counts, as it does for the settings file.
QString SingleInstanceName(const QString& exePath);

// Holds the single-instance lock for the life of the process. A lock left by a
// crashed process is stale and taken over.
class SingleInstance {
public:
    // Null when another process holds the lock for this name or the name is empty.
    // The lock file is named by the name's SHA-256, so any name is a safe file name.
    static std::unique_ptr<SingleInstance> acquire(const QString& instanceName, const QString& lockFolder = {});

private:
    explicit SingleInstance(const QString& lockPath) : lock_(lockPath) {}
    QLockFile lock_;
};

// Creates exeDir/Data with all missing parents; raises "Cannot create " + folder.
void CreateDataFolder(const QString& exeDir);
// True when the first or the second argument begins with "-M" in any letter case.
bool StartMinimisedRequested(const QStringList& arguments);

} // namespace vantreo
