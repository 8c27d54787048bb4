// Animating windows as the user drives them from the animation toolbar and menu: play, pause,
// stop, step and loop, synchronized views with one timer, the default steps, and the animation
// record with its older layouts.

#include "AnimationFixture.h"
#include "ExactRecordRead.h"
#include "LoadingVersionScope.h"
#include "ModalAnswerer.h"
#include "StreamBytes.h"

#include "MGeoData.h"
#include "VersionNumbers.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Runs during static initialisation, so the environment is registered before the tests start.
// Googletest takes ownership of the object, and it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

class AnimatingWindowTest : public AnimationFixture
{
};

// A step of the value in one field.
TimeStep Of(qint32 TimeStep::*field, qint32 value)
{
    // Fields other than the chosen one keep the defaults of TimeStep, and the comparisons below
    // count on that.
    TimeStep step;
    step.*field = value;
    return step;
}

// Compares field by field. A field added to TimeStep has to be added here too, or a difference in
// it goes unnoticed.
bool Same(const TimeStep& a, const TimeStep& b)
{
    return a.years == b.years && a.months == b.months && a.days == b.days && a.hours == b.hours
           && a.minutes == b.minutes && a.seconds == b.seconds && a.numericStep == b.numericStep && a.exact == b.exact;
}

// The thresholds are 5 x 365, 310 and 31 days, and 7 days, 1 day, 10 hours and 1 hour; a span
// equal to a threshold takes the row below it.
TEST_F(AnimatingWindowTest, DefaultStepsChangeJustAboveEachThreshold)
{
    // Spans are in seconds: 157680000 is 5 x 365 x 86400, 26784000 is 310 days and 2678400 is 31
    // days. A time of day has its own limits, 18000 (5 hours) and 300 (5 minutes). Zero and
    // negative spans take the finest row of their format, and a plain number steps by 1 whatever
    // the span.
    const struct
    {
        TimeFormat format;
        qint64 span;
        TimeStep step;
    } rows[] = {
        { DateOnly, 157680001, Of(&TimeStep::years, 1) },
        { DateOnly, 157680000, Of(&TimeStep::months, 1) },
        { DateOnly, 26784001, Of(&TimeStep::months, 1) },
        { DateOnly, 26784000, Of(&TimeStep::days, 3) },
        { DateOnly, 2678401, Of(&TimeStep::days, 3) },
        { DateOnly, 2678400, Of(&TimeStep::days, 1) },
        { DateOnly, -5, Of(&TimeStep::days, 1) },
        { TimeOfDay, 18001, Of(&TimeStep::hours, 1) },
        { TimeOfDay, 18000, Of(&TimeStep::minutes, 1) },
        { TimeOfDay, 301, Of(&TimeStep::minutes, 1) },
        { TimeOfDay, 300, Of(&TimeStep::seconds, 1) },
        { TimeOfDay, 0, Of(&TimeStep::seconds, 1) },
        { DateAndTime, 157680001, Of(&TimeStep::years, 1) },
        { DateAndTime, 157680000, Of(&TimeStep::months, 1) },
        { DateAndTime, 2678400, Of(&TimeStep::days, 1) },
        { DateAndTime, 604801, Of(&TimeStep::days, 1) },
        { DateAndTime, 604800, Of(&TimeStep::hours, 5) },
        { DateAndTime, 86400, Of(&TimeStep::hours, 1) },
        { DateAndTime, 36000, Of(&TimeStep::minutes, 10) },
        { DateAndTime, 3601, Of(&TimeStep::minutes, 10) },
        { DateAndTime, 3600, Of(&TimeStep::minutes, 1) },
        { DateAndTime, -1, Of(&TimeStep::minutes, 1) },
        { PlainNumber, 0, Of(&TimeStep::numericStep, 1) },
        { PlainNumber, 1000000, Of(&TimeStep::numericStep, 1) },
    };
    for (const auto& row : rows) {
        CanvasClock window(row.format);
        EXPECT_TRUE(Same(window.GetDefaultTimeStep(row.span), row.step)) << row.format << " " << row.span;
    }
    // The cast makes a format outside the enumeration. It has to raise an error rather than fall
    // back to some step, and FAIL ends the test if nothing is thrown.
    try {
        MTimeSyncedView::DefaultTimeStep(TimeFormat(7), 10);
        FAIL() << "no error";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string(error.what()).find("Invalid time format"), std::string::npos);
    }
    // A new window's step by format.
    EXPECT_TRUE(Same(CanvasClock(DateOnly).GetTimeStep(), Of(&TimeStep::years, 1)));
    EXPECT_TRUE(Same(TableClock(TimeOfDay).GetTimeStep(), Of(&TimeStep::hours, 1)));
    EXPECT_TRUE(Same(TableClock(PlainNumber).GetTimeStep(), Of(&TimeStep::numericStep, 1)));
}

