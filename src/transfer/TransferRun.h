#pragma once
#include "transfer/SourceDeliveries.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vantreo {

class AppContext;
struct RunRequest;

// State and reporting of one run of the transfer step, shared by its cells.
class TransferRun {
public:
    TransferRun(AppContext& ctx, RunRequest& request, int total);

    AppContext& ctx;
    RunRequest& request; // the date suffix, the stop flag and the report of the run
    const int task;
    const QString caption;
    const int total;      // source count x destination count
    int pairCounter = 0;  // pairs begun so far, handled or not

    // Per source: a failure of any of its pairs keeps the source from being deleted.
    bool sourceFailed = false;

    // Per source: what reached which destination. Only files every handled pair
    // delivered, and that are still the very files sent, are deleted.
    SourceDeliveries deliveries;
    // A file (local path or listed FTP name) that one of the source's pairs could
    // not deliver. It stays; the source's other files still go.
    void noteFileFailed(const QString& file) { deliveries.failed(file); }
    bool fileFailed(const QString& file) const { return deliveries.hasFailed(file); }
    // A file of the source that was delivered but could not be deleted.
    void noteDeleteFailed() { ++deleteFailures_; }
    // The identity `file` had when every handled pair delivered it: it may be
    // deleted while it is still that file. None when it stays; a destination
    // that holds a different file under its name is said (for `shown`) to both logs.
    std::optional<FileIdentity> sentEverywhere(const QString& file, const QString& shown);
    // "Source Kept" for `shown`: it changed since it was sent.
    void logKeptChanged(const QString& shown);
    // A file source that is not there. Nothing to do in general (no file came);
    // in a run whose export has just written its data file it means the data of
    // this run is not sent, and counts as a failed file.
    void noteSourceMissing(const QString& file);

    // The step could not do its job for a pair or a source (a refused login, a
    // folder that cannot be entered, a pair that cannot be served): the run fails.
    void failStep(const QString& reason);
    // A copy failed into a local folder that is not there: no file can reach
    // it, so the pair cannot be served at all and the step fails (once per folder).
    void failIfNoFolder(const QString& folder);

    // The first server of the step that could not be verified (its reason); the
    // step fails the run once every pair has had its turn.
    QString unverifiedServer;
    void noteUnverifiedServer(const QString& reason)
    {
        if (unverifiedServer.isEmpty())
            unverifiedServer = reason;
    }

    // Clears the per-source state.
    void beginSource();
    // Reports the source's files that failed (not delivered, or not deleted) to the run.
    void endSource();

    // (pair counter + 1) / (total + 1) x 100, rounded.
    int percentage() const;

    // Subject line "- " + message to the program-wide and the task's log.
    void logMessage(const QString& message);
    // The same line to the log and then to the error log.
    void logMessageBoth(const QString& message);
    // Detail line "  - label : value" to the log.
    void log(const QString& label, const QString& value);
    // The same detail line to the log and then to the error log.
    void logBoth(const QString& label, const QString& value);
    // "Destination Copy Error" for `destination` with its reason, to both logs.
    void logCopyError(const QString& destination, const QString& reason);

    // ShowTaskStatus.
    void status(const QString& text);
    // Tray picture by an index: odd shows the first running picture, even the second.
    void trayFor(int index);
    void wait(int milliseconds);
    // True when the run was asked to stop; the step then ends at the next safe point.
    bool stopRequested() const;

private:
    int deleteFailures_ = 0;

    QString detail(const QString& label, const QString& value) const;
    void write(const QString& message, bool toErrorLog);
};

} // namespace vantreo
