/*
 * Draws a marker in two choices: the symbol number picks a shape and a body, then the shape's
 * method loads the pen and brush for that body and draws around the origin. The painter must
 * therefore already be moved to the marker's position. Circles, squares and polygons leave their
 * pen and brush on the painter, while the cross and the X restore what they found. A centre dot
 * comes last, because it replaces the brush of the body.
 */
#include "layers/PointMarker.h"

#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <cmath>

namespace {

const double kPi = 3.14159265358979323846;
// Device y points down: this angle puts a vertex straight above the centre, its opposite below.
const double kUp = 3 * kPi / 2;
const double kDown = kPi / 2;

QPen OutlinePen(const QColor& outline)
{
    // The pen is not cosmetic, so its width of 1 follows the painter's scale like the shape
    // itself.
    return QPen(QBrush(outline), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Cross and X: black whatever the item's colours.
QPen BlackPen(int width) { return QPen(QBrush(Qt::black), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin); }

// The cast cuts towards zero, so -4.5 and 4.5 become -4 and 4 and opposite arms stay equally long.
QPoint Truncated(double x, double y) { return QPoint(int(x), int(y)); }

} // namespace

bool PointMarker::Draw(QPainter* painter, int symbol, int size, const QColor& fill, const QColor& outline)
{
    if (symbol < 0 || symbol >= kSymbolCount)
        return false;
    // The symbol is known here, so a size without extent counts as success; false is kept for
    // unknown symbols.
    if (size <= 0)
        return true;
    // The order matches the symbols within a family, so the distance from the family's first
    // symbol is the index: symbol 11 gives kBodies[1], an open triangle pointing up.
    static const Body kBodies[] = { Filled, Open, Dotted };
    switch (symbol) {
    case 0:
    case 1:
    case 2: DrawCircle(painter, size, kBodies[symbol], fill, outline); break;
    case 3: DrawSquare(painter, size, Filled, fill, outline); break;
    case 4: {
        // An odd size puts the edges on half pixels (size 5 runs from -2.5 to 2.5), which
        // antialiasing would blur. The caller's hint is read first so that it can be put back.
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, false);
        DrawSquare(painter, size, Borderless, fill, outline);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        break;
    }
    case 5: DrawSquare(painter, size, Open, fill, outline); break;
    case 6: DrawSquare(painter, size, Dotted, fill, outline); break;
    case 7:
    case 8:
    // Four vertices from angle 0 lie on the axes, which makes a diamond rather than a square.
    case 9: DrawRegularPolygon(painter, size, 4, 0, kBodies[symbol - 7], fill, outline); break;
    case 10:
    case 11:
    case 12: DrawRegularPolygon(painter, size, 3, kUp, kBodies[symbol - 10], fill, outline); break;
    case 13:
    case 14:
    case 15: DrawRegularPolygon(painter, size, 3, kDown, kBodies[symbol - 13], fill, outline); break;
    case 16:
    case 17:
    case 18: DrawRegularPolygon(painter, size, 5, kUp, kBodies[symbol - 16], fill, outline); break;
    case 19: DrawCross(painter, size); break;
    case 20: DrawX(painter, size); break;
    // After the range check only symbol 21 gets here, the circle without border.
    default: DrawCircle(painter, size, Borderless, fill, outline); break;
    }
    return true;
}

void PointMarker::SetBody(QPainter* painter, Body body, const QColor& fill, const QColor& outline)
{
    // Dotted takes the same pen and brush as Filled; the shape's method adds the dot afterwards.
    if (body == Borderless)
        painter->setPen(Qt::NoPen);
    else
        painter->setPen(OutlinePen(outline));
    if (body == Open)
        painter->setBrush(Qt::NoBrush);
    else
        painter->setBrush(QBrush(fill, Qt::SolidPattern));
}

void PointMarker::DrawCentreDot(QPainter* painter, int size, double offset, const QColor& outline)
{
    const double d = size / 8.0;
    painter->setBrush(QBrush(outline, Qt::SolidPattern));
    // The extra 1 in the width puts the centre at 0.5 for offset 0, as in DrawCircle, and at the
    // origin for offset 0.5, where polygons are centred. Size 16 gives d = 2 and a dot from -2 to
    // 3.
    painter->drawEllipse(QRectF(-d - offset, -d - offset, 2 * d + 1, 2 * d + 1));
}

void PointMarker::DrawCircle(QPainter* painter, int size, Body body, const QColor& fill, const QColor& outline)
{
    const double r = size / 2.0;
    SetBody(painter, body, fill, outline);
    painter->drawEllipse(QRectF(-r, -r, 2 * r + 1, 2 * r + 1));
    if (body == Dotted)
        DrawCentreDot(painter, size, 0, outline);
}

void PointMarker::DrawSquare(QPainter* painter, int size, Body body, const QColor& fill, const QColor& outline)
{
    const double h = size / 2.0;
    SetBody(painter, body, fill, outline);
    painter->drawRect(QRectF(-h, -h, 2 * h, 2 * h));
    if (body == Dotted)
        DrawCentreDot(painter, size, 0, outline);
}

void PointMarker::DrawRegularPolygon(QPainter* painter, int size, int n, double startAngle, Body body,
                                     const QColor& fill, const QColor& outline)
{
    const double radius = size / 2.0 + 1;
    QPolygonF vertices(n);
    const auto vertexAt = [radius](double angle) {
        return QPointF(radius * std::cos(angle), radius * std::sin(angle));
    };
    // Both halves from the start angle; for even n the second half's opposite vertex is the one kept.
    for (int k = 0; k <= n / 2; ++k)
        vertices[k] = vertexAt(startAngle + k * 2 * kPi / n);
    // Stepping back from the start angle mirrors the first half: for n = 5 the loop above fills 0,
    // 1 and 2, and this one 4 and 3.
    for (int k = 1; k <= n / 2; ++k)
        vertices[n - k] = vertexAt(startAngle - k * 2 * kPi / n);
    SetBody(painter, body, fill, outline);
    painter->drawPolygon(vertices, Qt::OddEvenFill);
    if (body == Dotted)
        DrawCentreDot(painter, size, 0.5, outline);
}

void PointMarker::DrawCross(QPainter* painter, int size)
{
    const double h = size / 2.0;
    painter->save();
    // Integer division thickens the pen in steps: size 13 gives 2, size 14 gives 3.
    painter->setPen(BlackPen(size / 7 + 1));
    painter->drawLine(Truncated(-h, 0), Truncated(h + 1, 0));
    painter->drawLine(Truncated(0, -h), Truncated(0, h + 1));
    painter->restore();
}

void PointMarker::DrawX(QPainter* painter, int size)
{
    const double r = size / 2.0 + 1;
    painter->save();
    // The pen grows faster than the cross's: size 14 gives 14 / 5 + 1 = 3, size 20 gives 5 against
    // 3.
    painter->setPen(BlackPen(size / 5 + 1));
    painter->drawLine(Truncated(-r, -r), Truncated(r, r));
    painter->drawLine(Truncated(r, r), Truncated(-r, -r));
    painter->drawLine(Truncated(-r, r), Truncated(r, -r));
    painter->drawLine(Truncated(r, -r), Truncated(-r, r));
    painter->restore();
}
