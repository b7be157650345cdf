#pragma once
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace vantreo {

class OperatorPrompts;
struct RegionalSettings;
struct TaskDefinition;
class TimeOfDayField;

// The task editor's "Schedule" page. Changing the schedule type (or the
// month) enables the fields that type uses: an enabled field is drawn in the
// colour of a field one types in, a disabled one in the button face colour.
class TaskSchedulePage : public QWidget {
    Q_OBJECT
public:
    TaskSchedulePage(const RegionalSettings& regional, QWidget* parent = nullptr);

    void load(const TaskDefinition& definition);
    void store(TaskDefinition& definition) const;
    // True when the page holds a schedule the runner can use; otherwise the
    // operator is told at the offending field, and the page is not to be saved.
    bool check(OperatorPrompts& prompts, QWidget* parent);

    QComboBox* scheduleType() const { return type_; }
    QCheckBox* weekday(int index) const { return weekdays_[static_cast<size_t>(index)]; }
    QDateEdit* date() const { return date_; }
    TimeOfDayField* time() const { return time_; }
    QLineEdit* dayOfMonth() const { return day_; }
    QComboBox* month() const { return month_; }
    QSpinBox* timer() const { return timer_; }
    TimeOfDayField* runFrom() const { return from_; }
    TimeOfDayField* runTo() const { return to_; }
    QGroupBox* runRange() const { return range_; }

signals:
    // A check found a field to correct: the page is to be brought into view.
    void attentionNeeded();

private:
    void applyEnablement();

    QComboBox* type_;
    std::array<QCheckBox*, 7> weekdays_{};
    QDateEdit* date_;
    TimeOfDayField* time_;
    QLineEdit* day_;
    QComboBox* month_;
    QSpinBox* timer_;
    TimeOfDayField* from_;
    TimeOfDayField* to_;
    QGroupBox* range_;
    QLabel* dateLabel_;
    QLabel* timeLabel_;
    QLabel* dayLabel_;
    QLabel* monthLabel_;
    QLabel* timerLabel_;
    QChar timeSeparator_;
};

} // namespace vantreo