TEST_F(AnimatingWindowTest, StepButtonsMoveTheTimeAndStopOrWrapAtTheEnd)
{
    auto* map = Add<CanvasClock>();
    // The range is no multiple of the step on purpose: the third step would land on 30, so the
    // time has to be held at 25.
    map->Range(0, 25);
    map->SetTimeStep(Of(&TimeStep::numericStep, 10));
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    Click(toolbar, toolbar->GetStepButton());
    Click(toolbar, toolbar->GetStepButton());
    EXPECT_EQ(map->shown, (QList<qint64> { 10, 20 }));
    EXPECT_EQ(toolbar->GetSlider()->value(), 79) << "99 x 20 / 25 = 79.2";
    // Past the end without loop: the end, and stopped.
    Click(toolbar, toolbar->GetStepButton());
    EXPECT_EQ(map->GetCurrentTime(), 25);
    EXPECT_FALSE(map->IsPlaying());
    // With loop: back to the start.
    Click(toolbar, toolbar->GetLoopButton());
    EXPECT_TRUE(map->IsLooping());
    EXPECT_TRUE(map->GetLoopAction()->isChecked());
    // From 25 the step would reach 35. Wrapping goes to the start of the range, 0, and does not
    // carry the excess over.
    Click(toolbar, toolbar->GetStepButton());
    EXPECT_EQ(map->GetCurrentTime(), 0);
    // The menu's step entry does the same.
    map->GetStepAction()->trigger();
    EXPECT_EQ(map->GetCurrentTime(), 10);
}

TEST_F(AnimatingWindowTest, TheStepSizeDialogReplacesTheStepOnOkOnly)
{
    auto* map = Add<CanvasClock>();
    map->Range(0, 100);
    // Clears the mark left by the setup, so that a dirty project below can come from the dialog
    // alone.
    controller->MarkProjectClean();
    // Cancel has to come first: it expects the initial step of 1 and a clean project, and both are
    // gone once OK has been pressed.
    for (const bool ok : { false, true }) {
        // The answerer is set up before the action is triggered, because a modal dialog holds up
        // the trigger call until it is closed.
        ModalAnswerer answer([ok](QWidget* dialog) {
            auto* box = dialog->findChild<QSpinBox*>(QStringLiteral("mUnitlessSpinBox"));
            ASSERT_NE(box, nullptr);
            box->setFocus();
            // With the old value selected, the typed 7 replaces it; otherwise the digit would join
            // the 1 already in the box.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("7"));
            if (ok)
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
            else
                static_cast<QDialog*>(dialog)->reject();
        });
        map->GetStepSizeAction()->trigger();
        EXPECT_EQ(answer.Count(), 1);
        EXPECT_EQ(map->GetTimeStep().numericStep, ok ? 7 : 1);
        EXPECT_EQ(controller->IsProjectDirty(), ok);
    }
    // The new size is used by the next step, 0 + 7 = 7.
    Click(map->GetAnimationToolBar(), map->GetAnimationToolBar()->GetStepButton());
    EXPECT_EQ(map->GetCurrentTime(), 7);
}

