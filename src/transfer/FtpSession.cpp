#include "transfer/FtpSession.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/LocalFiles.h"
#include "shell/StatusTexts.h"
#include "shell/Texts.h"
#include "transfer/LocalPublish.h"
#include "transfer/ServerVerification.h"
#include "transfer/TransferPaths.h"
#include "transfer/TransferRun.h"

#include <exception>

namespace vantreo {

namespace {

void reportEvent(TransferRun& run, const FtpSession& session, const char* side, const QString& event)
{
    run.status(StatusTexts::HostEvent(session.site.host, side, event));
}

QString eventLine(const FtpSession& session, const char* side, const char* event)
{
    return session.site.host + " " + side + " " + event;
}

} // namespace

QString HostStatusHead(const FtpSession& session)
{
    return StatusTexts::HostHead(session.site.host);
}

void OpenFtpSession(TransferRun& run, FtpClientFactory& factory, FtpSession& session, const char* side)
{
    session.client = factory.createClient(session.site.security);
    const Endpoint& site = session.site;
    // An SFTP site may log in with its key file instead of a password.
    const bool login = !site.password.isEmpty() || (site.security == LinkSecurity::Sftp && !site.keyFile.isEmpty());
    QString reason = site.security == LinkSecurity::Sftp ? Texts::SftpBadSettings : Texts::FtpBadSettings;
    QString notVerified;
    if (!site.host.isEmpty() && !site.portText.isEmpty() && !site.user.isEmpty() && login) {
        if (!site.portValid)
            throw Error(QString(Texts::NotAValidInteger).arg(site.portText));
        reportEvent(run, session, side, QString(Texts::Connecting) + "...");
        try {
            FtpSettings settings;
            settings.host = site.host;
            settings.port = site.port;
            settings.user = site.user;
            settings.password = site.password;
            settings.passive = site.passive;
            settings.security = site.security;
            settings.certificateFingerprint = site.certificateFingerprint;
            settings.keyFile = site.keyFile;
            settings.keyPassphrase = site.keyPassphrase;
            session.client->connect(settings);
        } catch (const ServerNotVerified& e) {
            notVerified = e.text();
            reason = notVerified;
        } catch (const std::exception& e) {
            reason = QString::fromLocal8Bit(e.what());
        }
    }
    // The clear password is not needed again; do not keep it.
    session.site.password.clear();
    session.site.keyPassphrase.clear();
    if (!session.client->isConnected()) {
        // The client's reasons never carry the password.
        run.failStep(eventLine(session, side, Texts::ConnectFail) + ": " + reason);
        ReportConnectFail(run, session, side);
        // Why the server was not trusted; the step then fails the run.
        if (!notVerified.isEmpty()) {
            run.logBoth(Texts::Host, session.site.host + " " + side + " " + notVerified);
            run.noteUnverifiedServer(notVerified);
        }
        return;
    }
    reportEvent(run, session, side, Texts::ConnectSuccessfully);
    run.log(Texts::Host, eventLine(session, side, Texts::ConnectSuccessfully));
}

void EnterWorkingDirectory(TransferRun& run, FtpSession& session, const char* side, const QString& pairSource)
{
    for (int index = 0; index < 10; ++index) {
        const QString segment = GetField(session.workingDirectory, "/", index);
        if (segment.isEmpty())
            continue;
        try {
            session.client->changeDir(segment);
        } catch (const std::exception&) {
            session.pathFailed = true;
            run.failStep(session.site.host + " " +
                         (QString(side) == kSourceSide ? Texts::SourcePathNotFound : Texts::DestinationPathNotFound) +
                         " " + session.workingDirectory);
            run.logBoth(Texts::Source, pairSource);
            run.logBoth(QString(side) == kSourceSide ? Texts::SourcePathNotFound : Texts::DestinationPathNotFound,
                        session.workingDirectory);
            return;
        }
    }
}

void ReportWorkingDirectory(TransferRun& run, FtpSession& session, const char* side)
{
    const QString current = session.client->currentDir();
    const QString value = QString(side) == kSourceSide
                              ? session.site.host + " " + side + " " + current + " " + Texts::Connected
                              : session.site.host + " " + current + " " + side + " " + Texts::Connected;
    run.status(StatusTexts::HostLine(value));
    run.log(Texts::Host, value);
}

void ReportConnectFail(TransferRun& run, const FtpSession& session, const char* side)
{
    reportEvent(run, session, side, Texts::ConnectFail);
    run.logBoth(Texts::Host, eventLine(session, side, Texts::ConnectFail));
}

void CloseFtpSession(TransferRun& run, FtpSession& session, const char* side)
{
    reportEvent(run, session, side, Texts::Disconnect);
    run.log(Texts::Host, eventLine(session, side, Texts::Disconnect));
    session.client->disconnect();
    run.wait(500);
}

namespace {

// Best effort: a leftover temporary name is invisible to receivers.
void removeQuietly(FtpClient& client, const QString& remotePath)
{
    try {
        client.remove(remotePath);
    } catch (const std::exception&) {
    }
}

// Renames the complete temporary file into place. A server that refuses to
// rename over an existing file has that file removed first, but only now that
// the new one is complete under the temporary name. False when the server does
// not rename at all.
bool renameIntoPlace(FtpClient& client, const QString& temp, const QString& remotePath, bool replace)
{
    try {
        client.rename(temp, remotePath);
        return true;
    } catch (const std::exception&) {
        if (!replace)
            return false;
    }
    removeQuietly(client, remotePath);
    try {
        client.rename(temp, remotePath);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void StoreWhole(FtpClient& client, const QString& localPath, const QString& remotePath, bool replace)
{
    const QString temp = TransferTempPath(remotePath);
    try {
        client.store(localPath, temp);
    } catch (...) {
        removeQuietly(client, temp);
        throw;
    }
    if (renameIntoPlace(client, temp, remotePath, replace))
        return;
    // The server does not rename: the plain upload under the final name is all
    // it allows. When that name was free before (files are kept, not replaced),
    // a failed upload leaves no partial file there for a receiver to take.
    removeQuietly(client, temp);
    try {
        client.store(localPath, remotePath);
    } catch (...) {
        if (!replace)
            removeQuietly(client, remotePath);
        throw;
    }
}

void RetrieveWhole(FtpClient& client, const QString& remoteName, const QString& localPath, bool replace)
{
    if (!replace && LocalEntryExists(localPath))
        throw Error("File exists: " + localPath);
    const QString temp = TransferTempPath(localPath);
    RemoveLocalFile(temp); // left behind by an interrupted run
    try {
        client.retrieve(remoteName, temp);
    } catch (...) {
        RemoveLocalFile(temp);
        throw;
    }
    MoveIntoPlace(temp, localPath, replace);
}

} // namespace vantreo
