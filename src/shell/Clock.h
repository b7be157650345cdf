#pragma once
#include <QDateTime>

namespace vantreo {

// Source of "now"; tests inject a manual clock so no test depends on the wall clock.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// Fixed waits (retry delays, the runner's pauses). Tests inject one that only records.
class Pause {
public:
    virtual ~Pause() = default;
    virtual void wait(int milliseconds) = 0;
};

class ThreadPause final : public Pause {
public:
    void wait(int milliseconds) override;
};

} // namespace vantreo
