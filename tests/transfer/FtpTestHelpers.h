#pragma once
#include "FtpTestServer.h"
#include "TestSupport.h"

#include "transfer/FtpEvents.h"
#include "transfer/FtpSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace vantreo::test {

inline const QString kFtpUser = QStringLiteral("alice");
inline const QString kFtpPassword = QStringLiteral("Pw-7q!x");

// Bytes that differ from position to position, so a shifted or cut copy shows.
inline QByteArray PatternBytes(qint64 size, int seed = 1)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2463534242u + static_cast<quint32>(seed);
    for (qint64 i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = static_cast<char>(state & 0xff);
    }
    return bytes;
}

// Every entry of a folder, hidden ones included.
inline QStringList FolderEntries(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Files under names that are bytes, not necessarily UTF-8, which QFile and QDir
// would change. QTemporaryDir cannot remove them either: tests remove their own.
inline QList<QByteArray> RawEntries(const QString& folder)
{
    QList<QByteArray> names;
    if (DIR* dir = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* item = ::readdir(dir)) {
            const QByteArray name(item->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline void WriteRawFile(const QString& folder, const QByteArray& name, const QByteArray& bytes)
{
    const int fd = ::open((QFile::encodeName(folder) + "/" + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
    EXPECT_EQ(::close(fd), 0);
}

inline QByteArray ReadRawFile(const QString& folder, const QByteArray& name)
{
    const int fd = ::open((QFile::encodeName(folder) + "/" + name).constData(), O_RDONLY);
    QByteArray bytes;
    char buffer[4096];
    for (ssize_t got = 0; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, got);
    if (fd >= 0)
        ::close(fd);
    return bytes;
}

inline void RemoveRawFile(const QString& folder, const QByteArray& name)
{
    ::unlink((QFile::encodeName(folder) + "/" + name).constData());
}

// A started server whose user alice has the home folder root()/alice; fails the test otherwise.
inline std::unique_ptr<FtpTestServer> StartFtpServer(FtpTestServer::Options options = {})
{
    auto server = std::make_unique<FtpTestServer>(options);
    server->addUser(kFtpUser, kFtpPassword, "alice");
    QString error;
    EXPECT_TRUE(server->start(&error)) << error.toStdString();
    return server;
}

// The commands the server received whose verb is one of `verbs`.
inline QStringList CommandsNamed(const FtpTestServer& server, const QStringList& verbs)
{
    QStringList hits;
    for (const QString& line : server.commands()) {
        if (verbs.contains(line.section(' ', 0, 0)))
            hits << line;
    }
    return hits;
}

// Events of a connection in order; work counts kept apart.
struct RecordedFtpEvents final : FtpEvents {
    void beginFile(const QString& caption, qint64 maximum) override
    {
        events << "file " + caption + " " + QString::number(maximum);
    }
    void connected() override { events << "connected"; }
    void disconnected() override { events << "disconnected"; }
    void workBegin() override { events << "begin"; }
    void work(qint64 count) override { counts.push_back(count); }
    void workEnd() override { events << "end"; }
    QStringList events;
    std::vector<qint64> counts;
};

// A real FTP server with the user alice, and a local folder for the client side.
class FtpServerTest : public ::testing::Test {
protected:
    void startServer(FtpTestServer::Options options = {}) { server = StartFtpServer(options); }
    FtpSettings settings(bool passive = true) const
    {
        FtpSettings s;
        s.host = server->host();
        s.port = server->port();
        s.user = kFtpUser;
        s.password = kFtpPassword;
        s.passive = passive;
        return s;
    }
    // Local path of a file in alice's home folder on the server.
    QString remote(const QString& relative = {}) const { return server->path("alice/" + relative); }
    QString local(const QString& relative) const { return localDir.path() + "/" + relative; }
    void putRemote(const QString& relative, const QByteArray& bytes) const { writeFileBytes(remote(relative), bytes); }
    QStringList commandsNamed(const QStringList& verbs) const { return CommandsNamed(*server, verbs); }

    std::unique_ptr<FtpTestServer> server;
    QTemporaryDir localDir;
};

} // namespace vantreo::test
