/*
 * Paints a vertical colour scale from a cached pixmap. A resize fills the pixmap row by row with
 * the map's own ValueToColor, and a paint copies it inside the border, so repaints compute no
 * colours.
 */
#include "variogram/VariogramMapColorBar.h"

#include "variogram/VariogramMapFrame.h"

#include <QImage>
#include <QPainter>
#include <QResizeEvent>

VariogramMapColorBar::VariogramMapColorBar(QWidget* parent) : QFrame(parent) {}

void VariogramMapColorBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // A widget smaller than its border still gets a one-pixel image to fill.
    const QSize inner = (event->size() - QSize(2 * frameWidth(), 2 * frameWidth())).expandedTo(QSize(1, 1));
    QImage image(inner, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb color = VariogramMapFrame::ValueToColor(double(y) / image.height()).rgb();
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::fill(line, line + image.width(), color);
    }
    mPixmap = QPixmap::fromImage(image);
}

void VariogramMapColorBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(frameWidth(), frameWidth(), mPixmap);
}
