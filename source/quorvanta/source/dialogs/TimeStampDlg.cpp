/*
 * Builds a dialog with one page per time format, shows an initial stamp on the page of the chosen
 * format and turns the editors back into a stamp when OK is pressed. BuildPages has to run before
 * the tab order is set and before Show, since both use the widgets it puts in mPages. The format
 * is also the index into mPages and the stack, so the constructor and accept check its range
 * first. Show and Read convert in opposite directions, and accept puts what Read returns through
 * the checks on order, exclusive neighbours and overlap. Overlaps are found only with stamps the
 * caller has put in mExistingTimeStamps.
 */
#include "dialogs/TimeStampDlg.h"

#include "RolloverDateTimeEdit.h"
#include "DialogButtonRow.h"
#include "base/HelpPages.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// The date editors: calendar pop-up, no keyboard tracking, UTC as the data model counts.
RolloverDateTimeEdit* CalendarEditor(const char* displayFormat, QWidget* parent)
{
    auto* editor = new RolloverDateTimeEdit(parent);
    editor->setDisplayFormat(QString::fromLatin1(displayFormat));
    // calendarWidget() below returns null unless the pop-up is on and the display format has date
    // sections, so both are set before it is called.
    editor->setCalendarPopup(true);
    editor->setKeyboardTracking(false);
    // Nothing earlier than the data model's time 0 can be entered.
    editor->setMinimumDateTime(TimeAPI::ConvertToDateTime(0));
    editor->setToolTip(QObject::tr("Type the date as month-day-year, or pick it in the calendar of the arrow button"));
    // The calendar's month arrows are bare icons: they say what they do.
    if (QCalendarWidget* calendar = editor->calendarWidget())
        for (const auto& arrow : { std::make_pair("qt_calendar_prevmonth", QObject::tr("Previous month")),
                                   std::make_pair("qt_calendar_nextmonth", QObject::tr("Next month")) })
            if (auto* button = calendar->findChild<QToolButton*>(QString::fromLatin1(arrow.first))) {
                // Reached only if a button with Qt's internal object name is found. Otherwise the
                // arrow is left as it is.
                button->setToolTip(arrow.second);
                button->setAccessibleName(arrow.second);
            }
    return editor;
}

// The upper end is the largest value a 32-bit int holds, which is also the most a QSpinBox can
// represent.
QSpinBox* NumberEditor(int minimum, QWidget* parent)
{
    auto* editor = new QSpinBox(parent);
    editor->setRange(minimum, 2147483647);
    editor->setKeyboardTracking(false);
    return editor;
}

// The text is escaped before it goes into the paragraph, so an ampersand or angle bracket in a
// translation appears as typed and is not read as markup.
QLabel* RichLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()), parent);
    label->setTextFormat(Qt::RichText);
    return label;
}

// Blocks until the box is closed and returns the button used. When Ok and Cancel are offered,
// Escape counts as Cancel, which accept takes as a no.
QMessageBox::StandardButton Warn(const QString& title, const QString& text,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    QMessageBox box(QMessageBox::Warning, title, text, buttons);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

TimeStampDlg::TimeStampDlg(TimeFormat format, const QString& title, const TimeStamp& initial)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      mTimeStamp(TimeStamp::Invalid), mTimeFormat(format), mWidgetStack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TimeStampBase"));
    setWindowIcon(QIcon(QStringLiteral(":/application.png")));
    mWidgetStack->setObjectName(QStringLiteral("mWidgetStack"));
    BuildPages();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mWidgetStack);
    const DialogButtonRow buttons(layout);
    QPushButton* help = buttons.help;
    QPushButton* ok = buttons.ok;
    QPushButton* cancel = buttons.cancel;
    ok->setObjectName(QStringLiteral("OKbutton"));
    // No default button: Return in an editor must not close the dialog.
    for (QPushButton* button : { help, ok, cancel }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(help, &QPushButton::clicked, this, &TimeStampDlg::on_helpButton_clicked);
    connect(ok, &QPushButton::clicked, this, &TimeStampDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &TimeStampDlg::reject);

    // Chains the widgets of all four pages, start before end, and then OK, Cancel and Help. Tab
    // passes over widgets on hidden pages, so one chain serves whichever page is showing. previous
    // is null only at the first widget; after the loop it is the last page's end check box, from
    // which the chain goes on to OK.
    QWidget* previous = nullptr;
    for (const Bounds& page : mPages)
        for (QWidget* widget : { static_cast<QWidget*>(page.start), static_cast<QWidget*>(page.includeStart),
                                 static_cast<QWidget*>(page.end), static_cast<QWidget*>(page.includeEnd) }) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    setTabOrder(previous, ok);
    setTabOrder(ok, cancel);
    setTabOrder(cancel, help);

    setWindowTitle(title);
    // With a format outside the four, the first page stays up without the initial stamp, and
    // accept returns without closing the dialog.
    if (format >= DateOnly && format <= PlainNumber) {
        mWidgetStack->setCurrentIndex(format);
        Show(initial);
        if (format != PlainNumber)
            mPages[format].start->setFocus();
    }
}

