/*
 * Paints either one colour with its fill pattern or a ramp running from left to right. The public
 * fields are the whole input: mMode chooses the branch in paintEvent, and in ramp mode RampColor
 * turns each column into a colour from mColors and mValues. SetContinuousColors sets all three and
 * requests a repaint; code that sets the fields directly must call update itself.
 */
#include "schemes/MColorBarWidget.h"

#include "schemes/DrawingStyles.h"
#include "velt_error.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

MColorBarWidget::MColorBarWidget(QWidget* parent) : MImageFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void MColorBarWidget::SetContinuousColors(const QList<QColor>& colors, const QList<double>& values)
{
    VELT_ASSERT(colors.size() == values.size());
    mMode = ContinuousRamp;
    mColors = colors;
    mValues = values;
    update();
}

QColor MColorBarWidget::RampColor(int x, int w) const
{
    // The lists are public and can differ in length, so this is checked again here; the result is
    // then an invalid colour.
    if (mColors.isEmpty() || mValues.size() != mColors.size() || w <= 0)
        return QColor();
    const double lo = mValues.first();
    const double span = mValues.last() - lo;
    if (span == 0 || mColors.size() == 1)
        return mColors.first();
    const double position = double(x) / double(w);
    // Finds the first break at or beyond the column's position, stopping at the last one. With
    // values 0, 10, 100 and w = 200, column 110 is at 0.55, so i becomes 2, v is 55 and t is 0.5:
    // halfway between the second and third colours.
    int i = 1;
    while (i < mValues.size() - 1 && (mValues[i] - lo) / span < position)
        ++i;
    const double v = position * span + lo;
    const double gap = mValues[i] - mValues[i - 1];
    // Equal neighbours or values out of order must not leave the two colours' range.
    const double t = gap == 0 ? 0.0 : std::clamp((v - mValues[i - 1]) / gap, 0.0, 1.0);
    const QColor& a = mColors[i - 1];
    const QColor& b = mColors[i];
    return QColor(int(a.red() + t * (b.red() - a.red())), int(a.green() + t * (b.green() - a.green())),
                  int(a.blue() + t * (b.blue() - a.blue())), 255);
}

void MColorBarWidget::paintEvent(QPaintEvent* event)
{
    MImageFrame::paintEvent(event);
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    QPainter painter(this);
    if (mMode == SingleColor) {
        QPixmap pixmap(w, h);
        // A pattern leaves gaps between its strokes, and a new pixmap has undefined content, so
        // white goes in first.
        pixmap.fill(Qt::white);
        {
            // The inner scope ends this painter before the pixmap is drawn on the widget.
            QPainter fill(&pixmap);
            fill.fillRect(pixmap.rect(), QBrush(mColors.value(0), DrawingStyles::Brush(mPattern)));
        }
        painter.drawPixmap(0, 0, pixmap);
    } else if (mMode == ContinuousRamp && !mColors.isEmpty()) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int x = 0; x < w; ++x) {
            // The colour depends on the column alone, so it is worked out once and copied down all
            // rows.
            const QRgb rgb = RampColor(x, w).rgb();
            for (int y = 0; y < h; ++y)
                reinterpret_cast<QRgb*>(image.scanLine(y))[x] = rgb;
        }
        painter.drawImage(0, 0, image);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, w, h);
    }
}
