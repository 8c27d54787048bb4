/*
 * Draws a point as a marker of constant device size although its item scales with the view.
 * ApplyLook resolves the look into colours, symbol and size and derives two pixel rectangles: the
 * drawn marker, and the one reserved for both selection states. The scene gets the reserved one
 * scaled by mPixelSpan, while paint drops the world transform and draws in pixels. Once the item
 * is built, the rectangles and the span are changed under mMutex, because the worker thread reads
 * bounds too.
 */
#include "layers/MGraphicsPoint.h"

#include "layers/ItemAppearance.h"
#include "layers/LayerCanvasHost.h"
#include "layers/MLayer.h"
#include "layers/MarkerImages.h"
#include "layers/MarkerSpan.h"
#include "layers/PointMarker.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtDebug>

#include <algorithm>
#include <atomic>

MGraphicsPoint::MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y)
    : MGraphicsBase(range, layer, objectId, QRectF(-1.0, -1.0, 2.0, 2.0)), mPosition(x, y),
      mMarkerBounds(-1.0, -1.0, 2.0, 2.0)
{
    // Item coordinates start at the position, so bounds, shape and painting are relative to it and
    // the marker sits at (0, 0).
    setPos(mPosition);
}

MGraphicsPoint::MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y,
                               const HilbertTree* tree, int recordId)
    : MGraphicsPoint(range, layer, objectId, x, y)
{
    mGeometry = TreeGeometry(tree, recordId);
}

const QGraphicsView* MGraphicsPoint::ShowingView() const
{
    if (mLayer && mLayer->GetCanvas())
        return mLayer->GetCanvas()->GetHostView();
    const QList<QGraphicsView*> views = scene() ? scene()->views() : QList<QGraphicsView*>();
    return views.isEmpty() ? nullptr : views.front();
}

QRectF MGraphicsPoint::boundingRect() const
{
    // The span is at least twice the view's: enough for a view that flips an axis.
    QMutexLocker lock(&mMutex);
    // Reserved pixels times scene units per pixel: a reserved square from -5 to 6 at a span of 0.5
    // gives -2.5 to 3 around the position.
    return QRectF(mBounds.left() * mPixelSpan.width(), mBounds.top() * mPixelSpan.height(),
                  mBounds.width() * mPixelSpan.width(), mBounds.height() * mPixelSpan.height());
}

QPainterPath MGraphicsPoint::shape() const
{
    // The marker's pixels, as the view maps them into the scene.
    const QRectF pixels = GetPixelBounds();
    QPainterPath path;
    const QGraphicsView* view = ShowingView();
    if (!view) {
        path.addRect(QRectF(pixels.left() * mPixelSpan.width(), pixels.top() * mPixelSpan.height(),
                            pixels.width() * mPixelSpan.width(), pixels.height() * mPixelSpan.height()));
        return path;
    }
    const QTransform scale = view->transform();
    // The view's translation is dropped because the pixels lie around the item's origin; scale,
    // rotation and shear are what has to be undone. At a scale of 2 a marker 7 pixels wide covers
    // 3.5 scene units.
    const QTransform linear(scale.m11(), scale.m12(), scale.m21(), scale.m22(), 0, 0);
    path.addPolygon(linear.inverted().map(QPolygonF(pixels)));
    path.closeSubpath();
    return path;
}

QRectF MGraphicsPoint::GetPixelBounds() const
{
    QMutexLocker lock(&mMutex);
    return mMarkerBounds;
}

void MGraphicsPoint::SetPixelSpan(const QSizeF& span)
{
    // An empty span would shrink the bounds to nothing, so it is ignored.
    if (span == mPixelSpan || span.isEmpty())
        return;
    // The scene may ask for the old bounding rectangle here, and boundingRect takes mMutex, so
    // this comes before both the lock and the new span.
    prepareGeometryChange();
    QMutexLocker lock(&mMutex);
    mPixelSpan = span;
}

QVariant MGraphicsPoint::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // Bounded for the new scene's span before the scene indexes the item.
    if (change == ItemSceneChange) {
        // Leaving a scene arrives with a null target; the last span then stays.
        if (auto* target = value.value<QGraphicsScene*>()) {
            QMutexLocker lock(&mMutex);
            mPixelSpan = MarkerSpan::Of(target);
        }
    }
    return QGraphicsItem::itemChange(change, value);
}

QRectF MGraphicsPoint::GetSceneBoundingRect() const
{
    // Read on the worker thread too: computed from the fixed position, not from the item's
    // scene transform, which the GUI thread keeps.
    QMutexLocker lock(&mMutex);
    return mBounds.translated(mPosition);
}

