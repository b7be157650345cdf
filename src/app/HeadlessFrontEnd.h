#pragma once
#include "shell/FrontEnd.h"

#include <QMutex>

namespace vantreo {

// Front end of `vantreo --headless` and the command-line runs: log lines go to
// standard output, errors and messages to standard error; confirmations are refused.
class HeadlessFrontEnd final : public FrontEnd {
public:
    void showStatus(const QString&) override {}
    void showProgress(const ProgressState&) override {}
    void setTrayPicture(TrayPicture) override {}
    void setBusy(bool) override {}
    void logLineWritten(const QString& line) override;
    void showLogFile(const QString&) override {}
    void traceLine(const QString&) override {}
    void showError(const QString& text) override;
    void showInformation(const QString& text) override;
    bool confirm(const QString& text) override;

private:
    QMutex mutex_;
};

} // namespace vantreo
