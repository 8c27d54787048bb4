/*
 * Shows a stack of map layers in a graphics view and handles its zooming, panning, rubber band,
 * queries and stored view. The view displays mScene, which holds the rubber band, while the
 * per-object items live in mItemScene; drawBackground paints the layers and RepaintItemAreas
 * passes that scene's changes to the viewport. UpdateViewTransform derives the transform from the
 * world rectangle, the fit flag and the aspect flag. Scaling and scrolling ask for RefreshLayers,
 * which a RefreshBatch holds back and runs once at its end. Resizes are settled in resizingDone,
 * mostly after a timer, and Restore only stores values without touching the transform.
 */
#include "frames/MLayerCanvas.h"

#include "VersionNumbers.h"
#include "base/ErrorReporting.h"
#include "frames/LayerItemPainter.h"
#include "frames/MAnimatedCanvasWindow.h"
#include "frames/MAnimatingWindow.h"
#include "frames/MCanvasWindow.h"
#include "frames/ParentWindows.h"
#include "layers/LayerItemIndex.h"
#include "layers/LittleEndianDoubles.h"
#include "layers/MLayer.h"
#include "layers/MarkerSpan.h"
#include "velt_error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDataStream>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace {

// Cuts a coordinate to 13 decimals, so that a rectangle measured twice compares equal.
double Truncated(double value)
{
    // Only the fraction is multiplied: 1e13 times a whole coordinate would overflow qint64 beyond
    // about 922,000. For -1.25 the whole part is -1 and the fraction -0.25, which add up to -1.25
    // again.
    const double whole = std::trunc(value);
    return whole + double(qint64((value - whole) * 1e13)) * 1e-13;
}

// World y grows upward, so top() of such a rectangle is ymin, the lower edge on the screen.
// Inverted bounds come out with a negative width or height.
QRectF ToRectF(const Rect2D& box) { return QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin); }

bool Finite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height());
}

// Widens or heightens a copy of the rectangle around its centre to the aspect (width / height).
QRectF ToAspect(const QRectF& rect, double aspect)
{
    // A 10 by 10 rectangle with aspect 2 becomes 20 wide with its left edge moved 5 to the left;
    // with aspect 0.5 it becomes 20 high. setX keeps the right edge and so changes the width,
    // which is why setWidth has to follow it. The height must not be zero.
    QRectF copy = rect;
    if (rect.width() / rect.height() < aspect) {
        const double width = aspect * rect.height();
        copy.setX(rect.x() - (width - rect.width()) / 2);
        copy.setWidth(width);
    } else {
        const double height = rect.width() / aspect;
        copy.setY(rect.y() - (height - rect.height()) / 2);
        copy.setHeight(height);
    }
    return copy;
}

QRectF FromCorners(double xmin, double ymin, double xmax, double ymax)
{
    return QRectF(xmin, ymin, xmax - xmin, ymax - ymin);
}

} // namespace

MLayerCanvas::MLayerCanvas(QWidget* parent)
    : QGraphicsView(parent), mScene(new QGraphicsScene()), mItemScene(new QGraphicsScene()),
      mFont(QStringLiteral("lucida"), 12, 50, false), mSelectionRect(nullptr), mResizeTimer(new QTimer(this))
{
    setAlignment(Qt::AlignCenter);
    setScene(mScene);
    // The layers find their items through their geographies' spatial trees, to draw them and to
    // pick them, so the item scene keeps no index. Qt's tree index splits the items' extent and
    // lists each item in every leaf it meets: where many objects share one place, each lies in
    // every leaf, and 100,000 points took 4 GB and 40 s to index.
    mItemScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    // The item scene is not set on this view, so nothing would be repainted when its items change
    // without this connection.
    connect(mItemScene, &QGraphicsScene::changed, this, &MLayerCanvas::RepaintItemAreas);
    setRenderHint(QPainter::Antialiasing, true);
    setInteractive(true);
    setMouseTracking(true);
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    // Every item sets the pen, brush and brush origin it draws with and puts back any render hint
    // it changes, so the view need not save and restore the painter around each of them.
    setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    CreateSelectionRect();
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setBackgroundRole(QPalette::Window);
    setStyleSheet(QStringLiteral("QAbstractScrollArea {border-width: 1px; border-style: solid; border-color: black;}"));
    // Each start() restarts the timer, so a burst of resizes ends in a single resizingDone.
    mResizeTimer->setSingleShot(true);
    connect(mResizeTimer, &QTimer::timeout, this, &MLayerCanvas::resizingDone);
}

MLayerCanvas::~MLayerCanvas()
{
    // The timer goes first so that it cannot fire into a half-destroyed canvas. The layers go
    // before the scenes, because they delete the items they put there, and the view lets go of
    // mScene before it is deleted. Neither scene has a parent, so both must be deleted here.
    delete mResizeTimer;
    qDeleteAll(mLayers);
    mLayers.clear();
    setScene(nullptr);
    delete mScene;
    delete mItemScene;
}

void MLayerCanvas::CreateSelectionRect()
{
    mSelectionRect = new QGraphicsRectItem(QRectF(0, 0, 1, 1));
    // The largest int keeps the rubber band above whatever else is in the shown scene.
    mSelectionRect->setZValue(2147483647);
    QPen pen(Qt::black, 0, Qt::SolidLine);
    // A cosmetic pen keeps its width in pixels at every scale; otherwise the outline would grow
    // with the zoom.
    pen.setCosmetic(true);
    mSelectionRect->setPen(pen);
    mSelectionRect->setBrush(QColor(200, 200, 200, 150));
    // The scene owns the rectangle from here on, so mSelectionRect dangles once mScene is deleted
    // and this method has to run again for the new scene.
    mScene->addItem(mSelectionRect);
    mSelectionRect->hide();
}

