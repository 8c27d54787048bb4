#pragma once
// A canvas window that animates through time: the base of the map window and the animated graph
// windows. The animation machinery is that of MTimeSyncedView and is set up by InitializeWindow,
// which the concrete view calls; the concrete view stores and draws a time in UpdateTime.

#include "frames/MCanvasWindow.h"
#include "frames/MTimeSyncedView.h"

class MAnimatedCanvasWindow : public MCanvasWindow, public MTimeSyncedView
{
    Q_OBJECT

public:
    // A window read from a project takes the default format; its record gives the real one.
    explicit MAnimatedCanvasWindow(TimeFormat format = DateAndTime);
    ~MAnimatedCanvasWindow() override;

    // The canvas tools, then the animation actions, menu, timer and toolbar, and the synchronize action.
    void InitializeWindow() override;
    void ShowAnimationControls(bool hide) override;
    // The step of an animation over the span in this window's time format.
    TimeStep GetDefaultTimeStep(qint64 span) const { return DefaultTimeStep(mTimeFormat, span); }
    // Play and pause, started by the initiator and passed to the synchronized canvas windows.
    void ToggleStartPause(MAnimatedCanvasWindow* initiator) { StartPause(initiator); }
    QAction* GetSynchronizeAction() const { return mSynchronizeAction; }

    void ShowView() override;
    // The canvas-window record, then the animation record.
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

signals:
    void ViewDyingSignal(MAnimatedCanvasWindow* window);

public slots:
    virtual void commandStartPauseMovie() { ToggleStartPause(this); }
    virtual void commandStopMovie() { StopAnimation(); }
    virtual void commandStepMovie() { IncrementTime(); }
    virtual void commandLoopMovie() { ToggleLoop(); }
    // Opens the synchronize-views dialog with this window chosen.
    void commandSynchronize();

protected slots:
    virtual void commandSetMovieStepSize() { EditStepSize(); }
    virtual void IncrementTime() { StepTime(); }
    virtual void showHideAnimationToolbar() { ToggleAnimationToolBar(); }
    void aboutToShowToolbarMenu() override;

protected:
    QMainWindow* AnimationWindow() override { return this; }
    MTimeSyncedView* SameKind(QWidget* view) const override;
    MAnimationToolBar* CreateAnimationToolBar() override;

    QAction* mSynchronizeAction = nullptr;
};
