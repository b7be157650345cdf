/*
 * Limits typing to the pattern of a time and gives a time out only once the whole pattern matches;
 * setTime() with an invalid time empties the field.
 */
#include "ui/TimeOfDayField.h"
#include "shell/Helpers.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace vantreo {

TimeOfDayField::TimeOfDayField(QChar separator, QWidget* parent) : QLineEdit(parent), separator_(separator)
{
    // Escaped because a separator such as "." would otherwise match any character.
    const QString sep = QRegularExpression::escape(QString(separator));
    setValidator(new QRegularExpressionValidator(
        QRegularExpression("([01][0-9]|2[0-3])" + sep + "[0-5][0-9]"), this));
    setPlaceholderText(QString("HH") + separator + "mm");
    setMaxLength(5);
}

QTime TimeOfDayField::time() const
{
    return hasAcceptableInput() ? ParseTimeOfDay(text(), separator_) : QTime();
}

void TimeOfDayField::setTime(const QTime& time)
{
    setText(time.isValid() ? time.toString(QString("HH") + separator_ + "mm") : QString());
}

} // namespace vantreo
