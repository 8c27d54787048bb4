/*
 * Draws a list of layers into an off-screen pixmap and paints that pixmap, so an ordinary repaint
 * does not redraw the objects. Two rectangles govern all mapping: the world rectangle, computed
 * from the layers' bounds, and the drawing rectangle, the pixels the whole world would fill. A
 * layout sets the drawing rectangle, sizes the pixmap for the visible part, has the layers
 * transform their objects and posts a redraw. Fitted views show the whole world with margins;
 * zoomed ones show a scrolled part. Mouse drags keep a selection rectangle in pixels and in world
 * units, and the record stores world, centre and drawing.
 */
#include "map/MLayerView.h"

#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "frames/MAnimatingWindow.h"
#include "frames/MFrameWindow.h"
#include "frames/ParentWindows.h"
#include "layers/LittleEndianDoubles.h"
#include "layers/MGeoLayer.h"
#include "layers/MLayer.h"
#include "map/MLayerStack.h"
#include "map/MMapStack.h"
#include "velt_error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDataStream>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

const QColor kWhite(255, 255, 255, 255);
// Largest width or height of the drawing rectangle that SetZoom accepts, in pixels.
constexpr int kLargestZoom = 65535;
// Compared with the sum of both distances: a move of 6 and 4 pixels is still a click, one of 6 and
// 5 starts a drag.
constexpr int kDragThreshold = 10;
constexpr int kScrollStep = 10;

// One group of one layer's objects in the merged drawing order.
struct DrawEntry
{
    // Groups with a lower key are drawn first, across all layers.
    int key;
    int position;
    MGeoLayer* layer;
    SelectionRecord group;
};

QSet<int> Ids(const SelectionRecord& group)
{
    QSet<int> ids;
    for (uint id : group.ids)
        ids.insert(int(id));
    return ids;
}

// Finite, with room in both directions.
bool UsableWorld(const Rect2D& r)
{
    return std::isfinite(r.xmin) && std::isfinite(r.xmax) && std::isfinite(r.ymin) && std::isfinite(r.ymax)
           && r.xmin < r.xmax && r.ymin < r.ymax;
}

// Compares exactly, so even a rounding difference counts as a change and makes the layers
// transform their objects again.
bool Differs(const Rect2D& a, const Rect2D& b)
{
    return a.xmin != b.xmin || a.xmax != b.xmax || a.ymin != b.ymin || a.ymax != b.ymax;
}

} // namespace

// The small pixmap stands in until the first layout, because drawing requires one that is not
// null. Mouse tracking delivers moves without a pressed button, which the position display and
// MouseMovedTo depend on.
MLayerView::MLayerView(MLayerStack* stack) : QWidget(stack), mStack(stack), mPixmap(10, 10)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    mPixmap.fill(kWhite);
}

// The view owns its layers. Lists are emptied and signals disconnected before the deletes, so that
// nothing a dying layer triggers can find it, or a deleted neighbour, through this view.
MLayerView::~MLayerView()
{
    const QList<MLayer*> layers = mLayers;
    mLayers.clear();
    mLayerMap.clear();
    for (MLayer* layer : layers) {
        disconnect(layer, nullptr, this, nullptr);
        layer->SetLayerView(nullptr);
        delete layer;
    }
}

MGeoLayer* MLayerView::GeoLayer(MLayer* layer)
{
    auto* geoLayer = dynamic_cast<MGeoLayer*>(layer);
    VELT_ASSERT_MSG(geoLayer, "gl");
    return geoLayer;
}

// Position 0 is the topmost layer: DrawLayers paints higher positions first. The first visible
// entry is therefore the one on top, and it receives clicks and drags.
MGeoLayer* MLayerView::FirstVisibleLayer() const
{
    for (MLayer* layer : mLayers) {
        if (layer->IsVisible())
            return GeoLayer(layer);
    }
    return nullptr;
}

// ---- Transforms -------------------------------------------------------------------------------

QPointF MLayerView::MapToWorld(const QPointF& p) const
{
    // World y grows upwards and pixel y downwards, hence the 1.0 minus. With a world of 0 to 10
    // both ways and a drawing rectangle of 200 by 100 at (20, 20), pixel (120, 45) maps to x = 100
    // * 10 / 200 = 5 and y = 10 * (1 - 25 / 100) = 7.5.
    const QRectF d = GetDrawingRect();
    return QPointF(mWorld.xmin + (p.x() - d.x()) * (mWorld.xmax - mWorld.xmin) / d.width(),
                   mWorld.ymin + (mWorld.ymax - mWorld.ymin) * (1.0 - (p.y() - d.y()) / d.height()));
}

Rect2D MLayerView::PixelToWorld(const QRectF& r) const
{
    const QRectF d = GetDrawingRect();
    const double dx = mWorld.xmax - mWorld.xmin;
    const double dy = mWorld.ymax - mWorld.ymin;
    Rect2D world;
    world.xmin = mWorld.xmin + (r.x() - d.x()) * dx / d.width();
    world.xmax = mWorld.xmin + (r.x() + r.width() - d.x()) * dx / d.width();
    // The lower pixel edge gives ymin and the upper one ymax, so an upright pixel rectangle yields
    // a world rectangle that is not inverted.
    world.ymin = mWorld.ymin + (1.0 - (r.y() + r.height() - d.y()) / d.height()) * dy;
    world.ymax = mWorld.ymin + (1.0 - (r.y() - d.y()) / d.height()) * dy;
    return world;
}

QPointF MLayerView::WorldToPixel(const QRectF& target, const QPointF& world) const
{
    return MappingFor(target).Map(world);
}

// A default QRectF stands for the current drawing rectangle, which is why callers pass QRectF()
// for the screen.
WorldToPixelMapping MLayerView::MappingFor(const QRectF& target) const
{
    const bool empty = target.width() == 0 && target.height() == 0;
    return WorldToPixelMapping(mWorld, empty ? GetDrawingRect() : target);
}

// ---- Layers -----------------------------------------------------------------------------------