// ---- Layers ---------------------------------------------------------------------------------

MLayer* MLayerCanvas::FindLayer(int layerId) const
{
    for (MLayer* layer : mLayers)
        if (layer->GetLayerId() == layerId)
            return layer;
    return nullptr;
}

void MLayerCanvas::ShowLayer(int layerId)
{
    if (MLayer* layer = FindLayer(layerId))
        layer->SetVisible(true);
}

void MLayerCanvas::HideLayer(int layerId)
{
    if (MLayer* layer = FindLayer(layerId))
        layer->SetVisible(false);
}

MLayer* MLayerCanvas::FirstVisibleLayer() const
{
    // The list runs from front to back, so the first match is the topmost visible layer.
    for (MLayer* layer : mLayers)
        if (layer->IsVisible())
            return layer;
    return nullptr;
}

void MLayerCanvas::RecalculateWorldRect()
{
    QRectF world;
    for (MLayer* layer : qAsConst(mLayers)) {
        // A layer without objects has inverted bounds: it adds nothing.
        const QRectF bounds = ToRectF(layer->GetBounds());
        if (Finite(bounds) && bounds.width() >= 0 && bounds.height() >= 0)
            world = world.united(bounds);
    }
    mWorldRect = world;
}

void MLayerCanvas::SetWorldRect(const QRectF& rect)
{
    // This holds only until a layer is added or removed, when the rectangle is computed again from
    // the layers' bounds.
    mWorldRect = rect;
    UpdateViewTransform();
}

void MLayerCanvas::AddLayer(MLayer* layer, int position)
{
    // A position out of range is clamped: -1 inserts in front, and one past the end appends at the
    // back.
    const int at = qBound(0, position, mLayers.size());
    mLayers.insert(at, layer);
    const QRectF before = mWorldRect;
    RecalculateWorldRect();
    setSceneRect(mWorldRect);
    const int count = mLayers.size();
    // Index 0 is drawn on top: three layers get the z values 2, 1 and 0.
    for (int i = 0; i < count; ++i)
        mLayers[i]->SetZValue(count - 1 - i);
    // The transform depends on the world rectangle, so a layer inside the present extent leaves
    // the zoom alone.
    if (mWorldRect != before && isVisible())
        UpdateViewTransform();
    // Comes last, when the layer is in the list with its z value and the world rectangle includes
    // it.
    layer->SetView(this);
}

void MLayerCanvas::RemoveLayer(MLayer* layer, bool destroy)
{
    // A layer that is not in the list is left alone, even when destroy is set. Without destroy,
    // the caller takes over the ownership of the removed layer.
    if (!mLayers.removeOne(layer))
        return;
    if (destroy)
        delete layer;
    const QRectF before = mWorldRect;
    RecalculateWorldRect();
    setSceneRect(mWorldRect);
    if (mWorldRect != before && isVisible())
        UpdateViewTransform();
}

MLayer* MLayerCanvas::MoveLayer(int layerId, int position)
{
    MLayer* layer = FindLayer(layerId);
    if (!layer)
        return nullptr;
    const int from = mLayers.indexOf(layer);
    const int to = qBound(0, position, mLayers.size() - 1);
    mLayers.move(from, to);
    const int count = mLayers.size();
    // Only the layers between the two positions change their index. With four layers, moving index
    // 3 to 1 gives indices 1 to 3 the z values 2, 1 and 0.
    for (int i = qMin(from, to); i <= qMax(from, to); ++i)
        mLayers[i]->SetZValue(count - 1 - i);
    emit LayerOrderChangedSignal();
    return layer;
}

void MLayerCanvas::UpdateTime(qint64 time, int)
{
    for (MLayer* layer : qAsConst(mLayers))
        layer->UpdateTime(time);
}

void MLayerCanvas::SetRealization(int realization)
{
    for (MLayer* layer : qAsConst(mLayers))
        layer->SetRealization(realization);
}

bool MLayerCanvas::UsesAnyDataset(const QList<DataId>& ids) const
{
    for (MLayer* layer : mLayers)
        if (layer->UsesAnyDataset(ids))
            return true;
    return false;
}

void MLayerCanvas::RefreshLayers()
{
    // Inside a batch the request is only noted; the destructor of the outermost batch carries it
    // out.
    if (mRefreshBatches > 0) {
        mRefreshWanted = true;
        return;
    }
    // Done for the current scale even when the layers are not sorted by visibility.
    MarkerSpan::Follow(mItemScene, transform());
    if (!mSortItemsByVisibility)
        return;
    for (MLayer* layer : qAsConst(mLayers))
        layer->SortItemsByVisibility();
}

MLayerCanvas::RefreshBatch::RefreshBatch(MLayerCanvas* canvas) : mCanvas(canvas), mUncaught(std::uncaught_exceptions())
{
    // Batches nest: a wheel step that ends in a fit opens one each in wheelEvent, Zoom, ZoomToFit
    // and UpdateViewTransform, and the layers are still refreshed once.
    ++mCanvas->mRefreshBatches;
}

// RefreshLayers may throw, and a destructor without noexcept(false) would then end the program.
MLayerCanvas::RefreshBatch::~RefreshBatch() noexcept(false)
{
    if (--mCanvas->mRefreshBatches > 0 || !mCanvas->mRefreshWanted)
        return;
    // Cleared before the refresh, so a refresh that throws does not leave a request behind. The
    // batch count is already 0 here, so RefreshLayers does its work instead of noting it again.
    mCanvas->mRefreshWanted = false;
    // While a failure unwinds, the layers are sorted by the next view change instead.
    if (std::uncaught_exceptions() == mUncaught)
        mCanvas->RefreshLayers();
}

