// The animation-export dialog as a user meets it: the page of the window's time format filled
// from the window, the exact-time rule, the format choice and the time-stamp controls, the zero
// step refused, the movie name completed, cancelled choosers keeping the dialog open, and
// plain-number windows beyond 32 bits keeping their times.

#include "PaintedWindow.h"
#include "../importdialogs/DialogScript.h"

#include "ApplicationNames.h"
#include "movie/ExportAnimationDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimeEdit>

namespace {

// GoogleTest builds a new fixture for each test, so the window and the folder start fresh every
// time. The window is a member and the dialogs are locals of the test body, so a dialog built on
// it is destroyed first.
class ExportDialogTest : public ::testing::Test
{
protected:
    // Runs the dialog with the user's actions and returns its result.
    int Exec(ExportAnimationDlg& dialog, std::function<void()> actions)
    {
        // The actions have to be scheduled before exec(), which blocks in its own event loop until
        // the dialog closes. They must therefore end in accepting or rejecting the dialog, or the
        // test never gets past the next line.
        DialogScript::Later(&dialog, std::move(actions));
        return dialog.exec();
    }

    PaintedWindow window;
    QTemporaryDir dir;
};

TEST_F(ExportDialogTest, DatePageFromTheWindow)
{
    // Nothing is set on the window here, so the dates and the 4-day step below are PaintedWindow's
    // defaults. The tests that need another step clear this one first.
    ExportAnimationDlg dialog(&window);
    EXPECT_EQ(dialog.windowTitle(), "Export animation");
    EXPECT_EQ(dialog.mWidgetStack->currentWidget()->objectName(), "dates");
    EXPECT_EQ(dialog.mStartDateEdit->date(), QDate(2000, 1, 1));
    EXPECT_EQ(dialog.mEndDateEdit->date(), QDate(2000, 1, 10));
    EXPECT_EQ(dialog.mStartDateEdit->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(dialog.mEndDateEdit->maximumDate(), QDate(2000, 1, 10));
    EXPECT_EQ(dialog.mDaySpinBox->value(), 4);
    EXPECT_EQ(dialog.formatComboBox->currentText(), "AVI");
    EXPECT_TRUE(dialog.showTimeStampCheckBox->isChecked());
    QStringList corners;
    for (int i = 0; i < dialog.timeStampLocationCombo->count(); ++i) {
        corners << dialog.timeStampLocationCombo->itemText(i);
        // Each entry's data equals its position, so the order of the texts and the stored numbers
        // can only change together.
        EXPECT_EQ(dialog.timeStampLocationCombo->itemData(i).toInt(), i);
    }
    EXPECT_EQ(corners, (QStringList { "Top left", "Top right", "Bottom left", "Bottom right" }));
}

TEST_F(ExportDialogTest, TimesOfDayPageAndItsStep)
{
    // Only the time format is overridden, which is enough to make the dialog choose another page.
    struct TimeWindow : PaintedWindow
    {
        TimeFormat GetFrameTimeFormat() const override { return TimeOfDay; }
    } times;
    // Times of day count seconds from midnight: 3600 is 01:00 and 7200 is 02:00.
    times.start = 3600;
    times.end = 7200;
    // Clears the default 4 days, which would otherwise remain in the window's step beside the 15
    // minutes.
    times.step = TimeStep();
    times.step.minutes = 15;
    ExportAnimationDlg dialog(&times);
    dialog.mStartDirectory = dir.path();
    EXPECT_EQ(dialog.mWidgetStack->currentWidget()->objectName(), "times");
    EXPECT_EQ(dialog.mStartTimeEdit->time(), QTime(1, 0));
    EXPECT_EQ(dialog.mEndTimeEdit->time(), QTime(2, 0));
    // The script and its answers have to exist before Exec, because the chooser opens while exec()
    // is still running.
    DialogScript script;
    script.Ignore("ExportAnimationDlg");
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("clip")));
    ASSERT_EQ(Exec(dialog, [&dialog] { QTest::mouseClick(dialog.OKButton, Qt::LeftButton); }), QDialog::Accepted);
    EXPECT_EQ(dialog.mStartTime, 3600);
    EXPECT_EQ(dialog.mEndTime, 7200);
    EXPECT_EQ(dialog.mTimeStep.minutes, 15);
    EXPECT_EQ(dialog.mTimeStep.years + dialog.mTimeStep.months + dialog.mTimeStep.days, 0);
    // The name was typed without a suffix, so the dialog has added ".avi".
    EXPECT_EQ(dialog.mOutputPath, dir.filePath("clip.avi"));
}

