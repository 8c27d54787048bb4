/*
 * Draws numbered point symbols with their labels and makes the small pictures that show them in a
 * list. Draw rejects bad positions and symbol numbers and then calls PaintSymbol, which picks the
 * shape from the number; GetSymbolList calls PaintSymbol directly for each valid number. The name
 * table, FillOf, PolygonShape and the branches of PaintSymbol all rely on the same numbering and
 * must change together.
 */
#include "schemes/PointSymbols.h"

#include "base/ProgramServices.h"
#include "schemes/DrawingStyles.h"

#include <QMetaObject>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QtDebug>

#include <atomic>
#include <cmath>

namespace {
// The position in this table is the symbol number, so inserting a name in the middle would shift
// the symbols after it.
const char* const kNames[PointSymbols::kCount] = {
    "Filled circle",
    "Open circle",
    "Dot circle",
    "Filled square",
    "Filled square (borderless)",
    "Open square",
    "Dot square",
    "Filled diamond",
    "Open diamond",
    "Dot diamond",
    "Filled triangle",
    "Open triangle",
    "Dot triangle",
    "Filled triangle 2",
    "Open triangle 2",
    "Dot triangle 2",
    "Filled pentagon",
    "Open pentagon",
    "Dot pentagon",
    "Cross",
    "X",
    "Filled circle (borderless)",
};

enum class Fill { Filled, Open, Dot };

// Circles, squares and polygons come in threes: filled, open, dotted.
Fill FillOf(int symbol)
{
    // The borderless square at 4 breaks the rhythm of three, so the numbers are listed instead of
    // computed. The strokes 19 and 20 and the borderless circle 21 count as filled.
    switch (symbol) {
    case 1:
    case 5:
    case 8:
    case 11:
    case 14:
    case 17: return Fill::Open;
    case 2:
    case 6:
    case 9:
    case 12:
    case 15:
    case 18: return Fill::Dot;
    default: return Fill::Filled;
    }
}

QPen OutlinePen(const QColor& lineColor, int lineStyle)
{
    return QPen(QBrush(lineColor, Qt::SolidPattern), 1, DrawingStyles::Pen(lineStyle), Qt::SquareCap, Qt::BevelJoin);
}

// The fill brush for filled and dotted symbols, none for open ones.
void SetBodyBrush(QPainter* painter, Fill fill, int fillStyle, const QColor& fillColor)
{
    painter->setBrush(fill == Fill::Open ? QBrush() : QBrush(fillColor, DrawingStyles::Brush(fillStyle)));
}

// The dot takes the line colour, which sets it off from a body in the fill colour, but it shares
// the body's fill pattern.
void DrawCentreDot(QPainter* painter, const QRectF& dot, int fillStyle, const QColor& lineColor)
{
    painter->setBrush(QBrush(lineColor, DrawingStyles::Brush(fillStyle)));
    painter->drawEllipse(dot);
}

// n vertices on a circle, vertex k at angle a0 + k 2pi/n; built forward and backward from a0 so that
// mirror-image vertices come out with identical coordinates.
QPolygonF RegularPolygon(const QPointF& centre, double radius, int n, double a0)
{
    QPolygonF polygon(n);
    const double step = 2 * M_PI / n;
    // For n = 5 this sets vertices 0, 1 and 2, and the backward loop sets 4 and 3. For an even n
    // both loops reach the opposite vertex, and the backward one has the last word.
    for (int k = 0; k <= n / 2; ++k)
        polygon[k] = centre + radius * QPointF(std::cos(a0 + k * step), std::sin(a0 + k * step));
    for (int j = 1; j <= n / 2; ++j)
        polygon[n - j] = centre + radius * QPointF(std::cos(a0 - j * step), std::sin(a0 - j * step));
    return polygon;
}

// Vertex count and first angle of the polygon symbols 7 to 18 (pixel space, y down: 3pi/2 is up).
void PolygonShape(int symbol, int& n, double& a0)
{
    // Angle 0 puts the corners of the diamond right, down, left and up. Symbols 10 to 12 are
    // triangles pointing up, 13 to 15 point down, and the pentagons stand on a flat side.
    if (symbol <= 9) {
        n = 4;
        a0 = 0;
    } else if (symbol <= 12) {
        n = 3;
        a0 = 3 * M_PI / 2;
    } else if (symbol <= 15) {
        n = 3;
        a0 = M_PI / 2;
    } else {
        n = 5;
        a0 = 3 * M_PI / 2;
    }
}

// End points truncated toward zero, kept as doubles so that no coordinate can overflow an int.
QLineF TruncatedLine(double x1, double y1, double x2, double y2)
{
    return QLineF(std::trunc(x1), std::trunc(y1), std::trunc(x2), std::trunc(y2));
}

void DrawStroke(QPainter* painter, const QColor& lineColor, int width, int lineStyle, const QVector<QLineF>& lines)
{
    // Save and restore keep the wide stroke pen from staying on the painter.
    painter->save();
    painter->setPen(
        QPen(QBrush(lineColor, Qt::SolidPattern), width, DrawingStyles::Pen(lineStyle), Qt::SquareCap, Qt::MiterJoin));
    painter->drawLines(lines);
    painter->restore();
}
} // namespace

