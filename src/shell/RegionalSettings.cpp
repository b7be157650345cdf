/*
 * Derives date and time patterns from a locale or from given formats, then formats and parses with
 * them. fromSystem leads to fromLocale, which reduces the locale's formats to numeric patterns and
 * hands them to fromFormats, where the separators are read back out of those patterns. Formatting
 * and parsing share the two patterns, so a change to either pattern also changes which texts can
 * be read.
 */
#include "shell/RegionalSettings.h"

namespace vantreo {

namespace {

// Letters, quotes and blanks are skipped: "d. M. yyyy" gives a dot, while "HH'h'mm" has no
// separator and gets the fallback.
QChar firstSeparator(const QString& format, QChar fallback)
{
    for (QChar c : format) {
        if (!c.isLetter() && c != '\'' && !c.isSpace())
            return c;
    }
    return fallback;
}

// Keeps only day, month, year letters and separators: a short date format of a
// locale may use names ("MMM") or two-digit years, which the stored forms
// cannot round-trip, so those are widened to numeric four-digit forms.
QString numericDateFormat(const QString& format, QChar separator)
{
    QString order;
    for (QChar c : format) {
        const QChar u = c.toUpper();
        // Only the first of each letter counts, so M/d/yy yields the order MDY and, with a slash,
        // MM/dd/yyyy.
        if ((u == 'D' || u == 'M' || u == 'Y') && !order.contains(u))
            order += u;
    }
    // A format lacking one of the three letters, such as M/yy, gives no complete order.
    if (order.size() != 3)
        order = "DMY";
    QStringList parts;
    for (QChar c : order)
        parts << (c == 'D' ? "dd" : c == 'M' ? "MM" : "yyyy");
    return parts.join(separator);
}

} // namespace

RegionalSettings RegionalSettings::fromFormats(const QString& shortDate, const QString& longTime)
{
    RegionalSettings r;
    r.shortDateFormat = shortDate;
    r.longTimeFormat = longTime;
    r.dateSeparator = firstSeparator(shortDate, '/');
    r.timeSeparator = firstSeparator(longTime, ':');
    return r;
}

RegionalSettings RegionalSettings::fromLocale(const QLocale& locale)
{
    const QString rawDate = locale.dateFormat(QLocale::ShortFormat);
    QChar dateSep = firstSeparator(rawDate, '/');
    if (dateSep != '/' && dateSep != '-' && dateSep != '.')
        dateSep = '/';
    QChar timeSep = firstSeparator(locale.timeFormat(QLocale::LongFormat), ':');
    if (timeSep != ':' && timeSep != '.')
        timeSep = ':';
    // The pattern is 24-hour whatever the locale prefers: only the separator is taken from its
    // time format, and an AM/PM marker is dropped.
    const QString time = QString("HH%1mm%1ss").arg(timeSep);
    RegionalSettings r = fromFormats(numericDateFormat(rawDate, dateSep), time);
    // fromFormats leaves the default comma in place, so the locale's grouping is set afterwards.
    r.thousandsSeparator = locale.groupSeparator();
    return r;
}

RegionalSettings RegionalSettings::fromSystem()
{
    return fromLocale(QLocale::system());
}

QString RegionalSettings::formatDateTime(const QDateTime& moment) const
{
    return moment.toString(shortDateFormat + " " + longTimeFormat);
}

QString RegionalSettings::formatDate(const QDate& date) const
{
    return date.toString(shortDateFormat);
}

QString RegionalSettings::formatTime(const QTime& time) const
{
    return time.toString(longTimeFormat);
}

QDateTime RegionalSettings::parseDateTime(const QString& text) const
{
    const QString trimmed = text.trimmed();
    QDateTime result = QDateTime::fromString(trimmed, shortDateFormat + " " + longTimeFormat);
    if (!result.isValid()) {
        // A date alone counts as midnight of that day; text that fits neither pattern leaves the
        // result invalid.
        const QDate date = QDate::fromString(trimmed, shortDateFormat);
        if (date.isValid())
            result = QDateTime(date, QTime(0, 0));
    }
    return result;
}

QDate RegionalSettings::parseDate(const QString& text) const
{
    return QDate::fromString(text.trimmed(), shortDateFormat);
}

QString RegionalSettings::shortTimeFormat() const
{
    return QString("HH%1mm").arg(timeSeparator);
}

} // namespace vantreo
