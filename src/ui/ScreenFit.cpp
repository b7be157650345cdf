#include "ui/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace vantreo {

namespace {

// Title bar and borders of a common desktop, for a window not yet framed.
constexpr QMargins kTypicalFrame(4, 30, 4, 4);

class ScreenKeeper : public QObject {
public:
    explicit ScreenKeeper(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        // Shown, moved to another screen, or grown by its own contents (a
        // page that appears): the operator's own resizing is left alone.
        const bool grown = event->type() == QEvent::Resize && !event->spontaneous() && window_->isVisible();
        if (event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal || grown)
            FitOnScreen(window_);
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

QRect FittedGeometry(const QRect& geometry, const QMargins& frame, const QRect& available)
{
    const QRect inside = available.marginsRemoved(frame);
    QRect fitted = geometry;
    fitted.setWidth(std::max(1, std::min(geometry.width(), inside.width())));
    fitted.setHeight(std::max(1, std::min(geometry.height(), inside.height())));
    // Right and bottom edges first, then left and top, so the top-left corner wins.
    fitted.moveRight(std::min(fitted.right(), inside.right()));
    fitted.moveBottom(std::min(fitted.bottom(), inside.bottom()));
    fitted.moveLeft(std::max(fitted.left(), inside.left()));
    fitted.moveTop(std::max(fitted.top(), inside.top()));
    return fitted;
}

QMargins FrameMargins(const QWidget* window)
{
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return {};
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                         frame.bottom() - client.bottom());
    if (!known.isNull())
        return known;
    if (const QWindow* handle = window->windowHandle(); handle && !handle->frameMargins().isNull())
        return handle->frameMargins();
    // Offscreen and framed windows report their margins once created; a real
    // desktop may tell them only after the window is on screen.
    return window->isVisible() && QGuiApplication::platformName().startsWith("offscreen") ? QMargins() : kTypicalFrame;
}

QScreen* ScreenFor(const QRect& geometry)
{
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect shared = screen->geometry().intersected(geometry);
        const qint64 area = shared.isEmpty() ? 0 : qint64(shared.width()) * shared.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    if (best)
        return best;
    qint64 nearest = -1;
    for (QScreen* screen : screens) {
        const QPoint d = screen->geometry().center() - geometry.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (nearest < 0 || distance < nearest) {
            best = screen;
            nearest = distance;
        }
    }
    return best ? best : QGuiApplication::primaryScreen();
}

void FitOnScreen(QWidget* window)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = ScreenFor(window->frameGeometry());
    if (!screen)
        return;
    const QRect fitted = FittedGeometry(window->geometry(), FrameMargins(window), screen->availableGeometry());
    if (fitted != window->geometry())
        window->setGeometry(fitted);
}

void KeepOnScreen(QWidget* window)
{
    window->installEventFilter(new ScreenKeeper(window));
}

QScrollArea* ScrollingPage(QWidget* page)
{
    auto* area = new QScrollArea;
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

} // namespace vantreo
