#include "TimeEdit.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

TimeEdit::TimeEdit(QWidget* parent)
    : QWidget(parent), mCalendarEdit(new QDateTimeEdit(this)), mNumberEdit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(mCalendarEdit);
    layout->addWidget(mNumberEdit);
    mCalendarEdit->setObjectName(QStringLiteral("calendarEdit"));
    mCalendarEdit->setTimeSpec(Qt::UTC);
    mCalendarEdit->setMinimumDateTime(TimeAPI::ConvertToDateTime(0));
    mNumberEdit->setObjectName(QStringLiteral("numberEdit"));
    // A signed whole number of at most 18 digits always fits a time.
    mNumberEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{1,18}")), mNumberEdit));
    SetFormat(DateOnly);
    connect(mCalendarEdit, &QDateTimeEdit::dateTimeChanged, this, [this] { mTime = EditedTime(); });
    connect(mNumberEdit, &QLineEdit::textEdited, this, [this] { mTime = EditedTime(); });
}

void TimeEdit::SetFormat(TimeFormat format)
{
    const qint64 time = mTime;
    mFormat = format;
    const char* display = format == TimeOfDay ? "HH:mm:ss" : format == DateAndTime ? "yyyy-MM-dd HH:mm:ss" : "yyyy-MM-dd";
    mCalendarEdit->setDisplayFormat(QString::fromLatin1(display));
    mCalendarEdit->setVisible(format != PlainNumber);
    mNumberEdit->setVisible(format == PlainNumber);
    SetTime(time);
}

void TimeEdit::SetTime(qint64 time)
{
    const QSignalBlocker calendarBlock(mCalendarEdit);
    mTime = time;
    mNumberEdit->setText(QString::number(time));
    if (mFormat == TimeOfDay)
        mCalendarEdit->setDateTime(QDateTime(TimeAPI::ConvertToDate(0), TimeAPI::ConvertToTime(time), Qt::UTC));
    else
        mCalendarEdit->setDateTime(TimeAPI::ConvertToDateTime(time));
}

qint64 TimeEdit::EditedTime() const
{
    switch (mFormat) {
    case PlainNumber:
        return mNumberEdit->text().toLongLong();
    case TimeOfDay:
        return TimeAPI::ConvertFromTime(mCalendarEdit->time());
    case DateOnly:
        return TimeAPI::ConvertFromDate(mCalendarEdit->date());
    case DateAndTime:
        break;
    }
    return TimeAPI::ConvertFromDateTime(mCalendarEdit->date(), mCalendarEdit->time());
}
