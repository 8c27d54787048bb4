#pragma once
// The frame source part that every canvas window shares: the canvas's size, its rendering, and
// moving its layers to a frame time and waiting, for a bounded time, until their workers have
// rebuilt what the frame shows.

#include "movie/AnimationFrameSource.h"

class MLayerCanvas;

class CanvasFrameSource : public AnimationFrameSource
{
public:
    // How long a frame waits for the layers' workers.
    static constexpr int kSettleTimeout = 10000;

    QSize GetCanvasSize() const override;
    void RenderFrame(QPainter& painter, const QRectF& target) override;

    // No pending re-layout and no item waiting for its worker.
    static bool IsSettled(const MLayerCanvas& canvas);

protected:
    virtual MLayerCanvas* GetFrameCanvas() const = 0;
    // The canvas's layers at t; returns once they are settled or the wait has run out.
    void MoveCanvasToTime(qint64 t, TimeFormat format);
    // Returns once the canvas is settled or the wait has run out.
    void WaitForCanvas();
};