void MLayerView::AddLayer(MLayer* layer, int position)
{
    // The kind is checked before anything changes. The selection is cleared while the list still
    // holds just the earlier layers.
    MGeoLayer* geoLayer = GeoLayer(layer);
    DeselectAll();
    layer->SetLayerView(this);
    // Out of range positions are clamped: with three layers, -1 inserts on top and 99 at the
    // bottom.
    mLayers.insert(qBound(0, position, mLayers.size()), layer);
    mLayerMap.insert(layer->GetLayerId(), layer);
    connect(layer, &QObject::destroyed, this, &MLayerView::LayerDestroyed, Qt::UniqueConnection);
    // The world must be current before any transform, since the mapping reads it. The new layer
    // always needs its transform; the others only when the world moved under them.
    const bool changed = CalculateBounds();
    geoLayer->TransformObjects(QRectF());
    layer->RefreshItems();
    if (changed) {
        for (MLayer* other : mLayers) {
            if (other != layer)
                GeoLayer(other)->TransformObjects(QRectF());
        }
    }
}

// Takes out a layer that something other than this view deleted. The map is searched by value
// because the layer can no longer be asked for its id.
void MLayerView::LayerDestroyed(QObject* object)
{
    // Only the address is compared: the layer's own parts are gone by now.
    for (int i = mLayers.size() - 1; i >= 0; --i) {
        if (static_cast<QObject*>(mLayers[i]) == object)
            mLayers.removeAt(i);
    }
    for (auto it = mLayerMap.begin(); it != mLayerMap.end();) {
        if (static_cast<QObject*>(it.value()) == object)
            it = mLayerMap.erase(it);
        else
            ++it;
    }
}

void MLayerView::RemoveLayer(MLayer* layer, bool deleteIt)
{
    // The id has to be read before the layer may be deleted.
    mLayerMap.remove(layer->GetLayerId());
    const int at = mLayers.indexOf(layer);
    VELT_ASSERT_MSG(at >= 0, "it != mLayers.end()");
    mLayers.removeAt(at);
    // Without this, deleting the layer would call LayerDestroyed for a layer already taken out. A
    // layer that is not deleted is only detached, and the caller keeps it.
    disconnect(layer, nullptr, this, nullptr);
    if (deleteIt)
        delete layer;
    else
        layer->SetLayerView(nullptr);
    CalculateBounds();
    PostRedraw();
}

// The position counts in the list without the layer: moving A to 1 in A, B, C gives B, A, C. An
// unknown id is ignored. The order has no effect on the world rectangle, so a redraw is enough.
void MLayerView::MoveLayer(int layerId, int position)
{
    MLayer* layer = mLayerMap.value(layerId, nullptr);
    if (!layer)
        return;
    mLayers.removeAll(layer);
    mLayers.insert(qBound(0, position, mLayers.size()), layer);
    emit LayerOrderChangedSignal();
    PostRedraw();
}

int MLayerView::GetLayerPosition(int layerId) const
{
    MLayer* layer = mLayerMap.value(layerId, nullptr);
    if (!layer)
        return -1;
    const int at = mLayers.indexOf(layer);
    VELT_ASSERT_MSG(at >= 0, "Invalid layer id");
    return at;
}

bool MLayerView::UsesDataset(const DataId& id) const
{
    return std::any_of(mLayers.begin(), mLayers.end(), [&id](MLayer* layer) { return layer->UsesDataset(id); });
}

bool MLayerView::UsesAnyDataset(const QList<DataId>& ids) const
{
    return std::any_of(ids.begin(), ids.end(), [this](const DataId& id) { return UsesDataset(id); });
}

// Needed after each change of the world or drawing rectangle, because layers hold objects
// transformed for the previous mapping.
void MLayerView::ResetGeoLayers()
{
    for (MLayer* layer : mLayers)
        GeoLayer(layer)->TransformObjects(QRectF());
}

// ---- World rectangle --------------------------------------------------------------------------

