/*
 * Quotes text for SQL and checks names and numbers, strictly and without trimming: a single stray
 * character makes a check fail.
 */
#include "engine/SqlText.h"

#include <QRegularExpression>

namespace vantreo::SqlText {

QString Quote(const QString& text)
{
    QString quoted = text;
    quoted.replace('\'', "''");
    return '\'' + quoted + '\'';
}

bool IsPlainIdentifier(const QString& name)
{
    // "\\z" is the very end, where "$" would also accept a name followed by a line break. An empty
    // name does not match.
    static const QRegularExpression pattern("\\A[A-Za-z][A-Za-z0-9_$]*\\z");
    return pattern.match(name).hasMatch();
}

namespace {

// [+-]?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?, the whole text; scanned by hand,
// as the import asks it of every numeric field.
template <typename Char>
bool plainNumber(const Char* p, const Char* end)
{
    // Moves `p` past a run of digits and tells whether there was at least one; so "1.", ".5" and
    // "1e" all fail.
    const auto digits = [&] {
        const Char* start = p;
        while (p < end && *p >= '0' && *p <= '9')
            ++p;
        return p > start;
    };
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    if (!digits())
        return false;
    if (p < end && *p == '.') {
        ++p;
        if (!digits())
            return false;
    }
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (!digits())
            return false;
    }
    // Anything left over, as the space in "12 ", makes it no number.
    return p == end;
}

} // namespace

bool IsPlainNumber(const QString& text)
{
    return plainNumber(text.utf16(), text.utf16() + text.size());
}

bool IsPlainNumber(QByteArrayView text)
{
    return plainNumber(text.data(), text.data() + text.size());
}

} // namespace vantreo::SqlText
