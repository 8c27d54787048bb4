// The animation toolbar as the user works it: the slider and the time editors move the window's
// time, a time the window shows moves the slider without calling back, the realization box, and
// the rolling-over date and time editor.

#include "AnimationFixture.h"

#include "RolloverDateTimeEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

// Checks that the animation toolbar and its window agree on the time, whichever of them is moved.
// Most tests add a clock window to the started controller and call Range, which sets window and
// toolbar alike and empties the window's notes. They then either call GoToTime and read the
// toolbar's widgets, or work a widget and read the window's current time and notes. Editors are
// looked up by object name, so those names are part of what is tested.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class AnimationToolBarTest : public AnimationFixture
{
protected:
    template <class Editor>
    static Editor* Find(MAnimationToolBar* toolbar, const char* name)
    {
        // The search goes through nested children too and needs both type and name to match.
        auto* editor = toolbar->findChild<Editor*>(QString::fromLatin1(name));
        // ASSERT_NE cannot be used in a function that returns a value, so a failed lookup is
        // recorded and null still goes back to the caller.
        EXPECT_NE(editor, nullptr) << name;
        return editor;
    }
};

TEST_F(AnimationToolBarTest, TheSliderSplitsTheRangeIntoItsPositions)
{
    auto* map = Add<CanvasClock>(PlainNumber);
    // Range clears the notes last, so its own move to the start is not in the lists compared
    // below.
    map->Range(0, 100);
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    QSlider* slider = toolbar->GetSlider();
    EXPECT_EQ(slider->objectName(), QStringLiteral("mSlider"));
    // Positions run from 0 to 99, and a time becomes 99 x (time - start) / (end - start), without
    // its fraction.
    EXPECT_EQ(slider->maximum(), 99);
    // 99 x 50 / 100 = 49.5, cut to 49.
    map->GoToTime(50, true, false);
    EXPECT_EQ(slider->value(), 49);
    // Position 49 stands for 49 / 99 x 100 = 49.49, so a call back from the slider would add a
    // second entry here and pull the time off 50.
    EXPECT_EQ(map->shown, QList<qint64> { 50 }) << "the window's own change does not call back";
    // The editor shows the window's exact time, not the coarser time of the slider position.
    EXPECT_EQ(Find<QSpinBox>(toolbar, "mUnitlessDisplay")->value(), 50);
    // The last position is the end: 99 / 99 x 100.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_End);
    EXPECT_EQ(map->GetCurrentTime(), 100);
    EXPECT_EQ(Find<QSpinBox>(toolbar, "mUnitlessDisplay")->value(), 100);
    QTest::keyClick(slider, Qt::Key_Home);
    EXPECT_EQ(map->GetCurrentTime(), 0);
    // One entry for each move: the window's own, then End and Home, with no repeats from the
    // slider or the editor following.
    EXPECT_EQ(map->shown, (QList<qint64> { 50, 100, 0 }));
    // A time outside the range sits at the nearer end, however far outside: 99 x 101 / 100 = 99.99.
    const struct
    {
        // The times of 2^40 do not fit in 32 bits, so a position cut to int before it is limited
        // to 0..99 could land anywhere.
        qint64 time;
        int position;
    } outside[] = { { 101, 99 }, { qint64(1) << 40, 99 }, { -1, 0 }, { -(qint64(1) << 40), 0 } };
    for (const auto& c : outside) {
        map->GoToTime(c.time, true, false);
        EXPECT_EQ(slider->value(), c.position) << c.time;
    }
    // A range of no length puts every time at the first position.
    map->Range(7, 7);
    // Here end - start is 0, so the usual division cannot be made.
    map->GoToTime(9, true, false);
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(AnimationToolBarTest, ADateViewSnapsToTheDayAndADateTimeViewToTheSecond)
{
    const qint64 start = TimeAPI::ConvertFromDate(QDate(2000, 1, 1));
    // Times are in seconds, so ten days are 864000 s and one slider position is about 8727 s.
    const qint64 end = start + 10 * 86400;
    // Position 15: 15 / 99 x 864000 s = 130909.09 s, one day and 44509.09 s after the start.
    auto* dates = Add<CanvasClock>(DateOnly);
    dates->Range(start, end);
    dates->GetAnimationToolBar()->GetSlider()->setValue(15);
    // The 44509 s left over are more than half a day, so rounding to the nearest day would give 3
    // January; the expected 2 January shows that the time is cut.
    EXPECT_EQ(dates->GetCurrentTime(), start + 86400);
    EXPECT_EQ(Find<RolloverDateTimeEdit>(dates->GetAnimationToolBar(), "mDateDisplay")->date(), QDate(2000, 1, 2));

    auto* times = Add<CanvasClock>(DateAndTime);
    times->Range(start, end);
    times->GetAnimationToolBar()->GetSlider()->setValue(15);
    EXPECT_EQ(times->GetCurrentTime(), start + 130909);
    // 44509 s is 12:21:49.
    EXPECT_EQ(Find<RolloverDateTimeEdit>(times->GetAnimationToolBar(), "mDateTimeDisplay")->dateTime(),
              QDateTime(QDate(2000, 1, 2), QTime(12, 21, 49), Qt::UTC));
}

TEST_F(AnimationToolBarTest, EachFormatShowsItsEditorAndItsEditsMoveTheTime)
{
    const qint64 start = TimeAPI::ConvertFromDate(QDate(2000, 1, 1));
    auto* dates = Add<CanvasClock>(DateOnly);
    dates->Range(start, start + 100 * 86400);
    MAnimationToolBar* toolbar = dates->GetAnimationToolBar();
    auto* pages = toolbar->findChild<QStackedWidget*>();
    ASSERT_NE(pages, nullptr);
    // The tests expect page 0 for dates, 1 for times of day and 2 for dates with times.
    EXPECT_EQ(pages->currentIndex(), 0);
    auto* date = Find<RolloverDateTimeEdit>(toolbar, "mDateDisplay");
    EXPECT_EQ(date->displayFormat(), QStringLiteral("M-d-yyyy"));
    EXPECT_EQ(date->date(), QDate(2000, 1, 1));
    // The arrow on the day field: one day on, the slider following.
    date->setFocus();
    // The arrow keys step the current section, so it has to be chosen before the key is sent.
    date->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(date, Qt::Key_Up);
    EXPECT_EQ(dates->GetCurrentTime(), start + 86400);
    EXPECT_EQ(toolbar->GetSlider()->value(), 0) << "99 x 1 / 100 = 0.99";
    date->setCurrentSection(QDateTimeEdit::MonthSection);
    QTest::keyClick(date, Qt::Key_Up);
    // The slider's new position, 31, stands for 31 / 99 x 100 = 31.3 days, which cuts to 1
    // February. The edit keeps 2 February only if moving the slider does not set the time again.
    EXPECT_EQ(dates->GetCurrentTime(), TimeAPI::ConvertFromDate(QDate(2000, 2, 2)));
    EXPECT_EQ(toolbar->GetSlider()->value(), 31) << "99 x 32 / 100 = 31.68";

    auto* clock = Add<CanvasClock>(TimeOfDay);
    clock->Range(0, 86399);
    EXPECT_EQ(clock->GetAnimationToolBar()->findChild<QStackedWidget*>()->currentIndex(), 1);
    auto* time = Find<RolloverDateTimeEdit>(clock->GetAnimationToolBar(), "mTimeDisplay");
    EXPECT_EQ(time->displayFormat(), QStringLiteral("h:mm:ss AP"));
    time->setFocus();
    time->setCurrentSection(QDateTimeEdit::HourSection);
    QTest::keyClick(time, Qt::Key_Up);
    // Time 0 is midnight, so one step of the hour gives 1 AM, 3600 s.
    EXPECT_EQ(clock->GetCurrentTime(), 3600);

    auto* numbers = Add<CanvasClock>(PlainNumber);
    numbers->Range(0, 1000);
    auto* number = Find<QSpinBox>(numbers->GetAnimationToolBar(), "mUnitlessDisplay");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Up);
    EXPECT_EQ(numbers->GetCurrentTime(), 1);
    // The limit is the largest int, not the range's end of 1000.
    EXPECT_EQ(number->maximum(), 2147483647);

    // The window changing its format changes the page.
    numbers->SetTimeFormat(DateAndTime);
    EXPECT_EQ(numbers->GetAnimationToolBar()->findChild<QStackedWidget*>()->currentIndex(), 2);
    EXPECT_EQ(Find<RolloverDateTimeEdit>(numbers->GetAnimationToolBar(), "mDateTimeDisplay")->displayFormat(),
              QStringLiteral("M-d-yyyy h:mm:ss AP"));
}

