#pragma once
#include "shell/CipherKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

// Endpoint entries: one line of "->"-joined fields whose field 0 names the kind.
//   file       "*F*->path->flag"
//   directory  "*D*->path->flag"
//   FTP site   "*T*->host->port->user->encoded password->working directory->flag->passive"
//              and, for a secure link, "->security->certificate fingerprint->key file->encoded passphrase"
// Fields are read with GetField; there is no quoting, a missing field reads empty,
// so a site entry without the security fields is plain FTP.
namespace vantreo {

// Key of the FTP password field; the same for every writer and reader of entries.
inline constexpr quint16 FtpPasswordKey = CipherKeys::kFtpPasswordKey;

inline constexpr const char* kEntrySeparator = "->";
inline constexpr const char* kFileMarker = "*F*";
inline constexpr const char* kDirectoryMarker = "*D*";
inline constexpr const char* kFtpSiteMarker = "*T*";

enum class EndpointKind { File, Directory, FtpSite, Unknown };

// How an FTP site entry talks to its server. Unsupported: a security word this
// program does not know; such a site is never contacted, rather than in clear.
enum class LinkSecurity { Plain, Ftps, Sftp, Unsupported };

// The stored words of field 8; plain FTP stores none.
inline constexpr const char* kFtpsWord = "FTPS";
inline constexpr const char* kSftpWord = "SFTP";
inline constexpr const char* kPlainFtpWord = "FTP";
LinkSecurity SecurityOfWord(const QString& word);

// Field `index` (from 0) of an entry.
QString EntryField(const QString& entry, int index);
EndpointKind EntryKind(const QString& entry);

// The values of a file or directory entry, as stored.
struct PathEndpoint {
    QString path;
    QString flag;
};

// The values of an FTP site entry with the password in clear.
struct FtpSiteEndpoint {
    QString host;
    QString port;             // as typed; converted only when connecting
    QString user;
    QString password;
    QString workingDirectory; // segments separated by "/"
    QString flag;             // "T" / "F"
    QString passive;          // "T": passive data connections
    // Secure links; a plain FTP site leaves them empty (and may leave them out of an initializer).
    QString security{};       // "", "FTP", "FTPS" or "SFTP"
    QString fingerprint{};    // FTPS: pinned SHA-256 fingerprint of the server's certificate
    QString keyFile{};        // SFTP: private key file; empty: log in with the password
    QString keyPassphrase{};  // SFTP: the key file's passphrase, in clear
};

// "*F*->path->flag" and "*D*->path->flag".
QString BuildFileEntry(const QString& path, const QString& flag);
QString BuildDirectoryEntry(const QString& path, const QString& flag);
// Fields 1 and 2 of a file or directory entry.
PathEndpoint ReadPathEntry(const QString& entry);
// "*T*->..." with the password (and the key passphrase) enciphered under
// FtpPasswordKey; texts are taken unchanged. A plain site without security
// values gets the eight fields every reader knows.
QString BuildFtpSiteEntry(const FtpSiteEndpoint& site);
// Reads fields 1 to 11 of an FTP site entry and deciphers the password and passphrase.
FtpSiteEndpoint ReadFtpSiteEntry(const QString& entry);

// One entry as the transfer step uses it, parsed once per run: the step reads
// these values and never the entry's text. An entry of no known kind keeps only
// its kind; the step does nothing for it.
struct Endpoint {
    EndpointKind kind = EndpointKind::Unknown;
    QString path;              // file or directory: field 1 as stored
    QString host;              // FTP site: field 1
    QString portText;          // FTP site: field 2 as stored; empty means not given
    int port = 0;              // its value when portValid
    bool portValid = false;    // false for a text that is not a whole number (kept above for the message)
    QString user;
    QString password;          // deciphered
    QString workingDirectory;  // as stored, segments separated by "/"
    // Flag "T": a source is deleted once copied everywhere, a destination replaces
    // an existing file. Flag "F": a destination keeps an existing file. Any other
    // flag value sets neither: no deletion, and no skipping of an existing file.
    bool deleteOrReplace = false;
    bool keepExisting = false;
    bool passive = false;      // field 7 is "T"
    LinkSecurity security = LinkSecurity::Plain;
    QString certificateFingerprint; // FTPS: pinned; empty: the system's CA store decides
    QString keyFile;                // SFTP: private key file; empty: password log-in
    QString keyPassphrase;          // SFTP: deciphered

    // Field 1 is not empty: a pair with an empty path or host is passed over.
    bool given() const { return !(kind == EndpointKind::FtpSite ? host : path).isEmpty(); }
};

Endpoint ParseEndpoint(const QString& entry);
QList<Endpoint> ParseEndpoints(const QStringList& entries);

} // namespace vantreo
