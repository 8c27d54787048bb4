/*
 * Runs the animation of a view and keeps other views at the same time. StepTime works out the next
 * time, and GoToTime shows it here, on the toolbar and in the views of mTimeSyncWindows. That list
 * holds ids that are looked up at each use, so a view that is gone is an id that no longer
 * resolves. Play and stop pass from view to view under the mIdle guard, while a time is passed on
 * one level deep. The actions, toolbar and timer are null until SetUpAnimation has run.
 */
#include "frames/MTimeSyncedView.h"

#include "dialogs/AnimationStepDlg.h"
#include "base/ProgramServices.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "base/ErrorReporting.h"
#include "frames/MAnimationToolBar.h"
#include "frames/MFrameWindow.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QAction>
#include <QDataStream>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <limits>

namespace {

const char* const kPlayIcon = ":/time slider images/play.png";
const char* const kPauseIcon = ":/time slider images/pause.png";
// In milliseconds, the unit of QTimer::start: one step a second.
constexpr int kStepInterval = 1000;

void MarkDirty()
{
    if (ControllerBase* controller = InstalledController())
        controller->MarkProjectDirty();
}

} // namespace

// The range begins empty, with its start above its end, until SetTimeRange stores a real one.
MTimeSyncedView::MTimeSyncedView(TimeFormat format)
    : mStartTime(std::numeric_limits<qint64>::max()), mEndTime(std::numeric_limits<qint64>::min()),
      mTimeStep(InitialTimeStep(format)), mTimeFormat(format)
{
}

MTimeSyncedView::~MTimeSyncedView() = default;

TimeStep MTimeSyncedView::InitialTimeStep(TimeFormat format)
{
    TimeStep step;
    switch (format) {
    case DateOnly:
    case DateAndTime: step.years = 1; break;
    case TimeOfDay: step.hours = 1; break;
    case PlainNumber: step.numericStep = 1; break;
    }
    return step;
}

// Picks the step by the span in seconds: 157680000 is five years of 365 days, 26784000 ten months
// of 31 days. A date-and-time span of 100000 fails the rows down to 604800, exceeds 86400 and
// gives five hours; exactly 86400 goes on to the next row and gives one hour.
TimeStep MTimeSyncedView::DefaultTimeStep(TimeFormat format, qint64 span)
{
    struct Row
    {
        qint64 above;
        TimeStep step;
    };
    auto years = [](int n) {
        TimeStep s;
        s.years = n;
        return s;
    };
    auto months = [](int n) {
        TimeStep s;
        s.months = n;
        return s;
    };
    auto days = [](int n) {
        TimeStep s;
        s.days = n;
        return s;
    };
    auto hours = [](int n) {
        TimeStep s;
        s.hours = n;
        return s;
    };
    auto minutes = [](int n) {
        TimeStep s;
        s.minutes = n;
        return s;
    };
    auto seconds = [](int n) {
        TimeStep s;
        s.seconds = n;
        return s;
    };
    constexpr qint64 fiveYears = 157680000, tenMonths = 26784000, month = 2678400;
    QList<Row> rows;
    TimeStep last;
    switch (format) {
    case DateOnly:
        rows = { { fiveYears, years(1) }, { tenMonths, months(1) }, { month, days(3) } };
        last = days(1);
        break;
    case TimeOfDay:
        rows = { { 18000, hours(1) }, { 300, minutes(1) } };
        last = seconds(1);
        break;
    case DateAndTime:
        rows = { { fiveYears, years(1) }, { tenMonths, months(1) }, { month, days(3) },   { 604800, days(1) },
                 { 86400, hours(5) },     { 36000, hours(1) },      { 3600, minutes(10) } };
        last = minutes(1);
        break;
    case PlainNumber: last.numericStep = 1; break;
    default: VELT_FAIL("Invalid time format");
    }
    // The rows must stay sorted from the largest bound down, since the first one exceeded wins.
    for (const Row& row : rows)
        if (span > row.above)
            return row.step;
    return last;
}

// The project is marked modified even when the time is already shown and GoToTime returns at once.
void MTimeSyncedView::SetCurrentTime(qint64 time)
{
    GoToTime(time, true, true);
    MarkDirty();
}

void MTimeSyncedView::GetTimeRange(qint64& start, qint64& end) const
{
    start = mStartTime;
    end = mEndTime;
}

void MTimeSyncedView::SetTimeRange(qint64 start, qint64 end)
{
    mStartTime = start;
    mEndTime = end;
}

void MTimeSyncedView::GetTimeState(qint64& start, qint64& end, qint64& current) const
{
    start = mStartTime;
    end = mEndTime;
    current = GetCurrentTime();
}

