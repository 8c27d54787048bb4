/*
 * Builds a stack with one page per time format and moves a start and an end time between the
 * caller and the two editors of the page asked for. The constructor adds the pages in the order of
 * the format values, so one format number picks the page, its grid and its editors. Show and Read
 * refuse a format outside the four before they index anything, then hand each bound to Put or
 * Take. Those two cast the editor by format, which holds only while NewEditor creates the matching
 * class.
 */
#include "dialogs/TimeRangePages.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

#include <algorithm>
#include <limits>

namespace {

// Each case must create the class that Put and Take cast to for the same format. Those casts are
// unchecked, so a change here needs the same change in both.
QAbstractSpinBox* NewEditor(TimeFormat format, QWidget* page)
{
    QAbstractSpinBox* editor = nullptr;
    switch (format) {
    case DateOnly: {
        auto* date = new QDateEdit(page);
        date->setDisplayFormat(QStringLiteral("M-d-yyyy"));
        date->setTimeSpec(Qt::UTC);
        editor = date;
        break;
    }
    case TimeOfDay: {
        auto* time = new QTimeEdit(page);
        time->setTimeSpec(Qt::UTC);
        editor = time;
        break;
    }
    case DateAndTime: {
        auto* dateTime = new QDateTimeEdit(page);
        dateTime->setDisplayFormat(QStringLiteral("M-d-yyyy h:mm:ss AP"));
        dateTime->setTimeSpec(Qt::UTC);
        editor = dateTime;
        break;
    }
    default: {
        auto* number = new QSpinBox(page);
        number->setRange(0, std::numeric_limits<qint32>::max());
        editor = number;
        break;
    }
    }
    // With tracking off, typing 125 signals one change when the entry is finished, not one each
    // for 1, 12 and 125.
    editor->setKeyboardTracking(false);
    return editor;
}

} // namespace

TimeRangePages::TimeRangePages(QWidget* parent, EditorNames& editorNames)
    : QObject(parent), mStack(new QStackedWidget(parent))
{
    mStack->setObjectName(QStringLiteral("mWidgetStack"));
    static const char* const pageNames[4] = { "page", "page1", "page2", "page3" };
    // Each page has to land at the stack index equal to its format, because Show passes the format
    // itself to setCurrentIndex.
    for (int format = DateOnly; format <= PlainNumber; ++format) {
        auto* page = new QWidget(mStack);
        page->setObjectName(QString::fromLatin1(pageNames[format]));
        auto* grid = new QGridLayout(page);
        for (int bound = 0; bound < 2; ++bound) {
            QAbstractSpinBox* editor = NewEditor(TimeFormat(format), page);
            editor->setObjectName(QString::fromLatin1(editorNames[format][bound]));
            auto* label = new QLabel(bound == 0 ? tr("Start time:") : tr("End time:"), page);
            label->setBuddy(editor);
            grid->addWidget(label, bound, 0);
            grid->addWidget(editor, bound, 1);
            mEditors[format][bound] = editor;
        }
        mGrids[format] = grid;
        mStack->addWidget(page);
    }
    mStack->setCurrentIndex(0);
}

QAbstractSpinBox* TimeRangePages::StartEditor(TimeFormat format) const
{
    return Known(format) ? mEditors[format][0] : nullptr;
}

QAbstractSpinBox* TimeRangePages::EndEditor(TimeFormat format) const
{
    return Known(format) ? mEditors[format][1] : nullptr;
}

QGridLayout* TimeRangePages::Grid(TimeFormat format) const { return Known(format) ? mGrids[format] : nullptr; }

// For a format outside the four, the page shown and the contents of the editors stay as they were.
bool TimeRangePages::Show(TimeFormat format, qint64 start, qint64 end)
{
    if (!Known(format))
        return false;
    mStack->setCurrentIndex(format);
    Put(mEditors[format][0], format, start);
    Put(mEditors[format][1], format, end);
    return true;
}

// The page read is that of the format passed in, even if another one is showing. On false, start
// and end keep the caller's values.
bool TimeRangePages::Read(TimeFormat format, qint64& start, qint64& end) const
{
    if (!Known(format))
        return false;
    start = Take(mEditors[format][0], format);
    end = Take(mEditors[format][1], format);
    return true;
}

void TimeRangePages::Put(QAbstractSpinBox* editor, TimeFormat format, qint64 time)
{
    switch (format) {
    case DateOnly: static_cast<QDateEdit*>(editor)->setDate(TimeAPI::ConvertToDate(time)); break;
    case TimeOfDay: static_cast<QTimeEdit*>(editor)->setTime(TimeAPI::ConvertToTime(time)); break;
    case DateAndTime: static_cast<QDateTimeEdit*>(editor)->setDateTime(TimeAPI::ConvertToDateTime(time)); break;
    // For example, -5 becomes 0 and 3000000000 becomes 2147483647. Clamping in 64 bits comes
    // first, so the cast to int cannot wrap.
    default:
        // A time beyond the box's range is shown at the nearer end.
        static_cast<QSpinBox*>(editor)->setValue(int(std::clamp<qint64>(time, 0, std::numeric_limits<qint32>::max())));
        break;
    }
}

qint64 TimeRangePages::Take(const QAbstractSpinBox* editor, TimeFormat format)
{
    switch (format) {
    case DateOnly: return TimeAPI::ConvertFromDate(static_cast<const QDateEdit*>(editor)->date());
    case TimeOfDay: return TimeAPI::ConvertFromTime(static_cast<const QTimeEdit*>(editor)->time());
    case DateAndTime: {
        const QDateTime value = static_cast<const QDateTimeEdit*>(editor)->dateTime();
        return TimeAPI::ConvertFromDateTime(value.date(), value.time());
    }
    default: return static_cast<const QSpinBox*>(editor)->value();
    }
}
