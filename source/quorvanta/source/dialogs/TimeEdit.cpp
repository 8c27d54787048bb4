/*
 * Keeps one time in mTime and shows it in a calendar editor or a number field, depending on the
 * format. SetTime writes mTime to both editors, and a change made by the user comes back through
 * EditedTime. Values the program sets must not take that way back, since an editor may show less
 * than mTime holds.
 */
#include "dialogs/TimeEdit.h"

#include "RolloverDateTimeEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

TimeEdit::TimeEdit(QWidget* parent)
    : QWidget(parent), mCalendarEdit(new RolloverDateTimeEdit(this)), mNumberEdit(new QLineEdit(this))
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
    // If the calendar editor signals a change while its format is switched, mTime is overwritten;
    // this copy restores it at the end.
    const qint64 time = mTime;
    mFormat = format;
    // Typed as in every other time field of the program.
    const char* display = format == TimeOfDay     ? "h:mm:ss AP"
                          : format == DateAndTime ? "M-d-yyyy h:mm:ss AP"
                                                  : "M-d-yyyy";
    mCalendarEdit->setDisplayFormat(QString::fromLatin1(display));
    mCalendarEdit->setVisible(format != PlainNumber);
    mNumberEdit->setVisible(format == PlainNumber);
    SetTime(time);
}

void TimeEdit::SetTime(qint64 time)
{
    // Without the blocker, setDateTime() would trigger the handler and, in DateOnly format, cut
    // the time of day from mTime. The number field needs none, as setText() does not emit
    // textEdited.
    const QSignalBlocker calendarBlock(mCalendarEdit);
    mTime = time;
    mNumberEdit->setText(QString::number(time));
    // The time of day is placed on the date of time 0, the editor's minimum, so the date part
    // stays constant.
    if (mFormat == TimeOfDay)
        mCalendarEdit->setDateTime(QDateTime(TimeAPI::ConvertToDate(0), TimeAPI::ConvertToTime(time), Qt::UTC));
    else
        mCalendarEdit->setDateTime(TimeAPI::ConvertToDateTime(time));
}

qint64 TimeEdit::EditedTime() const
{
    switch (mFormat) {
    // An empty field or a lone "-" converts to 0.
    case PlainNumber: return mNumberEdit->text().toLongLong();
    case TimeOfDay: return TimeAPI::ConvertFromTime(mCalendarEdit->time());
    case DateOnly: return TimeAPI::ConvertFromDate(mCalendarEdit->date());
    case DateAndTime: break;
    }
    return TimeAPI::ConvertFromDateTime(mCalendarEdit->date(), mCalendarEdit->time());
}