void MTimeSyncedView::SetTimeFormat(TimeFormat format)
{
    mTimeFormat = format;
    if (mAnimationToolBar)
        mAnimationToolBar->SetTimeFormat(format);
}

void MTimeSyncedView::UpdateTime(qint64 time, bool) { mCurrentTime = time; }

QWidget* MTimeSyncedView::RegisteredView(int viewId)
{
    ProgramServices* controller = ProgramServices::Instance();
    return controller ? controller->GetViews().value(viewId, nullptr) : nullptr;
}

// MTimeSyncedView is no QWidget, so this casts across to another base of the same object; it needs
// dynamic_cast and gives null for a view that does not animate.
MTimeSyncedView* MTimeSyncedView::AnimatedView(int viewId)
{
    return dynamic_cast<MTimeSyncedView*>(RegisteredView(viewId));
}

void MTimeSyncedView::GoToTime(qint64 time, bool updateToolbar, bool propagate)
{
    if (time == GetCurrentTime())
        return;
    // A failed update is reported here and the view closed, so the exception does not travel on to
    // the caller; the toolbar and the other views still get the time.
    try {
        UpdateTime(time, false);
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("updating the time")));
        // Closing deletes the window later, from the event loop.
        QMainWindow* window = AnimationWindow();
        QWidget* frame = window->parentWidget();
        (frame ? frame : window)->close();
    }
    if (updateToolbar && mAnimationToolBar)
        mAnimationToolBar->SetTime(time);
    if (!propagate)
        return;
    // The index moves on only past views that are found. With ids 4, 7, 9 and no view for 7,
    // removing index 1 brings 9 to that place, and it is looked at next.
    for (int i = 0; i < mTimeSyncWindows.size();) {
        if (MTimeSyncedView* view = AnimatedView(mTimeSyncWindows[i])) {
            // Propagation is off here, so views that list each other do not send the time back and
            // forth.
            view->GoToTime(time, true, false);
            ++i;
        } else {
            mTimeSyncWindows.removeAt(i);
        }
    }
}

// With an empty list the time stays and the project is not marked. The link goes one way: the
// listed views' own lists are left as they are.
void MTimeSyncedView::SetTimeSyncWindows(const QList<int>& viewIds, qint64 time)
{
    mTimeSyncWindows = viewIds;
    if (!mTimeSyncWindows.isEmpty())
        SetCurrentTime(time);
    for (int id : viewIds)
        if (MTimeSyncedView* view = AnimatedView(id))
            view->ShowLoop(mLoop);
}

// The connections go to the window by slot name, because this class is no QObject. Qt looks the
// names up at run time, so a slot renamed in a window class still compiles but is no longer
// connected. The window is the parent of the actions and the timer and deletes them.
void MTimeSyncedView::SetUpAnimation(QMenu* toolbarsMenu)
{
    QMainWindow* window = AnimationWindow();
    mToolbarsMenu = toolbarsMenu;
    mToolbarEntry = new QAction(QMainWindow::tr("Animation"), window);
    mToolbarEntry->setCheckable(true);
    QObject::connect(mToolbarEntry, SIGNAL(triggered()), window, SLOT(showHideAnimationToolbar()));
    if (mToolbarsMenu)
        mToolbarsMenu->addAction(mToolbarEntry);

    auto make = [window](const QString& text, const char* icon, const char* slot) {
        auto* action = icon ? new QAction(QIcon(QString::fromLatin1(icon)), text, window) : new QAction(text, window);
        QObject::connect(action, SIGNAL(triggered()), window, slot);
        return action;
    };
    mStartAction = make(QMainWindow::tr("&Start animation"), kPlayIcon, SLOT(commandStartPauseMovie()));
    mStepAction = make(QMainWindow::tr("S&tep animation"), ":/time slider images/step.png", SLOT(commandStepMovie()));
    mStopAction = make(QMainWindow::tr("Sto&p animation"), ":/time slider images/stop.png", SLOT(commandStopMovie()));
    mLoopAction = make(QMainWindow::tr("&Loop"), ":/time slider images/loop.png", SLOT(commandLoopMovie()));
    mLoopAction->setCheckable(true);
    mStepSizeAction = make(QMainWindow::tr("Set step size"), nullptr, SLOT(commandSetMovieStepSize()));

    mAnimationMenu = window->menuBar()->addMenu(QMainWindow::tr("&Animation"));
    mAnimationMenu->addAction(mStartAction);
    mAnimationMenu->addAction(mStepAction);
    mAnimationMenu->addAction(mStopAction);
    mAnimationMenu->addAction(mLoopAction);
    mAnimationMenu->addSeparator();
    mAnimationMenu->addAction(mStepSizeAction);

    mTimer = new QTimer(window);
    QObject::connect(mTimer, SIGNAL(timeout()), window, SLOT(IncrementTime()));

    window->setIconSize(QSize(16, 16));
    mAnimationToolBar = CreateAnimationToolBar();
    // Qt recognizes a toolbar by its object name when a main window saves and restores its state.
    mAnimationToolBar->setObjectName(QStringLiteral("Animation toolbar"));
    mAnimationToolBar->setWindowTitle(QStringLiteral("Animation toolbar"));
    window->addToolBar(Qt::TopToolBarArea, mAnimationToolBar);
    mAnimationToolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
}

