/*
 * Puts an icon with a menu in the notification area and passes menu choices and clicks on as
 * signals, leaving the response to whoever is connected. start() makes the first try; while
 * available_() says no, retry_ calls tryShow() again until it succeeds or the attempts run out.
 */
#include "ui/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace vantreo {

TrayIcon::TrayIcon(const QString& title, Availability available, QObject* parent)
    : QObject(parent), available_(std::move(available)), icon_(new QSystemTrayIcon(this)), menu_(new QMenu)
{
    open_ = menu_->addAction("Open " + title);
    QFont bold = open_->font();
    bold.setBold(true);
    open_->setFont(bold); // the default item
    hide_ = menu_->addAction("Hide " + title);
    menu_->addSeparator();
    quit_ = menu_->addAction("Quit");
    connect(open_, &QAction::triggered, this, &TrayIcon::openRequested);
    connect(hide_, &QAction::triggered, this, &TrayIcon::hideRequested);
    connect(quit_, &QAction::triggered, this, &TrayIcon::quitRequested);
    icon_->setContextMenu(menu_);
    icon_->setToolTip(title);
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit openRequested();
    });
    retry_.setInterval(kRetryIntervalMsecs);
    connect(&retry_, &QTimer::timeout, this, &TrayIcon::tryShow);
}

void TrayIcon::start()
{
    tryShow();
}

TrayIcon::~TrayIcon()
{
    // setContextMenu() does not take ownership and the menu has no parent, so it is deleted here.
    delete menu_;
}

bool TrayIcon::shown() const
{
    return icon_->isVisible() && available_();
}

void TrayIcon::setPicture(const QIcon& icon)
{
    icon_->setIcon(icon);
}

void TrayIcon::setToolTip(const QString& text)
{
    icon_->setToolTip(text);
}

QString TrayIcon::toolTip() const
{
    return icon_->toolTip();
}

void TrayIcon::tryShow()
{
    if (available_()) {
        icon_->show();
        retry_.stop();
        return;
    }
    // The first try counts too: start() makes attempt 1, and the timer's 60th tick, after about
    // 120 seconds, is attempt 61, which stops the timer.
    if (++attempts_ > kRetryAttempts) {
        retry_.stop();
        return;
    }
    if (!retry_.isActive())
        retry_.start();
}

} // namespace vantreo