bool MLayerView::CalculateBounds()
{
    // Sets the world to the union of the layers' bounds, hidden layers included, plus room for
    // symbols, and tells whether it changed. Without layers it becomes the unit square and the
    // answer is false, there being nothing to transform. The caller must transform the layers
    // again on true.
    const Rect2D old = mWorld;
    if (mLayers.isEmpty()) {
        mWorld = Rect2D { 0.0, 1.0, 0.0, 1.0 };
        return false;
    }
    Rect2D r { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    for (MLayer* layer : mLayers) {
        const Rect2D b = layer->GetBounds();
        r.xmin = std::min(r.xmin, b.xmin);
        r.xmax = std::max(r.xmax, b.xmax);
        r.ymin = std::min(r.ymin, b.ymin);
        r.ymax = std::max(r.ymax, b.ymax);
    }
    // Layers without objects have empty bounds; the transforms need a finite rectangle.
    if (!(std::isfinite(r.xmin) && std::isfinite(r.xmax) && std::isfinite(r.ymin) && std::isfinite(r.ymax))
        || r.xmin > r.xmax || r.ymin > r.ymax)
        r = Rect2D { 0.0, 1.0, 0.0, 1.0 };
    // One point, or points in a line, give a span of zero, which the transforms would divide by. A
    // single x of 5 becomes 4 to 6.
    if (r.xmax - r.xmin == 0) {
        r.xmin -= 1;
        r.xmax += 1;
    }
    if (r.ymax - r.ymin == 0) {
        r.ymin -= 1;
        r.ymax += 1;
    }
    if (mUseMargins) {
        // Symbols are sized in pixels and overhang their points, so the margin must be turned into
        // world units at the scale the drawing will have.
        const double m = GetMaxSymbolMargin() + 4;
        const double dx = r.xmax - r.xmin;
        const double dy = r.ymax - r.ymin;
        // The drawing rectangle's shape follows from the world being computed here, so it cannot
        // supply the scale. Instead the bare bounds are fitted into the view: 200 by 100 units in
        // 400 by 400 pixels give pw 400 and ph 200. With m = 10, ymin drops by 10 * 100 / 200 = 5,
        // and ymax rises by 10 * 105 / 200 = 5.25, as its step uses the span already widened.
        if (mAspectType == KeepWorld) {
            int left = 0, right = 0, top = 0, bottom = 0;
            GetMargins(left, right, top, bottom);
            const int aw = std::max(width() - left - right, 1);
            const int ah = std::max(height() - top - bottom, 1);
            const double ratio = dx / dy;
            int pw = 0, ph = 0;
            if (ratio < double(aw) / ah) {
                ph = ah;
                pw = int(ratio * ah);
            } else {
                pw = aw;
                ph = int(aw / ratio);
            }
            // Very flat bounds can make ph 0 after the cut to int. As m is at least 4, that case
            // lands here and the division by ph below is not reached; pw is treated alike.
            if (ph < 2 * m) {
                const double f = dx * m * 2 / aw;
                r.ymin -= (f - dy) * 0.5;
                r.ymax += (f - (r.ymax - r.ymin)) * 0.5;
            } else {
                r.ymin -= m * dy / ph;
                r.ymax += m * (r.ymax - r.ymin) / ph;
            }
            if (pw < 2 * m) {
                const double f = (r.ymax - r.ymin) * m * 2 / ah;
                r.xmin -= (f - dx) * 0.5;
                r.xmax += (f - (r.xmax - r.xmin)) * 0.5;
            } else {
                r.xmin -= m * dx / pw;
                r.xmax += m * (r.xmax - r.xmin) / pw;
            }
        } else {
            // The other aspects do not depend on the world, so the present drawing rectangle gives
            // the scale: 10 pixels of a 200 pixel width showing 100 units add 5 units on each
            // side.
            const QRectF d = GetDrawingRect();
            const double o = dx / d.width() * m;
            const double q = dy / d.height() * m;
            r.xmin -= o;
            r.xmax += o;
            r.ymin -= q;
            r.ymax += q;
        }
    }
    mWorld = r;
    return Differs(old, mWorld);
}

// Width over height the drawing should have. Only KeepWorld depends on the layers; FollowView
// changes with each resize of the view.
double MLayerView::GetAspectRatio() const
{
    switch (mAspectType) {
    case FollowView: return double(width()) / height();
    case Square: return 1.0;
    case KeepWorld: return (mWorld.xmax - mWorld.xmin) / (mWorld.ymax - mWorld.ymin);
    default: VELT_FAIL("Invalid aspect type");
    }
}

int MLayerView::GetMaxSymbolMargin() const
{
    int margin = 0;
    for (MLayer* layer : mLayers) {
        if (layer->IsVisible())
            margin = std::max(margin, GeoLayer(layer)->GetPixelMargin());
    }
    return margin;
}

// ---- Geometry of the scroll area --------------------------------------------------------------

QSize MLayerView::ViewportSize() const { return mStack ? mStack->viewport()->size() : size(); }

// The viewport as it would be with no scroll bars: 585 pixels beside a visible 15 pixel bar count
// as 600. Layouts start from this and subtract the bars they will need, so the result does not
// depend on which bars happen to be showing.
QSize MLayerView::AvailableSize() const
{
    QSize available = ViewportSize();
    if (!mStack)
        return available;
    if (mStack->verticalScrollBar()->isVisible())
        available.rwidth() += mStack->verticalScrollBar()->width();
    if (mStack->horizontalScrollBar()->isVisible())
        available.rheight() += mStack->horizontalScrollBar()->height();
    return available;
}

// The size hint also works for a bar that is hidden, so a layout can reserve its room in advance.
int MLayerView::HorizontalBarHeight() const { return mStack ? mStack->horizontalScrollBar()->sizeHint().height() : 0; }

int MLayerView::VerticalBarWidth() const { return mStack ? mStack->verticalScrollBar()->sizeHint().width() : 0; }

void MLayerView::GetMargins(int& left, int& right, int& top, int& bottom) const
{
    left = right = top = bottom = 0;
    if (mStack)
        mStack->GetMargins(left, right, top, bottom);
}

// ---- Layouts ----------------------------------------------------------------------------------

void MLayerView::FittedLayout()
{
    // Fits the largest drawing of the wanted ratio between the margins and centres it. For 620 by
    // 420 pixels, margins of 10 and ratio 1, w and h are 600 and 400, the drawing is 400 by 400,
    // and mXOffset is (620 - 400 - 20) / 2 = 100, which puts the drawing at (110, 10).
    const QSize available = AvailableSize();
    const int W = available.width(), H = available.height();
    int left = 0, right = 0, top = 0, bottom = 0;
    GetMargins(left, right, top, bottom);
    const int w = std::max(W - left - right, 1);
    const int h = std::max(H - top - bottom, 1);
    int drawingWidth = w, drawingHeight = h;
    mXOffset = mYOffset = 0;
    if (mAspectType != FollowView) {
        const double a = GetAspectRatio();
        if (a < double(w) / h) {
            drawingHeight = h;
            drawingWidth = std::max(int(a * h), 1);
            mXOffset = std::max((W - drawingWidth - left - right) / 2, 0);
        } else {
            drawingWidth = w;
            drawingHeight = std::max(int(w / a), 1);
            mYOffset = std::max((H - drawingHeight - top - bottom) / 2, 0);
        }
    }
    mDrawingRect = QRectF(mXOffset + left, mYOffset + top, drawingWidth, drawingHeight);
    // Fitted, the pixmap covers the whole drawing, so both rectangles are equal. A new QPixmap has
    // undefined contents and must be filled.
    mPixmap = QPixmap(drawingWidth, drawingHeight);
    mPixmap.fill(kWhite);
    mPixmapRect = mDrawingRect;
    mLeftMargin = QRectF(mXOffset, top + mYOffset, left, drawingHeight);
    mRightMargin = QRectF(left + drawingWidth + mXOffset, top + mYOffset, right, drawingHeight);
    mTopMargin = QRectF(left + mXOffset, mYOffset + 1, drawingWidth, top);
    mBottomMargin = QRectF(left + mXOffset, top + mYOffset + drawingHeight, drawingWidth, bottom);
    FinishLayout();
}

void MLayerView::ZoomedLayout(const QSize& viewSize)
{
    // The pixmap covers only the visible part of a zoomed drawing, so its size stays within the
    // window's however far the zoom goes. Margins are not laid out here.
    const QSize available = AvailableSize();
    int W = available.width(), H = available.height();
    // One bar can force the other. With 600 by 400 available, bars of 15 and a view of 590 by
    // 1000, the vertical bar leaves W = 585; 590 no longer fits, so the horizontal bar takes H to
    // 385.
    if (viewSize.height() > H)
        W -= VerticalBarWidth();
    if (viewSize.width() > W)
        H -= HorizontalBarHeight();
    int hValue = 0, vValue = 0;
    if (mStack) {
        mStack->horizontalScrollBar()->setMaximum(std::max(viewSize.width() - W, 0));
        mStack->verticalScrollBar()->setMaximum(std::max(viewSize.height() - H, 0));
        hValue = mStack->horizontalScrollBar()->value();
        vValue = mStack->verticalScrollBar()->value();
    }
    const int pixmapWidth = std::max(std::min(W, int(mDrawingRect.width())), 1);
    const int pixmapHeight = std::max(std::min(H, int(mDrawingRect.height())), 1);
    mPixmap = QPixmap(pixmapWidth, pixmapHeight);
    mPixmap.fill(kWhite);
    // Centres the drawing in a direction where it is smaller than the window; in the other the
    // offset is 0.
    mXOffset = int(std::max((W - mDrawingRect.width()) * 0.5, 0.0));
    mYOffset = int(std::max((H - mDrawingRect.height()) * 0.5, 0.0));
    // In view coordinates, so the scroll position is added: the pixmap lies over whatever part is
    // scrolled into sight.
    mPixmapRect = QRectF(hValue + mXOffset, vValue + mYOffset, pixmapWidth, pixmapHeight);
    mDrawingRect.moveTo(mXOffset, mYOffset);
    FinishLayout();
}

void MLayerView::FinishLayout()
{
    {
        WaitCursor wait;
        for (MLayer* layer : mLayers)
            GeoLayer(layer)->TransformObjects(QRectF());
    }
    // The selection rectangle has to stay on the same piece of the world, so its pixels are
    // derived again from the world copy. An inverted rectangle is skipped. The top left pixel
    // comes from ymax because y is flipped.
    if (mWorldSelectionRect.xmin <= mWorldSelectionRect.xmax && mWorldSelectionRect.ymin <= mWorldSelectionRect.ymax) {
        const QPointF topLeft = WorldToPixel(QRectF(), QPointF(mWorldSelectionRect.xmin, mWorldSelectionRect.ymax));
        const QPointF bottomRight = WorldToPixel(QRectF(), QPointF(mWorldSelectionRect.xmax, mWorldSelectionRect.ymin));
        mPixelSelectionRect = QRectF(topLeft, bottomRight).toRect();
    }
    PostRedraw();
}

void MLayerView::Relayout(const QSize& newSize)
{
    // Window sizes that pass by during loading must not replace the restored drawing rectangle.
    if (mRestoring)
        return;
    if (mFitted) {
        FittedLayout();
        return;
    }
    const QSize viewport = ViewportSize();
    // A zoomed view stays zoomed while some part of it lies outside the viewport. Once the
    // viewport covers it in both directions, it turns into a fitted view and announces that.
    if (viewport.width() < width() || viewport.height() < height()) {
        ZoomedLayout(newSize);
        return;
    }
    mFitted = true;
    if (mStack)
        mStack->setWidgetResizable(true);
    FittedLayout();
    emit ZoomedToFitSignal();
    emit ProjectChangedSignal();
}

void MLayerView::resizeEvent(QResizeEvent* event)
{
    Relayout(event->size());
    update();
}

// ---- Zooming ----------------------------------------------------------------------------------

void MLayerView::SetZoom(const QSizeF& size, const QPointF& worldCentre)
{
    // Gives the drawing the wanted size and scrolls the world point to the middle. A size smaller
    // than the window in both directions becomes a fit; one above the limit beeps and returns
    // before any state is touched, so the former zoom stays.
    const QSize available = AvailableSize();
    const int W = available.width(), H = available.height();
    if (W > size.width() && H > size.height()) {
        ZoomToFit();
        return;
    }
    if (size.width() > kLargestZoom || size.height() > kLargestZoom) {
        QApplication::beep();
        if (MFrameWindow* window = GetParentFrameWindow(mStack ? static_cast<QWidget*>(mStack) : parentWidget())) {
            if (auto* bar = window->findChild<QStatusBar*>())
                bar->showMessage(tr("(Maximum zoom level reached)"));
        }
        return;
    }
    mFitted = false;
    if (mStack)
        mStack->setWidgetResizable(false);
    mDrawingRect.setSize(size);
    int w = W, h = H;
    // The view fills the window in a direction where the drawing does not. A 1000 by 300 drawing
    // in 600 by 400, with bars of 15, needs only the horizontal bar and gets a view of 1000 by
    // 385.
    if (H < size.height())
        w -= VerticalBarWidth();
    if (W < size.width())
        h -= HorizontalBarHeight();
    hide();
    const QSize newSize(std::max(int(size.width()), w), std::max(int(size.height()), h));
    resize(newSize);
    // Hidden, the view gets its resize event only when shown again.
    Relayout(newSize);
    // Must follow the layout, which moves the drawing rectangle and sizes the pixmap. A centre at
    // pixel 800 with a pixmap 600 wide scrolls to 500.
    const QPointF p = WorldToPixel(QRectF(), worldCentre);
    const int hValue = int(p.x() - 0.5 * mPixmap.width());
    const int vValue = int(p.y() - 0.5 * mPixmap.height());
    if (mStack) {
        mStack->horizontalScrollBar()->setValue(hValue);
        mStack->verticalScrollBar()->setValue(vValue);
    }
    move(-hValue, -vValue);
    show();
    emit ZoomSignal();
}

// Zoomed, the drawing keeps one side and lengthens the other, so nothing gets smaller. From 800 by
// 400, a ratio of 1 gives 800 by 800 and a ratio of 4 gives 1600 by 400. The resize event then
// does the layout.
void MLayerView::AdjustToAspect()
{
    if (mFitted) {
        FittedLayout();
        return;
    }
    const double a = GetAspectRatio();
    double w = mDrawingRect.width(), h = mDrawingRect.height();
    if (a < w / h) {
        w = int(w);
        h = int(w / a);
    } else {
        h = int(h);
        w = int(a * h);
    }
    mDrawingRect.setSize(QSizeF(w, h));
    resize(qRound(w), qRound(h));
}

void MLayerView::ZoomToFit()
{
    mFitted = true;
    hide();
    const QSize viewport = ViewportSize();
    if (mStack)
        mStack->setWidgetResizable(true);
    // At an equal size resize would have no effect, so the layout is run directly.
    if (size() == viewport) {
        FittedLayout();
    } else {
        resize(viewport);
        Relayout(viewport);
    }
    show();
    emit ZoomedToFitSignal();
    emit ProjectChangedSignal();
}

// Finds the drawing size at which the rectangle, cut to the world, fills the viewport less its
// bars. Example: a square world of 100 units with ratio 1, viewport 615 by 415, bars of 15,
// rectangle 20 by 10. rA is 2, above 615 / 415, and 400 >= 615 / 2, so newWidth is 600 * 100 / 20
// = 3000 and newHeight 3000. The 20 units then span 600 pixels.
void MLayerView::ZoomToRect(const Rect2D& rect)
{
    const double x0 = std::max(rect.xmin, mWorld.xmin), x1 = std::min(rect.xmax, mWorld.xmax);
    const double y0 = std::max(rect.ymin, mWorld.ymin), y1 = std::min(rect.ymax, mWorld.ymax);
    const double dx = x1 - x0, dy = y1 - y0;
    const double rA = dx / dy;
    const QSize viewport = ViewportSize();
    const double W = viewport.width(), H = viewport.height();
    const int bh = HorizontalBarHeight();
    const int bw = VerticalBarWidth();
    const double a = GetAspectRatio();
    const double FX = mWorld.xmax - mWorld.xmin, FY = mWorld.ymax - mWorld.ymin;
    int newWidth = 0, newHeight = 0;
    if (rA > W / H) {
        if (H - bh >= W / rA)
            newWidth = int((W - bw) * FX / dx);
        else
            newWidth = int(a * (H - bh));
        newHeight = int(newWidth / a);
    } else {
        if (W - bw >= H * rA)
            newHeight = int((H - bh) * FY / dy);
        else
            newHeight = int((W - bw) / a);
        newWidth = int(a * newHeight);
    }
    SetZoom(QSizeF(newWidth, newHeight), QPointF((x0 + x1) / 2, (y0 + y1) / 2));
    emit ProjectChangedSignal();
}

void MLayerView::ZoomToSelected()
{
    // A selection of one point has bounds of no width; no selection has inverted bounds.
    Rect2D u { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    bool any = false;
    for (MLayer* layer : mLayers) {
        const QRectF b = GeoLayer(layer)->GetSelectionBounds();
        // Written as a negated >= so that NaN is rejected along with inverted bounds.
        if (!(b.width() >= 0 && b.height() >= 0) || !std::isfinite(b.width()) || !std::isfinite(b.height()))
            continue;
        any = true;
        u.xmin = std::min(u.xmin, b.x());
        u.xmax = std::max(u.xmax, b.x() + b.width());
        u.ymin = std::min(u.ymin, b.y());
        u.ymax = std::max(u.ymax, b.y() + b.height());
    }
    if (!any)
        return;
    // Without width there is no scale to derive, so the view is enlarged by a tenth around the
    // selection. A selection with width but no height goes on: its ratio is infinite, and
    // ZoomToRect then scales by the width.
    if (u.xmax - u.xmin == 0) {
        SetZoom(QSizeF(int(width() * 1.1), int(height() * 1.1)), QPointF(u.xmin, (u.ymin + u.ymax) / 2));
        return;
    }
    ZoomToRect(u);
}

// ---- Drawing ----------------------------------------------------------------------------------

void MLayerView::DrawLayers(QPainter* painter, const QRectF& rect)
{
    QVector<DrawEntry> entries;
    for (int position = 0; position < mLayers.size(); ++position) {
        MLayer* layer = mLayers[position];
        if (!layer->IsVisible())
            continue;
        MGeoLayer* geoLayer = GeoLayer(layer);
        const QMap<int, SelectionRecord> groups = geoLayer->GetDrawGroups(rect);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it)
            entries.append(DrawEntry { it.key(), position, geoLayer, it.value() });
    }
    // Selected objects of every layer above the unselected of all; lower layers first.
    std::stable_sort(entries.begin(), entries.end(), [](const DrawEntry& a, const DrawEntry& b) {
        // With keys 0 and 1 in layers at positions 0 and 1, the order is key 0 of layer 1, key 0
        // of layer 0, key 1 of layer 1, key 1 of layer 0.
        return a.key != b.key ? a.key < b.key : a.position > b.position;
    });
    for (const DrawEntry& entry : entries)
        entry.layer->DrawObjects(painter, Ids(entry.group));
}

void MLayerView::DrawToPixmap(const QRectF& area)
{
    WaitCursor wait;
    // The area is in view coordinates and is cut to the view: x = -5 with width 50 becomes x = 0
    // with width 45.
    QRectF rect = area;
    if (rect.x() < 0) {
        rect.setWidth(rect.width() + rect.x());
        rect.moveLeft(0);
    }
    if (rect.y() < 0) {
        rect.setHeight(rect.height() + rect.y());
        rect.moveTop(0);
    }
    if (rect.right() > width() - 1)
        rect.setRight(width() - 1);
    if (rect.bottom() > height() - 1)
        rect.setBottom(height() - 1);
    VELT_ASSERT_MSG(!mPixmap.isNull() && mPixmap.rect().isValid(), "mPixmap.rect().isValid()");
    {
        QPainter painter(&mPixmap);
        // Lets layers draw in view coordinates although the pixmap starts at mPixmapRect. The clip
        // is set after the shift, so it is in the same coordinates and protects the pixels outside
        // the area.
        painter.translate(-mPixmapRect.topLeft());
        painter.setClipRect(rect, Qt::ReplaceClip);
        painter.fillRect(rect, kWhite);
        painter.setRenderHint(QPainter::Antialiasing, true);
        if (mStack)
            mStack->DrawBackground(&painter, mPixmapRect);
        DrawLayers(&painter, rect);
    }
    update();
}

// Drawing runs from event handlers, and exceptions must not pass through Qt's event loop, so they
// are reported here.
void MLayerView::GuardedDraw(const QRectF& rect)
{
    try {
        DrawToPixmap(rect);
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("drawing the view")));
    }
}