TEST_F(AnimationToolBarTest, NothingPlaysBeforeTheWindowGivesARange)
{
    // Created without Add, so the controller does not own this window and the test deletes it at
    // the end.
    auto* map = new CanvasClock;
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    EXPECT_EQ(toolbar->objectName(), QStringLiteral("Animation toolbar"));
    EXPECT_EQ(map->toolBarArea(toolbar), Qt::TopToolBarArea);
    for (QAction* button :
         { toolbar->GetStartButton(), toolbar->GetStepButton(), toolbar->GetStopButton(), toolbar->GetLoopButton() })
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(toolbar->GetSlider()->isEnabled());
    EXPECT_EQ(toolbar->GetStartButton()->toolTip(), QStringLiteral("Start animation"));
    EXPECT_EQ(toolbar->GetStepButton()->toolTip(), QStringLiteral("Step forward"));
    EXPECT_EQ(toolbar->GetStopButton()->toolTip(), QStringLiteral("Stop animation"));
    EXPECT_EQ(toolbar->GetLoopButton()->toolTip(), QStringLiteral("Toggle animation looping"));
    // Only the toolbar is given a range here; that alone enables the buttons and the slider.
    toolbar->SetTimeRange(0, 10);
    for (QAction* button :
         { toolbar->GetStartButton(), toolbar->GetStepButton(), toolbar->GetStopButton(), toolbar->GetLoopButton() })
        EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(toolbar->GetSlider()->isEnabled());
    delete map;
}

