#pragma once
// One time of the data model edited in its geography's time format: a calendar editor for dates
// and times of day (UTC, as the data model counts them), a whole-number field for plain numbers.

#include "TimeAPI.h"

#include <QWidget>

class QDateTimeEdit;
class QLineEdit;

class TimeEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TimeEdit(QWidget* parent = nullptr);

    // Shows the editor of the format; the time is kept.
    void SetFormat(TimeFormat format);
    TimeFormat Format() const { return mFormat; }
    void SetTime(qint64 time);
    // The time set last, unless the user changed it since: a time the editor cannot show exactly
    // (a date that is not a whole day) stays as it was until it is edited.
    qint64 Time() const { return mTime; }

private:
    qint64 EditedTime() const;

    TimeFormat mFormat = DateOnly;
    qint64 mTime = 0;
    QDateTimeEdit* mCalendarEdit;
    QLineEdit* mNumberEdit;
};
