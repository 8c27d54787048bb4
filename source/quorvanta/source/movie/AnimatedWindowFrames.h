#pragma once
// Movie export's view of an animated canvas window (a map or an animated graph window): its
// animation times, step and canvas, and its own time moved to each frame through UpdateTime, so
// that neither its toolbar nor the synchronized views follow.

#include "movie/CanvasFrameSource.h"

class MAnimatedCanvasWindow;

class AnimatedWindowFrames : public CanvasFrameSource
{
public:
    explicit AnimatedWindowFrames(MAnimatedCanvasWindow* window);

    // The window's ExportMovie command: the animation-export dialog, then the frames.
    static void ExportMovie(MAnimatedCanvasWindow* window);

    QWidget* GetFrameWindow() override;
    TimeFormat GetFrameTimeFormat() const override;
    void GetAnimationTimes(qint64& start, qint64& end, qint64& current) const override;
    TimeStep GetFrameTimeStep() const override;
    void ShowFrameTime(qint64 t) override;

protected:
    MLayerCanvas* GetFrameCanvas() const override;

private:
    MAnimatedCanvasWindow* mWindow;
};
