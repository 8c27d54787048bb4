/*
 * Steps the whole date and time by the section under the cursor, carrying into the larger units.
 * The time is kept in UTC, so adding hours meets no daylight saving jump.
 */
#include "RolloverDateTimeEdit.h"

#include <QApplication>

RolloverDateTimeEdit::RolloverDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) { setTimeSpec(Qt::UTC); }

QAbstractSpinBox::StepEnabled RolloverDateTimeEdit::stepEnabled() const { return StepUpEnabled | StepDownEnabled; }

void RolloverDateTimeEdit::stepBy(int steps)
{
    const QDateTime now = dateTime();
    QDateTime next;
    switch (currentSection()) {
    case SecondSection:
        next = now.addSecs(steps);
        break;
    case MinuteSection:
        next = now.addSecs(qint64(steps) * 60);
        break;
    case HourSection:
        next = now.addSecs(qint64(steps) * 3600);
        break;
    case DaySection:
        next = now.addDays(steps);
        break;
    case MonthSection:
        // The day is cut to the length of the month reached: 31 January plus one month is the last
        // day of February.
        next = now.addMonths(steps);
        break;
    case YearSection:
        next = now.addYears(steps);
        break;
    default:
        return;
    }
    // Both limits are exclusive: a step that lands exactly on the minimum or maximum is refused
    // too, with a beep and the value unchanged.
    if (!(next > minimumDateTime() && next < maximumDateTime())) {
        QApplication::beep();
        return;
    }
    // Read before setDateTime and set again after it, so that repeated steps keep to the same
    // section.
    const Section section = currentSection();
    setDateTime(next);
    setCurrentSection(section);
}

QValidator::State RolloverDateTimeEdit::validate(QString& input, int& pos) const
{
    if (hasFocus())
        return QValidator::Acceptable;
    return QDateTimeEdit::validate(input, pos);
}
