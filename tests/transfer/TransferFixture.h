#pragma once
#include "FtpTestHelpers.h"
#include "TestSupport.h"
#include "definition/RunReport.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferEngine.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vantreo::test {

// Records waits like RecordingPause and lets a test act during one.
class HookPause final : public Pause {
public:
    void wait(int milliseconds) override
    {
        waits.push_back(milliseconds);
        if (onWait)
            onWait(milliseconds);
    }
    std::vector<int> waits;
    std::function<void(int)> onWait;
};

// One installation with logging on, a task whose lists the test writes and the
// transfer engine with the program's FTP clients. Local endpoints live under root().
class TransferTest : public ::testing::Test {
protected:
    TransferTest();

    static constexpr int kTask = 3;
    const QString caption = "3.Send sales";

    QString root() const { return dir_.path() + "/files"; }
    QString at(const QString& relative) const { return root() + "/" + relative; }
    // A folder under root(), created.
    QString folder(const QString& relative) const;

    // (Re)creates the installation under an executable name (its operating mode), logging on.
    void useExecutable(const QString& exeName);
    void setLists(const QStringList& sources, const QStringList& destinations);
    // One transfer step of a run that starts now, with the suffix and stop flag below.
    void run();

    // Messages of the task's log / error log: the text after the quoted caption.
    QStringList logMessages() const;
    QStringList errorMessages() const;
    // Whole lines of the task log.
    QStringList logLines() const;

    QTemporaryDir dir_;
    ManualClock clock;
    HookPause pause;
    RecordingFrontEnd frontEnd;
    std::unique_ptr<AppContext> ctx;
    std::unique_ptr<FtpClientFactory> ftp;
    QString datDateSuffix;
    QString exportedDataFile; // as a Process Out of the same run leaves it
    RunReport report;         // what the last run() reported
    std::shared_ptr<std::atomic_bool> stop = std::make_shared<std::atomic_bool>(false);
};

// The transfer step against a real FTP server (user alice, see FtpTestHelpers.h).
class FtpTransferTest : public TransferTest {
protected:
    void startServer(FtpTestServer::Options options = {}) { server = StartFtpServer(options); }

    // An FTP site entry for alice on the server; `passive` and `password` as stored.
    QString siteEntry(const QString& workingDirectory, const QString& flag, const QString& passive = "T",
                      const QString& password = kFtpPassword) const;
    // Local path of `relative` in alice's home folder.
    QString remote(const QString& relative = {}) const { return server->path("alice/" + relative); }
    void putRemote(const QString& relative, const QByteArray& bytes) const { writeFileBytes(remote(relative), bytes); }
    // The "Host" detail line for this server: host, a blank and `rest`.
    QString hostLine(const QString& rest) const;
    QStringList commandsNamed(const QStringList& verbs) const { return CommandsNamed(*server, verbs); }

    std::unique_ptr<FtpTestServer> server;
};

// The same with a plain server started for every test.
class FtpServerTransferTest : public FtpTransferTest {
protected:
    void SetUp() override { startServer(); }
};

// The line break inside status texts.
inline const QString CRLF = QStringLiteral("\r\n");

// "  - label : value", as a detail line's message.
QString detail(const QString& label, const QString& value);
// The messages that are the detail line "label : value" followed by a reason in brackets.
QStringList withReason(const QStringList& messages, const QString& label, const QString& value);

} // namespace vantreo::test