void MLayerView::Redraw()
{
    if (mStack) {
        // Records the scroll position the pixmap is drawn for; paintEvent compares against it.
        mLastScrollPosition = QPointF(mStack->horizontalScrollBar()->value(), mStack->verticalScrollBar()->value());
        // A zoom may have scrolled since the layout placed the pixmap.
        if (!mFitted)
            mPixmapRect.moveTopLeft(mLastScrollPosition + QPointF(mXOffset, mYOffset));
    }
    GuardedDraw(mPixmapRect);
}

void MLayerView::RedrawRect(const QRectF& pixelRect) { GuardedDraw(pixelRect); }

// Merges requests: any number of calls before the event is handled lead to one redraw. Qt's event
// queue takes ownership of the event.
void MLayerView::PostRedraw()
{
    if (mRedrawPosted)
        return;
    mRedrawPosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(RedrawEventType)));
}

bool MLayerView::event(QEvent* event)
{
    if (event->type() == QEvent::Type(RedrawEventType)) {
        // Cleared before drawing, so that a request made during the redraw posts a new event and
        // is not lost.
        mRedrawPosted = false;
        Redraw();
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void MLayerView::paintEvent(QPaintEvent*)
{
    if (!mFitted && mStack) {
        const QPointF scroll(mStack->horizontalScrollBar()->value(), mStack->verticalScrollBar()->value());
        // Scrolling is noticed here. The pixmap shows the old place, so it is moved, blanked and
        // redrawn later from the posted event. Redraw updates the remembered position; a second
        // paint before then comes here again, but PostRedraw ignores the repeat.
        if (scroll != mLastScrollPosition) {
            mPixmapRect.moveTopLeft(QPointF(scroll.x() + mXOffset, scroll.y() + mYOffset));
            PostRedraw();
            mPixmap.fill(kWhite);
            emit ProjectChangedSignal();
        }
    }
    QPainter painter;
    VELT_ASSERT_MSG(painter.begin(this), "ok");
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.drawPixmap(mPixmapRect.toRect(), mPixmap);
    if (mStack) {
        mStack->DrawLeftMargin(&painter, mLeftMargin);
        mStack->DrawRightMargin(&painter, mRightMargin);
        mStack->DrawTopMargin(&painter, mTopMargin);
        mStack->DrawBottomMargin(&painter, mBottomMargin);
        mStack->DrawOverlay(&painter, mPixmapRect);
    }
    // Drawn over the pixmap and never into it, so hiding the rectangle takes only a repaint
    // without the flag.
    if (mUsingSelectionRect) {
        QPen pen(QColor(0, 0, 0, 255), 2, Qt::DotLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(mPixelSelectionRect);
    }
}

void MLayerView::Render(QPainter* painter, const QRectF& target)
{
    // Drawing goes through the same members and layer transforms as the screen, so they are
    // pointed at the target and put back at the end. An early return added in between would leave
    // the view laid out for the target.
    const QRectF savedDrawing = mDrawingRect;
    const QRectF savedPixmap = mPixmapRect;
    int left = 0, right = 0, top = 0, bottom = 0;
    GetMargins(left, right, top, bottom);
    if (mFitted) {
        const double w = std::max(target.width() - left - right, 1.0);
        const double h = std::max(target.height() - top - bottom, 1.0);
        double drawingWidth = w, drawingHeight = h;
        int xOffset = 0, yOffset = 0;
        if (mAspectType != FollowView) {
            const double a = GetAspectRatio();
            if (a < w / h) {
                drawingWidth = std::max(int(a * h), 1);
                xOffset = int(std::max((target.width() - drawingWidth - left - right) * 0.5, 0.0));
            } else {
                drawingHeight = std::max(int(w / a), 1);
                yOffset = int(std::max((target.height() - drawingHeight - top - bottom) * 0.5, 0.0));
            }
        }
        mDrawingRect = QRectF(target.x() + xOffset + left, target.y() + yOffset + top, drawingWidth, drawingHeight);
        ResetGeoLayers();
        mPixmapRect = mDrawingRect;
        if (mStack)
            mStack->DrawBackground(painter, mPixmapRect);
        DrawLayers(painter, mPixmapRect);
        if (mStack) {
            const QRectF d = mDrawingRect;
            mStack->DrawLeftMargin(painter, QRectF(d.x() - left, d.y(), left, d.height()));
            mStack->DrawRightMargin(painter, QRectF(d.right(), d.y(), right, d.height()));
            mStack->DrawTopMargin(painter, QRectF(d.x(), d.y() - top, d.width(), top));
            mStack->DrawBottomMargin(painter, QRectF(d.x(), d.bottom(), d.width(), bottom));
        }
    } else {
        const double a = GetAspectRatio();
        // Has to be taken before mDrawingRect is replaced, because the conversion uses it.
        const Rect2D v = PixelToWorld(mPixmapRect);
        int fullWidth = 0, fullHeight = 0, xOffset = 0, yOffset = 0;
        if ((v.xmax - v.xmin) / (v.ymax - v.ymin) < target.width() / target.height()) {
            // Scales the whole world so that the visible part fits the target. In the other
            // branch, 50 by 25 visible units of a 100 unit square world on a 600 by 400 target
            // give fullWidth 600 * 100 / 50 = 1200 and fullHeight 1200.
            fullHeight = int(target.height() * (mWorld.ymax - mWorld.ymin) / (v.ymax - v.ymin));
            fullWidth = std::max(int(a * fullHeight), 1);
            xOffset = int(std::max((target.width() - fullWidth) * 0.5, 0.0));
        } else {
            fullWidth = int(target.width() * (mWorld.xmax - mWorld.xmin) / (v.xmax - v.xmin));
            fullHeight = std::max(int(fullWidth / a), 1);
            yOffset = int(std::max((target.height() - fullHeight) * 0.5, 0.0));
        }
        const QPoint corner = target.topLeft().toPoint();
        mDrawingRect = QRectF(corner.x() + xOffset, corner.y() + yOffset, fullWidth, fullHeight);
        ResetGeoLayers();
        const QPointF p1 = WorldToPixel(QRectF(), QPointF(v.xmin, v.ymax));
        const QPointF p2 = WorldToPixel(QRectF(), QPointF(v.xmax, v.ymin));
        mPixmapRect = QRectF(p1, target.size());
        painter->save();
        painter->translate(-p1);
        painter->setClipRect(QRectF(p1, p2), Qt::ReplaceClip);
        DrawLayers(painter, mPixmapRect);
        painter->restore();
    }
    mDrawingRect = savedDrawing;
    mPixmapRect = savedPixmap;
    // The layers still hold objects transformed for the target; the screen needs them back in its
    // own pixels.
    ResetGeoLayers();
}

void MLayerView::SetPrintScale(double scale)
{
    for (MLayer* layer : mLayers)
        GeoLayer(layer)->SetSizeFactor(scale);
}

void MLayerView::ResetPrintScale()
{
    for (MLayer* layer : mLayers)
        GeoLayer(layer)->ResetSizeFactor();
}

// ---- Selection and the mouse ------------------------------------------------------------------

void MLayerView::mousePressEvent(QMouseEvent* event)
{
    mLastMousePoint = event->pos();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    if (event->button() == Qt::LeftButton) {
        LeftButtonPressed(event->pos(), extend);
    } else if (event->button() == Qt::RightButton) {
        mPressPoint = mCurrentPoint = event->pos();
        ShowContextMenu(event->pos());
    }
}

void MLayerView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        LeftButtonReleased(event->pos());
}

void MLayerView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mPressPoint = mCurrentPoint = event->pos();
    if (mStack)
        mStack->QueryAt(event->pos());
}

void MLayerView::LeftButtonPressed(const QPoint& point, bool extend)
{
    // mDragState is 0 for no drag, 1 while a rectangle is drawn and 2 while an existing one is
    // moved. A press inside the rectangle starts a move and leaves the selection alone.
    if (mUsingSelectionRect && mPixelSelectionRect.contains(point)) {
        mDragState = 2;
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        return;
    }
    // Override cursors stack up in Qt, so each one set needs one restore; this covers a state 2
    // that was not ended by a release.
    if (mDragState == 2)
        QApplication::restoreOverrideCursor();
    mDragState = 0;
    SelectAt(point, extend);
}

void MLayerView::LeftButtonReleased(const QPoint&)
{
    if (mDragState == 2)
        QApplication::restoreOverrideCursor();
    mDragState = 0;
}

void MLayerView::SelectAt(const QPoint& point, bool extend)
{
    if (!extend)
        DeselectAll();
    // DeselectAll already hides the rectangle, so this matters only when extending.
    if (mUsingSelectionRect)
        HideSelectionRect();
    mDragState = 0;
    mPressPoint = mCurrentPoint = point;
    const QPointF world = MapToWorld(QPointF(point));
    if (MGeoLayer* layer = FirstVisibleLayer()) {
        layer->MakePrimarySelector();
        layer->SelectAtPoint(world, extend);
    }
}

void MLayerView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = event->pos();
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (mStack) {
        const QPointF world = MapToWorld(QPointF(position));
        mStack->ShowPosition(QString::asprintf("(%f, %f)", world.x(), world.y()));
    }
    // The button is no longer down although no release ended the drag, so it is ended here.
    if (mDragState == 1 && !leftHeld)
        mDragState = 0;
    if (mDragState == 0 && leftHeld) {
        mCurrentPoint = position;
        if ((position - mPressPoint).manhattanLength() > kDragThreshold) {
            if (!extend)
                DeselectAll();
            mDragState = 1;
        }
    }
    if (!mFitted && mStack && (mDragState == 1 || mDragState == 2)) {
        const QPoint inStack = mapTo(mStack, position);
        const QRect viewport = mStack->viewport()->geometry();
        int hStep = 0, vStep = 0;
        if (inStack.x() > viewport.right())
            hStep = kScrollStep;
        else if (inStack.x() < viewport.left())
            hStep = -kScrollStep;
        if (inStack.y() > viewport.bottom())
            vStep = kScrollStep;
        else if (inStack.y() < viewport.top())
            vStep = -kScrollStep;
        // Dragging past the edge scrolls and returns without changing the rectangle.
        // mLastMousePoint is left as it was, so the next ordinary move shifts a moved rectangle by
        // the full distance.
        if (hStep != 0 || vStep != 0) {
            QScrollBar* h = mStack->horizontalScrollBar();
            QScrollBar* v = mStack->verticalScrollBar();
            // Worked out before the bars change; at the end of their range no repaint is needed.
            const bool moves = (hStep > 0 && h->value() < h->maximum()) || (hStep < 0 && h->value() > h->minimum())
                               || (vStep > 0 && v->value() < v->maximum()) || (vStep < 0 && v->value() > v->minimum());
            h->setValue(h->value() + hStep);
            v->setValue(v->value() + vStep);
            if (moves)
                repaint();
            return;
        }
    }
    if (mDragState == 1 || mDragState == 2) {
        QRect next;
        if (mDragState == 1) {
            // Minimum and maximum keep the rectangle upright whichever way the drag goes: from
            // (50, 50) to (30, 80) the corners are (29, 49) and (49, 79).
            next =
                QRect(QPoint(std::min(mPressPoint.x(), position.x()) - 1, std::min(mPressPoint.y(), position.y()) - 1),
                      QPoint(std::max(mPressPoint.x(), position.x()) - 1, std::max(mPressPoint.y(), position.y()) - 1));
        } else {
            VELT_ASSERT_MSG(mUsingSelectionRect, "mUsingSelectionRect");
            next = mPixelSelectionRect.translated(position - mLastMousePoint);
        }
        const QRect previous = mPixelSelectionRect;
        // Both forms are updated together, since a later layout rebuilds the pixel one from the
        // world one.
        mWorldSelectionRect = PixelToWorld(QRectF(next));
        mPixelSelectionRect = next;
        mUsingSelectionRect = true;
        MGeoLayer* layer = FirstVisibleLayer();
        const bool drawn = layer && layer->SelectInPixelRects(next, previous, extend);
        // When the layer did not draw the change itself, the old and new areas are redrawn,
        // widened by the symbol margin because symbols reach beyond their points.
        if (!drawn) {
            const int m = GetMaxSymbolMargin();
            mUsingSelectionRect = false;
            RedrawRect(QRectF(previous).adjusted(-m, -m, m, m));
            mUsingSelectionRect = true;
            RedrawRect(QRectF(next).adjusted(-m, -m, m, m));
            repaint();
        }
    }
    mLastMousePoint = position;
    if (mDragState == 0 && mStack)
        mStack->MouseMovedTo(position);
}

