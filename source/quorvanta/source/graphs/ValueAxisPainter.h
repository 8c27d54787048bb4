#pragma once
// The left and bottom strips of a graph whose axes carry plain numbers: the strip filled white,
// the graph's tick count of evenly spaced ticks over the range its canvas shows, each labelled
// with its value, and the axis title centred along the strip in the title font.

class MGraphWidget;
class QPainter;
class QRectF;

namespace ValueAxisPainter {

void DrawLeft(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);
void DrawBottom(const MGraphWidget& graph, QPainter* painter, const QRectF& rect);

} // namespace ValueAxisPainter
