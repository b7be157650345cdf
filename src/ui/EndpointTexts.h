/*
 * Keeps captions, questions and error messages in one place as compile-time constants. Being
 * inline, they can be included in several source files without duplicate definitions. Texts with
 * %1 to %3 are templates: the placeholders must survive rewording, and their numbers tie each one
 * to its argument.
 */
#pragma once

// Operator-visible texts of the Files page and its endpoint dialogs.
namespace vantreo::EndpointTexts {

inline constexpr const char* Source = "Source";
inline constexpr const char* Destination = "Destination";
inline constexpr const char* Add = "Add";
inline constexpr const char* Edit = "Edit";
inline constexpr const char* Delete = "Delete";
inline constexpr const char* Files = "Files";
inline constexpr const char* Directory = "Directory";
inline constexpr const char* FtpSite = "FTP Site";
inline constexpr const char* AreYouSureToDelete = "Are You Sure To Delete ?";

inline constexpr const char* SelectFile = "Select File";
inline constexpr const char* SelectedFile = "Selected File :";
// In a Qt file dialog filter, the part in parentheses is the pattern and the part before it the
// label.
inline constexpr const char* FileFilter = "All (*.*)";
inline constexpr const char* DefaultProcessingFile = "Default Processing File";
inline constexpr const char* SelectDirectory = "Select Directory";
inline constexpr const char* SelectedDirectory = "Selected Directory :";
inline constexpr const char* DefaultProcessingDirectory = "Default Processing Diretory";
// This caption and the next correspond to the words that DescribeEndpoint() derives from an
// entry's flag: "delete after copy" for a source, "replace existing" for a destination.
inline constexpr const char* DeleteSourceAfterCopy = "Delete Source After Copy";
inline constexpr const char* ReplaceExistingDestination = "Replace Existing Destination";
inline constexpr const char* Browse = "...";
inline constexpr const char* Ok = "OK";
inline constexpr const char* Cancel = "Cancel";

inline constexpr const char* Host = "Host";
inline constexpr const char* Port = "Port";
inline constexpr const char* UserName = "User Name";
inline constexpr const char* Password = "Password"; // a caption, not a settings key
inline constexpr const char* WorkingDirectory = "Working Directory";
inline constexpr const char* UsePassiveTransfer = "Use Passive Transfer";
// The ampersand makes T the button's shortcut key and is not displayed.
inline constexpr const char* Test = "&Test";
inline constexpr const char* PleaseWait = "...PLEASE WAIT...";

// Checks of what the operator typed (%1: the text).
inline constexpr const char* SeparatorInText = "The Text \"%1\" Contains \"->\", Which Cannot Be Stored In An Entry !";
// Worded as a question, unlike the separator message above, so it needs a yes or no answer. The
// range excludes 0, and 65535 is the highest TCP port.
inline constexpr const char* PortNotANumber = "Port \"%1\" Is Not A Number From 1 To 65535.\nStore It Anyway ?";
inline constexpr const char* NotADirectory = "\"%1\" Is A File, Not A Directory !";
// Also a question; the text after it reports a creation that failed.
inline constexpr const char* DirectoryMissing = "The Directory \"%1\" Does Not Exist.\nCreate It Now ?";
inline constexpr const char* DirectoryNotCreated = "The Directory \"%1\" Could Not Be Created !";
// Names the password as required, while SftpTestNeedsLogin accepts a key file in its place.
inline constexpr const char* TestNeedsLogin = "Host, Port, User Name And Password Are Needed To Test The Connection !";
// "Host <host> Connect Fail" and the reason on the next line.
inline constexpr const char* ConnectFail = "Connect Fail";

// The FTP site's security: the choice, its values and the questions of "&Test".
inline constexpr const char* Security = "Security";
inline constexpr const char* SecurityPlain = "FTP";
// With explicit TLS the connection starts as plain FTP and is then upgraded, whereas implicit TLS
// encrypts from the first byte.
inline constexpr const char* SecurityFtps = "FTPS (Explicit TLS)";
// SFTP runs over SSH and shares only its purpose with FTP. Its servers identify themselves by host
// key rather than certificate, which is why there are separate trust questions below.
inline constexpr const char* SecuritySftp = "SFTP (SSH)";
inline constexpr const char* CertificateFingerprint = "Certificate Fingerprint (SHA-256)";
inline constexpr const char* PrivateKeyFile = "Private Key File";
// Unlocks the private key file and is distinct from Password, which logs the user in to the
// server.
inline constexpr const char* KeyPassphrase = "Key Passphrase";
// The bare asterisk also matches names without a dot, which are common for SSH keys, such as
// id_ed25519.
inline constexpr const char* KeyFileFilter = "All (*)";
// SHA-256 yields 32 bytes, hence 64 digits; with a colon between each pair of digits the text is
// 95 characters long.
inline constexpr const char* NotAFingerprint =
    "\"%1\" Is Not A SHA-256 Fingerprint (64 Hexadecimal Digits, With Or Without Colons) !";
inline constexpr const char* SftpTestNeedsLogin =
    "Host, Port, User Name And A Password Or Key File Are Needed To Test The Connection !";
// %1: host, %2: the key's fingerprint, %3: the known-hosts file.
inline constexpr const char* TrustHostKey =
    "Host %1 Shows A Host Key This Installation Does Not Know:\n%2\n\n"
    "Trust It Only If The Server's Administrator Confirms This Fingerprint.\nTrust It And Keep It In %3 ?";
// %1: host, %2: the certificate's fingerprint.
inline constexpr const char* PinCertificate =
    "Host %1 Shows A Certificate That No CA Of This System Vouches For.\nSHA-256 Fingerprint: %2\n\n"
    "Pin It Only If The Server's Administrator Confirms This Fingerprint.\nPin It For This Site ?";

} // namespace vantreo::EndpointTexts