// The two tables, mPages and the stack all share the format as index. An entry moved in one has to
// move in the others, or a page gets another format's labels or names.
void TimeStampDlg::BuildPages()
{
    struct PageText
    {
        const char* page;
        const char* start;
        const char* end;
        bool rich;
    };
    static const PageText texts[4] = { { "dates", "Start date:", "End date:", true },
                                       { "times", "Start time:", "End time:", false },
                                       { "datetimes", "Start date:", "End date:", true },
                                       { "unitless", "Start time:", "End time:", false } };
    static const char* const names[4][4] = {
        { "mStartDateEdit", "mIncStartDateCheckBox", "mEndDateEdit", "mIncEndDateCheckBox" },
        { "mStartTimeEdit", "mIncStartTimeCheckBox", "mEndTimeEdit", "mIncEndTimeCheckBox" },
        { "mStartDateTimeEdit", "mIncStartDateTimeCheckBox", "mEndDateTimeEdit", "mIncEndDateTimeCheckBox" },
        { "mStartUnitlessSpinBox", "mIncStartUnitlessCheckBox", "mEndUnitlessSpinBox", "mIncEndUnitlessCheckBox" }
    };
    for (int format = 0; format < 4; ++format) {
        auto* page = new QWidget(mWidgetStack);
        page->setObjectName(QString::fromLatin1(texts[format].page));
        // minimum matters only on the number page, where the start can go down to 0 and the end
        // down to 1. The other formats ignore it.
        auto editor = [&](int minimum) -> QAbstractSpinBox* {
            switch (format) {
            case DateOnly: return CalendarEditor("M-d-yyyy", page);
            case TimeOfDay: {
                auto* time = new QTimeEdit(page);
                time->setTimeSpec(Qt::UTC);
                time->setKeyboardTracking(false);
                return time;
            }
            case DateAndTime: return CalendarEditor("M-d-yyyy h:mm:ss AP", page);
            default: return NumberEditor(minimum, page);
            }
        };
        Bounds& bounds = mPages[format];
        bounds.start = editor(0);
        bounds.includeStart = new QCheckBox(tr("Inclusive"), page);
        bounds.end = editor(1);
        bounds.includeEnd = new QCheckBox(tr("Inclusive"), page);
        if (auto* spin = qobject_cast<QSpinBox*>(bounds.end))
            spin->setValue(1);
        bounds.start->setObjectName(QString::fromLatin1(names[format][0]));
        bounds.includeStart->setObjectName(QString::fromLatin1(names[format][1]));
        bounds.end->setObjectName(QString::fromLatin1(names[format][2]));
        bounds.includeEnd->setObjectName(QString::fromLatin1(names[format][3]));
        auto label = [&](const char* text) -> QLabel* {
            return texts[format].rich ? RichLabel(tr(text), page) : new QLabel(tr(text), page);
        };
        auto* grid = new QGridLayout(page);
        grid->addWidget(label(texts[format].start), 0, 0);
        grid->addWidget(bounds.start, 0, 1);
        grid->addWidget(bounds.includeStart, 0, 2);
        grid->addWidget(label(texts[format].end), 1, 0);
        grid->addWidget(bounds.end, 1, 1);
        grid->addWidget(bounds.includeEnd, 1, 2);
        mWidgetStack->addWidget(page);
    }
}