TEST_F(AnimationToolBarTest, TheRealizationBoxFollowsTheCount)
{
    auto* map = Add<CanvasClock>();
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    toolbar->SetRealizationCount(1);
    EXPECT_EQ(toolbar->GetRealizationBox(), nullptr);
    toolbar->SetRealizationCount(3);
    QSpinBox* box = toolbar->GetRealizationBox();
    ASSERT_NE(box, nullptr);
    // Realizations count from 0, so three of them end at 2.
    EXPECT_EQ(box->maximum(), 2);
    EXPECT_EQ(box->value(), 0);
    bool labelled = false;
    for (QLabel* label : toolbar->findChildren<QLabel*>())
        labelled = labelled || label->text() == QStringLiteral("Realization:");
    EXPECT_TRUE(labelled);

    toolbar->SetRealizationCount(5);
    // The box is kept when the count changes between values above 1.
    EXPECT_EQ(toolbar->GetRealizationBox(), box);
    box->setFocus();
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), 4);
    // Five presses give four entries: the box stops at 4, and the fifth press reports nothing.
    EXPECT_EQ(map->realizations, (QList<int> { 1, 2, 3, 4 }));
    toolbar->SetRealizationCount(3);
    EXPECT_EQ(box->value(), 2);
    // Lowering the maximum to 2 pushes the value down from 4, and the window must hear of it or it
    // would stay on a realization that is gone.
    EXPECT_EQ(map->realizations, (QList<int> { 1, 2, 3, 4, 2 }));
    toolbar->SetRealizationCount(1);
    EXPECT_EQ(toolbar->GetRealizationBox(), nullptr);
    for (QLabel* label : toolbar->findChildren<QLabel*>())
        EXPECT_NE(label->text(), QStringLiteral("Realization:"));
}

