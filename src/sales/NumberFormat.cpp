/*
 * Formats a number in two steps: FormatNumber splits the format and picks a section by the value's
 * sign, then formatSection lays the magnitude into it. formatSection gets no sign, so a minus
 * comes either from the section's own literal text or from the last line of FormatNumber. Both
 * steps skip quoted text while scanning, so a quoted ";" or "0" has no special meaning.
 */
#include "sales/NumberFormat.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

namespace vantreo {

namespace {

// Splits at ";" outside quotes.
QStringList sections(const QString& format)
{
    // Starts with one empty part, so last() is valid from the first character and an empty format
    // still gives one section.
    QStringList parts{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            parts << QString();
            continue;
        }
        // The quotes stay in the part because formatSection must scan them again; they are removed
        // only when the literal text is written.
        parts.last() += c;
    }
    return parts;
}

QString groupThousands(const QString& digits, const QString& separator)
{
    QString out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        // Counts the digits still to come: for "1234567" a separator goes in before the 2 and
        // before the 5, giving "1,234,567".
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

QString formatSection(double magnitude, const QString& section, const QString& thousandsSeparator,
                      QChar decimalSeparator)
{
    // The number is the span from the first to the last of "0#.," outside quotes.
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '0' || c == '#' || c == '.' || c == ',') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [](QString text) { return text.remove('"').remove('\''); };
    if (first < 0) // no placeholder: the section is literal text
        return literal(section);

    // For ",0.00" the pattern is the whole section: thousands is true, minInteger is 1 and both
    // decimal counts are 2. For "0.0##" at least one decimal and at most three are shown.
    const QString pattern = section.mid(first, last - first + 1);
    const int point = static_cast<int>(pattern.indexOf('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool thousands = integerPart.contains(',');
    const int minInteger = static_cast<int>(integerPart.count('0'));
    const int maxDecimals = static_cast<int>(decimalPart.count('0') + decimalPart.count('#'));

    // Decimals up to the last "0" are always shown, "#" ones only when not zero.
    const int minDecimals = static_cast<int>(QString(decimalPart).remove(',').lastIndexOf('0') + 1);

    // Rounds before the parts are split, so a carry reaches the integer digits: 999.96 with one
    // decimal becomes "1000.0". The result has "." whatever decimalSeparator is, so the split
    // below relies on it.
    const QString number = QString::number(magnitude, 'f', maxDecimals);
    QString integer = number.section('.', 0, 0);
    QString decimals = number.contains('.') ? number.section('.', 1) : QString();
    while (decimals.size() > minDecimals && decimals.endsWith('0'))
        decimals.chop(1);
    // Without a "0" before the point the lone zero is dropped: 0.5 in "#.00" gives ".50".
    if (integer == "0" && minInteger == 0)
        integer.clear();
    while (integer.size() < minInteger)
        integer.prepend('0');
    // Comes after the padding so that added zeros are grouped too: 7 in "0,000" becomes "0007" and
    // then "0,007".
    if (thousands)
        integer = groupThousands(integer, thousandsSeparator);
    QString body = integer;
    if (!decimals.isEmpty())
        body += decimalSeparator + decimals;
    return literal(section.left(first)) + body + literal(section.mid(last + 1));
}

} // namespace

QString FormatNumber(double value, const QString& format, const QString& thousandsSeparator, QChar decimalSeparator)
{
    // NaN stands for NULL in the measures, so it is shown as empty text and not as a zero.
    if (std::isnan(value))
        return {};
    const QStringList parts = sections(format);
    // The section is chosen by the exact value, before rounding, so a tiny positive value still
    // uses the first section. A missing or empty section falls through to the first one.
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return formatSection(-value, parts[1], thousandsSeparator, decimalSeparator);
    if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return formatSection(0, parts[2], thousandsSeparator, decimalSeparator);
    QString text = formatSection(std::fabs(value), parts[0], thousandsSeparator, decimalSeparator);
    // A value that rounds to zero shows no minus sign.
    const bool showsDigit = text.contains(QRegularExpression("[1-9]"));
    // With the format "0.00", -0.001 gives "0.00" and -1.5 gives "-1.50".
    return value < 0 && showsDigit ? "-" + text : text;
}

} // namespace vantreo
