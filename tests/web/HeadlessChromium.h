#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <sys/types.h>

namespace vantreo::test {

// Debian's Chromium, headless, driven through its DevTools protocol over a
// pipe (--remote-debugging-pipe: commands on the browser's fd 3, answers on
// its fd 4, each message ended by a NUL byte). No browser is downloaded and no
// debugging port is opened. Every wait is bounded; while waiting, the calling
// thread's Qt events are processed, so a server in the same process answers.
class HeadlessChromium {
public:
    static QString executable(); // /usr/bin/chromium
    HeadlessChromium();
    ~HeadlessChromium();
    HeadlessChromium(const HeadlessChromium&) = delete;
    HeadlessChromium& operator=(const HeadlessChromium&) = delete;

    // Starts the browser and opens one page; empty on success, else what failed.
    QString start();
    // The page's viewport, CSS pixels; `mobile` as a phone's browser.
    bool setViewport(int width, int height, bool mobile);
    bool navigate(const QString& url);
    // The value of a script expression (awaited when it is a promise); invalid on an error.
    QJsonValue evaluate(const QString& expression);
    // Polls `expression` until it is true (at most `ms`).
    bool waitUntil(const QString& expression, int ms = 30000);
    // A PNG of the viewport.
    QByteArray screenshot();
    QString lastError() const { return error_; }

private:
    QJsonObject call(const QString& method, const QJsonObject& params = {}, bool onPage = true, int ms = 30000);
    bool readMessage(QByteArray& message, int ms);
    void stop();

    QTemporaryDir profile_;
    pid_t pid_ = -1;
    int commands_ = -1; // our end of the browser's fd 3
    int answers_ = -1;  // our end of the browser's fd 4
    QByteArray pending_;
    int nextId_ = 1;
    QString session_;
    QString error_;
};

} // namespace vantreo::test