// Indexes mPages without a check, so mTimeFormat must be one of the four; the constructor tests
// that before the call. The number page is recognised by the type of its editor, the others by the
// format. On the date page the time of day is dropped, so a bound at 14:30 appears as midnight of
// its day.
void TimeStampDlg::Show(const TimeStamp& stamp)
{
    const Bounds& page = mPages[mTimeFormat];
    for (const auto& bound : { std::make_pair(page.start, stamp.startTime), std::make_pair(page.end, stamp.endTime) }) {
        if (auto* spin = qobject_cast<QSpinBox*>(bound.first))
            spin->setValue(qint32(quint32(quint64(bound.second))));
        else if (mTimeFormat == TimeOfDay)
            static_cast<QTimeEdit*>(bound.first)->setTime(TimeAPI::ConvertToTime(bound.second));
        else if (mTimeFormat == DateOnly)
            static_cast<QDateTimeEdit*>(bound.first)
                ->setDateTime(QDateTime(TimeAPI::ConvertToDate(bound.second), QTime(0, 0), Qt::UTC));
        else
            static_cast<QDateTimeEdit*>(bound.first)->setDateTime(TimeAPI::ConvertToDateTime(bound.second));
    }
    page.includeStart->setChecked(stamp.inclusiveStart);
    page.includeEnd->setChecked(stamp.inclusiveEnd);
}

// QTimeEdit derives from QDateTimeEdit, so after the spin box is ruled out one cast fits the
// editors of the other three pages.
qint64 TimeStampDlg::Read(QAbstractSpinBox* editor) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        return spin->value();
    const QDateTime value = static_cast<QDateTimeEdit*>(editor)->dateTime();
    switch (mTimeFormat) {
    case TimeOfDay: return TimeAPI::ConvertFromTime(value.time());
    case DateOnly:
        // A date counts from its midnight, the end date too.
        return TimeAPI::ConvertFromDateTime(value.date(), QTime(0, 0));
    // Date and time are converted apart and added, which relies on ConvertFromTime counting from
    // midnight in the unit of ConvertFromDateTime.
    default: return TimeAPI::ConvertFromDateTime(value.date(), QTime(0, 0)) + TimeAPI::ConvertFromTime(value.time());
    }
}

void TimeStampDlg::on_helpButton_clicked()
{
    HelpPages::OpenHelpPage("Data_Preparation/import/time_stamp/Specify_time_stamp.htm", this);
}

// Each refusal returns before QDialog::accept, so the dialog stays open with the entries in place
// to be corrected.
void TimeStampDlg::accept()
{
    if (mTimeFormat < DateOnly || mTimeFormat > PlainNumber)
        return;
    const Bounds& page = mPages[mTimeFormat];
    TimeStamp stamp(Read(page.start), Read(page.end), page.includeStart->isChecked(), page.includeEnd->isChecked());
    if (stamp.startTime > stamp.endTime) {
        Warn(tr("Invalid time stamp"), tr("The start time must be less than or equal to the end time"));
        return;
    }
    // Times are whole numbers, so 5 to 6 with both bounds exclusive contains no time at all. 5 to
    // 7 with both exclusive passes, as it still holds 6.
    if (stamp.endTime - stamp.startTime == 1 && !stamp.inclusiveStart && !stamp.inclusiveEnd) {
        Warn(tr("Illegal time stamp"),
             tr("One of the time stamp's bounds must be inclusive if the start and end times differ by one."));
        return;
    }
    // Equal bounds mean a single time: 5 to 5 would be empty if a bound were exclusive, so both
    // are made inclusive whatever the check boxes say. This comes before the loop so that the
    // overlap test sees the stamp in its final form.
    if (stamp.startTime == stamp.endTime)
        stamp.inclusiveStart = stamp.inclusiveEnd = true;
    mTimeStamp = stamp;
    for (const TimeStamp& existing : mExistingTimeStamps) {
        if (!existing.overlaps(stamp))
            continue;
        if (Warn(tr("Duplicate time stamp"), tr("This time stamp overlaps existing time stamps.  Continue?"),
                 QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok)
            return;
        // One yes covers all overlaps; the remaining stamps are not asked about.
        break;
    }
    QDialog::accept();
}
