#pragma once
// What movie export asks of an animated window: its time format, animation times and step, the
// size of its canvas, a way to show a frame time without moving its toolbar or the views that
// follow it, and the rendering of its canvas into a painter.

#include "TimeAPI.h"

#include <QRectF>
#include <QSize>

class QPainter;
class QWidget;

class AnimationFrameSource
{
public:
    virtual ~AnimationFrameSource() = default;

    virtual QWidget* GetFrameWindow() = 0;
    virtual TimeFormat GetFrameTimeFormat() const = 0;
    virtual void GetAnimationTimes(qint64& start, qint64& end, qint64& current) const = 0;
    virtual TimeStep GetFrameTimeStep() const = 0;
    // The canvas's size in pixels.
    virtual QSize GetCanvasSize() const = 0;
    // The window's time becomes t and its canvas moves its layers there, ready to be rendered.
    virtual void ShowFrameTime(qint64 t) = 0;
    // The canvas's whole viewport into the target, keeping its aspect ratio.
    virtual void RenderFrame(QPainter& painter, const QRectF& target) = 0;
};
