/*
 * Forks a child that lowers its own file size limit, runs the body there and reports back over a
 * pipe. The error text travels through the pipe and the kind of ending through the exit code,
 * which the parent turns into a LimitedRun. The limit dies with the child, so the test process
 * keeps its own.
 */
#include "FileSizeLimit.h"

#include "shell/Error.h"

#include <QByteArray>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vantreo::test {

namespace {

// A write may take only part of the bytes, so the rest is offered again until none is left or a
// write fails.
void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

} // namespace

LimitedRun RunWithFileSizeLimit(qint64 bytes, const std::function<void()>& body)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {false, "pipe failed", true};
    const pid_t child = ::fork();
    if (child < 0)
        return {false, "fork failed", true};
    if (child == 0) {
        ::close(channel[0]);
        // Without this the first write past the limit kills the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        int code = 0;
        try {
            body();
        } catch (const Error& error) {
            writeAll(channel[1], error.text().toUtf8());
            code = 1;
        } catch (...) {
            code = 2;
        }
        ::close(channel[1]);
        ::_exit(code); // no exit handlers: the parent owns the process's state
    }
    ::close(channel[1]);
    // The pipe is drained before waiting for the child: a text larger than the pipe's buffer would
    // otherwise block the child in its write while the parent waits for it to end.
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        text.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    LimitedRun result;
    // Code 1 means an Error was caught. Codes 2 and 3, and -1 for a death by signal, count as
    // crashed.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.raised = code == 1;
    result.crashed = code != 0 && code != 1;
    result.text = QString::fromUtf8(text);
    return result;
}

} // namespace vantreo::test
