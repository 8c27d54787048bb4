#pragma once
// The animation machinery that animating windows (tables) and animated canvas windows (maps,
// animated graphs) share: time range, current time, step and format; play, pause, stop, step and
// loop with their actions, "&Animation" menu, animation toolbar and timer; and the views kept at
// this view's time, which the controller finds by view id at the moment of use. The concrete view
// stores and draws a new time in UpdateTime.

#include "TimeAPI.h"

#include <QList>
#include <QtGlobal>

class MAnimationToolBar;
class QAction;
class QDataStream;
class QMainWindow;
class QMenu;
class QTimer;
class QWidget;

class MTimeSyncedView
{
public:
    explicit MTimeSyncedView(TimeFormat format);
    virtual ~MTimeSyncedView();

    virtual qint64 GetCurrentTime() const { return mCurrentTime; }
    // Goes to the time, telling the toolbar and the synchronized views, and marks the project modified.
    virtual void SetCurrentTime(qint64 time);
    virtual void GetTimeRange(qint64& start, qint64& end) const;
    // Stores the range and nothing else.
    virtual void SetTimeRange(qint64 start, qint64 end);
    virtual TimeStep GetTimeStep() const { return mTimeStep; }
    void SetTimeStep(const TimeStep& step) { mTimeStep = step; }
    virtual void GetTimeState(qint64& start, qint64& end, qint64& current) const;
    TimeFormat GetTimeFormat() const { return mTimeFormat; }
    virtual void SetTimeFormat(TimeFormat format);
    bool IsPlaying() const { return mPlaying; }
    bool IsLooping() const { return mLoop; }
    MAnimationToolBar* GetAnimationToolBar() const { return mAnimationToolBar; }
    QAction* GetStartAction() const { return mStartAction; }
    QAction* GetStepAction() const { return mStepAction; }
    QAction* GetStopAction() const { return mStopAction; }
    QAction* GetLoopAction() const { return mLoopAction; }
    QAction* GetStepSizeAction() const { return mStepSizeAction; }
    QMenu* GetAnimationMenu() const { return mAnimationMenu; }
    QTimer* GetTimer() const { return mTimer; }

    // Shows the time (UpdateTime), on the toolbar too when asked, and moves the synchronized views
    // to it when asked; the time already shown changes nothing.
    void GoToTime(qint64 time, bool updateToolbar, bool propagate);
    // Stores and draws the time; the concrete view supplies it.
    virtual void UpdateTime(qint64 time, bool force);

    // The list replaces the synchronized views; a view with a list goes to the time, and the views
    // listed take this view's loop setting.
    virtual void SetTimeSyncWindows(const QList<int>& viewIds, qint64 time);
    const QList<int>& GetTimeSyncWindows() const { return mTimeSyncWindows; }
    // A view that closed leaves the list.
    void RemoveTimeSyncWindow(int viewId) { mTimeSyncWindows.removeAll(viewId); }

    // Stop: the timer stops, the play state shows, the synchronized views stop too; the time stays.
    void StopAnimation();
    // Sets the loop flag and both loop check marks, passing nothing on.
    void ShowLoop(bool loop);

    // The step a new animation over the span takes in the format; an unknown format throws.
    static TimeStep DefaultTimeStep(TimeFormat format, qint64 span);
    // One year, one hour, a number step of 1, or nothing, by format.
    static TimeStep InitialTimeStep(TimeFormat format);

protected:
    // The window that shows the animation.
    virtual QMainWindow* AnimationWindow() = 0;
    // This view's class's part of the view: the same class as this window, or null.
    virtual MTimeSyncedView* SameKind(QWidget* view) const = 0;
    virtual MAnimationToolBar* CreateAnimationToolBar() = 0;

    // The "Animation" entry of the toolbars menu, the five actions wired to the window's slots of
    // the same names, the "&Animation" menu, the timer and the animation toolbar.
    void SetUpAnimation(QMenu* toolbarsMenu);
    // Play and pause, started by the initiator's command; only the initiator's timer runs.
    void StartPause(MTimeSyncedView* initiator);
    // One step of the timer or the step command.
    void StepTime();
    void ToggleLoop();
    void EditStepSize();
    void ToggleAnimationToolBar();
    void ShowAnimationControlsOf(bool hide);
    // The "Animation" entry's check mark follows the toolbar.
    void CheckAnimationToolBarEntry();
    // Forgets synchronized ids that name no animated view.
    void DropVanishedSyncWindows();

    // The animation part of the view record; a part that does not read back leaves the stream's
    // status set and the view unchanged.
    void SaveAnimation(QDataStream& stream) const;
    void RestoreAnimation(QDataStream& stream);

    qint64 mStartTime;
    qint64 mEndTime;
    qint64 mCurrentTime = -1;
    TimeStep mTimeStep;
    qint64 mReserved = 0;
    TimeFormat mTimeFormat;
    bool mLoop = false;
    bool mPlaying = false;
    bool mIdle = true;
    QList<int> mTimeSyncWindows;
    QAction* mStartAction = nullptr;
    QAction* mStepAction = nullptr;
    QAction* mStopAction = nullptr;
    QAction* mLoopAction = nullptr;
    QAction* mStepSizeAction = nullptr;
    QAction* mToolbarEntry = nullptr;
    QMenu* mAnimationMenu = nullptr;
    QMenu* mToolbarsMenu = nullptr;
    MAnimationToolBar* mAnimationToolBar = nullptr;
    QTimer* mTimer = nullptr;

private:
    // The animated view of either class registered under the id, or null.
    static MTimeSyncedView* AnimatedView(int viewId);
    static QWidget* RegisteredView(int viewId);
    void ShowPlaying(bool playing);
};