void MLayerCanvas::ShutDownLayers()
{
    // The helper threads stop before clear() deletes the items further down.
    for (MLayer* layer : qAsConst(mLayers))
        layer->StopHelperThread();
    // The per-object items all live in the item scene, which lets go of them at once; the items in
    // the shown scene belong to those that made them (the rubber band, a graph layer's painting
    // item, a graph's lines) and go with their owners.
    mItemScene->clear();
    HideSelectionRect();
    // The items are gone by now, so the layers must be told before anything uses them again. The
    // layers themselves stay in the list.
    for (MLayer* layer : qAsConst(mLayers))
        layer->ForgetItems();
}

// ---- View transform -------------------------------------------------------------------------

QRectF MLayerCanvas::GetVisibleRect() const
{
    // A fitted view's margin shows nothing of the world: what it shows is the world rectangle.
    QRect port = viewport()->rect();
    const int margin = FittedMargin();
    port.adjust(margin, margin, -margin, -margin);
    // QRect's bottom() and right() are the last pixels inside, so 1 is added to reach the outer
    // edge: a port 100 pixels high spans 0 to 100. The lower left corner has the smallest world y,
    // which gives the result a positive height.
    const QPointF lowerLeft = mapToScene(QPoint(port.left(), port.bottom() + 1));
    const QPointF upperRight = mapToScene(QPoint(port.right() + 1, port.top()));
    return QRectF(QPointF(Truncated(lowerLeft.x()), Truncated(lowerLeft.y())),
                  QPointF(Truncated(upperRight.x()), Truncated(upperRight.y())));
}

// Unlike GetVisibleRect this includes the fitted margin; resizeEvent compares it to see whether
// the viewport shows something else.
void MLayerCanvas::StoreVisibleRect() { mVisibleRect = mapToScene(viewport()->rect()).boundingRect(); }

int MLayerCanvas::FittedMargin() const
{
    const QRect port = viewport()->rect();
    const bool stretched = mZoomedToFit && !mKeepAspectRatio;
    // A viewport too small for two margins gets none, so the width and height left for the world
    // stay positive.
    return stretched && port.width() > 2 * mFitMargin && port.height() > 2 * mFitMargin ? mFitMargin : 0;
}

void MLayerCanvas::UpdateViewTransform()
{
    // Setting the scene rectangle or the transform can scroll the view, and each scroll asks for a
    // refresh; the batch makes one of them all.
    const RefreshBatch batch(this);
    const QRect port = viewport()->rect();
    double W = port.width();
    double H = port.height();
    if (mZoomedToFit) {
        // A fitted view shows no scroll bars: it is laid out for the viewport they leave when they
        // go, not for the one they still narrow after a zoom, which would lay the view out again
        // for the wider viewport a moment later and rebuild every item twice.
        if (verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded && verticalScrollBar()->isVisible())
            W += verticalScrollBar()->width();
        if (horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && horizontalScrollBar()->isVisible())
            H += horizontalScrollBar()->height();
    }
    // Written as a negation so that NaN is refused along with zero and negative sizes. The
    // divisions below rely on it.
    if (!(mWorldRect.width() > 0 && mWorldRect.height() > 0))
        return;
    if (!mKeepAspectRatio) {
        // A stretched view the user has zoomed keeps its transform; only a fitted one follows the
        // viewport.
        if (!mZoomedToFit)
            return;
        const double margin = FittedMargin();
        const double sx = (W - 2 * margin) / mWorldRect.width();
        const double sy = (H - 2 * margin) / mWorldRect.height();
        // The margin is turned into world units: with a margin of 10, W of 220 and a world 100
        // wide, sx is 2 and the shown rectangle grows by 5 on each side, which is 10 pixels.
        const QRectF shown = mWorldRect.adjusted(-margin / sx, -margin / sy, margin / sx, margin / sy);
        resetTransform();
        translate(0, shown.height());
        // The negative y scale turns the world's upward y into the screen's downward y.
        scale(sx, -sy);
        setSceneRect(shown);
        RefreshLayers();
        StoreVisibleRect();
        return;
    }
    if (mZoomedToFit) {
        // A 10-pixel margin all round.
        const QRectF copy = ToAspect(mWorldRect, (W - 20) / (H - 20));
        // With W 420, H 220 and a world of 100 by 100, the aspect is 2, the copy is 200 by 100 and
        // the scale is 2: 400 by 200 pixels, 10 short on each side.
        setSceneRect(copy);
        const double s = (W - 20) / copy.width();
        // At an unchanged scale the items still fit, so a new scene rectangle is enough and the
        // refresh is saved.
        if (s != transform().m11()) {
            resetTransform();
            translate(0, copy.height());
            scale(s, -s);
            RefreshLayers();
        }
        StoreVisibleRect();
        return;
    }
    const double m11 = transform().m11();
    const double m22 = transform().m22();
    const double widgetWidth = width();
    const double widgetHeight = height();
    // The world is smaller than the widget both ways, so the view becomes fitted. ZoomToFit calls
    // this method again, but with mZoomedToFit set it takes a branch above and the recursion ends.
    if (widgetWidth > std::fabs(m11) * mWorldRect.width() && widgetHeight > std::fabs(m22) * mWorldRect.height()) {
        ZoomToFit();
        return;
    }
    if (widgetHeight > std::fabs(m22) * mWorldRect.height()) {
        // The world does not fill the height, so the scene rectangle is extended evenly to keep it
        // centred. With m22 at -2, a widget 600 high and a world 200 high, the scene becomes 300
        // high, 50 more at each end.
        const double height = std::fabs(widgetHeight / m22);
        setSceneRect(
            mWorldRect.adjusted(0, -(height - mWorldRect.height()) / 2, 0, (height - mWorldRect.height()) / 2));
    } else if (widgetWidth > m11 * mWorldRect.width()) {
        const double width = widgetWidth / m11;
        setSceneRect(mWorldRect.adjusted(-(width - mWorldRect.width()) / 2, 0, (width - mWorldRect.width()) / 2, 0));
    } else {
        RefreshLayers();
    }
    StoreVisibleRect();
}

