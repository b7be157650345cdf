#include "TaskEditorFixture.h"

using namespace vantreo;
using namespace vantreo::test;

TEST_F(TaskEditorTest, ScheduleTypeEnablesTheFieldsItUses)
{
    struct Case {
        const char* type;
        bool weekdays, date, time, day, month, timer;
    };
    const Case cases[] = {
        {"Once", false, true, true, false, false, false},    {"Daily", false, false, true, false, false, false},
        {"Weekly", true, false, true, false, false, false},  {"Monthly", false, false, true, true, false, false},
        {"Yearly", false, false, true, true, true, false},   {"Timer", false, false, false, false, false, true},
        {"Manually", false, false, false, false, false, false},
    };
    TaskSchedulePage* s = edit(1).schedulePage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        s->scheduleType()->setCurrentText(c.type);
        for (int day = 0; day < 7; ++day)
            EXPECT_EQ(s->weekday(day)->isEnabled(), c.weekdays);
        EXPECT_EQ(s->date()->isEnabled(), c.date);
        EXPECT_EQ(s->time()->isEnabled(), c.time);
        EXPECT_EQ(s->dayOfMonth()->isEnabled(), c.day);
        EXPECT_EQ(s->month()->isEnabled(), c.month);
        EXPECT_EQ(s->timer()->isEnabled(), c.timer);
        EXPECT_TRUE(s->runRange()->isEnabled());
    }
}

// The colour most of a widget's pixels have, as the operator sees it drawn.
static QRgb CommonColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            common = it.key();
            most = it.value();
        }
    }
    return common;
}

TEST_F(TaskEditorTest, EnabledScheduleFieldsAreDrawnInAnotherColourThanDisabledOnes)
{
    TaskEditDialog& e = edit(1);
    e.show();
    e.pageLinks()->link("Schedule")->click();
    TaskSchedulePage* s = e.schedulePage();
    const QColor white = QApplication::palette().color(QPalette::Active, QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Active, QPalette::Button);
    ASSERT_NE(white, face);
    // Nearer the colour of a field one types in than the button face, or the other way round.
    const auto looksEnabled = [&](QRgb drawn) {
        const auto distance = [drawn](const QColor& c) {
            return std::abs(qRed(drawn) - c.red()) + std::abs(qGreen(drawn) - c.green()) + std::abs(qBlue(drawn) - c.blue());
        };
        return distance(white) < distance(face);
    };
    const std::pair<const char*, QWidget*> fields[] = {{"Date", s->date()},      {"Time", s->time()},
                                                       {"Day", s->dayOfMonth()}, {"Month", s->month()},
                                                       {"Timer", s->timer()}};
    for (const auto& [name, field] : fields) {
        SCOPED_TRACE(name);
        // Yearly uses every field but the date and the timer; Once the date; Timer the timer.
        for (const char* type : {"Once", "Yearly", "Timer", "Manually"}) {
            s->scheduleType()->setCurrentText(type);
            QApplication::processEvents();
            EXPECT_EQ(looksEnabled(CommonColour(field)), field->isEnabled()) << type;
        }
    }
}

// Types `text` into `field` key by key, as the operator does.
static void Type(QWidget* field, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

TEST_F(TaskEditorTest, TimeFieldsTakeOnlyATimeOfDayAndSelectingAllAndTypingReplacesIt)
{
    writeIni("[4]\nSchedule_Type=1\nSchedule_Time=08:30\nSchedule_Auto_Run_Time_From=00:00\n"
             "Schedule_Auto_Run_Time_To=23:59\n");
    TaskEditDialog& e = edit(4);
    e.show();
    e.pageLinks()->link("Schedule")->click();
    TimeOfDayField* from = e.schedulePage()->runFrom();
    EXPECT_EQ(from->text(), "00:00");
    struct Case {
        const char* typed;
        QString shown;
        QTime time; // invalid: not a whole time
    };
    const Case cases[] = {
        {"25:99", "2", QTime()},         // only the "2" can be typed: not a time
        {"24:00", "20", QTime()},        // never another whole time than the one meant
        {"0930", "09", QTime()},         // the separator is not typed for the operator
        {"7:05", "05", QTime()},         // hours have two digits: the 7 is refused
        {"09:30", "09:30", QTime(9, 30)},
        {"23:59", "23:59", QTime(23, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        from->setFocus();
        from->selectAll();
        Type(from, c.typed);
        EXPECT_EQ(from->text(), c.shown);
        EXPECT_EQ(from->time(), c.time);
    }
    from->selectAll();
    Type(from, "06:15");
    e.okButton()->click();
    EXPECT_EQ(key(4, "Schedule_Auto_Run_Time_From"), "06:15");
}

