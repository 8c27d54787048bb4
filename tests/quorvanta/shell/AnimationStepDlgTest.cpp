// The time-increment dialog as the user meets it: the fields of each time format, the exact-time
// box, and OK refused while the increment is zero. Expected steps are worked by hand.

#include "ModalAnswerer.h"
#include "ShellApplication.h"
#include "ShellFixture.h"
#include "TimeStepParameter.h"
#include "dialogs/AnimationStepDlg.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <climits>
#include <functional>

namespace {

// Drives AnimationStepDlg through key presses and mouse clicks, then compares the TimeStep it
// returns with one worked by hand. OpenDialog runs the dialog modally while a ModalAnswerer
// callback does the test's work, presses OK and deals with a warning if one follows. What happened
// comes back as an Outcome, whose step is compared field by field. The last test reaches the same
// dialog through the set button of a TimeStepParameter.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// The name must be that of a spin box in the dialog, on a visible page or not; findChild gives
// null for any other, and the callers use the result unchecked.
QSpinBox* Box(QWidget* dialog, const char* name) { return dialog->findChild<QSpinBox*>(QString::fromLatin1(name)); }

// Types the value into the box as the user would.
void Type(QWidget* dialog, const char* name, int value)
{
    QSpinBox* box = Box(dialog, name);
    box->setFocus();
    // Selecting the old text makes the digits replace it; otherwise they would be added to the
    // value already there.
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    // Tab moves the focus away, which ends the edit and makes the box take the typed value.
    QTest::keyClick(box, Qt::Key_Tab);
}

void ToggleExactTime(QWidget* dialog)
{
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("mUseExactTime"));
    // Aims at the indicator near the left edge, since the middle of a wide check box can lie
    // beyond its label, where a click does nothing. An icon 16 wide gives x = 10.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->iconSize().width() / 2 + 2, box->height() / 2));
}

// What one run of the dialog left behind; each warning is kept as its title, a bar and its text.
struct Outcome
{
    bool accepted = false;
    QStringList warnings;
    TimeStep step;
};

// Opens the dialog, lets the user work in it, then presses OK; a warning is answered and the
// dialog, still open then, cancelled.
Outcome OpenDialog(TimeFormat format, const TimeStep& given, const std::function<void(QWidget*)>& work)
{
    AnimationStepDlg dialog(format, given);
    Outcome outcome;
    // Called for the dialog first and again for a warning box that OK brings up, so the kind of
    // modal decides what is done.
    ModalAnswerer answerer([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            outcome.warnings.append(box->windowTitle() + QLatin1Char('|') + box->text());
            QTest::keyClick(box, Qt::Key_Return);
            // Queued because the warning is still running inside the dialog's handling of OK.
            // Without this cancel the refused dialog would stay open and exec would not return.
            QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        work(modal);
        QPushButton* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        // The click waits until this callback has returned, so a warning it opens is met as a new
        // modal and not inside this call.
        QMetaObject::invokeMethod(
            ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); }, Qt::QueuedConnection);
    });
    outcome.accepted = dialog.exec() == QDialog::Accepted;
    // Read after a cancel too, so only an accepted outcome says that the user confirmed this step.
    outcome.step = dialog.Step();
    return outcome;
}

// Begins with the bar because the warning's title is expected to be empty.
const QString zero = QStringLiteral("|The total time increment can't be zero");

TimeStep Step(int years, int months, int days, int hours, int minutes, int seconds, int numeric, bool exact)
{
    TimeStep step;
    step.years = years;
    step.months = months;
    step.days = days;
    step.hours = hours;
    step.minutes = minutes;
    step.seconds = seconds;
    step.numericStep = numeric;
    step.exact = exact;
    return step;
}

// EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectStep(const TimeStep& got, const TimeStep& want)
{
    EXPECT_EQ(got.years, want.years);
    EXPECT_EQ(got.months, want.months);
    EXPECT_EQ(got.days, want.days);
    EXPECT_EQ(got.hours, want.hours);
    EXPECT_EQ(got.minutes, want.minutes);
    EXPECT_EQ(got.seconds, want.seconds);
    EXPECT_EQ(got.numericStep, want.numericStep);
    EXPECT_EQ(got.exact, want.exact);
}

} // namespace

TEST(AnimationStepDialog, EachFormatShowsItsPageAndLoadsTheStep)
{
    // Each field has its own value, so a spin box loaded from the wrong field is noticed.
    const TimeStep given = Step(2, 3, 4, 5, 6, 7, 8, false);
    const struct
    {
        TimeFormat format;
        std::vector<std::pair<const char*, int>> shown;
    } cases[] = { { DateOnly, { { "mYearSpinBox", 2 }, { "mMonthSpinBox", 3 }, { "mDaySpinBox", 4 } } },
                  { TimeOfDay, { { "mHourSpinBox", 5 }, { "mMinSpinBox", 6 }, { "mSecSpinBox", 7 } } },
                  { DateAndTime,
                    { { "mDTYearSpinBox", 2 },
                      { "mDTMonthSpinBox", 3 },
                      { "mDTDaySpinBox", 4 },
                      { "mDTHourSpinBox", 5 },
                      { "mDTMinSpinBox", 6 },
                      { "mDTSecSpinBox", 7 } } },
                  { PlainNumber, { { "mUnitlessSpinBox", 8 } } } };
    for (const auto& c : cases) {
        AnimationStepDlg dialog(c.format, given);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Time increment"));
        // The page index is the format's numeric value, so the order of the pages must follow the
        // order of TimeFormat.
        EXPECT_EQ(dialog.findChild<QStackedWidget*>(QStringLiteral("mWidgetStack"))->currentIndex(), int(c.format));
        for (const auto& field : c.shown)
            EXPECT_EQ(Box(&dialog, field.first)->value(), field.second) << field.first;
    }
}

