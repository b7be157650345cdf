/*
 * Runs a headless browser as a child process and drives one page of it with JSON messages over two
 * pipes. start() makes the pipes, spawns the process, creates a page and attaches to it; the
 * session id gained there goes into the page commands, so start() must succeed before the others
 * are used. Commands pass through call(), which writes one message and reads until the answer with
 * the same id arrives, leaving the outcome in error_. Bytes read beyond one message stay in
 * pending_ for the next read. The destructor ends the process through stop().
 */
#include "HeadlessChromium.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantreo::test {

namespace {

// A descriptor above the ones the child gets (0-4), closed on exec.
int highDescriptor(int fd)
{
    // Takes the lowest free number from 10 up. Without this, a pipe end that happened to be 3
    // could be overwritten by the first dup2 onto 3 in start() before it was itself copied to 4.
    const int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
    close(fd);
    return high;
}

} // namespace

QString HeadlessChromium::executable()
{
    return "/usr/bin/chromium";
}

HeadlessChromium::HeadlessChromium() = default;

HeadlessChromium::~HeadlessChromium()
{
    stop();
}

QString HeadlessChromium::start()
{
    if (!QFile::exists(executable()))
        return executable() + " is not installed (scripts/install-deps.sh installs it)";
    int toBrowser[2], fromBrowser[2];
    if (pipe(toBrowser) != 0 || pipe(fromBrowser) != 0)
        return "no pipe";
    const int browserIn = highDescriptor(toBrowser[0]);
    commands_ = highDescriptor(toBrowser[1]);
    answers_ = highDescriptor(fromBrowser[0]);
    const int browserOut = highDescriptor(fromBrowser[1]);

    const QStringList arguments{executable(),
                                "--headless",
                                "--no-sandbox",
                                "--disable-gpu",
                                "--disable-quic",
                                "--no-first-run",
                                "--disable-background-networking",
                                "--disable-component-update",
                                "--disable-sync",
                                "--disable-dev-shm-usage",
                                "--hide-scrollbars",
                                "--remote-debugging-pipe",
                                "--user-data-dir=" + profile_.path(),
                                "about:blank"};
    // argv will hold bare pointers into these arrays, so the list is completed first and has to
    // live until posix_spawn returns.
    QList<QByteArray> bytes;
    for (const QString& a : arguments)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these actions in order: 2 can copy 1 only once 1 is open on the log. The
    // copies made by dup2 lose close-on-exec, so 3 and 4 survive into the browser while the high
    // originals close.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const QByteArray log = (profile_.path() + "/browser.log").toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_adddup2(&actions, browserIn, 3);
    posix_spawn_file_actions_adddup2(&actions, browserOut, 4);
    // The browser gets a process group of its own, so stop() ends its helpers as well.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const int spawned = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // Our copies of the child's ends have to go: with browserOut still open here, read() would not
    // report end of file after the browser exits.
    close(browserIn);
    close(browserOut);
    // posix_spawn returns its error number instead of setting errno. After a failure pid_ is
    // unspecified, so it goes back to -1, which call() and stop() take as no process.
    if (spawned != 0) {
        pid_ = -1;
        return "the browser did not start";
    }

    // There is no session yet, hence onPage is false. As the first command it also waits out the
    // browser's start-up, so it gets 60 seconds instead of 30.
    const QJsonObject target = call("Target.createTarget", {{"url", "about:blank"}}, false, 60000);
    const QString targetId = target.value("targetId").toString();
    if (targetId.isEmpty())
        return "no page: " + error_;
    const QJsonObject attached = call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}}, false);
    session_ = attached.value("sessionId").toString();
    if (session_.isEmpty())
        return "cannot attach to the page: " + error_;
    call("Page.enable");
    call("Runtime.enable");
    return {};
}

bool HeadlessChromium::setViewport(int width, int height, bool mobile)
{
    call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
    return error_.isEmpty();
}

bool HeadlessChromium::navigate(const QString& url)
{
    // A load that fails, such as a refused connection, still comes back as an ordinary result with
    // errorText in it, so error_ alone does not show it.
    const QJsonObject result = call("Page.navigate", {{"url", url}});
    if (!error_.isEmpty() || result.contains("errorText"))
        return false;
    // The blank start page is already complete, so readyState alone could be true before the new
    // page has replaced it.
    return waitUntil("document.readyState === 'complete' && location.href !== 'about:blank'");
}