void MLayerView::AnnounceSelectionChange()
{
    if (mStack)
        emit mStack->selectionChangedSignal();
}

MAnimatingWindow* MLayerView::GetAnimatingWindow() const
{
    QWidget* shown = mStack ? static_cast<QWidget*>(mStack) : const_cast<MLayerView*>(this);
    return qobject_cast<MAnimatingWindow*>(GetParentFrameWindow(shown));
}

void MLayerView::HideSelectionRect()
{
    if (!mUsingSelectionRect)
        return;
    // The flag falls before the repaint, which would otherwise draw the rectangle again. Two extra
    // pixels on each side cover the line's width.
    mUsingSelectionRect = false;
    const QRect r = mPixelSelectionRect;
    RedrawRect(QRectF(r.x() - 2, r.y() - 2, r.width() + 4, r.height() + 4));
    repaint();
}

void MLayerView::DeselectAll()
{
    HideSelectionRect();
    for (MLayer* layer : mLayers)
        GeoLayer(layer)->ClearSelectionState();
}

void MLayerView::SelectAll()
{
    HideSelectionRect();
    if (MGeoLayer* layer = FirstVisibleLayer()) {
        layer->MakePrimarySelector();
        layer->SelectAll();
    }
}

void MLayerView::InvertSelection()
{
    HideSelectionRect();
    if (MGeoLayer* layer = FirstVisibleLayer())
        layer->InvertSelection();
}

