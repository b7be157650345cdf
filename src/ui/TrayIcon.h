#pragma once
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vantreo {

// The notification-area icon and its menu: "Open " + title (default item),
// "Hide " + title, separator, "Quit". Where the desktop has no notification
// area yet (a panel that starts after the program), the icon is retried for
// a while; until it is there the window must not hide into it.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using Availability = std::function<bool()>;
    static constexpr int kRetryIntervalMsecs = 2000;
    static constexpr int kRetryAttempts = 60;

    TrayIcon(const QString& title, Availability available, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Shows the icon now, or retries every kRetryIntervalMsecs while there is no notification area.
    void start();
    // True when the icon is in a notification area the operator can click.
    bool shown() const;
    void setPicture(const QIcon& icon);
    void setToolTip(const QString& text);
    QString toolTip() const;
    QMenu* menu() const { return menu_; }
    QAction* openAction() const { return open_; }
    QAction* hideAction() const { return hide_; }
    QAction* quitAction() const { return quit_; }

signals:
    void openRequested();
    void hideRequested();
    void quitRequested();

private:
    void tryShow();

    Availability available_;
    QSystemTrayIcon* icon_;
    QMenu* menu_;
    QAction* open_;
    QAction* hide_;
    QAction* quit_;
    QTimer retry_;
    int attempts_ = 0;
};

} // namespace vantreo
