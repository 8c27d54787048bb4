#pragma once
// Point markers drawn once into small images, cut to the rows they cover and to a few transparent
// columns either side of the columns they cover, and copied from them after: a map of many points
// draws a few kinds of marker over and over. The copy lands on the whole pixel nearest the
// marker's centre; the marker drawn directly would sit on its exact position, up to half a pixel
// away.
// Only antialiased markers are copied: an aliased edge that runs exactly along pixel boundaries
// falls on one side or the other depending on the rounding of its position.

#include <QColor>
#include <QPointF>

class QPainter;

class MarkerImages
{
public:
    // Draws the marker of PointMarker centred on the painter's origin, which a translation alone
    // must put on the device. False, with nothing drawn, when the painter needs the marker drawn
    // directly: a printer, a scaling device, no antialiasing, partial opacity, another composition,
    // a large marker.
    static bool Draw(QPainter* painter, int symbol, int size, const QColor& fill, const QColor& outline);
    // The same centred on a device point, the painter's world transform being the identity.
    static bool DrawAt(QPainter* painter, const QPointF& device, int symbol, int size, const QColor& fill,
                       const QColor& outline);

    // Markers larger than this are drawn directly.
    static constexpr int kMaxSize = 64;
    // The images kept at most; past it the store starts again.
    static constexpr int kMaxImages = 512;

private:
    // Draws the image centred on the whole pixel nearest the device point, the painter's origin
    // lying at the device offset.
    static bool DrawAround(QPainter* painter, const QPointF& point, const QPointF& offset, int symbol, int size,
                           const QColor& fill, const QColor& outline);
};
