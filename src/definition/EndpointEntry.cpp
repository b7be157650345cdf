/*
 * Converts endpoints between their stored text entries and the structures the program works with.
 * An entry is a list of fields joined by kEntrySeparator, and field 0 is a marker that tells a
 * file, a directory or an FTP site. The Build functions write entries and the Read functions split
 * them into raw texts. ParseEndpoint() goes one step further and turns flags, port and security
 * word into typed values. Field positions must stay the same on both sides.
 */
#include "definition/EndpointEntry.h"
#include "shell/Helpers.h"

namespace vantreo {

// The index counts from 0, so the marker is field 0 and the data begins at 1.
QString EntryField(const QString& entry, int index)
{
    return GetField(entry, kEntrySeparator, index);
}

EndpointKind EntryKind(const QString& entry)
{
    const QString marker = EntryField(entry, 0);
    if (marker == kFileMarker)
        return EndpointKind::File;
    if (marker == kDirectoryMarker)
        return EndpointKind::Directory;
    if (marker == kFtpSiteMarker)
        return EndpointKind::FtpSite;
    return EndpointKind::Unknown;
}

// An empty word means plain FTP, because a plain site's entry ends before the security field. An
// unfamiliar word gives Unsupported rather than falling back to plain.
LinkSecurity SecurityOfWord(const QString& word)
{
    if (word.isEmpty() || word == kPlainFtpWord)
        return LinkSecurity::Plain;
    if (word == kFtpsWord)
        return LinkSecurity::Ftps;
    if (word == kSftpWord)
        return LinkSecurity::Sftp;
    return LinkSecurity::Unsupported;
}

QString BuildFileEntry(const QString& path, const QString& flag)
{
    return QString(kFileMarker) + kEntrySeparator + path + kEntrySeparator + flag;
}

QString BuildDirectoryEntry(const QString& path, const QString& flag)
{
    return QString(kDirectoryMarker) + kEntrySeparator + path + kEntrySeparator + flag;
}

// Serves files and directories alike, as both keep the path in field 1 and the flag in field 2.
PathEndpoint ReadPathEntry(const QString& entry)
{
    return {EntryField(entry, 1), EntryField(entry, 2)};
}

QString BuildFtpSiteEntry(const FtpSiteEndpoint& site)
{
    // The order here is the storage format, fields 0 to 7; ReadFtpSiteEntry() picks them up by
    // number.
    QStringList fields{kFtpSiteMarker,
                       site.host,
                       site.port,
                       site.user,
                       EncryptText(site.password, FtpPasswordKey),
                       site.workingDirectory,
                       site.flag,
                       site.passive};
    // Readers that know only the first eight fields keep reading plain sites as before.
    const bool secure = !site.security.isEmpty() || !site.fingerprint.isEmpty() || !site.keyFile.isEmpty()
                        || !site.keyPassphrase.isEmpty();
    // One filled security value is enough to write all four, which keeps fields 8 to 11 in place:
    // with just a key file set, fields 8 and 9 are written empty and the file stands in field 10.
    if (secure) {
        fields << site.security << site.fingerprint << site.keyFile
               << (site.keyPassphrase.isEmpty() ? QString() : EncryptText(site.keyPassphrase, FtpPasswordKey));
    }
    return fields.join(kEntrySeparator);
}

FtpSiteEndpoint ReadFtpSiteEntry(const QString& entry)
{
    FtpSiteEndpoint site;
    site.host = EntryField(entry, 1);
    site.port = EntryField(entry, 2);
    site.user = EntryField(entry, 3);
    // Uses the same key as BuildFtpSiteEntry(), so what was enciphered there can be read back
    // here.
    site.password = DecryptText(EntryField(entry, 4), FtpPasswordKey);
    site.workingDirectory = EntryField(entry, 5);
    site.flag = EntryField(entry, 6);
    site.passive = EntryField(entry, 7);
    site.security = EntryField(entry, 8);
    site.fingerprint = EntryField(entry, 9);
    site.keyFile = EntryField(entry, 10);
    site.keyPassphrase = DecryptText(EntryField(entry, 11), FtpPasswordKey);
    return site;
}

Endpoint ParseEndpoint(const QString& entry)
{
    Endpoint endpoint;
    endpoint.kind = EntryKind(entry);
    switch (endpoint.kind) {
    case EndpointKind::File:
    case EndpointKind::Directory: {
        const PathEndpoint stored = ReadPathEntry(entry);
        endpoint.path = stored.path;
        // "T" sets the first switch and "F" the second; another flag, or an empty one, leaves both
        // false, so "not stated" differs from "F".
        endpoint.deleteOrReplace = stored.flag == "T";
        endpoint.keepExisting = stored.flag == "F";
        break;
    }
    case EndpointKind::FtpSite: {
        const FtpSiteEndpoint site = ReadFtpSiteEntry(entry);
        endpoint.host = site.host;
        endpoint.portText = site.port;
        // "21" gives 21 with portValid true; an empty or non-numeric text gives 0 with portValid
        // false. portText keeps what was stored.
        endpoint.port = site.port.toInt(&endpoint.portValid);
        endpoint.user = site.user;
        endpoint.password = site.password;
        endpoint.workingDirectory = site.workingDirectory;
        endpoint.deleteOrReplace = site.flag == "T";
        endpoint.keepExisting = site.flag == "F";
        // Anything but "T" means not passive.
        endpoint.passive = site.passive == "T";
        endpoint.security = SecurityOfWord(site.security);
        endpoint.certificateFingerprint = site.fingerprint;
        endpoint.keyFile = site.keyFile;
        endpoint.keyPassphrase = site.keyPassphrase;
        break;
    }
    // Only the kind is set; the other members keep their defaults, so callers need to check the
    // kind first.
    case EndpointKind::Unknown:
        break;
    }
    return endpoint;
}

// Unknown entries are kept too, so the endpoint at a position belongs to the entry at the same
// position.
QList<Endpoint> ParseEndpoints(const QStringList& entries)
{
    QList<Endpoint> endpoints;
    endpoints.reserve(entries.size());
    for (const QString& entry : entries)
        endpoints << ParseEndpoint(entry);
    return endpoints;
}

} // namespace vantreo
