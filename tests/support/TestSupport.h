#pragma once
#include "shell/AppContext.h"
#include "shell/Clock.h"
#include "shell/FrontEnd.h"

#include <QDateTime>
#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace vantreo::test {

// A clock the test sets and advances by hand.
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2024, 1, 31), QTime(10, 0, 0))) : now_(std::move(start)) {}
    QDateTime now() const override
    {
        QMutexLocker lock(&mutex_);
        return now_;
    }
    void set(const QDateTime& moment)
    {
        QMutexLocker lock(&mutex_);
        now_ = moment;
    }
    void advanceSeconds(qint64 seconds)
    {
        QMutexLocker lock(&mutex_);
        now_ = now_.addSecs(seconds);
    }

private:
    mutable QMutex mutex_;
    QDateTime now_;
};

// Records the waits instead of sleeping; optionally advances a manual clock.
class RecordingPause final : public Pause {
public:
    explicit RecordingPause(ManualClock* clock = nullptr) : clock_(clock) {}
    void wait(int milliseconds) override
    {
        QMutexLocker lock(&mutex_);
        waits.push_back(milliseconds);
        if (clock_)
            clock_->advanceSeconds(milliseconds / 1000);
    }
    std::vector<int> waits;

private:
    ManualClock* clock_;
    QMutex mutex_;
};

// Remembers everything the core told its front end.
class RecordingFrontEnd final : public FrontEnd {
public:
    void showStatus(const QString& text) override { add(statuses, text); }
    void showProgress(const ProgressState& state) override
    {
        QMutexLocker lock(&mutex_);
        progress.push_back(state);
    }
    void setTrayPicture(TrayPicture picture) override
    {
        QMutexLocker lock(&mutex_);
        pictures.push_back(picture);
    }
    void setBusy(bool busy) override
    {
        QMutexLocker lock(&mutex_);
        busyStates.push_back(busy);
    }
    void logLineWritten(const QString& line) override { add(logLines, line); }
    void showLogFile(const QString& path) override { add(logFiles, path); }
    void traceLine(const QString& line) override { add(traces, line); }
    void showError(const QString& text) override { add(errors, text); }
    void showInformation(const QString& text) override { add(informations, text); }
    bool confirm(const QString& text) override
    {
        add(confirmations, text);
        return confirmAnswer;
    }
    void showTaskConnections(const OpenTaskConnections& open) override
    {
        QMutexLocker lock(&mutex_);
        taskConnections.push_back(open);
    }

    QStringList statuses, logLines, logFiles, traces, errors, informations, confirmations;
    std::vector<ProgressState> progress;
    std::vector<TrayPicture> pictures;
    std::vector<bool> busyStates;
    std::vector<OpenTaskConnections> taskConnections;
    bool confirmAnswer = true;

private:
    void add(QStringList& list, const QString& text)
    {
        QMutexLocker lock(&mutex_);
        list << text;
    }
    QMutex mutex_;
};

// One installation in a temporary folder: an executable path (never run),
// its settings file, its Data and Log folders, with injected clock, pause and front end.
class TestInstallation {
public:
    explicit TestInstallation(const QString& exeName = "vantreo",
                              RegionalSettings regional = RegionalSettings::fromFormats("dd/MM/yyyy", "HH:mm:ss"));

    QString dir() const { return tempDir_.path(); }
    QString path(const QString& relative) const { return tempDir_.path() + "/" + relative; }
    // Writes raw text into the settings file (before the context reads it).
    void writeIni(const QString& text) const;
    // Creates (or re-creates) the context, so it reads the current settings file.
    AppContext& context();
    AppContext& recreate();

    ManualClock clock;
    RecordingPause pause{&clock};
    RecordingFrontEnd frontEnd;

private:
    QTemporaryDir tempDir_;
    QString exeName_;
    RegionalSettings regional_;
    std::unique_ptr<AppContext> context_;
};

// Runs the event loop until `done` holds or `timeoutMs` passes; false on timeout.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);

// Whole text of a file, or empty when it cannot be read.
QString readFileText(const QString& path);
// Whole content of a file, or empty when it cannot be read.
QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);

// A TCP port of 127.0.0.1 nobody listens on right now (0 when none was found).
// Another process may take it before the caller binds: servers retry on failure.
int FreeLoopbackPort();

} // namespace vantreo::test
