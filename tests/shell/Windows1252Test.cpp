/*
 * Checks the Windows-1252 decoder and encoder against each other and against fixed byte and
 * character pairs, including the five unassigned bytes, which map to the control characters of the
 * same value.
 */
#include "shell/Windows1252.h"

#include <gtest/gtest.h>

using namespace vantreo;

TEST(Windows1252, TheHighBlockHoldsTypographicSignsNotLatin1Controls)
{
    struct Case {
        unsigned char byte;
        char16_t character;
    };
    const Case cases[] = {
        {0x41, u'A'},    {0x80, u'€'},    {0x82, u'‚'},    {0x8A, u'Š'},    {0x8C, u'Œ'},   {0x93, u'“'},
        {0x96, u'–'},    {0x99, u'™'},    {0x9F, u'Ÿ'},    {0xA0, 0x00A0},  {0xE9, u'é'},   {0xFF, u'ÿ'},
        {0x81, 0x0081},  {0x8D, 0x008D},  {0x8F, 0x008F},  {0x90, 0x0090},  {0x9D, 0x009D}, // unassigned
    };
    for (const Case& c : cases) {
        const char byte = static_cast<char>(c.byte);
        EXPECT_EQ(DecodeWindows1252(QByteArrayView(&byte, 1)), QString(QChar(c.character))) << int(c.byte);
        EXPECT_EQ(EncodeWindows1252(QString(QChar(c.character))), QByteArray(1, byte)) << int(c.byte);
    }
}

TEST(Windows1252, EveryByteSurvivesARoundTripAndForeignCharactersAreRefused)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);

    // U+0080 and U+009F are refused because bytes 0x80 and 0x9F already stand for € and Ÿ. U+0100
    // and U+20AD would slip through as 0x00 and 0xAD if only the low byte were kept.
    for (const char16_t foreign : {char16_t(0x0080), char16_t(0x009F), char16_t(0x0100), u'Ω', char16_t(0x20AD)})
        EXPECT_FALSE(EncodeWindows1252(QString("ab") + QChar(foreign))) << int(foreign);
}
