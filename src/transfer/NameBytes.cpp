/*
 * Converts file names between raw bytes and QString without loss. NameFromBytes walks the bytes,
 * asks validSequence for the length of the sequence at each position, and decodes it or keeps one
 * byte as a lone surrogate. NameToBytes reverses both cases. The local path functions use this
 * mapping except on Windows, where Qt's own file name coding applies.
 */
#include "transfer/NameBytes.h"

#include <QFile>

namespace vantreo {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // lone low surrogates U+DC80..U+DCFF carry raw bytes

// Length of the valid UTF-8 sequence at `at`, 0 when there is none.
qsizetype validSequence(const QByteArray& bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrower second-byte range after E0 and F0 refuses overlong forms, and the one after
        // F4 stops at U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        // Were surrogates accepted, ED B2 80 would decode to U+DC80 and come back as the single
        // byte 80.
        if (lead == 0xED)
            high = 0x9F; // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the input is invalid; checking here also keeps the reads
    // below inside the array.
    if (at + length > bytes.size())
        return 0;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

QString NameFromBytes(const QByteArray& bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = validSequence(bytes, at);
        if (length == 0) {
            // Byte FF becomes U+DCFF. Just one byte is skipped, so the next may start a valid
            // sequence. ASCII never gets here, as its length is 1.
            name += QChar(char16_t(kEscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + at, length);
        at += length;
    }
    return name;
}

QByteArray NameToBytes(const QString& name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // Pairs are tested before escapes because a real low half can lie in the escape range:
        // U+1F480 is D83D DC80, and its second unit alone would turn into byte 80.
        const bool pair = QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        if (pair) {
            bytes += QStringView(name).mid(i, 2).toUtf8();
            ++i;
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - kEscapeBase);
        } else {
            bytes += QStringView(name).mid(i, 1).toUtf8();
        }
    }
    return bytes;
}

QByteArray LocalPathBytes(const QString& path)
{
#ifdef Q_OS_WIN
    return QFile::encodeName(path);
#else
    return NameToBytes(path);
#endif
}

QString LocalPathFromBytes(const QByteArray& bytes)
{
#ifdef Q_OS_WIN
    return QFile::decodeName(bytes);
#else
    return NameFromBytes(bytes);
#endif
}

} // namespace vantreo
