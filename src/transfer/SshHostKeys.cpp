/*
 * Checks an SSH server's key against a known-hosts file through libcurl's callback and turns a
 * refusal into an exception. reset sets the host and clears the last result, applyOptions
 * registers the callback, and check runs during the connection and stores the key and verdict.
 * raiseWhenRefused reads them afterwards, because an exception must not pass through libcurl's C
 * code.
 */
#include "transfer/SshHostKeys.h"

#include "shell/AppContext.h"
#include "shell/Error.h"
#include "shell/Texts.h"
#include "transfer/ServerVerification.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <curl/curl.h>

namespace vantreo {

namespace {

int onHostKey(CURL*, const curl_khkey*, const curl_khkey* found, curl_khmatch match, void* self)
{
    // libssh2 hands over the raw key (len > 0); a key in base64 text has len 0.
    QByteArray key;
    if (found && found->key)
        key = found->len > 0 ? QByteArray(found->key, static_cast<qsizetype>(found->len))
                             : QByteArray::fromBase64(QByteArray(found->key));
    return static_cast<SshHostKeyCheck*>(self)->check(match, key);
}

// The key type a host key blob names first ("ssh-ed25519", "ecdsa-sha2-nistp256", ...).
QByteArray keyType(const QByteArray& key)
{
    // The blob starts with a four-byte big-endian length, then the type text: "ssh-ed25519" is
    // preceded by 0, 0, 0, 11. The size test here also keeps the subtraction below from going
    // negative.
    if (key.size() < 4)
        return {};
    const quint32 length = qFromBigEndian<quint32>(key.constData());
    if (length == 0 || length > static_cast<quint32>(key.size() - 4))
        return {};
    return key.mid(4, static_cast<qsizetype>(length));
}

} // namespace

QString KnownHostsPath(const AppContext& ctx)
{
    return ctx.exeDir + "/" + ctx.baseName + ".known_hosts";
}

void SshHostKeyCheck::reset(const QString& knownHostsFile, const QString& host, int port)
{
    file_ = knownHostsFile;
    host_ = host;
    port_ = port;
    key_.clear();
    refusal_ = Refusal::None;
}

void SshHostKeyCheck::applyOptions(CURL* curl)
{
    // libcurl copies the path string, so the temporary may die here. It keeps only the pointer
    // given as KEYDATA, so this object must stay alive and in place while the handle can connect.
    curl_easy_setopt(curl, CURLOPT_SSH_KNOWNHOSTS, QFile::encodeName(file_).constData());
    curl_easy_setopt(curl, CURLOPT_SSH_KEYFUNCTION, &onHostKey);
    curl_easy_setopt(curl, CURLOPT_SSH_KEYDATA, this);
}

int SshHostKeyCheck::check(int match, const QByteArray& key)
{
    key_ = key;
    // A match without key bytes is refused too, and is recorded as Unknown.
    if (match == CURLKHMATCH_OK && !key.isEmpty())
        return CURLKHSTAT_FINE;
    refusal_ = match == CURLKHMATCH_MISMATCH ? Refusal::Changed : Refusal::Unknown;
    return CURLKHSTAT_REJECT;
}

void SshHostKeyCheck::raiseWhenRefused() const
{
    const QString fingerprint = HostKeyFingerprint(key_);
    switch (refusal_) {
    case Refusal::None:
        return;
    case Refusal::Unknown:
        throw ServerNotVerified(ServerNotVerified::Reason::HostKeyUnknown,
                                QString(Texts::HostKeyUnknown).arg(fingerprint, file_), fingerprint,
                                KnownHostsLine(host_, port_, key_));
    case Refusal::Changed:
        // Unlike the unknown case, no known-hosts line is passed along for a changed key.
        throw ServerNotVerified(ServerNotVerified::Reason::HostKeyChanged,
                                QString(Texts::HostKeyChanged).arg(fingerprint, file_), fingerprint);
    }
}

QString HostKeyFingerprint(const QByteArray& key)
{
    QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toBase64();
    // A 32-byte digest gives 44 base64 characters with one "=", so 43 remain.
    while (digest.endsWith('='))
        digest.chop(1);
    return "SHA256:" + QString::fromLatin1(digest);
}

QString KnownHostsLine(const QString& host, int port, const QByteArray& key)
{
    const QString name = port == 22 ? host : "[" + host + "]:" + QString::number(port);
    return name + " " + QString::fromLatin1(keyType(key)) + " " + QString::fromLatin1(key.toBase64());
}

void TrustHostKey(const QString& path, const QString& line)
{
    QByteArray content;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            throw Error(Texts::KnownHostsNotWritten + path);
        content = existing.readAll();
        existing.close();
        // Without this line break the new entry would be glued to the last one.
        if (!content.isEmpty() && !content.endsWith('\n'))
            content += '\n';
    }
    content += line.toUtf8() + '\n';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw Error(Texts::KnownHostsNotWritten + path);
}

} // namespace vantreo