TEST_F(AnimatingWindowTest, AStepThatDoesNotAdvanceIsRefused)
{
    auto* map = Add<CanvasClock>();
    map->Range(0, 100);
    map->SetTimeStep(Of(&TimeStep::hours, 5)); // hours mean nothing to plain numbers
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    // Start does not examine the step, so the window counts as playing until the first step is
    // tried.
    Click(toolbar, toolbar->GetStartButton());
    EXPECT_TRUE(map->IsPlaying());
    // 0 plus a step without a numeric part is still 0. Playing ends here, since otherwise the
    // timer would go on firing with the time standing still; nothing is drawn and the time is
    // kept.
    map->GetStepAction()->trigger();
    EXPECT_FALSE(map->IsPlaying());
    EXPECT_EQ(map->GetCurrentTime(), 0);
    EXPECT_TRUE(map->shown.isEmpty());
}

TEST_F(AnimatingWindowTest, PlayPausesAndStopsWithTheTimerAndLoops)
{
    auto* map = Add<CanvasClock>();
    map->Range(0, 20);
    map->SetTimeStep(Of(&TimeStep::numericStep, 10));
    MAnimationToolBar* toolbar = map->GetAnimationToolBar();
    // Puts the time at the end, then drops what that drew, so that the list below holds just what
    // playing draws.
    map->GoToTime(20, true, false);
    map->shown.clear();

    // At the end, start rewinds first.
    Click(toolbar, toolbar->GetStartButton());
    EXPECT_TRUE(map->IsPlaying());
    EXPECT_EQ(map->shown, QList<qint64> { 0 });
    EXPECT_TRUE(map->GetTimer()->isActive());
    // One step a second: the two steps awaited below take about 2 seconds of the 5 allowed.
    EXPECT_EQ(map->GetTimer()->interval(), 1000);
    EXPECT_EQ(toolbar->GetStartButton()->toolTip(), QStringLiteral("Pause animation"));
    // Stepping by hand is blocked while the timer is stepping, and comes back when playing ends.
    EXPECT_FALSE(toolbar->GetStepButton()->isEnabled());
    EXPECT_EQ(map->GetStartAction()->text(), QStringLiteral("Pause animation"));

    // The timer steps to the end and stops there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->shown == QList<qint64> { 0, 10, 20 }; }, 5000));
    // Waited for separately, because drawing the last time and leaving the playing state need not
    // fall on the same tick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map->IsPlaying(); }, 3000));
    EXPECT_FALSE(map->GetTimer()->isActive());
    EXPECT_EQ(toolbar->GetStartButton()->toolTip(), QStringLiteral("Start animation"));
    EXPECT_TRUE(toolbar->GetStepButton()->isEnabled());
    EXPECT_EQ(map->GetStartAction()->text(), QStringLiteral("Start animation"));

    // Looping, the timer wraps to the start without stopping; pause keeps the time.
    Click(toolbar, toolbar->GetLoopButton());
    map->GoToTime(10, true, false);
    map->shown.clear();
    Click(toolbar, toolbar->GetStartButton());
    EXPECT_TRUE(map->shown.isEmpty()) << "starting inside the range continues from the time";
    // From 10 the ticks give 20 and then, with 30 past the end, 0. The pause below comes well
    // within the second before the next tick, so the time is still 0 when it is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return map->shown == QList<qint64> { 20, 0 }; }, 5000));
    EXPECT_TRUE(map->IsPlaying());
    Click(toolbar, toolbar->GetStartButton());
    EXPECT_FALSE(map->IsPlaying());
    EXPECT_FALSE(map->GetTimer()->isActive());
    EXPECT_EQ(map->GetCurrentTime(), 0);

    // Stop from the menu, while playing.
    map->GetStartAction()->trigger();
    EXPECT_TRUE(map->IsPlaying());
    map->GetStopAction()->trigger();
    EXPECT_FALSE(map->IsPlaying());
    EXPECT_FALSE(map->GetTimer()->isActive());
    EXPECT_EQ(map->GetCurrentTime(), 0);
}

