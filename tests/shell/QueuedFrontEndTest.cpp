#include "TestSupport.h"
#include "shell/QueuedFrontEnd.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

using namespace vantreo;
using namespace vantreo::test;

namespace {

// Notes the thread of every call it receives.
class ThreadNotingFrontEnd final : public NullFrontEnd {
public:
    void showStatus(const QString& text) override { note("status " + text); }
    void setBusy(bool busy) override { note(busy ? "busy" : "idle"); }
    void logLineWritten(const QString& line) override { note("log " + line); }
    void showError(const QString& text) override { note("error " + text); }
    void showTaskConnections(const OpenTaskConnections& open) override
    {
        note(QString("connections ") + (open.backEnd ? "B" : "") + (open.lodrin ? "O" : ""));
    }
    bool confirm(const QString& text) override
    {
        note("confirm " + text);
        return true;
    }

    QStringList calls;
    QList<QThread*> threads;

private:
    void note(const QString& call)
    {
        calls << call;
        threads << QThread::currentThread();
    }
};

} // namespace

TEST(QueuedFrontEnd, CallsFromAnotherThreadArriveInOrderOnTheFrontEndsThread)
{
    ThreadNotingFrontEnd target;
    QueuedFrontEnd queued(target);
    bool confirmed = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        queued.setBusy(true);
        queued.showStatus("copying");
        queued.logLineWritten("line");
        queued.showError("failed");
        confirmed = queued.confirm("Replace?");
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));

    // Nothing reached the front end on the worker; it arrives once this thread's loop runs.
    EXPECT_TRUE(target.calls.isEmpty());
    ASSERT_TRUE(WaitFor([&] { return target.calls.size() == 4; }));
    EXPECT_EQ(target.calls, QStringList({"busy", "status copying", "log line", "error failed"}));
    for (QThread* thread : target.threads)
        EXPECT_EQ(thread, QThread::currentThread());
    // A worker never waits for an answer: "no", and the front end is not asked.
    EXPECT_FALSE(confirmed);
}

TEST(QueuedFrontEnd, TheEnginesConnectionsReachTheFrontEndsThread)
{
    ThreadNotingFrontEnd target;
    QueuedFrontEnd queued(target);
    std::unique_ptr<QThread> worker(QThread::create([&] {
        OpenTaskConnections open;
        open.backEnd = open.lodrin = true;
        queued.showTaskConnections(open);
        queued.showTaskConnections({});
    }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(WaitFor([&] { return target.calls.size() == 2; }));
    EXPECT_EQ(target.calls, QStringList({"connections BO", "connections "}));
    EXPECT_EQ(target.threads.first(), QThread::currentThread());
}

TEST(QueuedFrontEnd, CallsOnItsOwnThreadGoStraightThrough)
{
    ThreadNotingFrontEnd target;
    QueuedFrontEnd queued(target);
    queued.showStatus("now");
    EXPECT_EQ(target.calls, QStringList{"status now"});
    EXPECT_TRUE(queued.confirm("Replace?"));
}

// The window is bound after the context is built and unbound before it goes:
// calls reach whichever target is bound when they arrive, and none reach a
// target that was unbound while they were queued.
TEST(QueuedFrontEnd, LateBoundTargetGetsOnlyTheCallsThatArriveWhileItIsBound)
{
    QueuedFrontEnd queued;
    queued.showStatus("before");
    EXPECT_FALSE(queued.confirm("Replace?"));

    ThreadNotingFrontEnd target;
    queued.setTarget(&target);
    queued.showStatus("bound");
    std::unique_ptr<QThread> worker(QThread::create([&] { queued.showStatus("queued"); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    queued.setTarget(nullptr);
    QCoreApplication::processEvents();

    EXPECT_EQ(target.calls, QStringList{"status bound"});
}