// Can stop the timer but does not start it; that is left to StartPause, which knows the initiator.
void MTimeSyncedView::ShowPlaying(bool playing)
{
    if (mTimer && !playing)
        mTimer->stop();
    if (mStartAction) {
        mStartAction->setIcon(QIcon(QString::fromLatin1(playing ? kPauseIcon : kPlayIcon)));
        mStartAction->setText(playing ? QMainWindow::tr("Pause animation") : QMainWindow::tr("Start animation"));
    }
    if (mAnimationToolBar) {
        if (playing)
            mAnimationToolBar->ShowPauseState();
        else
            mAnimationToolBar->ShowPlayState();
    }
    mPlaying = playing;
}

// mIdle is false while the command is passed on. If A and B list each other, A toggles and calls
// B, and B's call back finds A busy and returns, where otherwise A would toggle again.
void MTimeSyncedView::StartPause(MTimeSyncedView* initiator)
{
    if (!mIdle)
        return;
    if (mPlaying) {
        ShowPlaying(false);
    } else {
        ShowPlaying(true);
        // The other views just show the play state; the initiator's timer moves them through
        // GoToTime. Starting at or past the end first goes back to the start.
        if (initiator == this) {
            if (GetCurrentTime() >= mEndTime)
                GoToTime(mStartTime, true, true);
            if (mTimer)
                mTimer->start(kStepInterval);
        }
    }
    mIdle = false;
    // The loop runs over a copy, so a change to the list during the calls does not disturb it.
    for (int id : QList<int>(mTimeSyncWindows))
        if (MTimeSyncedView* view = SameKind(RegisteredView(id)))
            view->StartPause(initiator);
    mIdle = true;
}

// Passed on to listed views of either animated class, where StartPause keeps to its own, and under
// the same guard.
void MTimeSyncedView::StopAnimation()
{
    if (!mIdle)
        return;
    ShowPlaying(false);
    mIdle = false;
    for (int id : QList<int>(mTimeSyncWindows))
        if (MTimeSyncedView* view = AnimatedView(id))
            view->StopAnimation();
    mIdle = true;
}

// A step past the end lands on the end itself: if 8 becomes 12 and the end is 10, the view shows
// 10 and stops, or with the loop on goes straight to the start. A step that hits the end exactly
// is shown like any other, and the next one stops or loops.
void MTimeSyncedView::StepTime()
{
    const qint64 now = GetCurrentTime();
    qint64 next = TimeAPI::IncrementTime(mTimeFormat, mTimeStep, now);
    // A step that does not move the time forward would play on the spot for ever.
    if (next <= now) {
        StopAnimation();
        return;
    }
    if (next > mEndTime) {
        if (!mLoop) {
            GoToTime(mEndTime, true, true);
            StopAnimation();
            return;
        }
        next = mStartTime;
    }
    GoToTime(next, true, true);
}

// setChecked does not emit triggered(), the signal the loop action is connected to, so the loop
// command is not called again.
void MTimeSyncedView::ShowLoop(bool loop)
{
    mLoop = loop;
    if (mLoopAction)
        mLoopAction->setChecked(loop);
    if (mAnimationToolBar)
        mAnimationToolBar->GetLoopButton()->setChecked(loop);
}

// The others are given this view's new setting rather than toggled, so views that differed agree
// afterwards.
void MTimeSyncedView::ToggleLoop()
{
    ShowLoop(!mLoop);
    for (int id : QList<int>(mTimeSyncWindows))
        if (MTimeSyncedView* view = AnimatedView(id))
            view->ShowLoop(mLoop);
}

void MTimeSyncedView::EditStepSize()
{
    AnimationStepDlg dialog(mTimeFormat, mTimeStep, AnimationWindow());
    if (dialog.exec() != QDialog::Accepted)
        return;
    mTimeStep = dialog.Step();
    MarkDirty();
}