TEST_F(AnimatingWindowTest, SynchronizedViewsFollowOneTimer)
{
    auto* first = Add<CanvasClock>();
    auto* second = Add<CanvasClock>();
    auto* table = Add<TableClock>();
    for (auto* clock :
         { static_cast<Noting<MAnimatedCanvasWindow>*>(first), static_cast<Noting<MAnimatedCanvasWindow>*>(second) }) {
        clock->Range(0, 30);
        clock->SetTimeStep(Of(&TimeStep::numericStep, 10));
    }
    table->Range(0, 30);
    // Each view keeps its own list, and these differ: the first names both others, while the
    // second and the table name just the first. Time 0 is what the views already show, so it adds
    // nothing to the lists of shown times compared below.
    first->SetTimeSyncWindows({ second->GetViewId(), table->GetViewId() }, 0);
    second->SetTimeSyncWindows({ first->GetViewId() }, 0);
    table->SetTimeSyncWindows({ first->GetViewId() }, 0);

    Click(first->GetAnimationToolBar(), first->GetAnimationToolBar()->GetStartButton());
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying()) << "start passes to canvas windows";
    EXPECT_FALSE(table->IsPlaying()) << "and not to tables";
    EXPECT_EQ(second->GetAnimationToolBar()->GetStartButton()->toolTip(), QStringLiteral("Pause animation"));
    EXPECT_TRUE(first->GetTimer()->isActive());
    // If the second timer ran as well, the shared time would move on twice in each second.
    EXPECT_FALSE(second->GetTimer()->isActive()) << "only the initiator's timer runs";

    // Waits for two of the three steps in the range, so the views are still playing when the
    // second one is stopped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->shown == QList<qint64> { 10, 20 }; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->shown == QList<qint64> { 10, 20 }; }, 2000));
    // The table never entered the playing state, yet it draws the same times, because each new
    // time is passed to it through the first view's list.
    EXPECT_EQ(table->shown, (QList<qint64> { 10, 20 }));
    EXPECT_EQ(second->GetAnimationToolBar()->GetSlider()->value(), 66) << "99 x 20 / 30";

    // Stop in the second stops the first; the times stay.
    Click(second->GetAnimationToolBar(), second->GetAnimationToolBar()->GetStopButton());
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    EXPECT_FALSE(first->GetTimer()->isActive());
    EXPECT_EQ(second->GetCurrentTime(), first->GetCurrentTime());

    // Loop passes to every listed view; a closed view leaves the lists as the time moves.
    Click(first->GetAnimationToolBar(), first->GetAnimationToolBar()->GetLoopButton());
    EXPECT_TRUE(second->IsLooping());
    EXPECT_TRUE(second->GetAnimationToolBar()->GetLoopButton()->isChecked());
    // Unlike start, the loop setting does reach tables.
    EXPECT_TRUE(table->GetLoopAction()->isChecked());
    // Deleting the frame deletes the view inside it, so the second pointer must not be used from
    // here on. The remaining list holds the table alone.
    delete second->parentWidget();
    EXPECT_EQ(first->GetTimeSyncWindows(), QList<int> { table->GetViewId() });
}

