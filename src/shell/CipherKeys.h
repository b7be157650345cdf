#pragma once
#include <QtGlobal>

// Fixed keys and constants of the program's ciphers. Values stored by one
// version must stay readable by every later one: these never change.
namespace vantreo::CipherKeys {

// EncryptText / DecryptText running-key constants: r' = (r + c) * M + A (mod 65536).
inline constexpr quint16 kMultiplier = 0x9E37; // M = 40503
inline constexpr quint16 kIncrement = 0x79B9;  // A = 31161

// Starting key of the stored database passwords (`Password`, `Default_Password` in [Database]).
inline constexpr quint16 kDatabasePasswordKey = 0x5A3C;
// Starting key of the FTP password field of endpoint entries.
inline constexpr quint16 kFtpPasswordKey = 0x3C71;
// ScrambleFile key of data files.
inline constexpr quint16 kDataFileKey = 0xB7E4;
// Starting key of the stored link keys of tasks.
inline constexpr quint16 kLinkKeyKey = 0x6D2B;

} // namespace vantreo::CipherKeys