double MLayerCanvas::FitScale() const
{
    const double w = width() - 2;
    const double h = height() - 2;
    // The smaller of the two scales wins: 400 by 200 pixels for a world of 100 by 100 gives 2, not
    // 4. A stretched view goes by its width alone. The world must have a width and a height.
    if (mKeepAspectRatio && w / h > mWorldRect.width() / mWorldRect.height())
        return h / mWorldRect.height();
    return w / mWorldRect.width();
}

// ---- Zooming --------------------------------------------------------------------------------

void MLayerCanvas::Zoom(double factor)
{
    // The fitted view is the smallest there is, so zooming out from it does nothing.
    if (mZoomedToFit && factor < 1)
        return;
    const RefreshBatch batch(this);
    // A step that would go below the fitted scale ends in the fitted view, which keeps the scale
    // from shrinking without limit.
    if (factor * transform().m11() < FitScale()) {
        ZoomToFit();
    } else {
        scale(factor, factor);
        centerOn(sceneRect().center());
        mZoomedToFit = false;
        emit ZoomSignal();
        emit boundsChanged();
        RefreshLayers();
    }
    emit ProjectChangedSignal();
}

void MLayerCanvas::ZoomAt(double factor, const QPointF& centre)
{
    if (mZoomedToFit && factor < 1)
        return;
    const RefreshBatch batch(this);
    // Landing exactly on the fitted scale also fits the view here, whereas Zoom fits it only below
    // that scale.
    if (factor * transform().m11() <= FitScale()) {
        ZoomToFit();
    } else {
        scale(factor, factor);
        centerOn(centre);
        mZoomedToFit = false;
        emit ZoomSignal();
        emit boundsChanged();
        RefreshLayers();
    }
    emit ProjectChangedSignal();
}

void MLayerCanvas::ZoomToFit()
{
    const RefreshBatch batch(this);
    // Must be set before the call below, which chooses its branch and its margin by this flag.
    mZoomedToFit = true;
    UpdateViewTransform();
    emit ZoomedToFitSignal();
    emit ProjectChangedSignal();
    emit boundsChanged();
}

void MLayerCanvas::ZoomToRect(const QRectF& rect)
{
    // The negated comparison also refuses NaN, and Finite refuses infinite sizes, so the scales
    // below divide by usable numbers.
    if (!(rect.width() > 0 && rect.height() > 0) || !Finite(rect))
        return;
    const RefreshBatch batch(this);
    if (mKeepAspectRatio)
        ZoomToAspectRect(rect);
    else
        ZoomToScaledRect(rect);
}

void MLayerCanvas::ZoomToAspectRect(const QRectF& r)
{
    // Room for a scroll bar that may appear once the view is zoomed: the thickness of the visible
    // one, or else 17 pixels.
    const int allowance = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 17;
    // A bar that is already shown has narrowed the viewport, so its size is taken as it is;
    // otherwise the room for the bar is taken off the widget.
    const double availableWidth = verticalScrollBar()->isVisible() ? viewport()->width() : width() - allowance - 2;
    const double availableHeight = horizontalScrollBar()->isVisible() ? viewport()->height() : height() - allowance - 2;
    const double rv = availableWidth / availableHeight;
    const double ra = r.width() / r.height();
    const QRectF copy = ToAspect(r, rv);
    const double s = (width() - allowance - 5) / copy.width();
    // The wanted rectangle needs a smaller scale than the whole world does, so the whole world is
    // shown.
    if (FitScale() > s) {
        ZoomToFit();
    } else {
        resetTransform();
        scale(s, -s);
        translate(0, copy.height());
        centerOn(r.center());
        // y plus height is the upper edge on the screen, so this is the rectangle's upper left
        // corner in pixels.
        const QPoint corner = mapFromScene(QPointF(r.x(), r.y() + r.height()));
        const QRect port = viewport()->rect();
        // A rectangle narrower than the view fills its height, so its upper edge is aligned; a
        // wider one has its left edge aligned. With the corner at pixel 7 of a port that starts at
        // 0, the bar moves by 6 and the corner ends at pixel 1.
        if (ra < rv)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + corner.y() - port.top() - 1);
        else if (ra > rv)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + corner.x() - port.left() - 1);
        mZoomedToFit = false;
        emit ZoomSignal();
        emit boundsChanged();
        RefreshLayers();
    }
    emit ProjectChangedSignal();
}

void MLayerCanvas::ScaleToShow(const QRectF& rect, double viewWidth, double viewHeight)
{
    // scale() multiplies the present transform, so without the reset repeated calls would add up.
    resetTransform();
    scale(viewWidth / rect.width(), -(viewHeight / rect.height()));
}