TEST_F(AnimatingWindowTest, TheTimeAlreadyShownChangesNothing)
{
    auto* first = Add<CanvasClock>();
    auto* second = Add<CanvasClock>();
    first->Range(0, 100);
    second->Range(0, 100);
    // Setting the list also sets the time, and the listed view draws it at once: 40 appears in the
    // second view without a step or a tick.
    first->SetTimeSyncWindows({ second->GetViewId() }, 40);
    EXPECT_EQ(second->shown, QList<qint64> { 40 });
    second->shown.clear();
    first->shown.clear();
    controller->MarkProjectClean();
    // Setting 40 again draws nothing in either view, but the project is still marked as changed.
    first->SetCurrentTime(40);
    EXPECT_TRUE(first->shown.isEmpty());
    EXPECT_TRUE(second->shown.isEmpty());
    EXPECT_TRUE(controller->IsProjectDirty());
    // An id of no view leaves the list when the time moves.
    first->SetTimeSyncWindows({ 4242, second->GetViewId() }, 41);
    EXPECT_EQ(first->GetTimeSyncWindows(), QList<int> { second->GetViewId() });
    EXPECT_EQ(second->shown, QList<qint64> { 41 });
}

TEST_F(AnimatingWindowTest, AFailureToDrawTheTimeIsReportedAndClosesTheView)
{
    auto* map = Add<CanvasClock>();
    map->Range(0, 100);
    // The guarded pointer turns null when the frame is destroyed, so the closing can be seen
    // without touching a deleted widget.
    QPointer<QWidget> frame = map->parentWidget();
    // Makes the next drawing of a time fail.
    map->fail = true;
    QString text;
    // The label texts are collected before the dialog closes, since they are compared after it has
    // gone.
    ModalAnswerer answer([&](QWidget* dialog) {
        for (QLabel* label : dialog->findChildren<QLabel*>())
            text += label->text();
        dialog->close();
    });
    map->GetAnimationToolBar()->GetSlider()->setFocus();
    // The End key moves the slider as a user would, so the failure arises inside the slider's own
    // handling and has to be caught and reported there.
    QTest::keyClick(map->GetAnimationToolBar()->GetSlider(), Qt::Key_End);
    EXPECT_EQ(answer.Count(), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("encountered an illegal internal condition updating the time.  We "
                                             "apologize for any inconvenience.")))
        << qPrintable(text);
    // The view is not closed by the time the key press returns, so the event loop has to run
    // first. After this the map pointer is no longer valid.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.isNull(); }, 5000));
}

TEST_F(AnimatingWindowTest, TheControlsHideWithTheirToolbarsEntry)
{
    auto* map = Add<CanvasClock>();
    QMenu* toolbars = map->GetToolbarsMenu();
    // Reads the menu afresh on each call, because entries come and go as the controls are hidden
    // and shown.
    auto entries = [toolbars] {
        QStringList texts;
        for (QAction* action : toolbars->actions())
            texts << action->text();
        return texts;
    };
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("Toolbar"), QStringLiteral("Animation") }));
    QStringList menu;
    for (QAction* action : map->GetAnimationMenu()->actions())
        menu << action->text();
    // The empty text is the separator before the step size entry.
    EXPECT_EQ(menu, (QStringList { QStringLiteral("&Start animation"), QStringLiteral("S&tep animation"),
                                   QStringLiteral("Sto&p animation"), QStringLiteral("&Loop"), QString(),
                                   QStringLiteral("Set step size") }));
    EXPECT_EQ(map->GetSynchronizeAction()->text(), QStringLiteral("Time synchronize"));

    // True hides the controls and false brings them back. Hiding also removes the toolbar's entry
    // from the menu, so the user cannot bring back the toolbar alone.
    map->ShowAnimationControls(true);
    EXPECT_TRUE(map->GetAnimationToolBar()->isHidden());
    EXPECT_FALSE(map->GetAnimationMenu()->menuAction()->isVisible());
    EXPECT_EQ(entries(), QStringList { QStringLiteral("Toolbar") });
    map->ShowAnimationControls(false);
    EXPECT_FALSE(map->GetAnimationToolBar()->isHidden());
    EXPECT_EQ(entries(), (QStringList { QStringLiteral("Toolbar"), QStringLiteral("Animation") }));

    // The entry hides the toolbar and marks the project.
    controller->MarkProjectClean();
    // The last entry is Animation, as the comparison just above has established.
    toolbars->actions().last()->trigger();
    EXPECT_TRUE(map->GetAnimationToolBar()->isHidden());
    EXPECT_TRUE(controller->IsProjectDirty());
}

