// The headless program started the way systemd starts it: NOTIFY_SOCKET names
// a datagram socket this test reads, WATCHDOG_USEC asks for pings.
#include "InstalledProgram.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using vantreo::test::InstalledProgram;

namespace {

// A notification socket like systemd's: one datagram per sd_notify call.
class NotifySocket {
public:
    // Any failure leaves bound_ false instead of throwing; the test must check bound() before it
    // starts the program.
    explicit NotifySocket(const QString& path) : path_(path)
    {
        // SOCK_CLOEXEC keeps the started program from inheriting this descriptor.
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray bytes = path.toLocal8Bit();
        // sun_path has a fixed size. A path that fills it completely is refused too, because the
        // ending zero, left over from the zeroed address, needs the last byte.
        if (fd_ < 0 || bytes.size() >= static_cast<int>(sizeof address.sun_path))
            return;
        std::copy(bytes.begin(), bytes.end(), address.sun_path);
        bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    // Closing a bound Unix socket leaves its name in the file system, so the name is removed
    // separately.
    ~NotifySocket()
    {
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.toLocal8Bit().constData());
    }
    bool bound() const { return bound_; }

    // Collects messages until one satisfies `wanted` or `ms` pass.
    bool waitFor(const std::function<bool(const QString&)>& wanted, int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            pollfd p{fd_, POLLIN, 0};
            // A negative timeout would make poll wait without end; at least 1 ms keeps every wait
            // bounded. A timeout or an interrupted call goes back to the deadline check.
            if (::poll(&p, 1, static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))) <= 0)
                continue;
            char buffer[4096];
            // One recv returns one datagram, so messages never run together; anything beyond the
            // buffer would be cut off.
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0)
                continue;
            const QString message = QString::fromUtf8(buffer, static_cast<int>(n));
            // Kept before it is judged, so messages that were passed over still appear in failure
            // texts and in the check of which came first.
            received << message;
            // A message read by one wait is gone for the next, so successive waits follow the
            // order in which the program sends.
            if (wanted(message))
                return true;
        }
        return false;
    }
    bool waitForText(const QString& text, int ms)
    {
        return waitFor([&](const QString& m) { return m.contains(text); }, ms);
    }

    QStringList received;

private:
    QString path_;
    int fd_ = -1;
    bool bound_ = false;
};

} // namespace

TEST(ServiceNotify, ReadyStatusWatchdogAndStoppingReachTheServiceManager)
{
    InstalledProgram program("shop");
    ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
    // Log files off: under systemd the lines still reach standard output, the journal.
    program.writeIni("[Setting]\nTotal_Count=1\n"
                     "[1]\nGeneral_Task_Name=Send sales\nGeneral_Task_Disabled=0\nProcessing_Type=0\n"
                     "Schedule_Type=5\nSchedule_Timer=0\n"
                     "Schedule_Auto_Run_Time_From=00:00\nSchedule_Auto_Run_Time_To=23:59\n");
    // Declared before the socket, so the socket's name is removed while its folder still exists.
    QTemporaryDir socketDir;
    NotifySocket socket(socketDir.path() + "/notify");
    ASSERT_TRUE(socket.bound());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("NOTIFY_SOCKET", socketDir.path() + "/notify");
    environment.insert("WATCHDOG_USEC", "1000000");
    // In systemd's protocol WATCHDOG_PID names the process that is meant to ping; a value
    // inherited from the test's own environment would name another one.
    environment.remove("WATCHDOG_PID");
    QProcess process;
    program.start(process, {"--headless"}, environment);
    ASSERT_TRUE(process.waitForStarted());

    EXPECT_TRUE(socket.waitFor([](const QString& m) { return m.startsWith("READY=1\nSTATUS="); }, 20000))
        << socket.received.join(" | ").toStdString();
    // The task is due at once: its run shows, then the program is idle again.
    EXPECT_TRUE(socket.waitForText("STATUS=running 1.Send sales", 20000)) << socket.received.join(" | ").toStdString();
    // An idle status sent before the run has already been read, so only one sent after it can
    // satisfy this wait.
    EXPECT_TRUE(socket.waitForText("STATUS=idle", 20000)) << socket.received.join(" | ").toStdString();
    // Pings every half second (half of WATCHDOG_USEC).
    EXPECT_TRUE(socket.waitForText("WATCHDOG=1", 10000)) << socket.received.join(" | ").toStdString();

    process.terminate();
    EXPECT_TRUE(socket.waitForText("STOPPING=1", 20000)) << socket.received.join(" | ").toStdString();
    ASSERT_TRUE(process.waitForFinished(20000));
    // terminate() sends SIGTERM; a program that did not handle it would be killed by the signal
    // and reported as CrashExit.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // READY came first.
    ASSERT_FALSE(socket.received.isEmpty());
    EXPECT_TRUE(socket.received.first().startsWith("READY=1"));

    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(out.contains("\"shop\" Started")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"1.Send sales\" Start Run The Task")) << out.toStdString();
    EXPECT_TRUE(out.contains("\"shop\" Stopped")) << out.toStdString();
    EXPECT_FALSE(QDir(program.path("Log")).exists());
}

TEST(ServiceNotify, OutsideSystemdNothingIsSentAndLogFilesOffStayQuiet)
{
    InstalledProgram program("shop");
    ASSERT_TRUE(program.available()) << "the built program is not in the build folder";
    program.writeIni("[Setting]\nTotal_Count=0\n");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tests may themselves run under systemd, whose variables the program would otherwise
    // inherit.
    for (const char* name : {"NOTIFY_SOCKET", "JOURNAL_STREAM", "INVOCATION_ID", "WATCHDOG_USEC", "WATCHDOG_PID"})
        environment.remove(name);
    QProcess process;
    program.start(process, {"--headless"}, environment);
    ASSERT_TRUE(process.waitForStarted());
    const QDeadlineTimer deadline(20000);
    // The Data folder is the sign that the program has come up. Stopping it earlier could kill it
    // before it handles SIGTERM. waitForFinished(50) serves as the pause and returns early if the
    // program ends.
    while (!QDir(program.path("Data")).exists() && !deadline.hasExpired())
        process.waitForFinished(50);
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    // Logging is off and no service manager asked: standard output stays empty.
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}
