/*
 * Shows a borderless start-up label and delays its closing until the minimum display time, counted
 * from construction, has passed.
 */
#include "ui/Splash.h"
#include "ui/ScreenFit.h"
#include "shell/Texts.h"

#include <QTimer>

namespace vantreo {

Splash::Splash(const QString& exeFileName)
    : QLabel(exeFileName + " " + Texts::Loading, nullptr,
             Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("TdlgMessage");
    setToolTip(text());
    setAlignment(Qt::AlignCenter);
    setMargin(24);
    setFrameShape(QFrame::Box);
    setMinimumWidth(320);
    // Closing only hides the box, so its owner still has to destroy it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    shownFor_.start();
    KeepOnScreen(this);
}

void Splash::finish()
{
    // After 300 ms, 700 ms are left to wait.
    const qint64 left = kMinimumMsecs - shownFor_.elapsed();
    if (left <= 0)
        close();
    else
        QTimer::singleShot(static_cast<int>(left), this, &QWidget::close);
}

} // namespace vantreo