TEST_F(AnimatingWindowTest, TheRecordRoundTrips)
{
    auto* map = Add<CanvasClock>(DateOnly);
    auto* other = Add<CanvasClock>(DateOnly);
    map->Range(0, 86400 * 100);
    map->SetTimeSyncWindows({ other->GetViewId() }, 86400 * 7);
    // The fields set here get different values, so two fields swapped between writing and reading
    // would show up.
    TimeStep step;
    step.months = 2;
    step.days = 3;
    step.hours = 4;
    step.minutes = 5;
    step.seconds = 6;
    step.numericStep = 7;
    step.exact = true;
    map->SetTimeStep(step);
    map->GetLoopAction()->trigger();
    const QByteArray bytes = StreamBytes([&](QDataStream& out) { map->Save(out); });

    // Starts with another format than the saved one, so DateOnly below can come from the record
    // alone.
    CanvasClock read(PlainNumber);
    // Reading goes by the loading version, so it is set to that of the bytes just written before
    // Restore runs.
    LoadingVersionScope scope(serializationVersionNumber);
    QDataStream in(bytes);
    read.Restore(in);
    ASSERT_EQ(in.status(), QDataStream::Ok);
    // Reading has to use up the record exactly, as whatever follows in a project stream starts
    // right behind it.
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(read.GetViewId(), map->GetViewId());
    EXPECT_EQ(read.GetTimeSyncWindows(), QList<int> { other->GetViewId() });
    EXPECT_EQ(read.GetCurrentTime(), 86400 * 7);
    EXPECT_TRUE(Same(read.GetTimeStep(), step));
    EXPECT_EQ(read.GetTimeFormat(), DateOnly);
    EXPECT_TRUE(read.IsLooping());
    EXPECT_TRUE(read.GetAnimationToolBar()->GetLoopButton()->isChecked());
    EXPECT_TRUE(read.GetLoopAction()->isChecked());
}