QJsonValue HeadlessChromium::evaluate(const QString& expression)
{
    const QJsonObject result = call("Runtime.evaluate",
                                    {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
    // An exception in the script is a successful answer at protocol level; only exceptionDetails
    // tells it apart.
    if (!error_.isEmpty() || result.contains("exceptionDetails"))
        return QJsonValue(QJsonValue::Undefined);
    return result.value("result").toObject().value("value");
}

bool HeadlessChromium::waitUntil(const QString& expression, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        // toBool() is true only for a JSON boolean, so the double negation turns a result such as
        // 3 into true. A failed evaluation gives Undefined, which reads as false and is simply
        // asked again.
        if (evaluate("!!(" + expression + ")").toBool())
            return true;
        // Let a server in this process answer before asking again.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return false;
}

QByteArray HeadlessChromium::screenshot()
{
    const QJsonObject result = call("Page.captureScreenshot", {{"format", "png"}});
    return QByteArray::fromBase64(result.value("data").toString().toLatin1());
}

QJsonObject HeadlessChromium::call(const QString& method, const QJsonObject& params, bool onPage, int ms)
{
    error_.clear();
    if (pid_ < 0) {
        error_ = "the browser is not running";
        return {};
    }
    const int id = nextId_++;
    QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
    if (onPage)
        message.insert("sessionId", session_);
    QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Compact);
    text.append('\0');
    // A pipe may take only part of a long message, so the loop goes on from the bytes already
    // written.
    for (qsizetype written = 0; written < text.size();) {
        const ssize_t n = write(commands_, text.constData() + written, static_cast<size_t>(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error_ = "the browser's pipe is closed";
            return {};
        }
        written += n;
    }
    QDeadlineTimer deadline(ms);
    QByteArray answer;
    // Each round passes on only the time left, so a stream of events cannot stretch the wait
    // beyond ms.
    while (readMessage(answer, static_cast<int>(qMax<qint64>(0, deadline.remainingTime())))) {
        const QJsonObject reply = QJsonDocument::fromJson(answer).object();
        // Ids start at 1 and a missing id reads as 0, so an event can never match.
        if (reply.value("id").toInt() != id)
            continue; // an event, or the answer to an earlier call
        if (reply.contains("error")) {
            error_ = reply.value("error").toObject().value("message").toString();
            return {};
        }
        return reply.value("result").toObject();
    }
    error_ = method + ": no answer from the browser";
    return {};
}

bool HeadlessChromium::readMessage(QByteArray& message, int ms)
{
    QDeadlineTimer deadline(ms);
    for (;;) {
        // The buffer is searched before the deadline is checked, so a message already received is
        // delivered even with ms at 0. One read may bring half a message or several.
        const qsizetype end = pending_.indexOf('\0');
        if (end >= 0) {
            message = pending_.left(end);
            pending_.remove(0, end + 1);
            return true;
        }
        if (deadline.hasExpired())
            return false;
        // Short polls with the Qt events in between: a server in this process keeps answering.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pollfd fd{answers_, POLLIN, 0};
        if (poll(&fd, 1, 10) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = read(answers_, buffer, sizeof buffer);
        // End of file or a read error ends the wait at once; call() then reports that no answer
        // came.
        if (n <= 0)
            return false;
        pending_.append(buffer, n);
    }
}

void HeadlessChromium::stop()
{
    // Closing the pipes comes before the wait because it is what asks the browser to end.
    // Resetting both to -1 keeps a repeated stop() from closing numbers reused elsewhere.
    if (commands_ >= 0)
        close(commands_);
    if (answers_ >= 0)
        close(answers_);
    commands_ = answers_ = -1;
    if (pid_ <= 0)
        return;
    // The browser ends when its pipe closes; a bounded wait, then it is killed.
    QDeadlineTimer deadline(10000);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (deadline.hasExpired()) {
            // A negative pid signals the whole process group, whose id equals pid_ because start()
            // set the group to 0. The blocking waitpid then reaps the child, so no zombie stays
            // behind.
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        // With no descriptors to watch, this poll is just a 20 ms sleep between checks.
        pollfd none{-1, 0, 0};
        poll(&none, 0, 20);
    }
    kill(-pid_, SIGKILL); // helpers left in its group
    pid_ = -1;
}

} // namespace vantreo::test
