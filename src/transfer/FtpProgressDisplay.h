#pragma once
#include "shell/FrontEnd.h"
#include "transfer/FtpEvents.h"

#include <QString>

namespace vantreo {

class AppContext;

// Drives the front end's progress display from the events of FTP connections:
// the connection panel of the status bar, the progress panel with its caption,
// size label and bar, and the tray tooltip. One display serves every connection
// of a transfer step.
class FtpProgressDisplay final : public FtpEvents {
public:
    explicit FtpProgressDisplay(AppContext& ctx);

    // The next file: its caption, "0 KB / 0 KB", and the bar at 0 of `maximum` bytes.
    void beginFile(const QString& caption, qint64 maximum) override;

    void connected() override;
    void disconnected() override;
    void workBegin() override;
    void work(qint64 count) override;
    void workEnd() override;

    const ProgressState& state() const { return state_; }

private:
    void publish();

    FrontEnd& frontEnd_;
    const QString title_;
    const QString thousandsSeparator_;
    ProgressState state_;
};

} // namespace vantreo