void MGraphicsPoint::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Around the device point of the position, whatever the view's scale.
    const QTransform world = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    PaintMarkerAt(painter, world.map(QPointF(0, 0)));
    painter->setWorldTransform(world);
}

// Works in device pixels: the world transform is expected to be the identity and is the identity
// again after the fallback drawing, so a caller restores its own transform, as paint does.
void MGraphicsPoint::PaintMarkerAt(QPainter* painter, const QPointF& device)
{
    if (mSymbol < 0 || mSymbol >= PointMarker::kSymbolCount) {
        ReportInvalidSymbol(mSymbol);
        return;
    }
    const int size = SizeFor(painter);
    // True from DrawAt ends the work; otherwise the symbol is drawn as a shape with the origin
    // moved to the device point.
    if (size <= 0 || MarkerImages::DrawAt(painter, device, mSymbol, size, mFillColor, mOutlineColor))
        return;
    painter->setWorldTransform(QTransform::fromTranslate(device.x(), device.y()));
    PointMarker::Draw(painter, mSymbol, size, mFillColor, mOutlineColor);
    painter->setWorldTransform(QTransform());
}

void MGraphicsPoint::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}

int MGraphicsPoint::PrintedSize(int size, int printerResolution, int screenResolution)
{
    if (screenResolution <= 0)
        return size;
    // For size 6 at 600 dots per inch against a screen of 96: 6.25 times 6 is 37.5, truncated to
    // 37.
    return int(double(printerResolution) / screenResolution * size);
}

int MGraphicsPoint::SizeFor(const QPainter* painter) const
{
    const QPaintDevice* device = painter->device();
    if (!device || device->devType() != QInternal::Printer)
        return mSize;
    const QGraphicsView* view = ShowingView();
    return view ? PrintedSize(mSize, device->physicalDpiX(), view->physicalDpiX()) : mSize;
}

void MGraphicsPoint::ReportInvalidSymbol(int symbol)
{
    static std::atomic<bool> reported(false);
    // exchange hands back the previous value, so of several threads or points that get here a
    // single one logs, and repaints do not flood the log.
    if (!reported.exchange(true))
        qWarning("Invalid point symbol %d: the point is not drawn", symbol);
}

bool MGraphicsPoint::ApplyLook(const LayerLook& look, const MAttributes* attributes)
{
    const bool selected = HasState(attributes, 1);
    const bool neighbour = HasState(attributes, 2);
    const ItemAppearance appearance =
        ItemAppearance::Resolve(ItemAppearance::Point, look, mObjectId, selected, neighbour);
    mFillColor = appearance.fillColor;
    mOutlineColor = appearance.lineColor;
    mSymbol = appearance.symbol;
    // Clamped before the narrowing to 16 bits: -1 would otherwise turn into 65535.
    mSize = quint16(std::clamp(appearance.pointSize, 0, 65535));
    if (mLayer)
        mLayer->NoteMarkerSize(mSize);
    setZValue(appearance.zValue);
    // The bounds hold the marker selected and not: the scene re-indexes an item whose geometry
    // changes, which would make brushing a tenth of a map's points cost as much as re-indexing them.
    int otherSize = mSize;
    // With size 6 and a selected size of 10 the squares run from -3 to 4 and from -5 to 6. Their
    // union is -5 to 6 whether the point is selected or not, so selecting it leaves the bounds
    // alone.
    if (look.mUseSelectedPointSize)
        otherSize = selected
                        ? ItemAppearance::Resolve(ItemAppearance::Point, look, mObjectId, false, neighbour).pointSize
                        : look.mSelectedPointSize;
    const QRectF marker = PixelSquare(mSize);
    const QRectF bounds = marker.united(PixelSquare(std::clamp(otherSize, 0, 65535)));
    // ItemsPicked widens its search by the largest reach noted here; a marker reaching further
    // than noted could be missed.
    if (mLayer)
        mLayer->NoteReservedMarker(bounds);
    {
        QMutexLocker lock(&mMutex);
        mMarkerBounds = marker;
    }
    // Not for a new colour or a new state alone.
    if (bounds != GetReservedBounds()) {
        prepareGeometryChange();
        QMutexLocker lock(&mMutex);
        mBounds = bounds;
    }
    update();
    return true;
}

QRectF MGraphicsPoint::PixelSquare(int size)
{
    // Integer division puts the extra pixel of an odd side on the positive end: size 6 gives side
    // 7 from -3 to 4, size 5 gives side 6 from -3 to 3. Size 0 still gives a square of one pixel.
    const int side = size + 1;
    return QRectF(-(side / 2), -(side / 2), side, side);
}

QRectF MGraphicsPoint::GetReservedBounds() const
{
    QMutexLocker lock(&mMutex);
    return mBounds;
}
