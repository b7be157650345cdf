#include "exchange/ProcessIn.h"
#include "engine/DataFileArchive.h"
#include "engine/SealedDataFile.h"
#include "exchange/RejectedFile.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace vantreo {

namespace {

// Gives `from` the name `to`, replacing an existing `to` in one step where the
// file system allows it; three attempts, one second apart.
bool replaceFile(Pause& pause, const QString& from, const QString& to)
{
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        // Where a rename cannot replace, the old backup goes first.
        if (QFileInfo::exists(to) && QFile::remove(to) && QFile::rename(from, to))
            return true;
        if (attempt < 3)
            pause.wait(1000);
    }
    return false;
}

class FolderImport {
public:
    FolderImport(AppContext& context, const ImportDatabases& databases, const QString& folder,
                 const ImportSettings& settings, const std::atomic_bool& stop)
        : context_(context), databases_(databases), folder_(folder), settings_(settings), stop_(stop),
          work_(folder + "/" + kImportWorkFolder)
    {
    }

    void run()
    {
        const QStringList received =
            QDir(folder_).entryList({"*.dat"}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (received.isEmpty())
            return;
        QStringList notImported;
        for (const QString& name : received) {
            const QString file = folder_ + "/" + name;
            if (!QFileInfo(file).isFile())
                continue;
            if (stop_)
                throw ImportStopped(Texts::RunStopped);
            context_.logLine(settings_.task, settings_.caption, QString("- ") + Texts::ProcessingIn + " " + file);
            if (!importFile(file))
                notImported << name;
        }
        removeWorkFiles();
        if (!notImported.isEmpty())
            throw Error("Not imported: " + notImported.join(", ") + " (see the error file)");
    }

private:
    void writeError(const QString& text)
    {
        context_.logErrorLine(settings_.task,
                              context_.regional.formatDateTime(context_.clock.now()) + "   " + text + "\r\n");
    }

    void prepareWorkFolder()
    {
        removeWorkFiles();
        if (!QDir().mkpath(work_))
            throw Error(QString(Texts::CannotCreate) + work_);
    }

    void removeWorkFiles()
    {
        if (QFileInfo::exists(work_))
            QDir(work_).removeRecursively();
    }

    // False when the file stays for a later look (its error line is written).
    bool importFile(const QString& file)
    {
        const QString name = QFileInfo(file).fileName();
        prepareWorkFolder();
        const QString archive = DataFileArchivePath(work_ + "/" + name);
        if (!CopyFileRetry(context_.pause, file, archive)) {
            writeError("Cannot copy " + file + " to " + archive + ": the file stays for the next run");
            return false;
        }
        const QString dataFile = work_ + "/" + name;
        try {
            // A sealed file is opened, or refused, before anything of it is unpacked.
            OpenReceivedDataFile(archive, settings_.linkKey, settings_.allowUnsealed);
            ExtractDataFile(archive, dataFile);
            if (!QFileInfo(dataFile).isFile())
                throw Error("The archive " + file + " holds no " + name);
        } catch (const SealRefused& refusal) {
            writeError("Refused " + file + ": " + refusal.text() + "; " + MoveToRejected(file, context_.clock.now()));
            removeWorkFiles();
            return false;
        } catch (const UnpackWriteFailed& failure) {
            // The archive is sound but its data file could not be written (a
            // full disk): it stays as received and the next run tries again.
            writeError(failure.text() + ": " + file + " stays for the next run");
            removeWorkFiles();
            return false;
        } catch (const Error& failure) {
            // A damaged archive is kept as the backup, and not tried again.
            writeError(failure.text());
            keepAsBackup(file);
            return false;
        }

        FirebirdImportTarget target(context_, databases_);
        try {
            ImportDataFile(context_, target, dataFile, settings_, stop_);
        } catch (const ImportStopped&) {
            removeWorkFiles();
            throw;
        } catch (const Error& failure) {
            writeError(failure.text());
            keepAsBackup(file);
            return false;
        }
        keepAsBackup(file);
        return true;
    }

    void keepAsBackup(const QString& file)
    {
        const QString backup = file + ".old";
        if (!replaceFile(context_.pause, file, backup))
            writeError("Cannot rename " + file + " to " + backup + ": the next run imports it again");
    }

    AppContext& context_;
    const ImportDatabases& databases_;
    const QString folder_;
    const ImportSettings& settings_;
    const std::atomic_bool& stop_;
    const QString work_;
};

} // namespace

void ProcessIn(AppContext& context, const ImportDatabases& databases, const QString& folder,
               const ImportSettings& settings, const std::atomic_bool& stop)
{
    if (context.mode == OperatingMode::Morgaset)
        return;
    const QString path = NormalizePath(folder);
    if (!QDir(path).exists() && !QDir().mkpath(path))
        throw Error(path);
    FolderImport(context, databases, path, settings, stop).run();
}

} // namespace vantreo