QString PointSymbols::Name(int symbol) { return IsValid(symbol) ? QString::fromLatin1(kNames[symbol]) : QString(); }

void PointSymbols::Draw(QPainter* painter, const QPointF& position, const QString& label, int symbol, int size,
                        int lineStyle, int fillStyle, const QColor& fillColor, const QColor& lineColor)
{
    // A position that is not finite drops the label too, as does an invalid symbol below. A size
    // of 0 or less drops only the symbol and still writes the label.
    if (!std::isfinite(position.x()) || !std::isfinite(position.y()))
        return;
    if (!IsValid(symbol)) {
        ReportInvalidSymbol(symbol);
        return;
    }
    if (size > 0)
        PaintSymbol(painter, position, symbol, size, lineStyle, fillStyle, fillColor, lineColor);
    if (!label.isEmpty())
        painter->drawText(position + QPointF(3, -3), label);
}

void PointSymbols::PaintSymbol(QPainter* painter, const QPointF& centre, int symbol, int size, int lineStyle,
                               int fillStyle, const QColor& fillColor, const QColor& lineColor)
{
    const double cx = centre.x();
    const double cy = centre.y();
    const double h = size / 2.0;
    const double g = size / 8.0;
    // The extra 1 makes the box one pixel larger than the size and puts its middle half a pixel
    // right of and below the centre. Size 11 at (7, 7) gives a body from 1.5 with width 12 and a
    // dot from 5.625 with width 3.75.
    const QRectF body(cx - h, cy - h, 2 * h + 1, 2 * h + 1);
    const QRectF dot(cx - g, cy - g, 2 * g + 1, 2 * g + 1);
    const Fill fill = FillOf(symbol);

    // The order of the branches matters: 21 and 4 are taken out before the range tests reach them,
    // so the later test for 6 means 3, 5 and 6, and the last branch is left with 20 alone.
    if (symbol <= 2 || symbol == 21) {
        painter->setPen(symbol == 21 ? QPen(Qt::NoPen) : OutlinePen(lineColor, lineStyle));
        SetBodyBrush(painter, fill, fillStyle, fillColor);
        painter->drawEllipse(body);
        if (fill == Fill::Dot)
            DrawCentreDot(painter, dot, fillStyle, lineColor);
    } else if (symbol == 4) {
        // Without a pen or smoothing the square has hard edges and no blended rim.
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        SetBodyBrush(painter, fill, fillStyle, fillColor);
        painter->drawRect(body);
        painter->setRenderHint(QPainter::Antialiasing, true);
    } else if (symbol <= 6) {
        painter->setPen(OutlinePen(lineColor, lineStyle));
        SetBodyBrush(painter, fill, fillStyle, fillColor);
        painter->drawRect(body);
        if (fill == Fill::Dot)
            DrawCentreDot(painter, dot, fillStyle, lineColor);
    } else if (symbol <= 18) {
        int n = 0;
        double a0 = 0;
        PolygonShape(symbol, n, a0);
        painter->setPen(OutlinePen(lineColor, lineStyle));
        SetBodyBrush(painter, fill, fillStyle, fillColor);
        // Whole-number division: sizes 10 and 11 both give radius 6.
        painter->drawPolygon(RegularPolygon(centre, size / 2 + 1, n, a0), Qt::OddEvenFill);
        // The polygon lies around the exact centre, whereas the dot's box is half a pixel off, so
        // the dot is moved back.
        if (fill == Fill::Dot)
            DrawCentreDot(painter, dot.translated(-0.5, -0.5), fillStyle, lineColor);
    } else if (symbol == 19) {
        // The stroke widens by a pixel for every 7 of size: size 11 gives width 2, size 14 width
        // 3.
        DrawStroke(painter, lineColor, size / 7 + 1, lineStyle,
                   { TruncatedLine(cx - h, cy, cx + h + 1, cy), TruncatedLine(cx, cy - h, cx, cy + h + 1) });
    } else {
        // Half the side of the square whose diagonals form the X: size 8 gives 5, so at (7, 7) the
        // strokes run between 2 and 12, with width 2.
        const double a = size / 2 + 1;
        DrawStroke(painter, lineColor, size / 5 + 1, lineStyle,
                   { TruncatedLine(cx - a, cy - a, cx + a, cy + a), TruncatedLine(cx + a, cy + a, cx - a, cy - a),
                     TruncatedLine(cx - a, cy + a, cx + a, cy - a), TruncatedLine(cx + a, cy - a, cx - a, cy + a) });
    }
}