TEST_F(ExportDialogTest, ExactTimeFreesTheDays)
{
    ExportAnimationDlg dialog(&window);
    dialog.show();
    // A value other than 0, so that the reset to 0 by the exact-time box can be seen.
    dialog.mYearSpinBox->setValue(2);
    // A check box reacts only to clicks on its indicator and label, so the click goes near the
    // left edge at half height. The middle of a wide box could miss both.
    QTest::mouseClick(dialog.mUseExactTime, Qt::LeftButton, {}, QPoint(6, dialog.mUseExactTime->height() / 2));
    EXPECT_FALSE(dialog.mYearSpinBox->isEnabled());
    EXPECT_FALSE(dialog.mMonthSpinBox->isEnabled());
    EXPECT_EQ(dialog.mYearSpinBox->value(), 0);
    // 400 lies above the calendar limit of 31 days, so it is kept only if the exact-time rule has
    // raised the maximum.
    dialog.mDaySpinBox->setValue(400);
    EXPECT_EQ(dialog.mDaySpinBox->value(), 400);
    QTest::mouseClick(dialog.mUseExactTime, Qt::LeftButton, {}, QPoint(6, dialog.mUseExactTime->height() / 2));
    EXPECT_TRUE(dialog.mYearSpinBox->isEnabled());
    // Returning to calendar steps restores the limit, and the 400 entered before is cut to 31.
    EXPECT_EQ(dialog.mDaySpinBox->value(), 31);
}

TEST_F(ExportDialogTest, BmpFramesSwitchTheTimeStampOff)
{
    ExportAnimationDlg dialog(&window);
    dialog.show();
    // One key press moves from the first entry to the second, as a user would do it.
    QTest::keyClick(dialog.formatComboBox, Qt::Key_Down);
    EXPECT_EQ(dialog.formatComboBox->currentText(), "BMP frames");
    EXPECT_FALSE(dialog.showTimeStampCheckBox->isChecked());
    EXPECT_FALSE(dialog.showTimeStampCheckBox->isEnabled());
    EXPECT_FALSE(dialog.locationLabel->isEnabled());
    EXPECT_FALSE(dialog.timeStampLocationCombo->isEnabled());
    QTest::keyClick(dialog.formatComboBox, Qt::Key_Up);
    EXPECT_EQ(dialog.formatComboBox->currentText(), "AVI");
    EXPECT_TRUE(dialog.showTimeStampCheckBox->isEnabled());
    EXPECT_TRUE(dialog.timeStampLocationCombo->isEnabled());
    // Going back to AVI enables the controls again but does not restore the tick that BMP frames
    // removed.
    EXPECT_FALSE(dialog.showTimeStampCheckBox->isChecked());
}

TEST_F(ExportDialogTest, ZeroStepIsRefused)
{
    ExportAnimationDlg dialog(&window);
    dialog.mDaySpinBox->setValue(0);
    DialogScript script;
    script.Ignore("ExportAnimationDlg");
    // The result is not needed here, because the dialog is closed by the test and not by the OK
    // button.
    Exec(dialog, [&dialog] {
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        // Scheduled from within the first action, so it runs after the click has been dealt with.
        // The dialog must still be open then, and reject() is what lets exec() return.
        DialogScript::Later(&dialog, [&dialog] {
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        });
    });
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(script.boxes, QStringList { applicationName + ": The total time increment can't be zero" });
}

