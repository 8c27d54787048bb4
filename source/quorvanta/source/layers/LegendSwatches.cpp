/*
 * Paints the small square pictures of the legend, each on a fresh pixmap that is handed back by
 * value. Most methods start from WhiteSwatch, draw their sample with a pen or brush built from the
 * arguments or from the layer's missing-value settings, and add the border. Symbol swatches are
 * instead looked up among the previews that MPoint supplies, and the true-colour swatch is
 * computed pixel by pixel.
 */
#include "layers/LegendSwatches.h"

#include "layers/MLayer.h"
#include "layers/MPoint.h"
#include "schemes/DrawingStyles.h"
#include "velt_error.h"

#include <QPainter>
#include <QPolygon>

namespace {

// One less than the swatch size, because a one-pixel outline covers one pixel more than the
// rectangle's width: a width of 15 paints columns 0 to 15.
const QRect kBorder(0, 0, LegendSwatches::kSize - 1, LegendSwatches::kSize - 1);

void DrawBorder(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(kBorder);
}

QPen LinePen(const QColor& color, int width, int style)
{
    return QPen(QBrush(color), width, DrawingStyles::Pen(style), Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

QPixmap LegendSwatches::WhiteSwatch()
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::white);
    return pixmap;
}

QPixmap LegendSwatches::MakeFillSwatch(const QColor& color, int pattern)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    painter.fillRect(pixmap.rect(), QBrush(color.isValid() ? color : QColor(Qt::white), DrawingStyles::Brush(pattern)));
    // Relies on the state of a new painter, a black one-pixel pen and no brush; a brush set
    // earlier would paint over the pattern just filled in.
    painter.drawRect(kBorder);
    return pixmap;
}

QPixmap LegendSwatches::MakeLineSwatch(const QColor& color, int style)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    if (color.isValid() && style != Qt::NoPen) {
        painter.setPen(LinePen(color, 2, style));
        painter.drawLine(0, 0, kSize, kSize);
    }
    // Drawn after the diagonal, so that the border covers the line's ends in the corners.
    DrawBorder(painter);
    return pixmap;
}

QPixmap LegendSwatches::MakePointSizeSwatch(int size)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    DrawBorder(painter);
    // DrawBorder leaves its black pen set but no brush, so the brush must be set after it for the
    // dot to be filled.
    painter.setBrush(Qt::black);
    // Centres the dot near pixel 7 with integer division: size 5 starts at 7 - 2 = 5, and size 14
    // starts at 0.
    const int corner = 7 - size / 2;
    painter.drawEllipse(corner, corner, size, size);
    return pixmap;
}

QPixmap LegendSwatches::MakeLineWidthSwatch(int width)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    DrawBorder(painter);
    painter.setPen(LinePen(Qt::black, width, Qt::SolidLine));
    painter.drawLine(0, 7, kSize - 1, 7);
    return pixmap;
}

QPixmap LegendSwatches::MakeSymbolSwatch(int symbol)
{
    VELT_ASSERT_MSG(symbol >= 0, "s>=0");
    QList<int> ids;
    QStringList names;
    QList<QPixmap> pixmaps;
    MPoint::GetSymbolList(ids, names, pixmaps);
    // The position found among the ids selects the pixmap, so the two lists must run in parallel;
    // value() yields a null pixmap where the second list is shorter.
    const int at = ids.indexOf(symbol);
    return at < 0 ? QPixmap() : pixmaps.value(at);
}

QPixmap LegendSwatches::MakeTrueColorSwatch()
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Dividing by 15, the last index, lets a channel span the full range: 0 gives 0 and 15
            // gives 255. The top-left pixel is thus pure blue and the bottom-right one yellow,
            // until the border covers them.
            const auto channel = [](int n) { return int(double(n) / 15 * 255); };
            image.setPixel(x, y, qRgb(channel(y), channel(x), 255 - channel(x)));
        }
    QPixmap pixmap = QPixmap::fromImage(image);
    QPainter painter(&pixmap);
    painter.drawRect(kBorder);
    return pixmap;
}

QPixmap LegendSwatches::MakeMissingFillSwatch(const QColor& color, int pattern)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    painter.setBrush(QBrush(color.isValid() ? color : QColor(Qt::white), DrawingStyles::Brush(pattern)));
    // In opaque mode the gaps of a pattern brush are painted with the background brush instead of
    // being left as they were.
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QPolygon square(QVector<QPoint> { { 0, 0 }, { kSize - 1, 0 }, { kSize - 1, kSize - 1 }, { 0, kSize - 1 } });
    painter.drawPolygon(square, Qt::OddEvenFill);
    painter.drawRect(kBorder);
    return pixmap;
}

QPixmap LegendSwatches::MakeMissingLineSwatch(const MLayer& layer)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    // The width is fixed at 2, since this swatch shows colour and style only; MakeMissingLineLook
    // uses the layer's own width.
    painter.setPen(LinePen(layer.GetMissingLineColor(), 2, layer.GetMissingLineStyle()));
    painter.drawLine(0, 0, kSize, kSize);
    DrawBorder(painter);
    return pixmap;
}

QPixmap LegendSwatches::MakeMissingSymbolSwatch(const MLayer& layer)
{
    return MakeSymbolSwatch(layer.GetMissingPointSymbol());
}

QPixmap LegendSwatches::MakeMissingPointLook(const MLayer& layer)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    MPoint::DrawSymbol(&painter, QPointF(7.0, 7.0), QString(), layer.GetMissingPointSymbol(),
                       layer.GetMissingPointSize(), layer.GetMissingLineStyle(), layer.GetMissingFillStyle(),
                       layer.GetMissingFillColor(), layer.GetMissingLineColor());
    // DrawBorder sets both pen and brush itself, so it does not depend on what DrawSymbol left in
    // the painter.
    DrawBorder(painter);
    return pixmap;
}

QPixmap LegendSwatches::MakeMissingLineLook(const MLayer& layer)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    painter.setPen(LinePen(layer.GetMissingLineColor(), layer.GetMissingLineWidth(), layer.GetMissingLineStyle()));
    painter.drawLine(0, 0, kSize - 1, kSize - 1);
    DrawBorder(painter);
    return pixmap;
}

QPixmap LegendSwatches::MakeMissingPolygonLook(const MLayer& layer)
{
    QPixmap pixmap = WhiteSwatch();
    QPainter painter(&pixmap);
    const int w = layer.GetMissingLineWidth();
    painter.setPen(LinePen(layer.GetMissingLineColor(), w, layer.GetMissingLineStyle()));
    painter.setBrush(QBrush(layer.GetMissingFillColor(), DrawingStyles::Brush(layer.GetMissingFillStyle())));
    // Only the left and top edges move in with the line width: a width of 2 gives a square from 2
    // to 15 in both directions.
    const QPolygon outline(QVector<QPoint> { { w, w }, { w, kSize - 1 }, { kSize - 1, kSize - 1 }, { kSize - 1, w } });
    painter.drawPolygon(outline, Qt::OddEvenFill);
    DrawBorder(painter);
    return pixmap;
}
