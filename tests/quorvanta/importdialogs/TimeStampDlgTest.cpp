// The time-stamp dialog: what it shows of the stamp it is given, and which stamps OK refuses,
// changes or asks about before it closes.

#include "ArtefactPicture.h"
#include "DialogScript.h"
#include "ShellApplication.h"
#include "dialogs/TimeStampDlg.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

template <typename T>
T* Child(QWidget* dialog, const char* name)
{
    T* child = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// Clicks OK with the dialog shown modally; true when it closed as accepted.
bool PressOk(TimeStampDlg& dialog)
{
    QMetaObject::invokeMethod(
        &dialog,
        [&dialog] {
        QTest::mouseClick(Child<QPushButton>(&dialog, "OKbutton"), Qt::LeftButton);
        if (dialog.isVisible())
            dialog.reject();
        },
        Qt::QueuedConnection);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TEST(TimeStampDlg, ShowsTheStampOnTheFormatsPage)
{
    const qint64 start = TimeAPI::ConvertFromDate(QDate(1990, 1, 1));
    const qint64 end = TimeAPI::ConvertFromDate(QDate(2000, 1, 1));
    TimeStampDlg dates(DateOnly, QStringLiteral("pop time stamp"), TimeStamp(start, end, true, false));
    EXPECT_EQ(dates.windowTitle(), QStringLiteral("pop time stamp"));
    EXPECT_EQ(Child<QStackedWidget>(&dates, "mWidgetStack")->currentIndex(), 0);
    EXPECT_EQ(Child<QDateTimeEdit>(&dates, "mStartDateEdit")->text(), QStringLiteral("1-1-1990"));
    EXPECT_EQ(Child<QDateTimeEdit>(&dates, "mEndDateEdit")->text(), QStringLiteral("1-1-2000"));
    EXPECT_TRUE(Child<QCheckBox>(&dates, "mIncStartDateCheckBox")->isChecked());
    EXPECT_FALSE(Child<QCheckBox>(&dates, "mIncEndDateCheckBox")->isChecked());
    EXPECT_FALSE(dates.mTimeStamp.isValid());
    ASSERT_TRUE(PressOk(dates));
    EXPECT_EQ(dates.mTimeStamp, TimeStamp(start, end, true, false));

    // Seconds after midnight, and 3 days 4 hours after the epoch of the date kinds.
    TimeStampDlg times(TimeOfDay, QString(), TimeStamp(3600, 7200, true, true));
    EXPECT_EQ(Child<QTimeEdit>(&times, "mStartTimeEdit")->time(), QTime(1, 0));
    TimeStampDlg dateTimes(DateAndTime, QString(), TimeStamp(3 * 86400 + 4 * 3600, 4 * 86400, false, true));
    EXPECT_EQ(Child<QDateTimeEdit>(&dateTimes, "mStartDateTimeEdit")->text(), QStringLiteral("9-17-1752 4:00:00 AM"));
    ASSERT_TRUE(PressOk(dateTimes));
    EXPECT_EQ(dateTimes.mTimeStamp, TimeStamp(3 * 86400 + 4 * 3600, 4 * 86400, false, true));
}

TEST(TimeStampDlg, RefusesReversedAndEmptyStampsAndClosesPoints)
{
    struct Case
    {
        TimeFormat format;
        TimeStamp entered;
        const char* box; // empty when OK closes the dialog
        TimeStamp stored;
    };
    const qint64 day = 86400;
    const Case cases[] = {
        { PlainNumber,
          TimeStamp(5, 4, true, true),
          "Invalid time stamp: The start time must be less than or equal to the end time",
          {} },
        { PlainNumber,
          TimeStamp(3, 4, false, false),
          "Illegal time stamp: One of the time stamp's bounds must be inclusive if the start and end times differ by one.",
          {} },
        { TimeOfDay,
          TimeStamp(60, 61, false, false),
          "Illegal time stamp: One of the time stamp's bounds must be inclusive if the start and end times differ by one.",
          {} },
        { DateOnly, TimeStamp(10 * day, 11 * day, false, false), "", TimeStamp(10 * day, 11 * day, false, false) },
        { PlainNumber, TimeStamp(7, 7, false, false), "", TimeStamp(7, 7, true, true) },
        { PlainNumber, TimeStamp(3, 4, false, true), "", TimeStamp(3, 4, false, true) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        DialogScript script;
        TimeStampDlg dialog(c.format, QString(), c.entered);
        const bool closed = PressOk(dialog);
        EXPECT_EQ(closed, *c.box == 0);
        EXPECT_EQ(script.boxes, *c.box ? QStringList { QString::fromUtf8(c.box) } : QStringList());
        if (closed) {
            EXPECT_EQ(dialog.mTimeStamp, c.stored);
        }
    }
}

TEST(TimeStampDlg, AnOverlapIsAcceptedOnlyAfterTheQuestion)
{
    for (const bool answerOk : { false, true }) {
        DialogScript script;
        script.On("QMessageBox", [answerOk](QWidget* modal) {
            auto* box = static_cast<QMessageBox*>(modal);
            QAbstractButton* button = box->button(answerOk ? QMessageBox::Ok : QMessageBox::Cancel);
            QMetaObject::invokeMethod(
                button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
        });
        TimeStampDlg dialog(PlainNumber, QString(), TimeStamp(10, 20, true, false));
        // The first touches only at an excluded bound; the second and third overlap: one question.
        dialog.mExistingTimeStamps = { TimeStamp(0, 10, true, false), TimeStamp(15, 30, true, true),
                                       TimeStamp(12, 13, true, true) };
        EXPECT_EQ(PressOk(dialog), answerOk);
        EXPECT_EQ(script.boxes,
                  QStringList { "Duplicate time stamp: This time stamp overlaps existing time stamps.  Continue?" });
    }
}

// Every button a user meets in the dialog says what it does: the date editors tell how a date is
// given, and the month arrows of their calendars, bare icons, carry a tip and an accessible name.
TEST(TimeStampDlg, TheCalendarArrowsAndTheDateEditorsSayWhatTheyDo)
{
    for (const TimeFormat format : { DateOnly, DateAndTime }) {
        SCOPED_TRACE(int(format));
        TimeStampDlg dialog(format, QString(), TimeStamp(0, 86400, true, true));
        dialog.show();
        KeepArtefactPicture(dialog.grab().toImage(), QStringLiteral("importdialogs"),
                            QStringLiteral("time-stamp-dialog-%1").arg(int(format)));
        for (const char* name : { "mStartDateEdit", "mEndDateEdit", "mStartDateTimeEdit", "mEndDateTimeEdit" }) {
            auto* editor = Child<QDateTimeEdit>(&dialog, name);
            if (!editor || !editor->isVisible())
                continue;
            EXPECT_TRUE(editor->toolTip().contains(QStringLiteral("month-day-year"))) << name;
            // The arrow button opens the calendar; the user hovers over its month arrows.
            QTest::mouseClick(editor, Qt::LeftButton, {}, QPoint(editor->width() - 6, editor->height() / 2));
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000)) << name;
            QWidget* popup = QApplication::activePopupWidget();
            QStringList tips;
            for (QAbstractButton* button : popup->findChildren<QAbstractButton*>()) {
                if (!button->isVisible())
                    continue;
                // The month and year buttons show their text; every other button needs a tip.
                EXPECT_FALSE(button->text().isEmpty() && button->toolTip().isEmpty())
                    << name << " " << button->objectName().toStdString();
                if (button->text().isEmpty()) {
                    tips << button->toolTip();
                    EXPECT_EQ(button->accessibleName(), button->toolTip());
                }
            }
            EXPECT_EQ(tips, (QStringList { "Previous month", "Next month" })) << name;
            KeepArtefactPicture(popup->grab().toImage(), QStringLiteral("importdialogs"),
                                QStringLiteral("time-stamp-calendar-") + QString::fromLatin1(name));
            popup->close();
        }
    }
}

// Plain numbers show the low 32 bits of the stamp, read as a signed number and held within the
// boxes' ranges: the start from 0, the end from 1.
TEST(TimeStampDlg, PlainNumbersShowTheirLow32BitsWithinTheBoxesRanges)
{
    struct Case
    {
        qint64 start, end;
        int shownStart, shownEnd;
    };
    const qint64 two32 = qint64(1) << 32, two31 = qint64(1) << 31;
    const Case cases[] = {
        { two32 + 5, two32 + 9, 5, 9 },
        { -3, 0, 0, 1 },
        { two31, two31 + 1, 0, 1 }, // -2147483648 and -2147483647 as signed
        { 7, two31 - 1, 7, 2147483647 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TimeStampDlg dialog(PlainNumber, QString(), TimeStamp(c.start, c.end, true, true));
        EXPECT_EQ(Child<QStackedWidget>(&dialog, "mWidgetStack")->currentIndex(), 3);
        auto* start = Child<QSpinBox>(&dialog, "mStartUnitlessSpinBox");
        auto* end = Child<QSpinBox>(&dialog, "mEndUnitlessSpinBox");
        EXPECT_EQ(start->value(), c.shownStart);
        EXPECT_EQ(end->value(), c.shownEnd);
        EXPECT_EQ(start->minimum(), 0);
        EXPECT_EQ(end->minimum(), 1);
    }
}

// Stamps that only touch overlap when both touching bounds are inclusive.
TEST(TimeStampDlg, TouchingStampsAreAskedAboutOnlyWhenBothTouchingBoundsAreIncluded)
{
    for (const bool existingEndIncluded : { false, true }) {
        SCOPED_TRACE(existingEndIncluded);
        DialogScript script;
        script.On("QMessageBox", [](QWidget* modal) {
            QAbstractButton* button = static_cast<QMessageBox*>(modal)->button(QMessageBox::Ok);
            QMetaObject::invokeMethod(
                button, [button] { QTest::mouseClick(button, Qt::LeftButton); }, Qt::QueuedConnection);
        });
        TimeStampDlg dialog(PlainNumber, QString(), TimeStamp(2, 3, true, true));
        dialog.mExistingTimeStamps = { TimeStamp(1, 2, true, existingEndIncluded) };
        EXPECT_TRUE(PressOk(dialog));
        EXPECT_EQ(script.boxes.size(), existingEndIncluded ? 1 : 0);
        EXPECT_EQ(dialog.mTimeStamp, TimeStamp(2, 3, true, true));
    }
}
