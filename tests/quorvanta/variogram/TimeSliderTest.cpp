// The variogram model dialog's time axis, moved with the keyboard as a user moves it: the text
// follows each move, the views hear of a run of moves once, 500 ms after the last. Intervals
// [0, 10], [20, 30], (40, 50), [60, 70] and [80, 90] in plain numbers; (40, 50) is read at 45.

#include "ShellApplication.h"
#include "pluginapi/TimeAPI.h"
#include "variogram/VariogramTimeSlider.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "QtWaitsFailTests.h"

namespace {

// Each test joins a real slider and text field through one VariogramTimeSlider and watches its
// TimeChangeDone signal with a spy. SetIntervals and SetCurrentTime place the slider from code,
// key clicks as a user would. The text is compared without waiting, while a signal can be counted
// only once the event loop has run past the delay.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class TimeSlider : public ::testing::Test
{
protected:
    TimeSlider()
        : slider(new QSlider(Qt::Horizontal, &window)), text(new QLineEdit(&window)), axis(slider, text, PlainNumber)
    {
        window.show();
        intervals = { TimeStamp(0, 10, true, true), TimeStamp(20, 30, true, true), TimeStamp(40, 50, false, false),
                      TimeStamp(60, 70, true, true), TimeStamp(80, 90, true, true) };
    }

    QString Text(int index) const { return intervals.at(index).toString(PlainNumber, "d MMM yyyy", "hh:mm:ss"); }

    // The declaration order counts: window is made before the widgets it parents, and axis,
    // declared after them, is destroyed before window deletes them.
    QWidget window;
    QSlider* slider;
    QLineEdit* text;
    VariogramTimeSlider axis;
    QList<TimeStamp> intervals;
};

} // namespace

TEST_F(TimeSlider, FiveMovesWithinHalfASecondGiveOneUpdate)
{
    axis.SetIntervals(intervals, 5);
    QSignalSpy done(&axis, &VariogramTimeSlider::TimeChangeDone);
    slider->setFocus();
    QElapsedTimer clock;
    clock.start();
    // From index 0 the keys lead to 1, 2, 3, 2 and 1.
    for (int move = 0; move < 5; ++move)
        QTest::keyClick(slider, move < 3 ? Qt::Key_Right : Qt::Key_Left);
    // Had the keys taken longer than the delay, an update could have gone out between them and the
    // counts below would prove nothing.
    ASSERT_LT(clock.elapsed(), VariogramTimeSlider::delayMs);
    // Right three times and back twice: the second interval, shown at once.
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(text->text(), Text(1));
    EXPECT_EQ(done.count(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 5000);
    EXPECT_EQ(done.first().at(0).toLongLong(), 20);
    // Another full delay passes, so that a second, late signal would be counted.
    QTest::qWait(VariogramTimeSlider::delayMs + 100);
    EXPECT_EQ(done.count(), 1);
    // An interval open at both ends is read at its midpoint.
    QTest::keyClick(slider, Qt::Key_Right);
    QTRY_COMPARE_WITH_TIMEOUT(done.count(), 2, 5000);
    EXPECT_EQ(done.last().at(0).toLongLong(), 45);
}

TEST_F(TimeSlider, IntervalsPlaceTheSlider)
{
    // textIndex counts in the case's own intervals. With a negative time it can differ from value:
    // start 4 in a range of two gives value 1, the last index, while the text shows index 0.
    const struct
    {
        const char* name;
        QList<TimeStamp> intervals;
        qint64 time;
        int start;
        int value;
        int textIndex;
        bool enabled;
    } cases[] = {
        { "a time inside the fourth interval", intervals, 65, 0, 3, 3, true },
        { "a time in no interval goes to the first", intervals, 15, 4, 0, 0, true },
        { "a negative time keeps the place and shows the first", intervals, -1, 2, 2, 0, true },
        { "a negative time clamps into a shorter range", intervals.mid(0, 2), -1, 4, 1, 0, true },
        { "one interval disables the slider", intervals.mid(3, 1), 65, 0, 0, 0, false },
    };
    for (const auto& c : cases) {
        // The full range comes back first, since an earlier case may have left a shorter one that
        // has no place for start 4.
        axis.SetIntervals(intervals, -1);
        slider->setValue(c.start);
        // The spy begins after setValue, but a signal still pending from that move would be
        // counted too.
        QSignalSpy done(&axis, &VariogramTimeSlider::TimeChangeDone);
        axis.SetIntervals(c.intervals, c.time);
        EXPECT_EQ(slider->value(), c.value) << c.name;
        EXPECT_EQ(slider->maximum(), c.intervals.size() - 1) << c.name;
        EXPECT_EQ(text->text(), c.intervals.at(c.textIndex).toString(PlainNumber, "d MMM yyyy", "hh:mm:ss")) << c.name;
        EXPECT_EQ(slider->isEnabled(), c.enabled) << c.name;
        QTest::qWait(VariogramTimeSlider::delayMs + 100);
        EXPECT_EQ(done.count(), 0) << c.name;
    }
}

TEST_F(TimeSlider, CurrentTimeMovesTheSliderOnlyWhenElsewhere)
{
    axis.SetIntervals(intervals, 0);
    QSignalSpy done(&axis, &VariogramTimeSlider::TimeChangeDone);
    axis.SetCurrentTime(5);
    QTest::qWait(VariogramTimeSlider::delayMs + 100);
    EXPECT_EQ(done.count(), 0);
    axis.SetCurrentTime(85);
    EXPECT_EQ(axis.CurrentStamp(), intervals.at(4));
    EXPECT_EQ(text->text(), Text(4));
    axis.SetIntervals({}, -1);
    EXPECT_EQ(axis.CurrentStamp(), TimeStamp());
}