void MLayerCanvas::ZoomToScaledRect(const QRectF& r)
{
    // A rectangle around the whole world would give a scale below the fitted one.
    if (r.contains(mWorldRect)) {
        ZoomToFit();
        return;
    }
    double viewWidth = viewport()->width();
    double viewHeight = viewport()->height();
    ScaleToShow(r, viewWidth, viewHeight);
    // The scroll bars may come or go with the new scale.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Relative to the rectangle, and a bounded number of passes: for large coordinates the covered
    // size may never come closer than a few units in the last place.
    const double toleranceX = 1e-11 * std::fabs(r.width());
    const double toleranceY = 1e-11 * std::fabs(r.height());
    for (int pass = 0; pass < kMaxScaleCorrections; ++pass) {
        const QRectF covered = mapToScene(viewport()->rect()).boundingRect();
        const double dw = covered.width() - r.width();
        const double dh = covered.height() - r.height();
        if (std::fabs(dw) < toleranceX && std::fabs(dh) < toleranceY)
            break;
        viewWidth -= dw * viewWidth / r.width();
        viewHeight -= dh * viewHeight / r.height();
        ScaleToShow(r, viewWidth, viewHeight);
    }
    centerOn(r.center());
    mZoomedToFit = false;
    emit ZoomSignal();
    emit boundsChanged();
    RefreshLayers();
    emit ProjectChangedSignal();
}

void MLayerCanvas::ZoomToSelectionRect()
{
    if (mSelectionRect->isVisible())
        ZoomToRect(mSelectionRect->rect());
}

void MLayerCanvas::ZoomToSelected()
{
    QRectF bounds;
    bool taken = false;
    for (MLayer* layer : qAsConst(mLayers)) {
        const QRectF selected = layer->GetSelectionBounds();
        // Selections without extent, such as a single point, are passed over: there is no scale
        // that would fill the view with them.
        if (!(selected.width() > 0 && selected.height() > 0))
            continue;
        bounds = taken ? bounds.united(selected) : selected;
        taken = true;
    }
    if (!taken)
        return;
    ZoomToRect(bounds);
    HideSelectionRect();
}

// ---- Selection and queries ------------------------------------------------------------------

qint64 MLayerCanvas::GetWindowTime() const
{
    // The first matching window type decides. A plain canvas window has the time 0; -1 means that
    // there is no frame window or one of another kind.
    MFrameWindow* window = GetParentFrameWindow(const_cast<MLayerCanvas*>(this));
    if (!window)
        return -1;
    if (auto* animated = qobject_cast<MAnimatedCanvasWindow*>(window))
        return animated->GetCurrentTime();
    if (qobject_cast<MCanvasWindow*>(window))
        return 0;
    if (auto* animating = qobject_cast<MAnimatingWindow*>(window))
        return animating->GetCurrentTime();
    return -1;
}

MAnimatedCanvasWindow* MLayerCanvas::GetAnimatedWindow() const
{
    return qobject_cast<MAnimatedCanvasWindow*>(GetParentFrameWindow(const_cast<MLayerCanvas*>(this)));
}

void MLayerCanvas::ShowStatusMessage(const QString& text, int milliseconds)
{
    if (MCanvasWindow* window = GetParentCanvasWindow(this))
        window->statusBar()->showMessage(text, milliseconds);
}

void MLayerCanvas::HideSelectionRect()
{
    // The flag and the item are cleared together; DragTo asserts the flag while it moves the
    // rectangle.
    mSelectionRect->hide();
    mUsingSelectionRect = false;
}

void MLayerCanvas::InvertSelection()
{
    // After the inversion the rectangle would no longer show what is selected.
    HideSelectionRect();
    if (MLayer* layer = FirstVisibleLayer())
        layer->InvertSelection();
}

void MLayerCanvas::QueryAt(const QPointF& point)
{
    emit PrepareQueryWindowSignal();
    emit UpdateQueryInformationSignal(point);
}

// mLastPoint is where the mouse was last pressed or moved to, in scene coordinates.
void MLayerCanvas::HandleQueryClick() { QueryAt(mLastPoint); }

void MLayerCanvas::ShowPosition(const QPointF& point)
{
    if (MCanvasWindow* window = GetParentCanvasWindow(this))
        window->ShowPosition(point);
}

// LeftButtonReleased calls this for a release that ends no drag, and with true for a query click.
// At this level it does nothing.
void MLayerCanvas::ClickAt(const QPointF&, bool, bool) {}

void MLayerCanvas::LeftButtonPressed(const QPointF&, bool) {}

void MLayerCanvas::RightButtonPressed(const QPointF&, bool)
{
    MCanvasWindow* window = GetParentCanvasWindow(this);
    if (!window)
        return;
    QMenu* menu = new QMenu();
    window->ShowContextMenu(menu);
    // The window fills the menu and may leave it empty, in which case none pops up. exec returns
    // only when the menu is closed, so it can be deleted right after.
    if (!menu->actions().isEmpty())
        menu->exec(QCursor::pos());
    delete menu;
}

void MLayerCanvas::LeftButtonReleased(const QPointF& point, bool extend)
{
    // Undoes the cursor set in mousePressEvent. Override cursors stack up, so each must be taken
    // off again, and this has to happen before the switch resets mDragState.
    if (mToolMode == SelectMode && mDragState == MovingRect)
        QApplication::restoreOverrideCursor();
    switch (mToolMode) {
    case SelectMode:
        // The end of a drag is not a click: DragTo has already dealt with the rectangle.
        if (mDragState != NoDrag)
            mDragState = NoDrag;
        else
            ClickAt(point, extend, false);
        break;
    case ZoomInMode:
        // A drawn rectangle is zoomed to; a plain click zooms in by one step around the clicked
        // point. The drag state is cleared before the zoom, so the next press starts afresh.
        if (mUsingSelectionRect) {
            const QRectF rect = mSelectionRect->rect();
            HideSelectionRect();
            mPressPoint = point;
            mDragState = NoDrag;
            mUsingSelectionRect = false;
            ZoomToRect(rect);
        } else {
            ZoomAt(kZoomStep, point);
        }
        break;
    case ZoomOutMode: ZoomAt(kZoomOutStep, point); break;
    case PanMode: mPressPoint = point; break;
    case QueryMode:
        ClickAt(point, extend, true);
        mPressPoint = point;
        QueryAt(point);
        break;
    default: break;
    }
}

