#pragma once
#include <QLineEdit>
#include <QTime>

namespace vantreo {

// A time of day typed as two-digit hours and minutes ("HH:mm" with the
// regional separator). It takes only keystrokes that can still make a time
// from 00:00 to 23:59, so "25:99" cannot be typed and nothing typed turns
// into another time; selecting the text and typing replaces it as in any
// text field.
class TimeOfDayField : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeOfDayField(QChar separator, QWidget* parent = nullptr);

    // The time shown; invalid while the text is not a whole time.
    QTime time() const;
    void setTime(const QTime& time);
    // The text is a whole time of day.
    bool holdsTime() const { return time().isValid(); }

private:
    QChar separator_;
};

} // namespace vantreo