// Older animation records, written field by field after a frame record of their version.
TEST_F(AnimatingWindowTest, OlderRecordsReadTheFieldsOfTheirVersion)
{
    // The flags say which optional fields a version holds. The versions sit on both sides of each
    // change: the step arrives at 101000, at 107000 the number and format replace the obsolete
    // time, the loop flag arrives at 110000, and the toolbar block exists from 110000 to 119999.
    struct Layout
    {
        int version;
        bool obsolete;
        bool step;
        bool numberAndFormat;
        bool loop;
        bool toolbarBlock;
    } layouts[] = {
        { 120000, false, true, true, true, false },   { 115000, false, true, true, true, true },
        { 109999, false, true, true, false, false },  { 107000, false, true, true, false, false },
        { 106999, true, true, false, false, false },  { 101000, true, true, false, false, false },
        { 100999, true, false, false, false, false },
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.version);
        const QByteArray bytes = StreamBytes([&](QDataStream& out) {
            out << QStringLiteral("Map") << QPixmap() << QPoint() << QSize(100, 100) << qint8(0);
            if (layout.version >= 120000)
                out << qint8(0);
            out << qint32(800) << qint32(700);
            if (layout.version >= 110000 && layout.version <= 119999)
                out << QRect() << qint32(2) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
            // The count 2 and its two ids, then the current time of 3 days in seconds and a second
            // 64-bit value.
            out << qint32(2) << qint32(11) << qint32(12) << qint64(86400 * 3) << qint64(0);
            if (layout.obsolete)
                out << qint64(99);
            // One byte and six numbers; the third number is the days, hence the step of 2 days
            // expected below.
            if (layout.step)
                out << qint8(0) << qint32(0) << qint32(0) << qint32(2) << qint32(0) << qint32(0) << qint32(0);
            if (layout.numberAndFormat)
                out << qint32(5) << qint32(DateAndTime);
            if (layout.loop)
                out << qint8(1);
            if (layout.toolbarBlock)
                out << QRect() << qint32(3) << qint32(0) << qint8(0) << qint32(0) << qint8(1);
            out << kRecordEndMarker;
        });
        // DateOnly differs from the DateAndTime in the records, so the format check tells a value
        // that was read from one that was left alone.
        CanvasClock read(DateOnly);
        // Hidden beforehand, so a toolbar that is visible afterwards was shown by the reading.
        read.GetAnimationToolBar()->hide();
        ExpectExactRead(read, bytes, layout.version);
        EXPECT_EQ(read.GetTimeSyncWindows(), (QList<int> { 11, 12 }));
        EXPECT_EQ(read.GetCurrentTime(), 86400 * 3);
        TimeStep expected = Of(&TimeStep::years, 1);
        if (layout.step) {
            expected = Of(&TimeStep::days, 2);
            // A record with a step but no number gives 0, not the 1 a plain-number window starts
            // with. A record with no step at all leaves the window's own default of one year.
            expected.numericStep = layout.numberAndFormat ? 5 : 0;
        }
        EXPECT_TRUE(Same(read.GetTimeStep(), expected));
        EXPECT_EQ(read.GetTimeFormat(), layout.numberAndFormat ? DateAndTime : DateOnly);
        EXPECT_EQ(read.IsLooping(), layout.loop);
        // From 120000 on the animation fields say nothing about the toolbar, so it stays hidden as
        // set above.
        if (layout.version < 110000)
            EXPECT_FALSE(read.GetAnimationToolBar()->isHidden()) << "old files show the toolbar";
        else if (layout.toolbarBlock)
            EXPECT_EQ(read.toolBarArea(read.GetAnimationToolBar()), Qt::BottomToolBarArea);
        else
            EXPECT_TRUE(read.GetAnimationToolBar()->isHidden());
    }
}

TEST_F(AnimatingWindowTest, DamagedRecordsLeaveTheAnimationAsItWas)
{
    CanvasClock source(DateOnly);
    const QByteArray whole = StreamBytes([&](QDataStream& out) { source.Save(out); });
    // The qualified call bypasses the override and writes the frame part alone, so the bad
    // animation fields can be put right behind a valid frame.
    const QByteArray frame = StreamBytes([&](QDataStream& out) { source.MFrameWindow::Save(out); });
    const QList<QByteArray> damaged = {
        whole.left(whole.size() - 1),
        frame + StreamBytes([](QDataStream& out) { out << qint32(-3); }),
        // A count of a billion ids in a record that holds three.
        frame + StreamBytes([](QDataStream& out) { out << qint32(1000000000) << qint32(1) << qint32(2) << qint32(3); }),
        // A time format no view knows.
        frame + StreamBytes([](QDataStream& out) {
            // Whole and well formed but for the format 9, so that value alone has to fail the
            // record. The time 5 comes long before it and must still not reach the view: fields
            // may be applied once everything has been read and checked, not as they arrive.
            out << qint32(0) << qint64(5) << qint64(0) << qint8(0) << qint32(1) << qint32(0) << qint32(0) << qint32(0)
                << qint32(0) << qint32(0) << qint32(1) << qint32(9) << qint8(0);
        }),
    };
    for (const QByteArray& bytes : damaged) {
        CanvasClock read(DateOnly);
        LoadingVersionScope scope(serializationVersionNumber);
        QDataStream in(bytes);
        read.Restore(in);
        // Damage is reported through the stream's status; Restore itself returns normally.
        EXPECT_NE(in.status(), QDataStream::Ok) << bytes.size();
        EXPECT_EQ(read.GetTimeFormat(), DateOnly);
        // -1 is the time of a window that has not been given one.
        EXPECT_EQ(read.GetCurrentTime(), -1);
        EXPECT_TRUE(read.GetTimeSyncWindows().isEmpty());
    }
}

} // namespace
