#include "exchange/ProcessIn.h"
#include "engine/DataFileArchive.h"
#include "engine/Database.h"
#include "engine/SealedDataFile.h"
#include "exchange/ImportJournal.h"
#include "exchange/ImportOrder.h"
#include "exchange/RejectsList.h"
#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdio>

namespace vantreo {

namespace {

// Export times before this are no times at all (archives written without one).
const QDate kEarliestExport(2000, 1, 1);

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
          work_(folder), order_(context.settings, settings.task)
    {
    }

    ProcessInResult run()
    {
        const QStringList received =
            QDir(folder_).entryList({"*.dat"}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        if (received.isEmpty()) {
            reportLeftJournalRows();
            return result_;
        }
        // The work files a run cut short left behind: those of every file received or kept.
        QStringList names = received;
        for (const QString& backup : QDir(folder_).entryList({"*.dat.old"}, QDir::Files | QDir::Hidden))
            names << backup.chopped(4);
        names.removeDuplicates();
        const QString problem = work_.prepare(names);
        if (!problem.isEmpty()) {
            writeError(problem + ": nothing is imported, the received files stay");
            result_.failures << problem;
            return result_;
        }
        try {
            for (const QString& name : received) {
                const QString file = folder_ + "/" + name;
                if (!QFileInfo(file).isFile())
                    continue;
                if (stop_)
                    throw ImportStopped(Texts::RunStopped);
                context_.logLine(settings_.task, settings_.caption,
                                 QString("- ") + Texts::ProcessingIn + " " + file);
                importFile(file);
            }
        } catch (...) {
            work_.remove(names);
            throw;
        }
        work_.remove(names);
        reportLeftJournalRows();
        return result_;
    }

private:
    void writeError(const QString& text)
    {
        context_.logErrorLine(settings_.task,
                              context_.regional.formatDateTime(context_.clock.now()) + "   " + text + "\r\n");
    }

    // The file stays as received; the later files of its sender wait with it.
    void stays(const QString& file, const QString& reason)
    {
        waiting_.insert(SenderName(QFileInfo(file).fileName()));
        writeError(reason + ": " + file + " stays for the next run");
        result_.failures << QFileInfo(file).fileName() + " stays for the next run (" + reason + ")";
    }

    void importFile(const QString& file)
    {
        const QString name = QFileInfo(file).fileName();
        const QString sender = SenderName(name);
        if (waiting_.contains(sender)) {
            writeError(file + " waits for the next run: an earlier file of " + sender + " stays");
            return;
        }
        work_.clear(name);
        // However the file ends, its work files go with it.
        struct WorkFiles {
            ImportWorkFolder& folder;
            const QString& name;
            ~WorkFiles() { folder.clear(name); }
        } workFiles{work_, name};
        const QString archive = DataFileArchivePath(work_.path() + "/" + name);
        if (!CopyFileRetry(context_.pause, file, archive))
            return stays(file, "Cannot copy " + file + " to " + archive);
        const QString dataFile = work_.path() + "/" + name;
        try {
            // A sealed file is opened, or refused, before anything of it is unpacked.
            OpenReceivedDataFile(archive, settings_.linkKey, settings_.allowUnsealed);
            ExtractDataFile(archive, dataFile);
            if (!QFileInfo(dataFile).isFile())
                throw Error("The archive " + file + " holds no " + name);
        } catch (const SealRefused& refusal) {
            refuse(file, "Refused " + file + ": " + refusal.text(), "refused by the link key");
            return;
        } catch (const UnpackWriteFailed& failure) {
            // The archive is sound but its data file could not be written (a
            // full disk): it stays as received and the next run tries again.
            return stays(file, failure.text());
        } catch (const Error& failure) {
            // A damaged archive is kept aside, never in place of the last good backup.
            refuse(file, failure.text(), "damaged archive");
            return;
        }

        std::optional<QDateTime> exported = DataFileEntryTime(archive, name);
        if (exported && exported->date() < kEarliestExport)
            exported.reset();
        if (exported && !order_.allows(sender, *exported)) {
            const QString newest = order_.newest(sender)->toString("yyyy/MM/dd HH:mm:ss");
            refuse(file,
                   "exported " + exported->toString("yyyy/MM/dd HH:mm:ss") + ", before the newest file of " + sender +
                       " imported so far (exported " + newest + "): not imported over newer data",
                   "older than the data already imported");
            return;
        }

        // The file's identity lets a large section cut short be completed by the next run.
        ImportSettings settings = settings_;
        try {
            settings.fileKey = ImportFileKey(file);
        } catch (const Error& failure) {
            return stays(file, failure.text());
        }
        RejectsList rejects(dataFile + ".rejects", "Records of " + file + " not imported (" +
                                                       context_.regional.formatDateTime(context_.clock.now()) + ")");
        ImportSummary summary;
        {
            FirebirdImportTarget target(context_, databases_);
            try {
                summary = ImportDataFile(context_, target, dataFile, settings, stop_, &rejects);
            } catch (const ImportStopped&) {
                rejects.close();
                throw;
            } catch (const Error& failure) {
                // A database that is not open (TargetUnavailable) or a file that cannot be read.
                rejects.close();
                return stays(file, failure.text());
            }
        }
        rejects.close();

        if (summary.clean()) {
            keepAsBackup(file);
            recordOrder(sender, exported);
            ++result_.filesImported;
            return;
        }
        if (!rejects.error().isEmpty())
            writeError("The list of the records of " + file + " not imported is incomplete: " + rejects.error());
        if (summary.nothingLanded()) {
            moveAside(file, rejects.count() > 0 ? rejects.path() : QString());
            result_.failures << "nothing of " + name + " was imported";
            return;
        }
        // The good records are in: an older file must not come after them.
        recordOrder(sender, exported);
        moveAside(file, rejects.count() > 0 ? rejects.path() : QString());
        result_.failedRecords += summary.failedRecords;
        result_.failedLines += summary.skippedLines;
        result_.failedSections += summary.refusedSections;
        result_.failedStatements += summary.failedStatements;
    }

    // A section cut short whose file is gone (moved aside, deleted, replaced)
    // will never be completed: each run says so until an operator clears the row.
    void reportLeftJournalRows()
    {
        QList<Database*> seen;
        for (Database* database : {databases_.backOffice, databases_.posServer}) {
            if (!database || !database->isOpen() || seen.contains(database))
                continue;
            seen << database;
            QList<JournalEntry> entries;
            try {
                if (ImportJournal::Exists(*database))
                    entries = ImportJournal::All(*database);
            } catch (const Error&) {
                continue; // a journal this user may not read is not one this program wrote
            }
            for (const JournalEntry& entry : entries) {
                const QString name = FileNameOfKey(entry.fileKey);
                const QString path = folder_ + "/" + name;
                QString key;
                try {
                    if (QFileInfo(path).isFile())
                        key = ImportFileKey(path);
                } catch (const Error&) {
                }
                if (key == entry.fileKey)
                    continue;
                writeError("The import of " + name + " into " + entry.table + " of " + database->serverName() +
                           " was cut short after " + QString::number(entry.recordsDone) +
                           " records and the file is no longer in " + folder_ + ": the section is part-done (row " +
                           entry.fileKey + " of " + ImportJournal::kTable + ")");
            }
        }
    }

    // A file not imported at all: aside into Rejected, with the reason as its list.
    void refuse(const QString& file, const QString& reason, const QString& shortReason)
    {
        writeError(reason);
        RejectsList rejects(work_.path() + "/" + QFileInfo(file).fileName() + ".rejects",
                            file + " not imported (" + context_.regional.formatDateTime(context_.clock.now()) + ")");
        rejects.add(0, "", "", reason);
        const QString list = rejects.close() ? rejects.path() : QString();
        if (moveAside(file, list))
            result_.failures << QFileInfo(file).fileName() + " refused (" + shortReason + ")";
    }

    // Moves the received file into Rejected; false when it had to stay.
    bool moveAside(const QString& file, const QString& rejectsList)
    {
        QString error;
        const QString stamp = context_.clock.now().toString("yyyyMMdd-HHmmss");
        const QString moved = MoveToRejected(file, stamp, rejectsList, &error);
        if (moved.isEmpty()) {
            stays(file, error);
            return false;
        }
        writeError(file + " moved to " + moved +
                   (rejectsList.isEmpty() ? QString()
                                          : ", the records not imported listed in " +
                                                QFileInfo(moved).path() + "/" +
                                                QFileInfo(moved).completeBaseName() + ".rejects.txt"));
        return true;
    }

    void keepAsBackup(const QString& file)
    {
        const QString backup = file + ".old";
        if (!replaceFile(context_.pause, file, backup)) {
            writeError("Cannot rename " + file + " to " + backup + ": the next run imports it again");
            result_.failures << "cannot rename " + QFileInfo(file).fileName() + " to " + QFileInfo(backup).fileName();
        }
    }

    void recordOrder(const QString& sender, const std::optional<QDateTime>& exported)
    {
        if (!exported)
            return;
        try {
            order_.record(sender, *exported, context_.clock.now());
        } catch (const Error& failure) {
            writeError("Cannot keep the export time of " + sender + ": " + failure.text());
            result_.failures << "cannot keep the export time of " + sender;
        }
    }

    AppContext& context_;
    const ImportDatabases& databases_;
    const QString folder_;
    const ImportSettings& settings_;
    const std::atomic_bool& stop_;
    ImportWorkFolder work_;
    ImportOrder order_;
    QSet<QString> waiting_; // senders whose earlier file stays for the next run
    ProcessInResult result_;
};

} // namespace

ProcessInResult ProcessIn(AppContext& context, const ImportDatabases& databases, const QString& folder,
                          const ImportSettings& settings, const std::atomic_bool& stop)
{
    if (context.mode == OperatingMode::Morgaset)
        return {};
    const QString path = NormalizePath(folder);
    if (!QDir(path).exists() && !QDir().mkpath(path))
        throw Error(path);
    return FolderImport(context, databases, path, settings, stop).run();
}

} // namespace vantreo
