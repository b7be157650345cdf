/*
 * Gives tests an installation in a temporary folder, plus small file and port helpers. The
 * settings file has to be written before the first context() call, or be followed by recreate(),
 * because the settings are loaded when the context is made.
 */
#include "TestSupport.h"
#include "definition/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantreo::test {

TestInstallation::TestInstallation(const QString& exeName, RegionalSettings regional)
    : exeName_(exeName), regional_(std::move(regional))
{
}

void TestInstallation::writeIni(const QString& text) const
{
    // Both "vantreo" and "vantreo.EXE" lead to vantreo.ini.
    QString base = exeName_;
    if (base.endsWith(".exe", Qt::CaseInsensitive))
        base.chop(4);
    writeFileBytes(path(base + ".ini"), text.toUtf8());
}

AppContext& TestInstallation::context()
{
    if (!context_)
        return recreate();
    return *context_;
}

AppContext& TestInstallation::recreate()
{
    // The old context is destroyed before its successor is built on the same folder; references to
    // it end here.
    context_.reset();
    context_ = std::make_unique<AppContext>(path(exeName_), clock, pause, frontEnd, regional_);
    LoadProgramSettings(*context_);
    return *context_;
}

QString readFileText(const QString& path)
{
    return QString::fromUtf8(readFileBytes(path));
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

int FreeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0, which asks the kernel to pick a free one; getsockname then tells which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Frees the port for the server that will bind it.
    if (probe >= 0)
        ::close(probe);
    return port;
}

} // namespace vantreo::test