TEST(AnimationStepDialog, AZeroIncrementIsRefusedAndOneDayAccepted)
{
    // No work is done, so OK meets the zero step: one warning, then the queued cancel ends the
    // dialog unaccepted.
    Outcome none = OpenDialog(DateOnly, Step(0, 0, 0, 0, 0, 0, 0, false), [](QWidget*) {});
    EXPECT_FALSE(none.accepted);
    EXPECT_EQ(none.warnings, QStringList { zero });

    Outcome day = OpenDialog(DateOnly, Step(0, 0, 0, 0, 0, 0, 0, false), [](QWidget* d) { Type(d, "mDaySpinBox", 1); });
    EXPECT_TRUE(day.accepted);
    EXPECT_TRUE(day.warnings.isEmpty());
    ExpectStep(day.step, Step(0, 0, 1, 0, 0, 0, 0, false));

    Outcome midnight = OpenDialog(TimeOfDay, Step(0, 0, 0, 0, 0, 0, 0, false), [](QWidget*) {});
    EXPECT_EQ(midnight.warnings, QStringList { zero });

    // The plain-number page starts at 1 whatever it is given.
    Outcome units = OpenDialog(PlainNumber, Step(0, 0, 0, 0, 0, 0, 0, false), [](QWidget*) {});
    EXPECT_TRUE(units.accepted);
    ExpectStep(units.step, Step(0, 0, 0, 0, 0, 0, 1, false));
}

TEST(AnimationStepDialog, ExactTimeCountsDaysOnly)
{
    // 2 years and 3 months give way to days, which may then pass 31.
    Outcome exact = OpenDialog(DateOnly, Step(2, 3, 10, 0, 0, 0, 0, false), [](QWidget* d) {
        ToggleExactTime(d);
        EXPECT_FALSE(Box(d, "mYearSpinBox")->isEnabled());
        EXPECT_FALSE(Box(d, "mMonthSpinBox")->isEnabled());
        // The calendar limit of 31 would otherwise cut the 400 typed next.
        EXPECT_EQ(Box(d, "mDaySpinBox")->maximum(), INT_MAX);
        Type(d, "mDaySpinBox", 400);
    });
    ExpectStep(exact.step, Step(0, 0, 400, 0, 0, 0, 0, true));

    // Unchecking brings the calendar limit of the days back.
    Outcome calendar = OpenDialog(DateOnly, Step(0, 0, 400, 0, 0, 0, 0, true), [](QWidget* d) {
        EXPECT_EQ(Box(d, "mDaySpinBox")->value(), 400);
        ToggleExactTime(d);
        EXPECT_TRUE(Box(d, "mYearSpinBox")->isEnabled());
        Type(d, "mYearSpinBox", 1);
    });
    // The 400 days given fall to 31 when the limit returns, and the typed year is added to them.
    ExpectStep(calendar.step, Step(1, 0, 31, 0, 0, 0, 0, false));

    // An exact step opened for dates and times comes back calendar-based.
    Outcome both = OpenDialog(DateAndTime, Step(0, 0, 3, 0, 0, 0, 0, true), [](QWidget*) {});
    ExpectStep(both.step, Step(0, 0, 3, 0, 0, 0, 0, false));
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test that needs the shell has a
// suite of its own.
class StepParameterDialog : public ShellFixture
{
};

TEST_F(StepParameterDialog, TheTimeStepParametersSetButtonOpensTheDialog)
{
    Start();
    TimeStepParameter parameter(nullptr);
    ASSERT_TRUE(parameter.setButton()->isEnabled());
    int shown = 0;
    ModalAnswerer answerer([&shown](QWidget* modal) {
        ASSERT_NE(qobject_cast<AnimationStepDlg*>(modal), nullptr);
        ++shown;
        // Date and time: one year becomes 2 days and 3 hours.
        Type(modal, "mDTYearSpinBox", 0);
        // The year is set to 0 first, as it would otherwise stay in the result beside the 2 days
        // and 3 hours.
        Type(modal, "mDTDaySpinBox", 2);
        Type(modal, "mDTHourSpinBox", 3);
        QPushButton* ok = modal->findChild<QPushButton*>(QStringLiteral("OKButton"));
        QMetaObject::invokeMethod(
            ok, [ok] { QTest::mouseClick(ok, Qt::LeftButton); }, Qt::QueuedConnection);
    });
    // The click returns only when the modal dialog has closed, so the count and the step below are
    // final.
    QTest::mouseClick(parameter.setButton(), Qt::LeftButton);
    // Without this count the test could miss that no dialog came up, since the checks in the
    // callback would not have run.
    EXPECT_EQ(shown, 1);
    ExpectStep(parameter.getTimeStep(), Step(0, 0, 2, 3, 0, 0, 0, false));
}