// ---- Mouse ----------------------------------------------------------------------------------

void MLayerCanvas::mousePressEvent(QMouseEvent* event)
{
    const QPointF point = mapToScene(event->pos());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    ErrorReporting::RunCommand(QStringLiteral("handling the mouse"), [&] {
        mLastPoint = point;
        if (event->button() == Qt::LeftButton) {
            mPressPoint = point;
            // A press inside the visible rectangle takes hold of it; a press elsewhere may become
            // a new rectangle once DragTo sees enough movement.
            if (mToolMode == SelectMode && mSelectionRect->isVisible() && mSelectionRect->rect().contains(point)) {
                mDragState = MovingRect;
                QApplication::setOverrideCursor(Qt::PointingHandCursor);
            }
            LeftButtonPressed(mLastPoint, extend);
        } else if (event->button() == Qt::RightButton) {
            mPressPoint = point;
            RightButtonPressed(point, extend);
        }
    });
    // The base class is not called, so Qt's own item selection and drag modes take no part.
    event->accept();
}

void MLayerCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QPointF point = mapToScene(event->pos());
        const bool extend = event->modifiers() & Qt::ShiftModifier;
        ErrorReporting::RunCommand(QStringLiteral("handling the mouse"), [&] { LeftButtonReleased(point, extend); });
    }
    event->accept();
}

void MLayerCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt reports the second press of a double click here instead of in mousePressEvent, so a drag
    // that follows needs its start point set here.
    mPressPoint = mapToScene(event->pos());
    if (mToolMode == SelectMode)
        ErrorReporting::RunCommand(QStringLiteral("handling the mouse"), [&] { QueryAt(mPressPoint); });
    event->accept();
}

bool MLayerCanvas::AutoScroll(const QPoint& position)
{
    bool scrolled = false;
    const QRect bounds = rect();
    // The two axes are checked separately, so a pointer beyond a corner scrolls both ways.
    if (position.x() > bounds.right()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + kAutoScrollStep);
        scrolled = true;
    } else if (position.x() < bounds.left()) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - kAutoScrollStep);
        scrolled = true;
    }
    if (position.y() > bounds.bottom()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() + kAutoScrollStep);
        scrolled = true;
    } else if (position.y() < bounds.top()) {
        verticalScrollBar()->setValue(verticalScrollBar()->value() - kAutoScrollStep);
        scrolled = true;
    }
    return scrolled;
}

bool MLayerCanvas::DragTo(QMouseEvent* event, const QPointF& scenePoint, bool extend)
{
    ShowPosition(scenePoint);
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    // The button was let go without a release reaching this canvas, so the drawing ends here.
    if (mDragState == DrawingRect && !leftHeld)
        mDragState = NoDrag;
    // The distance is measured in pixels, so the same hand movement starts a drag at every zoom.
    // The press point is kept in scene coordinates and mapped back for this.
    if (mDragState == NoDrag && (mToolMode == SelectMode || mToolMode == ZoomInMode) && leftHeld
        && (event->pos() - mapFromScene(mPressPoint)).manhattanLength() > kDragThreshold) {
        if (MLayer* layer = FirstVisibleLayer())
            layer->MakePrimarySelector();
        // Without Shift a new rectangle replaces the former selection instead of adding to it.
        if (!extend && mSelectWhileDragging)
            DeselectAll();
        mDragState = DrawingRect;
        mSelectionRect->show();
    }
    // While the view scrolls, the rectangle stays as it is. The false result keeps mouseMoveEvent
    // from updating mLastPoint, so the next move inside the view makes up the whole distance.
    if (!mZoomedToFit && (mDragState == DrawingRect || mDragState == MovingRect) && AutoScroll(event->pos()))
        return false;
    // Taken before setRect, because SelectInRects is given both the former and the new rectangle.
    const QRectF previous = mSelectionRect->rect();
    if (mDragState == DrawingRect) {
        // The moving corner stays inside the world, however far the pointer goes. In these
        // rectangles top() is the smaller y, as qBound requires.
        const QPointF clamped(qBound(mWorldRect.left(), scenePoint.x(), mWorldRect.right()),
                              qBound(mWorldRect.top(), scenePoint.y(), mWorldRect.bottom()));
        mSelectionRect->setRect(QRectF(mPressPoint, clamped).normalized());
        mUsingSelectionRect = true;
    } else if (mDragState == MovingRect) {
        VELT_ASSERT(mUsingSelectionRect);
        // The shift is worked out in pixels and applied to both corners, so the rectangle keeps
        // its size on the screen: from pixel 100 to 105, both corners move by 5.
        const QPoint offset = event->pos() - mapFromScene(mLastPoint);
        const QPointF first = mapToScene(mapFromScene(previous.topLeft()) + offset);
        const QPointF second = mapToScene(mapFromScene(previous.bottomRight()) + offset);
        mSelectionRect->setRect(QRectF(first, second).normalized());
    }
    if (mDragState == DrawingRect || mDragState == MovingRect) {
        mUsingSelectionRect = true;
        if (mSelectWhileDragging)
            if (MLayer* layer = FirstVisibleLayer())
                layer->SelectInRects(mSelectionRect->rect(), previous, extend);
    }
    return true;
}

void MLayerCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF point = mapToScene(event->pos());
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    ErrorReporting::RunCommand(QStringLiteral("handling the mouse"), [&] {
        if (mToolMode == PanMode) {
            // A fitted view shows the whole world, so there is nothing to pan.
            if (!(event->buttons() & Qt::LeftButton) || mZoomedToFit)
                return;
            const QPoint offset = event->pos() - mapFromScene(mPressPoint);
            // Each scroll bar change reaches scrollContentsBy, which asks for a refresh; a
            // diagonal move would otherwise refresh the layers twice.
            const RefreshBatch batch(this);
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() - offset.x());
            verticalScrollBar()->setValue(verticalScrollBar()->value() - offset.y());
            // At the end of a scroll bar the scene stops following the pointer. Taking the point
            // under the pointer anew lets a move back take effect at once.
            mPressPoint = mapToScene(event->pos());
            emit ProjectChangedSignal();
            return;
        }
        if (!DragTo(event, point, extend))
            return;
        mLastPoint = point;
        if (mDragState == NoDrag)
            emit MouseMoved(event->pos());
    });
    event->accept();
}

void MLayerCanvas::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint delta = event->angleDelta();
    // Wheel events with a sideways part are swallowed without zooming, since they were accepted
    // above.
    if (!mWheelZoom || delta.y() == 0 || delta.x() != 0)
        return;
    // Both points must be measured before Zoom, which changes the scale and the centre.
    const QPointF p = mapToScene(event->position().toPoint());
    const QPointF c = mapToScene(viewport()->rect()).boundingRect().center();
    const double factor = delta.y() > 0 ? kZoomStep : kZoomOutStep;
    const RefreshBatch batch(this);
    Zoom(factor);
    // Keeps the point under the pointer in place. With the pointer at 10, the centre at 30 and a
    // factor of 2, the new centre is 20: half the distance at twice the scale. A fitted view has
    // its own place and is left alone.
    if (!mZoomedToFit)
        centerOn(p + (c - p) / factor);
}

void MLayerCanvas::leaveEvent(QEvent* event)
{
    if (MCanvasWindow* window = GetParentCanvasWindow(this))
        if (auto* bar = window->findChild<QStatusBar*>())
            bar->clearMessage();
    QGraphicsView::leaveEvent(event);
}

// ---- Drawing, resizing, scrolling -----------------------------------------------------------

void MLayerCanvas::paintEvent(QPaintEvent* event)
{
    // An exception must not pass through Qt's event dispatch, so a failed drawing ends here and
    // the layers are given up.
    try {
        QGraphicsView::paintEvent(event);
    } catch (const std::bad_alloc&) {
        AbandonDrawing(true);
    } catch (...) {
        AbandonDrawing(false);
    }
}

void MLayerCanvas::drawBackground(QPainter* painter, const QRectF& rect)
{
    QGraphicsView::drawBackground(painter, rect);
    // As part of the background the layers lie beneath the items of the shown scene, such as the
    // rubber band.
    LayerItemPainter::Draw(painter, rect, mLayers, viewport());
}

void MLayerCanvas::RepaintItemAreas(const QList<QRectF>& rects)
{
    // A rebuilt layer reports each of its items: past a few areas, one covering them all is
    // cheaper to repaint than Qt's region of them.
    constexpr int kSeparateAreas = 16;
    const QTransform toViewport = viewportTransform();
    // Cut to the viewport before rounding: a scene-wide area would not fit in pixels.
    const QRectF port = QRectF(viewport()->rect()).adjusted(-4, -4, 4, 4);
    QRect united;
    for (const QRectF& rect : rects) {
        // Closed: a line's area may have no width or no height.
        const QRectF area = toViewport.mapRect(rect);
        if (!LayerItemIndex::Meet(area, port))
            continue;
        const QRectF inside(QPointF(std::max(area.left(), port.left()), std::max(area.top(), port.top())),
                            QPointF(std::min(area.right(), port.right()), std::min(area.bottom(), port.bottom())));
        // Rounded outward and widened by two pixels: 10.3 to 12.1 becomes 10 to 13 and then 8 to
        // 15. An area without width thus still repaints something.
        const QRect pixels = inside.toAlignedRect().adjusted(-2, -2, 2, 2);
        if (rects.size() <= kSeparateAreas)
            viewport()->update(pixels);
        else
            united |= pixels;
    }
    if (!united.isEmpty())
        viewport()->update(united);
}

void MLayerCanvas::AbandonDrawing(bool outOfMemory)
{
    // The layers go before the shown scene, as in the destructor: they delete the items they put there.
    try {
        // A failure here must not stop the rest, since the method may run while memory is short.
        ShutDownLayers();
    } catch (...) {
    }
    qDeleteAll(mLayers);
    mLayers.clear();
    // Called when the list is already empty, so nobody is led to a deleted layer.
    LayersDropped();
    try {
        setScene(nullptr);
        delete mScene;
    } catch (...) {
    }
    // The canvas lives on until the event loop closes its window, so it needs a working scene.
    // mItemScene is kept.
    mScene = new QGraphicsScene();
    setScene(mScene);
    // The former rubber band was deleted with its scene, and mSelectionRect must point to a live
    // item before the next mouse event.
    CreateSelectionRect();
    mUsingSelectionRect = false;
    mDragState = NoDrag;
    // Told and closed from the event loop, not from inside the paint event.
    QPointer<MLayerCanvas> self(this);
    QTimer::singleShot(0, [self, outOfMemory] {
        if (outOfMemory)
            QMessageBox::warning(self ? self->window() : nullptr, QStringLiteral("Insufficient memory"),
                                 QStringLiteral("There is insufficient memory to draw the map"), QMessageBox::Ok);
        else
            QMessageBox::warning(self ? self->window() : nullptr, QStringLiteral("Internal error"),
                                 QStringLiteral("A problem was encountered drawing the map"), QMessageBox::Ok);
        // The message box runs an event loop of its own, in which the canvas may be destroyed, so
        // the pointer is checked again afterwards.
        if (!self)
            return;
        if (MCanvasWindow* window = GetParentCanvasWindow(self)) {
            QWidget* frame = window->parentWidget();
            (frame ? frame : window)->close();
        }
    });
}