TEST_F(AnimationToolBarTest, TheDateTimeEditorRollsOverAndBeepsAtItsLimits)
{
    auto* map = Add<CanvasClock>(DateAndTime);
    // The range starts at 0 and runs to 2100, so each case's dates lie inside it.
    map->Range(0, TimeAPI::ConvertFromDate(QDate(2100, 1, 1)));
    auto* editor = Find<RolloverDateTimeEdit>(map->GetAnimationToolBar(), "mDateTimeDisplay");
    // A step past a section's end carries into the larger ones: a minute after 23:59 on 31 January
    // is midnight on 1 February. A year after 29 February 2000 becomes 28 February, as 2001 has no
    // 29th.
    const struct
    {
        QDateTime from;
        QDateTimeEdit::Section section;
        Qt::Key key;
        QDateTime to;
    } cases[] = {
        { QDateTime(QDate(2000, 1, 31), QTime(23, 59), Qt::UTC), QDateTimeEdit::MinuteSection, Qt::Key_Up,
          QDateTime(QDate(2000, 2, 1), QTime(0, 0), Qt::UTC) },
        { QDateTime(QDate(2000, 3, 1), QTime(0, 0), Qt::UTC), QDateTimeEdit::HourSection, Qt::Key_Down,
          QDateTime(QDate(2000, 2, 29), QTime(23, 0), Qt::UTC) },
        { QDateTime(QDate(2000, 2, 29), QTime(10, 0), Qt::UTC), QDateTimeEdit::YearSection, Qt::Key_Up,
          QDateTime(QDate(2001, 2, 28), QTime(10, 0), Qt::UTC) },
        // The AM/PM marker does not step.
        { QDateTime(QDate(2000, 5, 5), QTime(9, 0), Qt::UTC), QDateTimeEdit::AmPmSection, Qt::Key_Up,
          QDateTime(QDate(2000, 5, 5), QTime(9, 0), Qt::UTC) },
        // At the editor's minimum a step down keeps the value.
        { editor->minimumDateTime(), QDateTimeEdit::DaySection, Qt::Key_Down, editor->minimumDateTime() },
    };
    editor->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        // In the last case the key changes nothing, so it is this call that takes the window from
        // 5 May 2000 back to time 0.
        editor->setDateTime(c.from);
        editor->setCurrentSection(c.section);
        QTest::keyClick(editor, c.key);
        EXPECT_EQ(editor->dateTime(), c.to);
    }
    // The last change reached the window: the editor's minimum, 14 September 1752, is time 0.
    EXPECT_EQ(map->GetCurrentTime(), 0);
}

} // namespace

TEST_F(AnimationToolBarTest, EachEditorShowsItsLongestTextWhole)
{
    // Widths held to those of the original platform's smaller font would cut the year or the AM/PM.
    const qint64 late = TimeAPI::ConvertFromDateTime(QDate(2000, 12, 28), QTime(12, 58, 58));
    // The formats print month, day and hour without leading zeros, so 28 December at 12:58:58
    // gives each of them two digits.
    const struct
    {
        TimeFormat format;
        const char* editor;
    } cases[] = { { DateOnly, "mDateDisplay" }, { TimeOfDay, "mTimeDisplay" }, { DateAndTime, "mDateTimeDisplay" } };
    for (const auto& c : cases) {
        auto* map = Add<CanvasClock>(c.format);
        // A time of day counts from midnight: 43200 + 3480 + 58 = 46738 s.
        const qint64 time = c.format == TimeOfDay ? 12 * 3600 + 58 * 60 + 58 : late;
        map->Range(time, time + 1);
        map->GoToTime(time, true, false);
        auto* editor = Find<RolloverDateTimeEdit>(map->GetAnimationToolBar(), c.editor);
        auto* line = editor->findChild<QLineEdit*>();
        ASSERT_TRUE(line) << c.editor;
        map->show();
        // The layout gives the editor its final width only once the window is shown, so measuring
        // waits for that.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(map));
        // A line edit keeps two pixels either side of its text.
        const int needed = line->fontMetrics().horizontalAdvance(line->text()) + 4;
        EXPECT_GE(line->contentsRect().width(), needed)
            << c.editor << " shows \"" << line->text().toStdString() << "\"";
    }
}
