/*
 * Gives a run without a window its output and keeps its latest status text. One lock covers both
 * output streams, so lines from different threads do not mix; the status has a second lock of its
 * own.
 */
#include "app/HeadlessFrontEnd.h"

#include <cstdio>

namespace vantreo {

namespace {
void printLine(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The flush hands each line on at once, even when the stream is a pipe and would otherwise be
    // buffered in blocks.
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
} // namespace

void HeadlessFrontEnd::showStatus(const QString& text)
{
    QMutexLocker lock(&statusMutex_);
    status_ = text;
}

void HeadlessFrontEnd::setBusy(bool)
{
    QMutexLocker lock(&statusMutex_);
    // Cleared whichever way the flag goes, at the beginning and at the end of a run.
    status_.clear();
}

QString HeadlessFrontEnd::currentStatus() const
{
    QMutexLocker lock(&statusMutex_);
    return status_;
}

void HeadlessFrontEnd::logLineWritten(const QString& line)
{
    QMutexLocker lock(&mutex_);
    printLine(stdout, line);
}

void HeadlessFrontEnd::showError(const QString& text)
{
    QMutexLocker lock(&mutex_);
    printLine(stderr, "Error: " + text);
}

void HeadlessFrontEnd::showInformation(const QString& text)
{
    QMutexLocker lock(&mutex_);
    printLine(stderr, text);
}

bool HeadlessFrontEnd::confirm(const QString& text)
{
    QMutexLocker lock(&mutex_);
    printLine(stderr, text + " (no operator: answered No)");
    // Returns at once, as waiting for an answer would hold up an unattended run.
    return false;
}

} // namespace vantreo