void MLayerView::ShowContextMenu(const QPoint&)
{
    if (!mStack)
        return;
    auto* menu = new QMenu;
    mStack->FillContextMenu(menu);
    if (!menu->actions().isEmpty())
        menu->exec(QCursor::pos());
    delete menu;
}

// ---- Record -----------------------------------------------------------------------------------

void MLayerView::Save(QDataStream& stream)
{
    // The order is xmin, ymin, xmax, ymax, and Restore must read it the same way. The centre saved
    // next is that of the visible part, for RestoreView to zoom around.
    for (double value : { mWorld.xmin, mWorld.ymin, mWorld.xmax, mWorld.ymax })
        WriteLittleEndianDouble(stream, value);
    const Rect2D visible = PixelToWorld(mPixmapRect);
    stream << qint8(mFitted ? 1 : 0) << (visible.xmin + visible.xmax) / 2 << (visible.ymin + visible.ymax) / 2
           << mDrawingRect << qint32(mAspectType);
}

void MLayerView::Restore(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    // Stays set after this returns, on failure too, until SetRestoring(false) is called, as
    // MLayerStack::RestoreView does.
    mRestoring = true;
    // These records hold no drawing rectangle or centre. Four doubles are read and dropped to
    // reach the flag, which chooses between a fixed ratio and following the view.
    if (v <= 112000) {
        double bounds[4] = { 0, 1, 0, 1 };
        for (double& value : bounds)
            stream >> value;
        double dropped = 0;
        for (int i = 0; i < 4; ++i)
            stream >> dropped;
        qint32 flag = 0;
        stream >> flag;
        if (stream.status() != QDataStream::Ok)
            return;
        if (!UsableWorld(Rect2D { bounds[0], bounds[1], bounds[2], bounds[3] })) {
            stream.setStatus(QDataStream::ReadCorruptData);
            return;
        }
        mWorld = Rect2D { bounds[0], bounds[1], bounds[2], bounds[3] };
        if (flag != 0)
            mAspectType = qobject_cast<MMapStack*>(mStack) ? KeepWorld : Square;
        else
            mAspectType = FollowView;
        mPixmapRect = mDrawingRect = QRectF(QPointF(0, 0), QSizeF(ViewportSize()));
        return;
    }
    Rect2D world {};
    // Records from 180000 on store the corners as xmin, ymin, xmax, ymax; those before store xmin,
    // xmax, ymin, ymax, which is the member order of Rect2D.
    if (v >= 180000) {
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        if (!ReadLittleEndianDouble(stream, xmin) || !ReadLittleEndianDouble(stream, ymin)
            || !ReadLittleEndianDouble(stream, xmax) || !ReadLittleEndianDouble(stream, ymax))
            return;
        world = Rect2D { xmin, xmax, ymin, ymax };
    } else {
        stream >> world.xmin >> world.xmax >> world.ymin >> world.ymax;
    }
    qint8 fitted = 1;
    double cx = 0, cy = 0;
    QRectF drawing;
    qint32 aspect = 0;
    stream >> fitted >> cx >> cy >> drawing >> aspect;
    // Everything is read into locals and checked before the first member is assigned, so a short
    // or damaged record leaves the former world, zoom and aspect in place. The caller learns of it
    // from the stream's status.
    if (stream.status() != QDataStream::Ok)
        return;
    // A damaged record must not leave what the view cannot draw with; the drawing's place, like
    // its size, is in the view's pixels.
    if (aspect < FollowView || aspect > KeepWorld || !UsableWorld(world) || !std::isfinite(cx) || !std::isfinite(cy)
        || !(drawing.width() >= 0 && drawing.height() >= 0 && drawing.width() < 1e9 && drawing.height() < 1e9)
        || !(std::abs(drawing.x()) < 1e9 && std::abs(drawing.y()) < 1e9)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mWorld = world;
    mFitted = fitted != 0;
    mRestoredCentre = QPointF(cx, cy);
    mDrawingRect = drawing;
    mAspectType = aspect;
}
