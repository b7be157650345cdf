#pragma once
#include "TestSupport.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferEngine.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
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

// An FTP server held in memory. Paths are absolute with "/" separators.
class FakeFtpServer {
public:
    FakeFtpServer();

    QString host = "ftp.example";
    int port = 21;
    QString user = "u";
    QString password = "p";
    QString loginDirectory = "/";

    QMap<QString, QByteArray> files; // full path -> content
    QSet<QString> directories;       // full paths, "/" included
    QStringList extraNames;          // odd names the listing of every folder adds

    QStringList commands;            // "CONNECT", "CWD x", "LIST /dir", "RETR /f", "STOR /f", ...
    int clientsCreated = 0;
    bool refuseRenameOverExisting = false;
    QSet<QString> failingStores;     // full paths whose STOR fails
    QSet<QString> failingRetrieves;  // full paths whose RETR fails after writing half
    std::function<void(const QString& command)> onCommand;

    void addFile(const QString& path, const QByteArray& content);
    void addDirectory(const QString& path);
    static QString parentOf(const QString& path);
    void record(const QString& command);
};

class FakeFtpClient final : public FtpClient {
public:
    explicit FakeFtpClient(FakeFtpServer& server) : server_(server) {}
    void connect(const FtpLogin& login) override;
    bool isConnected() const override { return connected_; }
    void changeDir(const QString& segment) override;
    QString currentDir() override { return cwd_; }
    QList<FtpListItem> list() override;
    void retrieve(const QString& remoteName, const QString& localPath) override;
    void store(const QString& localPath, const QString& remotePath) override;
    void remove(const QString& remotePath) override;
    void rename(const QString& from, const QString& to) override;
    void disconnect() override;
    void prepareProgress(const QString& caption, qint64 maximum) override;

private:
    QString resolve(const QString& name) const;
    void requireConnection() const;

    FakeFtpServer& server_;
    bool connected_ = false;
    QString cwd_;
};

class FakeFtpFactory final : public FtpClientFactory {
public:
    explicit FakeFtpFactory(FakeFtpServer& server) : server_(server) {}
    std::unique_ptr<FtpClient> createClient() override
    {
        ++server_.clientsCreated;
        return std::make_unique<FakeFtpClient>(server_);
    }

private:
    FakeFtpServer& server_;
};

// One installation with logging on, a task whose lists the test writes, the
// transfer engine and a fake FTP server. Local endpoints live under root().
class TransferTest : public ::testing::Test {
protected:
    TransferTest();

    static constexpr int kTask = 3;
    const QString caption = "3.Send sales";

    QString root() const { return dir_.path() + "/files"; }
    QString at(const QString& relative) const { return root() + "/" + relative; }

    void setLists(const QStringList& sources, const QStringList& destinations);
    void run();

    // Messages of the task's log / error log: the text after the quoted caption.
    QStringList logMessages() const;
    QStringList errorMessages() const;
    // Whole lines of the task log.
    QStringList logLines() const;

    QString ftpEntry(const QString& workingDirectory, const QString& flag, const QString& password = "p") const;

    QTemporaryDir dir_;
    ManualClock clock;
    HookPause pause;
    RecordingFrontEnd frontEnd;
    std::unique_ptr<AppContext> ctx;
    FakeFtpServer server;
    FakeFtpFactory factory{server};
};

QByteArray readBytes(const QString& path);
// "  - label : value", as a detail line's message.
QString detail(const QString& label, const QString& value);

} // namespace vantreo::test
