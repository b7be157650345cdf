/*
 * Builds the form for a task's schedule and moves its values to and from a TaskDefinition. The
 * index in the type list picks a row of kUses, and applyEnablement() turns the fields on or off by
 * that row, both when the operator changes the type and at the end of load(). check() relies on
 * the enabled state this leaves behind and belongs before store(), which copies the fields without
 * testing them.
 */
#include "ui/TaskSchedulePage.h"
#include "definition/TaskDefinition.h"
#include "shell/RegionalSettings.h"
#include "ui/OperatorPrompts.h"
#include "ui/TimeOfDayField.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vantreo {

namespace {

// The position in this list is both the number kept in scheduleType and the row of kUses, so
// reordering it means reordering the table and changes what a kept number means.
const char* const kScheduleTypes[] = {"Once", "Daily", "Weekly", "Monthly", "Yearly", "Timer", "Manually"};
const char* const kWeekdays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
// Index of "Manually", the last type: it bounds the types load() accepts and stands in when the
// list has no selection.
constexpr int kManually = 6;
const char* const kDayOfMonthWrong = "Days Of The Month must be a day from 1 to 31.";

// Which fields a schedule type uses, in the order weekdays, date, time, day, month, timer.
constexpr bool kUses[7][6] = {
    {false, true, true, false, false, false},  // Once
    {false, false, true, false, false, false}, // Daily
    {true, false, true, false, false, false},  // Weekly
    {false, false, true, true, false, false},  // Monthly
    {false, false, true, true, true, false},   // Yearly
    {false, false, false, false, false, true}, // Timer
    {false, false, false, false, false, false}, // Manually
};

const char* const kNotATime = "%1 must be a time of day from %2 to %3.";

// "on": enabled and drawn in the colour of a field one types in; "off":
// disabled and drawn in the button face colour, so the two differ at a glance.
void SetOn(QWidget* field, QLabel* caption, bool on)
{
    field->setEnabled(on);
    if (caption)
        caption->setEnabled(on);
    // The colour comes from the application palette because an earlier call has already replaced
    // the field's own Base colour.
    const QPalette standard = QApplication::palette(field);
    const QColor colour = standard.color(QPalette::Active, on ? QPalette::Base : QPalette::Button);
    QPalette palette = field->palette();
    // setColor() without a colour group sets active, inactive and disabled alike, so a field that
    // is off shows the button colour too.
    palette.setColor(QPalette::Base, colour);
    // A list that cannot be typed in is drawn as a button.
    if (qobject_cast<QComboBox*>(field))
        palette.setColor(QPalette::Button, colour);
    field->setPalette(palette);
}

} // namespace

