/*
 * Gives movie export the size and picture of a canvas and brings its layers to a frame time.
 * MoveCanvasToTime updates the canvas, then WaitForCanvas handles events until IsSettled reports
 * no pending work or the deadline passes.
 */
#include "movie/CanvasFrameSource.h"

#include "frames/MLayerCanvas.h"
#include "layers/MGraphicsBase.h"
#include "layers/MLayer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QThread>

QSize CanvasFrameSource::GetCanvasSize() const
{
    const MLayerCanvas* canvas = GetFrameCanvas();
    return canvas ? canvas->size() : QSize();
}

void CanvasFrameSource::RenderFrame(QPainter& painter, const QRectF& target)
{
    MLayerCanvas* canvas = GetFrameCanvas();
    if (canvas)
        canvas->render(&painter, target, canvas->viewport()->rect(), Qt::KeepAspectRatio);
}

bool CanvasFrameSource::IsSettled(const MLayerCanvas& canvas)
{
    if (canvas.IsResizePending())
        return false;
    for (const MLayer* layer : canvas.GetLayers())
        for (const QVector<MGraphicsBase*>& group : layer->GetItems())
            for (const MGraphicsBase* item : group)
                if (item->IsQueued())
                    return false;
    return true;
}

void CanvasFrameSource::MoveCanvasToTime(qint64 t, TimeFormat format)
{
    MLayerCanvas* canvas = GetFrameCanvas();
    if (!canvas)
        return;
    canvas->UpdateTime(t, format);
    WaitForCanvas();
}

void CanvasFrameSource::WaitForCanvas()
{
    MLayerCanvas* canvas = GetFrameCanvas();
    if (!canvas)
        return;
    const QDeadlineTimer deadline(kSettleTimeout);
    // Handles what is already posted before the first check, even if the canvas looks settled.
    QCoreApplication::processEvents();
    while (!IsSettled(*canvas) && !deadline.hasExpired()) {
        // Events keep running during the wait, so a blocking wait cannot replace the loop. After
        // 10000 ms it ends without an error, and the canvas is used as it stands.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}
