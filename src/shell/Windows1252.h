#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace vantreo {

// The Windows-1252 code page, exactly: 0x80-0x9F hold typographic signs, not
// the Latin-1 control codes. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control codes of the same number,
// as Windows maps them, so every byte sequence survives a round trip.
QString DecodeWindows1252(QByteArrayView bytes);
// Empty when the text holds a character the code page cannot represent.
std::optional<QByteArray> EncodeWindows1252(QStringView text);

} // namespace vantreo
