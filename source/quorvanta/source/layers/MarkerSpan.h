#pragma once
// Point markers keep their size in device pixels while their items scale with the view, so that the
// scene's index holds them like any other item instead of testing every one on each pick. Their
// bounding rectangles take the scene units of one device pixel from the scene: a span kept
// generous, at least the view's own, so that the bounds hold still while the view zooms in. The
// canvas calls Follow after each change of its transform; the markers' bounds are remade only when
// the view shows more of the scene per pixel than the span, or very much less.

#include <QSizeF>

class QGraphicsScene;
class QGraphicsView;
class QTransform;

class MarkerSpan
{
public:
    // The span the markers of the scene are bounded for; (1, 1) until a view has set one.
    static QSizeF Of(const QGraphicsScene* scene);
    // Keeps the span of the view's scene covering the view's scale, remaking the markers' bounds
    // when it changes.
    static void Follow(const QGraphicsView* view);
    // The same for a scene that the transform shows.
    static void Follow(QGraphicsScene* scene, const QTransform& transform);
    // Scene units of one device pixel along x and y; empty for a transform without a usable scale.
    static QSizeF UnitsPerPixel(const QTransform& transform);
    // The span for the needed units per pixel, given the current one (empty for none).
    static QSizeF Next(const QSizeF& current, const QSizeF& needed);

    // The span is kept at this many times the view's units per pixel at least, and set to kRoom
    // times that.
    static constexpr double kMargin = 2.0;
    static constexpr double kRoom = 1.25;
    // A span this many times the view's units per pixel is remade smaller.
    static constexpr double kShrink = 256.0;
};