void MTimeSyncedView::ToggleAnimationToolBar()
{
    if (!mAnimationToolBar)
        return;
    // isHidden() tells whether the toolbar itself was hidden; isVisible() would also be false
    // while its window is not shown.
    mAnimationToolBar->setVisible(mAnimationToolBar->isHidden());
    MarkDirty();
}

// True hides the controls and false shows them. The entry is taken out of the menu without being
// deleted, so it can be added again.
void MTimeSyncedView::ShowAnimationControlsOf(bool hide)
{
    if (mAnimationMenu)
        mAnimationMenu->menuAction()->setVisible(!hide);
    if (mAnimationToolBar)
        mAnimationToolBar->setVisible(!hide);
    if (!mToolbarsMenu || !mToolbarEntry)
        return;
    if (hide)
        mToolbarsMenu->removeAction(mToolbarEntry);
    else if (!mToolbarsMenu->actions().contains(mToolbarEntry))
        mToolbarsMenu->addAction(mToolbarEntry);
}

void MTimeSyncedView::CheckAnimationToolBarEntry()
{
    if (!mToolbarsMenu || !mAnimationToolBar)
        return;
    // The entry is found by its translated text, which must stay the same as in SetUpAnimation.
    for (QAction* action : mToolbarsMenu->actions())
        if (action->text() == QMainWindow::tr("Animation")) {
            action->setChecked(!mAnimationToolBar->isHidden());
            return;
        }
}

void MTimeSyncedView::DropVanishedSyncWindows()
{
    for (int i = 0; i < mTimeSyncWindows.size();) {
        if (AnimatedView(mTimeSyncWindows[i]))
            ++i;
        else
            mTimeSyncWindows.removeAt(i);
    }
}

// The order and widths here are the record's format, and RestoreAnimation must read them the same
// way. The range and the play state are not part of it.
void MTimeSyncedView::SaveAnimation(QDataStream& stream) const
{
    stream << qint32(mTimeSyncWindows.size());
    for (int id : mTimeSyncWindows)
        stream << qint32(id);
    stream << qint64(GetCurrentTime()) << qint64(mReserved) << qint8(mTimeStep.exact ? 1 : 0) << qint32(mTimeStep.years)
           << qint32(mTimeStep.months) << qint32(mTimeStep.days) << qint32(mTimeStep.hours) << qint32(mTimeStep.minutes)
           << qint32(mTimeStep.seconds) << qint32(mTimeStep.numericStep) << qint32(mTimeFormat) << qint8(mLoop ? 1 : 0);
}

// Reads into locals and takes them over after the checks. Below 107000 an extra 64-bit value
// follows the reserved one; the step is stored from 101000, the number step and format from
// 107000, the loop flag from 110000. A record of 105000 thus has the extra value and the step, and
// keeps the view's own format.
void MTimeSyncedView::RestoreAnimation(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // A count larger than the record is read up to the record's end, never allocated ahead.
    QList<int> synced;
    // When the count exceeds the ids present, the loop stops at the end of the stream, and the
    // next read sets the error status that the check below returns on.
    for (qint32 i = 0; i < count && !stream.atEnd(); ++i) {
        qint32 id = 0;
        stream >> id;
        synced.append(id);
    }
    qint64 current = -1, reserved = 0, obsolete = 0;
    stream >> current >> reserved;
    if (version < 107000)
        stream >> obsolete;
    TimeStep step;
    step.years = 1;
    qint32 format = mTimeFormat;
    qint8 loop = 0;
    if (version >= 101000) {
        qint8 exact = 0;
        qint32 years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
        stream >> exact >> years >> months >> days >> hours >> minutes >> seconds;
        step.exact = exact != 0;
        step.years = years;
        step.months = months;
        step.days = days;
        step.hours = hours;
        step.minutes = minutes;
        step.seconds = seconds;
    }
    if (version >= 107000)
        stream >> step.numericStep >> format;
    if (version >= 110000)
        stream >> loop;
    if (stream.status() != QDataStream::Ok)
        return;
    if (format < DateOnly || format > PlainNumber) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }

    mTimeSyncWindows = synced;
    // Stored without UpdateTime, so nothing is drawn here and the toolbar is not told the time.
    mCurrentTime = current;
    mReserved = reserved;
    mTimeStep = step;
    SetTimeFormat(TimeFormat(format));
    ShowLoop(loop != 0);
    if (version < 110000) {
        if (mAnimationToolBar)
            mAnimationToolBar->show();
    } else if (version <= 119999) {
        // Records from 110000 to 119999 go on with toolbar state, which must be read after the
        // loop flag.
        MFrameWindow::ReadOldToolBarState(stream, mAnimationToolBar);
    }
}
