#pragma once
// An animated window as movie export meets it, without layers: a 400 × 300 canvas that paints the
// top-left quarter in a colour of the day shown and the rest in a base colour. It counts the times
// it is shown at and the progress the shared dialog showed at each.

#include "VELT_Progress.h"
#include "movie/AnimationFrameSource.h"

#include <QColor>
#include <QPainter>
#include <QProgressDialog>
#include <QWidget>

class PaintedWindow : public QWidget, public AnimationFrameSource
{
public:
    static inline const QColor kBase { 10, 120, 250 };

    PaintedWindow()
    {
        start = TimeAPI::ConvertFromDate(QDate(2000, 1, 1));
        end = TimeAPI::ConvertFromDate(QDate(2000, 1, 10));
        current = TimeAPI::ConvertFromDate(QDate(2000, 1, 3));
        step.days = 4;
    }

    // A colour of its own for each day from the start.
    QColor DayColor(qint64 t) const { return QColor(200, int((t - start) / 86400) * 20 % 256, 60); }

    QWidget* GetFrameWindow() override { return this; }
    TimeFormat GetFrameTimeFormat() const override { return DateOnly; }
    void GetAnimationTimes(qint64& s, qint64& e, qint64& c) const override
    {
        s = start;
        e = end;
        c = current;
    }
    TimeStep GetFrameTimeStep() const override { return step; }
    QSize GetCanvasSize() const override { return canvasSize; }
    void ShowFrameTime(qint64 t) override
    {
        current = t;
        shown << t;
        // The bar keeps a full value instead of resetting, so that the last frame's 100 shows.
        if (QProgressDialog* dialog = VELT_Progress::Dialog())
            dialog->setAutoReset(false);
        progress << VELT_Progress::ProgressValue();
    }
    void RenderFrame(QPainter& painter, const QRectF& target) override
    {
        painter.fillRect(target, kBase);
        painter.fillRect(QRectF(target.topLeft(), target.size() / 2), DayColor(current));
    }

    qint64 start;
    qint64 end;
    qint64 current;
    TimeStep step;
    QSize canvasSize { 400, 300 };
    QVector<qint64> shown;
    QVector<int> progress;
};
