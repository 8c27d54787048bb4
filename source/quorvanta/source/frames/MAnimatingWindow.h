#pragma once
// A view window that steps through time on its own: the base of the data tables. The animation
// machinery is that of MTimeSyncedView; the concrete view stores and draws a time in UpdateTime.

#include "frames/MFrameWindow.h"
#include "frames/MTimeSyncedView.h"

class MAnimatingWindow : public MFrameWindow, public MTimeSyncedView
{
    Q_OBJECT

public:
    explicit MAnimatingWindow(TimeFormat format = DateAndTime);
    ~MAnimatingWindow() override;

    // Shows or hides the "&Animation" menu and the animation toolbar.
    virtual void ShowAnimationControls(bool hide);
    // The realization chosen on the animation toolbar; tables show only one.
    virtual void SetRealization(int) {}
    // Play and pause, started by the initiator and passed to the synchronized animating windows.
    void ToggleStartPause(MAnimatingWindow* initiator) { StartPause(initiator); }

    void ShowView() override;
    // The frame-window record, then the animation record.
    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

signals:
    void ViewDyingSignal(MAnimatingWindow* window);

public slots:
    virtual void commandStartPauseMovie() { ToggleStartPause(this); }
    virtual void commandStopMovie() { StopAnimation(); }
    virtual void commandStepMovie() { IncrementTime(); }
    virtual void commandLoopMovie() { ToggleLoop(); }

protected slots:
    virtual void commandSetMovieStepSize() { EditStepSize(); }
    virtual void IncrementTime() { StepTime(); }
    virtual void showHideAnimationToolbar() { ToggleAnimationToolBar(); }
    void aboutToShowToolbarMenu() override;
    virtual void ExportMovie() {}

protected:
    QMainWindow* AnimationWindow() override { return this; }
    MTimeSyncedView* SameKind(QWidget* view) const override;
    MAnimationToolBar* CreateAnimationToolBar() override;
};
