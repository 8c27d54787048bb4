#pragma once
// The 22 point markers of the graphics items, drawn around the painter's origin at a size in
// device pixels: circles, squares, diamonds, triangles and pentagons filled, open, with a centre
// dot or without border, and a black cross and X.

#include <QColor>

class QPainter;

class PointMarker
{
public:
    static constexpr int kSymbolCount = 22;

    // False, with nothing drawn, for a symbol outside 0 to 21. Size 0 draws nothing.
    static bool Draw(QPainter* painter, int symbol, int size, const QColor& fill, const QColor& outline);

private:
    enum Body { Filled, Open, Dotted, Borderless };

    static void DrawCircle(QPainter* painter, int size, Body body, const QColor& fill, const QColor& outline);
    static void DrawSquare(QPainter* painter, int size, Body body, const QColor& fill, const QColor& outline);
    // n vertices on the circle of radius size / 2 + 1, the first at the start angle (device y down).
    static void DrawRegularPolygon(QPainter* painter, int size, int n, double startAngle, Body body, const QColor& fill,
                                   const QColor& outline);
    static void DrawCross(QPainter* painter, int size);
    static void DrawX(QPainter* painter, int size);
    static void SetBody(QPainter* painter, Body body, const QColor& fill, const QColor& outline);
    static void DrawCentreDot(QPainter* painter, int size, double offset, const QColor& outline);
};
