/*
 * Checks the two written forms of a link key: the grouped text that people copy, and the
 * enciphered form that is stored. Each test makes fresh random-looking keys and sends them through
 * a writer and its matching reader. The two readers report trouble differently: bad copied text
 * gives an empty optional, whereas a damaged stored value raises an error, so it cannot pass for a
 * key that was never set.
 */
#include "shell/CipherKeys.h"
#include "shell/Error.h"
#include "shell/Helpers.h"
#include "shell/LinkKey.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vantreo;

namespace {

TEST(LinkKey, ANewKeyReadsBackFromItsTextAndNoTwoAreAlike)
{
    const LinkKey key = NewLinkKey();
    const QString text = LinkKeyText(key);
    // Six groups of eight characters are 48 base64 characters, or 36 bytes, and five dashes bring
    // the text to 53 characters.
    EXPECT_TRUE(QRegularExpression("^([A-Za-z0-9+/]{8}-){5}[A-Za-z0-9+/]{8}$").match(text).hasMatch())
        << qPrintable(text);
    ASSERT_TRUE(ParseLinkKeyText(text));
    EXPECT_EQ(*ParseLinkKeyText(text), key);
    EXPECT_FALSE(NewLinkKey() == key);
    EXPECT_FALSE(LinkKey() == key);
}

TEST(LinkKey, CopiedTextReadsWhateverBlanksAndGroupingItPicksUp)
{
    const LinkKey key = NewLinkKey();
    const QString text = LinkKeyText(key);
    QString ungrouped = text;
    ungrouped.remove('-');
    // The cut after 20 characters falls inside the third group, which covers positions 18 to 25,
    // so a line break need not sit at a dash.
    for (const QString& copied : {"  " + text + "\r\n", ungrouped, text.left(20) + "\n" + text.mid(20),
                                  QString(text).replace('-', ' ')}) {
        const std::optional<LinkKey> read = ParseLinkKeyText(copied);
        ASSERT_TRUE(read) << qPrintable(copied);
        EXPECT_EQ(*read, key);
    }
}

TEST(LinkKey, TypingErrorsAreCaughtByTheChecksum)
{
    const QString text = LinkKeyText(NewLinkKey());
    const auto changed = [&](int at) {
        QString wrong = text;
        // Writing B over an A and A over anything else makes sure the character really changes.
        wrong[at] = wrong[at] == 'A' ? QChar('B') : QChar('A');
        return wrong;
    };
    struct Case {
        const char* what;
        QString text;
    };
    const Case cases[] = {
        {"first character changed", changed(0)},
        {"a middle character changed", changed(22)},
        {"last character changed", changed(static_cast<int>(text.size()) - 1)},
        {"a character missing", text.left(30) + text.mid(31)},
        {"a character too many", text.left(30) + "x" + text.mid(30)},
        {"two neighbours swapped", text.left(10) + text[11] + text[10] + text.mid(12)},
        {"letter case changed", text.toLower() == text ? text.toUpper() : text.toLower()},
        {"not base64", QString(text).replace(5, 1, "!")},
        {"a non-ASCII character", QString(text).replace(5, 1, QChar(0xE9))},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // Swapping two equal neighbours, for example, gives the same valid text, which would
        // rightly be accepted.
        if (c.text == text)
            continue; // a change that happens to change nothing
        EXPECT_FALSE(ParseLinkKeyText(c.text)) << c.what;
    }
}

TEST(LinkKey, TheStoredFormReadsBackAndHidesTheKeysText)
{
    const LinkKey key = NewLinkKey();
    const QString stored = StoredLinkKey(key);
    EXPECT_FALSE(stored.contains(LinkKeyText(key).left(8)));
    const std::optional<LinkKey> read = ReadStoredLinkKey(stored);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, key);
    // An empty or blank setting means that no key is stored: the result is empty and nothing is
    // thrown.
    EXPECT_FALSE(ReadStoredLinkKey(""));
    EXPECT_FALSE(ReadStoredLinkKey("  "));
}

TEST(LinkKey, AStoredFormThatHoldsNoKeyIsAnErrorNotAMissingKey)
{
    const QString stored = StoredLinkKey(NewLinkKey());
    // The last value is a well-formed key text, but enciphered under a different key.
    for (const QString& damaged : {stored.left(stored.size() - 4), stored + "AAAA", QString("not a key"),
                                   EncryptText(LinkKeyText(NewLinkKey()), CipherKeys::kFtpPasswordKey)}) {
        try {
            ReadStoredLinkKey(damaged);
            ADD_FAILURE() << "read a key from " << qPrintable(damaged);
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().contains("link key cannot be read")) << qPrintable(e.text());
            // An error text may end up in a log or on screen, so it must not carry the stored
            // value.
            EXPECT_FALSE(e.text().contains(damaged)) << "the stored text is shown";
        }
    }
}

} // namespace