QList<QPixmap> PointSymbols::GetSymbolList(QList<int>& ids, QStringList& names, QList<QPixmap>& pixmaps)
{
    // Appends to the three lists without clearing them, so they stay parallel only if they come in
    // with equal lengths. QPixmap needs a running GUI application.
    for (int symbol = 0; symbol < kCount; ++symbol) {
        QPixmap pixmap(16, 16);
        pixmap.fill(QColor(255, 255, 255));
        {
            // The inner block ends the painter before the pixmap is copied into the list; a pixmap
            // should not be copied while it is being painted on.
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing, true);
            const QColor fill = FillOf(symbol) == Fill::Open ? QColor(0, 0, 0) : QColor(150, 150, 150);
            PaintSymbol(&painter, QPointF(7.0, 7.0), symbol, symbol == 20 ? 8 : 11, 1, 1, fill, QColor(0, 0, 0));
        }
        ids.append(symbol);
        names.append(Name(symbol));
        pixmaps.append(pixmap);
    }
    return pixmaps;
}

void PointSymbols::ReportInvalidSymbol(int symbol)
{
    // The atomic exchange lets one caller through even if several threads paint at once. Only the
    // first invalid number of a program run is reported; later ones, even different ones, stay
    // silent.
    static std::atomic<bool> reported { false };
    if (reported.exchange(true))
        return;
    const QString text =
        QStringLiteral("Point symbol %1 is not one of the symbols 0 to 21; such points are not drawn.").arg(symbol);
    qWarning().noquote() << text;
    // Painting is no place to change the log view: the note goes there from the event loop.
    if (ProgramServices* services = ProgramServices::Instance())
        QMetaObject::invokeMethod(
            &services->Notices(),
            [text] {
            // Runs later from the event loop, when the services may be gone, so the instance is
            // asked for again. The text is captured by value because the function has returned by
            // then.
            if (ProgramServices* current = ProgramServices::Instance())
                current->AddToLog(QStringLiteral("<b>Warning:</b> ") + text.toHtmlEscaped(), true);
            },
            Qt::QueuedConnection);
}
