#pragma once
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace vantreo {

class AppContext;
struct RunRequest;

// State and reporting of one run of the transfer step, shared by its cells.
class TransferRun {
public:
    TransferRun(AppContext& ctx, const RunRequest& request, int total);

    AppContext& ctx;
    const RunRequest& request; // the date suffix and the stop flag of the run
    const int task;
    const QString caption;
    const int total;      // source count x destination count
    int pairCounter = 0;  // pairs begun so far, handled or not

    // Per source: a failure of any of its pairs keeps the source from being deleted.
    bool sourceFailed = false;
    // Per source: one of its pairs reached a transfer cell.
    bool pairHandled = false;

    // Per directory source: the files every one of its pairs listed. Only these
    // may be deleted, so a file that arrives during the run is never deleted unsent.
    std::optional<QSet<QString>> filesOffered;
    void noteFilesOffered(const QStringList& files);
    bool wasOffered(const QString& file) const;

    // Per source: the files (local paths or listed FTP names) that one of its
    // pairs could not deliver. They stay; the source's other files still go.
    QSet<QString> filesFailed;
    void noteFileFailed(const QString& file) { filesFailed.insert(file); }
    bool fileFailed(const QString& file) const { return filesFailed.contains(file); }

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

    // (pair counter + 1) / (total + 1) x 100, rounded.
    int percentage() const;

    // Subject line "- " + message to the program-wide and the task's log.
    void logMessage(const QString& message);
    // Detail line "  - label : value" to the log.
    void log(const QString& label, const QString& value);
    // The same detail line to the log and then to the error log.
    void logBoth(const QString& label, const QString& value);

    // ShowTaskStatus.
    void status(const QString& text);
    // Tray picture by an index: odd shows the first running picture, even the second.
    void trayFor(int index);
    void wait(int milliseconds);
    // True when the run was asked to stop; the step then ends at the next safe point.
    bool stopRequested() const;

private:
    QString detail(const QString& label, const QString& value) const;
    void write(const QString& message, bool toErrorLog);
};

} // namespace vantreo
