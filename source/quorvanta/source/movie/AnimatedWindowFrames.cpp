/*
 * Adapts an animated canvas window to what movie export reads, passing its times, step and canvas
 * through and, for each frame time, updating the window before waiting for its canvas.
 */
#include "movie/AnimatedWindowFrames.h"

#include "frames/MAnimatedCanvasWindow.h"
#include "movie/MovieExport.h"

AnimatedWindowFrames::AnimatedWindowFrames(MAnimatedCanvasWindow* window) : mWindow(window) {}

void AnimatedWindowFrames::ExportMovie(MAnimatedCanvasWindow* window)
{
    AnimatedWindowFrames frames(window);
    MovieExport(frames).Run();
}

QWidget* AnimatedWindowFrames::GetFrameWindow() { return mWindow; }

TimeFormat AnimatedWindowFrames::GetFrameTimeFormat() const { return mWindow->GetTimeFormat(); }

void AnimatedWindowFrames::GetAnimationTimes(qint64& start, qint64& end, qint64& current) const
{
    mWindow->GetTimeState(start, end, current);
}

TimeStep AnimatedWindowFrames::GetFrameTimeStep() const { return mWindow->GetTimeStep(); }

void AnimatedWindowFrames::ShowFrameTime(qint64 t)
{
    // The concrete view stores the time and moves its canvas there.
    mWindow->UpdateTime(t, true);
    // Without the wait a frame could be rendered while items are still queued for their workers.
    WaitForCanvas();
}

MLayerCanvas* AnimatedWindowFrames::GetFrameCanvas() const { return mWindow->GetCanvas(); }
