#include "MGraphicsPoint.h"

#include "ItemAppearance.h"
#include "PointMarker.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMutexLocker>
#include <QPaintDevice>
#include <QPainter>
#include <QtDebug>

#include <algorithm>
#include <atomic>

MGraphicsPoint::MGraphicsPoint(const timeRange& range, MLayer* layer, int objectId, double x, double y)
    : MGraphicsBase(range, layer, objectId, QRectF(-1.0, -1.0, 2.0, 2.0)), mPosition(x, y)
{
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setPos(mPosition);
}

QRectF MGraphicsPoint::boundingRect() const
{
    QMutexLocker lock(&mMutex);
    return mBounds;
}

QPainterPath MGraphicsPoint::shape() const
{
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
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
    if (!PointMarker::Draw(painter, mSymbol, SizeFor(painter), mFillColor, mOutlineColor))
        ReportInvalidSymbol(mSymbol);
}

void MGraphicsPoint::Paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    paint(painter, option, widget);
}

int MGraphicsPoint::PrintedSize(int size, int printerResolution, int screenResolution)
{
    if (screenResolution <= 0)
        return size;
    return int(double(printerResolution) / screenResolution * size);
}

int MGraphicsPoint::SizeFor(const QPainter* painter) const
{
    const QPaintDevice* device = painter->device();
    if (!device || device->devType() != QInternal::Printer || !scene() || scene()->views().isEmpty())
        return mSize;
    return PrintedSize(mSize, device->physicalDpiX(), scene()->views().front()->physicalDpiX());
}

void MGraphicsPoint::ReportInvalidSymbol(int symbol)
{
    static std::atomic<bool> reported(false);
    if (!reported.exchange(true))
        qWarning("Invalid point symbol %d: the point is not drawn", symbol);
}

bool MGraphicsPoint::ApplyLook(const LayerLook& look, const MAttributes* attributes)
{
    const ItemAppearance appearance = ItemAppearance::Resolve(ItemAppearance::Point, look, mObjectId,
                                                              HasState(attributes, 1), HasState(attributes, 2));
    mFillColor = appearance.fillColor;
    mOutlineColor = appearance.lineColor;
    mSymbol = appearance.symbol;
    mSize = quint16(std::clamp(appearance.pointSize, 0, 65535));
    setZValue(appearance.zValue);
    const int side = mSize + 1;
    prepareGeometryChange();
    {
        QMutexLocker lock(&mMutex);
        mBounds = QRectF(-(side / 2), -(side / 2), side, side);
    }
    update();
    return true;
}
