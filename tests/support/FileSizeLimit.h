#pragma once
#include <QString>
#include <functional>

namespace vantreo::test {

// What `body` did in a child process whose files could not grow past a limit.
struct LimitedRun {
    bool raised = false; // ended with vantreo::Error
    QString text;        // that error's text
    bool crashed = false; // ended otherwise (signal, other exception)
};

// Runs `body` in a forked child in which no file may grow past `bytes`: a write
// beyond it fails (EFBIG), as on a full disk. Works for any user, root included,
// and needs no special file system. `body` must not use gtest assertions.
LimitedRun RunWithFileSizeLimit(qint64 bytes, const std::function<void()>& body);

} // namespace vantreo::test
