#pragma once
#include "shell/FrontEnd.h"

#include <QMutex>

namespace vantreo {

// Front end of `vantreo --headless` and the command-line runs: log lines go to
// standard output, errors and messages to standard error; confirmations are refused.
// The latest status text of the run in progress is kept for the service manager.
class HeadlessFrontEnd final : public FrontEnd {
public:
    void showStatus(const QString& text) override;
    void showProgress(const ProgressState&) override {}
    void setTrayPicture(TrayPicture) override {}
    // A run begins or ends: the previous run's status text no longer applies.
    void setBusy(bool busy) override;
    void logLineWritten(const QString& line) override;
    void showLogFile(const QString&) override {}
    void traceLine(const QString&) override {}
    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirm(const QString& text) override;

    // The last status text shown since the run began; empty between runs.
    QString currentStatus() const;

private:
    QMutex mutex_;
    // Apart from the output's lock: a reader never waits for a slow standard output.
    mutable QMutex statusMutex_;
    QString status_;
};

} // namespace vantreo