TEST_F(ExportDialogTest, CancelledChooserKeepsTheDialogOpen)
{
    ExportAnimationDlg dialog(&window);
    dialog.mStartDirectory = dir.path();
    DialogScript script;
    script.Ignore("ExportAnimationDlg");
    // The two chooser answers are used in the order they are registered: the first chooser is
    // cancelled, the second gets a path. The reject is queued so that it runs from the event loop
    // after this callback has returned.
    script.On("QFileDialog",
              [](QWidget* chooser) { QMetaObject::invokeMethod(chooser, "reject", Qt::QueuedConnection); });
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("clip.AVI")));
    const int result = Exec(dialog, [&dialog] {
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        DialogScript::Later(&dialog, [&dialog] {
            EXPECT_TRUE(dialog.isVisible());
            // Cancelling must leave no path behind; the second click on OK then opens the chooser
            // again.
            EXPECT_TRUE(dialog.mOutputPath.isEmpty());
            QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        });
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Any letter case of the suffix is kept by the dialog.
    EXPECT_EQ(dialog.mOutputPath, dir.filePath("clip.AVI"));
}

TEST_F(ExportDialogTest, WidthBoxClampsTheCallersWidth)
{
    ExportAnimationDlg dialog(&window);
    // A spin box silently moves a value outside its range to the nearest limit, so a caller asking
    // for 12000 gets 10000 without an error, while 2000 passes unchanged.
    dialog.mAnimationWidthSpinBox->setValue(2000);
    EXPECT_EQ(dialog.mAnimationWidthSpinBox->value(), 2000);
    dialog.mAnimationWidthSpinBox->setValue(12000);
    EXPECT_EQ(dialog.mAnimationWidthSpinBox->value(), 10000);
}

TEST_F(ExportDialogTest, PlainNumbersBeyond32BitsKeepTheWindowsTimes)
{
    struct NumberWindow : PaintedWindow
    {
        TimeFormat GetFrameTimeFormat() const override { return PlainNumber; }
    };
    // 4294967296, more than the int of a QSpinBox can hold. The box can show only a limited value,
    // so an end the user leaves alone has to be read from the window and not from the box.
    const qint64 big = qint64(1) << 32;
    // Each row gives the window's range, what is typed and what must be read back. In the third
    // row the start -10 is replaced by a typed 5, while the untouched end, 8589934592, is kept in
    // full.
    struct Case
    {
        const char* what;
        qint64 start, end;
        int typedStart; // 0: left as shown
        qint64 readStart, readEnd;
    } cases[] = {
        { "both ends beyond 2^31", big, big + 100, 0, big, big + 100 },
        { "both ends below -2^31", -big - 100, -big, 0, -big - 100, -big },
        { "the end beyond, a start typed", -10, 2 * big, 5, 5, 2 * big },
        { "within 32 bits", -10, 20, 0, -10, 20 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NumberWindow numbers;
        numbers.start = c.start;
        numbers.end = c.end;
        // Clears the default days, so that the numeric step is the only one set.
        numbers.step = TimeStep();
        numbers.step.numericStep = 3;
        ExportAnimationDlg dialog(&numbers);
        dialog.mStartDirectory = dir.path();
        EXPECT_EQ(dialog.mWidgetStack->currentWidget()->objectName(), "unitless");
        // As 0 means that nothing is typed, a row cannot use 0 as a typed start.
        if (c.typedStart != 0)
            dialog.mUnitlessStartSpinBox->setValue(c.typedStart);
        // A new script for each row, so no answer or message is carried over from the row before.
        DialogScript script;
        script.Ignore("ExportAnimationDlg");
        script.On("QFileDialog", DialogScript::TypePath(dir.filePath("numbers")));
        ASSERT_EQ(Exec(dialog, [&dialog] { QTest::mouseClick(dialog.OKButton, Qt::LeftButton); }), QDialog::Accepted);
        EXPECT_EQ(dialog.mStartTime, c.readStart);
        EXPECT_EQ(dialog.mEndTime, c.readEnd);
        EXPECT_EQ(dialog.mTimeStep.numericStep, 3);
    }
}

TEST_F(ExportDialogTest, OnlyThePageOfTheWindowsFormatIsRead)
{
    // A date window: steps on the other pages do not count.
    ExportAnimationDlg dialog(&window);
    // The date page's own step becomes zero while the three boxes below hold 3, 2 and 7. If those
    // were added in, the step would count as non-zero and the refusal expected at the end would
    // not appear.
    dialog.mDaySpinBox->setValue(0);
    dialog.mDTDaySpinBox->setValue(3);
    dialog.mHourSpinBox->setValue(2);
    dialog.mUnitlessIncSpinBox->setValue(7);
    DialogScript script;
    script.Ignore("ExportAnimationDlg");
    Exec(dialog, [&dialog] {
        QTest::mouseClick(dialog.OKButton, Qt::LeftButton);
        DialogScript::Later(&dialog, [&dialog] {
            EXPECT_TRUE(dialog.isVisible());
            dialog.reject();
        });
    });
    EXPECT_EQ(script.boxes, QStringList { applicationName + ": The total time increment can't be zero" });
}

TEST_F(ExportDialogTest, DatesAndTimesPageAndItsStep)
{
    struct DateTimeWindow : PaintedWindow
    {
        TimeFormat GetFrameTimeFormat() const override { return DateAndTime; }
    } window2;
    // The range runs over 36.5 hours with a step of 6.5 hours, so neither the ends nor the step
    // can be expressed in whole days. A page that dropped the time of day would fail the
    // comparisons below.
    window2.start = TimeAPI::ConvertFromDateTime(QDate(2000, 1, 1), QTime(6, 0));
    window2.end = TimeAPI::ConvertFromDateTime(QDate(2000, 1, 2), QTime(18, 30));
    window2.step = TimeStep();
    window2.step.hours = 6;
    window2.step.minutes = 30;
    ExportAnimationDlg dialog(&window2);
    dialog.mStartDirectory = dir.path();
    EXPECT_EQ(dialog.mWidgetStack->currentWidget()->objectName(), "datetimes");
    EXPECT_EQ(dialog.mStartDateTimeEdit->dateTime().time(), QTime(6, 0));
    EXPECT_EQ(dialog.mDTHourSpinBox->value(), 6);
    DialogScript script;
    script.Ignore("ExportAnimationDlg");
    script.On("QFileDialog", DialogScript::TypePath(dir.filePath("day")));
    ASSERT_EQ(Exec(dialog, [&dialog] { QTest::mouseClick(dialog.OKButton, Qt::LeftButton); }), QDialog::Accepted);
    // Both ends must survive the way from the window into the editors and back unchanged.
    EXPECT_EQ(dialog.mStartTime, window2.start);
    EXPECT_EQ(dialog.mEndTime, window2.end);
    EXPECT_EQ(dialog.mTimeStep.hours, 6);
    EXPECT_EQ(dialog.mTimeStep.minutes, 30);
    EXPECT_EQ(dialog.mTimeStep.years + dialog.mTimeStep.months + dialog.mTimeStep.days + dialog.mTimeStep.seconds, 0);
    EXPECT_EQ(dialog.mOutputPath, dir.filePath("day.avi"));
}

} // namespace
