#pragma once
#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace vantreo {

// The operator's regional date and time formats. Formats use Qt's pattern
// letters (d, M, yyyy, H, mm, ss). Read from the system locale at start-up or
// set explicitly (tests use several).
struct RegionalSettings {
    QChar dateSeparator = '/';
    QChar timeSeparator = ':';
    QString shortDateFormat = "dd/MM/yyyy";
    QString longTimeFormat = "HH:mm:ss";
    // Digit grouping of whole numbers ("1,234"); may be empty or several characters.
    QString thousandsSeparator = ",";

    static RegionalSettings fromLocale(const QLocale& locale);
    static RegionalSettings fromSystem();
    // Builds a setting from a short date format and a long time format;
    // the separators are the first non-letter character of each.
    static RegionalSettings fromFormats(const QString& shortDate, const QString& longTime);

    // The platform's default date-time text: short date, a blank, long time.
    QString formatDateTime(const QDateTime& moment) const;
    QString formatDate(const QDate& date) const;
    QString formatTime(const QTime& time) const;
    // Parses a text in the short date (and optional long time) format; invalid when it does not fit.
    QDateTime parseDateTime(const QString& text) const;
    QDate parseDate(const QString& text) const;
    // "HH" + time separator + "mm", as times of day are stored in the settings file.
    QString shortTimeFormat() const;
};

} // namespace vantreo