TaskSchedulePage::TaskSchedulePage(const RegionalSettings& regional, QWidget* parent)
    : QWidget(parent),
      type_(new QComboBox),
      date_(new QDateEdit),
      time_(new TimeOfDayField(regional.timeSeparator)),
      day_(new QLineEdit),
      month_(new QComboBox),
      timer_(new QSpinBox),
      from_(new TimeOfDayField(regional.timeSeparator)),
      to_(new TimeOfDayField(regional.timeSeparator)),
      range_(new QGroupBox("Auto Run Time Range")),
      dateLabel_(new QLabel("Date")),
      timeLabel_(new QLabel("Time")),
      dayLabel_(new QLabel("Days Of The Month")),
      monthLabel_(new QLabel("Month")),
      timerLabel_(new QLabel("Timer (Minutes)")),
      timeSeparator_(regional.timeSeparator)
{
    for (const char* type : kScheduleTypes)
        type_->addItem(type);
    for (const char* month : kMonths)
        month_->addItem(month);
    date_->setDisplayFormat(regional.shortDateFormat);
    date_->setCalendarPopup(true);
    day_->setMaxLength(2);
    // The validator treats an empty text or "0" as unfinished, so either can stand in the field
    // until check() refuses it.
    day_->setValidator(new QIntValidator(1, 31, day_));
    // Up to one day: 24 * 60 = 1440 minutes.
    timer_->setRange(1, 1440);

    auto* typeLine = new QFormLayout;
    typeLine->addRow("Schedule Type", type_);

    auto* days = new QGroupBox("Days Of The Week");
    auto* dayGrid = new QGridLayout(days);
    for (int i = 0; i < 7; ++i) {
        weekdays_[static_cast<size_t>(i)] = new QCheckBox(kWeekdays[i]);
        // Four to a row: Friday, i = 4, opens the second row at column 0.
        dayGrid->addWidget(weekdays_[static_cast<size_t>(i)], i / 4, i % 4);
    }

    auto* moment = new QGroupBox("Date / Time");
    auto* momentGrid = new QGridLayout(moment);
    const std::pair<QLabel*, QWidget*> fields[] = {
        {dateLabel_, date_}, {timeLabel_, time_}, {dayLabel_, day_}, {monthLabel_, month_}, {timerLabel_, timer_}};
    int line = 0;
    for (const auto& [label, field] : fields) {
        momentGrid->addWidget(label, line, 0);
        momentGrid->addWidget(field, line, 1);
        ++line;
    }

    auto* rangeLayout = new QFormLayout(range_);
    rangeLayout->addRow("From", from_);
    rangeLayout->addRow("To", to_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(typeLine);
    layout->addWidget(days);
    layout->addWidget(moment);
    layout->addWidget(range_);
    layout->addStretch();

    // Connected only after the lists are filled and the check boxes made: filling a list signals a
    // new index, and applyEnablement() would then meet null pointers in weekdays_.
    connect(type_, &QComboBox::currentIndexChanged, this, &TaskSchedulePage::applyEnablement);
    connect(month_, &QComboBox::currentIndexChanged, this, &TaskSchedulePage::applyEnablement);
    applyEnablement();
}

void TaskSchedulePage::applyEnablement()
{
    // No selection gives -1, which would read before the table, so it counts as "Manually".
    const int type = type_->currentIndex() < 0 ? kManually : type_->currentIndex();
    const bool* uses = kUses[type];
    for (QCheckBox* box : weekdays_)
        SetOn(box, nullptr, uses[0]);
    SetOn(date_, dateLabel_, uses[1]);
    SetOn(time_, timeLabel_, uses[2]);
    SetOn(day_, dayLabel_, uses[3]);
    SetOn(month_, monthLabel_, uses[4]);
    SetOn(timer_, timerLabel_, uses[5]);
    range_->setEnabled(true);
}

void TaskSchedulePage::load(const TaskDefinition& d)
{
    // A type the list does not hold loads as "Manually", which never runs by itself.
    type_->setCurrentIndex(d.scheduleType >= 0 && d.scheduleType <= kManually ? d.scheduleType : kManually);
    for (size_t i = 0; i < weekdays_.size(); ++i)
        weekdays_[i]->setChecked(d.scheduleDays[i]);
    date_->setDate(d.scheduleDate);
    time_->setTime(d.scheduleTime);
    day_->setText(d.scheduleDay);
    // The definition counts months from 1, the list from 0: 3 selects March at index 2, while 0
    // becomes January and 13 December.
    month_->setCurrentIndex(qBound(1, d.scheduleMonth, 12) - 1);
    // The spin box clamps to its range, so 0 loads as 1 and 2000 as 1440.
    timer_->setValue(d.scheduleTimer);
    from_->setTime(d.runFrom);
    to_->setTime(d.runTo);
    // Setting the type signals only when the index changes, so the fields are refreshed here in
    // any case.
    applyEnablement();
}

void TaskSchedulePage::store(TaskDefinition& d) const
{
    d.scheduleType = type_->currentIndex();
    for (size_t i = 0; i < weekdays_.size(); ++i)
        d.scheduleDays[i] = weekdays_[i]->isChecked();
    d.scheduleDate = date_->date();
    d.scheduleTime = time_->time();
    d.scheduleDay = day_->text();
    d.scheduleMonth = month_->currentIndex() + 1;
    d.scheduleTimer = timer_->value();
    d.runFrom = from_->time();
    d.runTo = to_->time();
}

bool TaskSchedulePage::check(OperatorPrompts& prompts, QWidget* parent)
{
    // attentionNeeded() goes out first, so the page can come into view before the field takes the
    // focus. The false returned here ends check() at the first fault.
    const auto refuse = [&](QLineEdit* field, const QString& message) {
        emit attentionNeeded();
        field->setFocus();
        field->selectAll();
        prompts.error(parent, message);
        return false;
    };
    // The day is text the runner reads as a number: a type that uses it needs one.
    if (day_->isEnabled() && !day_->hasAcceptableInput())
        return refuse(day_, kDayOfMonthWrong);
    // A time half typed is never stored as some other time.
    const std::pair<TimeOfDayField*, QString> times[] = {
        {time_, "Time"}, {from_, "Auto Run Time Range \"From\""}, {to_, "Auto Run Time Range \"To\""}};
    // From and To must hold a time whatever the type, but Time only when the type uses it: with
    // "Timer", a half-typed Time passes while a half-typed From is refused.
    for (const auto& [field, caption] : times) {
        if ((field->isEnabled() || field != time_) && !field->holdsTime())
            return refuse(field, QString(kNotATime).arg(caption, QString("00") + timeSeparator_ + "00",
                                                        QString("23") + timeSeparator_ + "59"));
    }
    return true;
}

} // namespace vantreo