void MLayerCanvas::resizeEvent(QResizeEvent* event)
{
    // Scroll bars that a zoom or a fit brought or took away resize the viewport once, not in a
    // burst: that settles at once rather than blanking the view. Bars that flip again under the
    // view they were just settled for fall back to the delayed settling.
    const bool flipping =
        mSinceSettled.isValid() && mSinceSettled.elapsed() < kResizeDelay && transform() == mSettledTransform;
    // The widget has the size it was last settled for and no resize is waiting, so only the
    // viewport can have changed.
    const bool barsOnly = size() == mSettledSize && !mResizeTimer->isActive() && !flipping;
    if (barsOnly) {
        event->accept();
        const QScopedValueRollback<bool> settling(mSettlingScrollBars, true);
        const QRectF shown = mVisibleRect;
        resizingDone();
        // Bars that a fit took away widen the viewport and move the scene in it under the same
        // transform: the layers sort their items for what it shows now.
        StoreVisibleRect();
        if (mVisibleRect != shown)
            RefreshLayers();
        return;
    }
    // The view stays blank until no resize has come for kResizeDelay; resizingDone then lays it
    // out and shows it again.
    viewport()->hide();
    mResizeTimer->start(kResizeDelay);
    event->accept();
}

bool MLayerCanvas::IsResizePending() const { return mResizeTimer->isActive(); }

void MLayerCanvas::resizingDone()
{
    const RefreshBatch batch(this);
    UpdateViewTransform();
    viewport()->show();
    // The view lays its scroll bars out once for the final size.
    QResizeEvent settled(size(), size());
    // resizeEvent does not call the base class itself, so Qt's handling of the size takes place
    // here.
    QGraphicsView::resizeEvent(&settled);
    // Recorded after the layout, as the state that resizeEvent compares the next resize with.
    mSettledSize = size();
    mSettledTransform = transform();
    mSinceSettled.start();
    for (int i = mLayers.size() - 1; i >= 0; --i)
        mLayers[i]->CanvasResized();
}

bool MLayerCanvas::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowActivate:
    // Returning true ends the handling here, so QGraphicsView never sees these events.
    case QEvent::WindowDeactivate: event->accept(); return true;
    default: return QGraphicsView::viewportEvent(event);
    }
}

void MLayerCanvas::scrollContentsBy(int dx, int dy)
{
    // The base class moves the contents first, so that the layers are refreshed for what is
    // visible after the scroll.
    QGraphicsView::scrollContentsBy(dx, dy);
    RefreshLayers();
    emit boundsChanged();
}

// ---- Record ---------------------------------------------------------------------------------

void MLayerCanvas::Save(QDataStream& stream)
{
    const QRect widget = rect();
    const QPointF centre =
        mapToScene(QPoint((widget.left() + widget.right()) / 2, (widget.top() + widget.bottom()) / 2));
    // The newest branch of Restore reads the same fields in the same order, followed by the font.
    // The horizontal scale alone is kept.
    stream << mWorldRect << double(transform().m11()) << qint8(mZoomedToFit ? 1 : 0) << centre << mFont;
}

void MLayerCanvas::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    QRectF world;
    qint8 fit = 1;
    QPointF centre;
    double restoredScale = 0;
    if (version >= 400000) {
        stream >> world >> restoredScale >> fit >> centre;
    } else if (version >= 112001) {
        double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
        // The order of the corners differs too: from 180000 on both minimums come first, before
        // that the two x values and then the two y values. The chain stops at the first read that
        // returns false.
        if (version >= 180000) {
            ReadLittleEndianDouble(stream, xmin) && ReadLittleEndianDouble(stream, ymin)
                && ReadLittleEndianDouble(stream, xmax) && ReadLittleEndianDouble(stream, ymax);
        } else {
            stream >> xmin >> xmax >> ymin >> ymax;
        }
        world = FromCorners(xmin, ymin, xmax, ymax);
        QRectF visible;
        qint32 ignored = 0;
        stream >> fit >> centre >> visible >> ignored;
        // A world without width gives infinity or NaN here, which the test for a usable scale
        // below turns into a fitted view.
        restoredScale = visible.width() / world.width();
    } else {
        double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
        stream >> xmin >> xmax >> ymin >> ymax;
        world = FromCorners(xmin, ymin, xmax, ymax);
        double ignoredCorner = 0;
        // These values are read only to reach the font behind them. Such records hold no scale or
        // centre that is used, so the view is shown whole.
        for (int i = 0; i < 4; ++i)
            stream >> ignoredCorner;
        qint32 ignored = 0;
        stream >> ignored;
        fit = 1;
    }
    // Read into a copy, so a failed read leaves the canvas with its own font.
    QFont font = mFont;
    stream >> font;
    if (version <= 112000) {
        double ignored = 0;
        stream >> ignored;
    }
    if (stream.status() != QDataStream::Ok)
        return;
    // A world of zero size is accepted, as from a canvas without layers; UpdateViewTransform then
    // leaves the transform alone.
    if (!Finite(world) || world.width() < 0 || world.height() < 0) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mWorldRect = world;
    mFont = font;
    // A view that cannot be shown at the stored scale is shown whole.
    const bool usable =
        std::isfinite(restoredScale) && restoredScale > 0 && std::isfinite(centre.x()) && std::isfinite(centre.y());
    mZoomedToFit = fit != 0 || !usable;
    // The scale and centre are only kept here; 0 marks that there is no scale to go back to.
    mRestoredScale = usable ? restoredScale : 0;
    mRestoredCenter = usable ? centre : QPointF();
}
