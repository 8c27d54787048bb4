/*
 * Draws a thinned-out geography in map coordinates and lays a translucent search ellipse over it.
 * Setting a geography stores its extent, refits the view and replaces the drawn objects, while the
 * ellipse item stays as it was. The ellipse is centred on the stored extent, so the geography has
 * to be set first and the ellipse set again after a change of geography. The scene owns the items,
 * and the pointer kept to the ellipse must be reset whenever that item is deleted.
 */
#include "SearchRadiusView.h"

#include "GeoProps.h"
#include "GeographyAccessAPI.h"
#include "Interval.h"
#include "ObjectGeometryAPI.h"

#include <QApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QPen>
#include <QPolygonF>

#include <cmath>

namespace {

// Every s-th object, so that a large geography still draws at once.
unsigned SamplingStep(unsigned count) { return count > 10000 ? count / 10000 : 1; }

QPen OutlinePen()
{
    // Width 0 makes a cosmetic pen: the line stays one pixel wide whatever the map scale.
    QPen pen(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

// Shows the wait cursor for the length of a scope, so that every way out, an exception included,
// restores it. Qt stacks override cursors, and a copy would pop one too many; hence no copying.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A point or a flat extent has no aspect to fit: it is given the other side's size, or a unit
// square, around its centre.
QRectF Unflattened(const QRectF& extent)
{
    double w = extent.width(), h = extent.height();
    if (w > 0 && h > 0)
        return extent;
    // A vertical line of height 50 becomes 50 by 50. The 1.0 keeps the side positive when both
    // sizes are zero, as FitExtent divides by them.
    const double side = std::max({ w, h, 1.0 });
    if (!(w > 0))
        w = side;
    if (!(h > 0))
        h = side;
    const QPointF centre = extent.center();
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h);
}

} // namespace

SearchRadiusView::SearchRadiusView(QWidget* parent) : QGraphicsView(parent), mScene(new QGraphicsScene)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    setScene(mScene);
    setRenderHint(QPainter::Antialiasing);
    // FitExtent scales to the whole widget, so scroll bars must not take room from it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The scene has no parent: the view deletes it with itself.
SearchRadiusView::~SearchRadiusView() { delete mScene; }

// Widens the extent on one axis until it has the widget's aspect, then adds a margin of 5% on each
// side. A 100 by 100 extent in a 200 by 100 widget gets e = 50 and becomes 200 by 100, then 220 by
// 110; both axes scale by 200/220, so nothing is distorted.
void SearchRadiusView::FitExtent()
{
    // A widget without size would give a useless aspect; resizeEvent fits again once there is one.
    const double W = width(), H = height();
    if (W <= 0 || H <= 0)
        return;
    const QRectF extent = Unflattened(mExtent);
    double x = extent.x(), y = extent.y(), w = extent.width(), h = extent.height();
    const double aspect = W / H;
    if (w / h < aspect) {
        const double e = (aspect * h - w) / 2;
        x -= e;
        w += 2 * e;
    } else {
        const double e = (w / aspect - h) / 2;
        y -= e;
        h += 2 * e;
    }
    const QRectF sceneRect(x - 0.05 * w, y - 0.05 * h, 1.1 * w, 1.1 * h);
    setSceneRect(sceneRect);
    // scale() multiplies onto the current transform, so without the reset repeated fits would add
    // up.
    resetTransform();
    // The y axis points up on the screen.
    scale(W / sceneRect.width(), -(H / sceneRect.height()));
    translate(0, H);
}

void SearchRadiusView::RemoveGeographyItems()
{
    // Clearing the whole scene instead would also delete the ellipse and leave mEllipse dangling.
    for (QGraphicsItem* item : mScene->items())
        if (item != mEllipse && !item->parentItem())
            delete item;
}

void SearchRadiusView::SetGeography(int geographyId)
{
    if (geographyId < 0) {
        Clear();
        return;
    }
    {
        BusyCursor busy;
        const GeoProps geography = VELT_GetGeographyProperties(geographyId);
        // The extent has to be stored before FitExtent, which reads it. For a raster the extent
        // and a grey background are all that is shown.
        mExtent = geography.bounds;
        FitExtent();
        RemoveGeographyItems();
        if (geography.geoType == GeoProps::Raster) {
            mScene->setBackgroundBrush(QColor(100, 100, 100));
        } else if (geography.geoType == GeoProps::Polygons || geography.geoType == GeoProps::Points) {
            mScene->setBackgroundBrush(Qt::white);
            QVector<Interval> times;
            // Without any object time there is nothing to draw.
            if (VELT_GetAllObjectTimes(geographyId, times) && !times.isEmpty()) {
                // All objects are read at one moment, the start of the first interval returned.
                if (geography.geoType == GeoProps::Polygons)
                    DrawPolygons(geographyId, geography.objectCount, times.first().startTime);
                else
                    DrawPoints(geographyId, geography.objectCount, times.first().startTime);
            }
        }
    }
    viewport()->update();
}

void SearchRadiusView::DrawPolygons(int geographyId, unsigned objectCount, qint64 time)
{
    // 25,000 objects give step 2 and 12,500 drawn; 19,999 still give step 1, the most that are
    // drawn.
    const unsigned step = SamplingStep(objectCount);
    const QPen pen = OutlinePen();
    const QBrush brush(Qt::lightGray, Qt::SolidPattern);
    for (unsigned k = 0; k < objectCount; k += step) {
        VELT_Object object = VELT_GetObject(geographyId, k, time);
        QList<QVector<QPointF>> rings;
        if (VELT_GetPolygonVertices(object, rings)) {
            for (const QVector<QPointF>& ring : rings) {
                // Long rings are thinned too: 250 vertices give n = 2 and 125 points. Losing the
                // last vertex does not open the outline, since a polygon item closes itself.
                const int n = ring.size() > 100 ? ring.size() / 100 : 1;
                QPolygonF polygon;
                polygon.reserve(ring.size() / n + 1);
                for (int v = 0; v < ring.size(); v += n)
                    polygon.append(ring[v]);
                mScene->addPolygon(polygon, pen, brush);
            }
        }
        // Each object fetched is handed back, also when its vertices could not be read, so the
        // loop must not skip this call.
        VELT_ReturnObject(object);
    }
}

void SearchRadiusView::DrawPoints(int geographyId, unsigned objectCount, qint64 time)
{
    const unsigned step = SamplingStep(objectCount);
    for (unsigned k = 0; k < objectCount; k += step) {
        QPointF location;
        // A point without a location at the time is left out.
        if (!VELT_GetPointVertex(geographyId, k, time, location))
            continue;
        QGraphicsEllipseItem* mark = mScene->addEllipse(QRectF(-1, -1, 2, 2));
        // The mark ignores the view's scale, so its rectangle is in pixels around its own origin
        // and only setPos is in map coordinates. It stays 2 pixels wide at any extent.
        mark->setFlag(QGraphicsItem::ItemIgnoresTransformations);
        mark->setPos(location);
    }
}

void SearchRadiusView::SetSearchEllipse(double minimumRadius, double maximumRadius, double azimuthDegrees)
{
    delete mEllipse;
    const QPointF centre = mExtent.center();
    // Radii 10 and 40 give a rectangle 80 wide and 20 high. It is in scene coordinates with the
    // item left at (0, 0), so the turn needs the centre as its explicit origin.
    mEllipse = mScene->addEllipse(
        QRectF(centre.x() - maximumRadius, centre.y() - minimumRadius, 2 * maximumRadius, 2 * minimumRadius),
        OutlinePen(), QBrush(QColor(100, 100, 200, 160)));
    // Scene y points up on the screen, so a positive turn is counter-clockwise there.
    mEllipse->setTransformOriginPoint(centre);
    mEllipse->setRotation(azimuthDegrees);
    // Other items keep the default height 0, so objects drawn later still fall beneath the
    // ellipse.
    mEllipse->setZValue(1);
    viewport()->update();
}

void SearchRadiusView::Clear()
{
    {
        BusyCursor busy;
        RemoveGeographyItems();
    }
    // Deleted after the other items, whose removal compares against this pointer, and set to null
    // so that the next SetSearchEllipse does not delete it twice.
    delete mEllipse;
    mEllipse = nullptr;
    viewport()->update();
}

void SearchRadiusView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    FitExtent();
}
