/*
 * Makes, prints, parses and stores the key that two linked tasks share. The text form is base64
 * over the key bytes followed by a short checksum; LinkKeyText builds it, and ParseLinkKeyText
 * undoes it and recomputes the checksum to decide whether to accept the text. The stored form is
 * that same text enciphered, so reading it back passes through the same check.
 */
#include "shell/LinkKey.h"
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"

#include <QByteArray>
#include <algorithm>
#include <sodium.h>

namespace vantreo {

namespace {

constexpr int kChecksumSize = 4;
constexpr int kGroup = 8;

void initSodium()
{
    // sodium_init returns 1 when the library is already running, so repeated calls are fine and
    // only a negative result is an error.
    if (sodium_init() < 0)
        throw Error("Cannot start the cipher library");
}

// The first bytes of the key's BLAKE2b hash: catches typing errors, proves nothing.
QByteArray checksum(const LinkKey& key)
{
    unsigned char hash[crypto_generichash_BYTES_MIN];
    crypto_generichash(hash, sizeof hash, key.data(), LinkKey::kSize, nullptr, 0);
    return QByteArray(reinterpret_cast<const char*>(hash), kChecksumSize);
}

// Wipes a buffer that held key bytes or key text.
void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

LinkKey::~LinkKey()
{
    // A plain memset on a dying object may be optimised away; sodium_memzero is not.
    sodium_memzero(bytes_.data(), bytes_.size());
}

bool LinkKey::operator==(const LinkKey& other) const
{
    // Takes the same time wherever the bytes differ, unlike memcmp.
    return sodium_memcmp(bytes_.data(), other.bytes_.data(), bytes_.size()) == 0;
}

LinkKey NewLinkKey()
{
    initSodium();
    LinkKey key;
    randombytes_buf(key.data(), LinkKey::kSize);
    return key;
}

QString LinkKeyText(const LinkKey& key)
{
    QByteArray raw(reinterpret_cast<const char*>(key.data()), LinkKey::kSize);
    raw += checksum(key);
    // 32 + 4 = 36 bytes is a multiple of three, so the base64 has 48 characters and no '='
    // padding.
    QByteArray encoded = raw.toBase64();
    wipe(raw);
    QString text;
    for (qsizetype i = 0; i < encoded.size(); i += kGroup) {
        if (i > 0)
            text += '-';
        text += QString::fromLatin1(encoded.mid(i, kGroup));
    }
    wipe(encoded);
    return text;
}

std::optional<LinkKey> ParseLinkKeyText(const QString& text)
{
    QByteArray compact;
    for (const QChar c : text) {
        if (c.isSpace() || c == '-')
            continue;
        // Checked before the narrowing cast below, which would turn U+0141 into 0x41, a valid 'A'.
        if (c.unicode() > 0x7F)
            return std::nullopt;
        compact += static_cast<char>(c.unicode());
    }
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    wipe(compact);
    // Well-formed base64 of another length stops here, before the fixed-size copy: 44 characters
    // give 33 bytes, not 36.
    if (!decoded || decoded.decoded.size() != LinkKey::kSize + kChecksumSize)
        return std::nullopt;
    QByteArray raw = decoded.decoded;
    LinkKey key;
    std::copy_n(raw.constData(), LinkKey::kSize, reinterpret_cast<char*>(key.data()));
    const bool sound = raw.mid(LinkKey::kSize) == checksum(key);
    wipe(raw);
    if (!sound)
        return std::nullopt;
    return key;
}

QString StoredLinkKey(const LinkKey& key)
{
    return EncryptText(LinkKeyText(key), CipherKeys::kLinkKeyKey);
}

std::optional<LinkKey> ReadStoredLinkKey(const QString& stored)
{
    if (stored.trimmed().isEmpty())
        return std::nullopt;
    std::optional<LinkKey> key = ParseLinkKeyText(DecryptText(stored.trimmed(), CipherKeys::kLinkKeyKey));
    if (!key)
        throw Error("The task's link key cannot be read: enter it again in the task editor");
    return key;
}

} // namespace vantreo
