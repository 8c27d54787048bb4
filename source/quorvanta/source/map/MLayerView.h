#pragma once
// The drawing surface of a layer stack. It keeps its map layers in drawing order (position 0 on
// top) and owns them, maps its world rectangle (y up) onto its drawing rectangle of pixels (y
// down), draws the layers into a pixmap that covers only the visible part of the view, zooms by
// resizing itself inside the stack's scroll area, and turns clicks and drags into selections of
// the top-most visible layer through a selection rectangle.

#include "DataId.h"
#include "Rect2D.h"
#include "layers/LayerViewHost.h"
#include "layers/WorldToPixelMapping.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class MGeoLayer;
class MLayer;
class MLayerStack;
class QDataStream;
class QPainter;

class MLayerView : public QWidget, public LayerViewHost
{
    Q_OBJECT

public:
    // Aspect types: follow the view's shape, square, keep the world rectangle's own shape.
    enum AspectType { FollowView = 0, Square = 1, KeepWorld = 2 };
    // The custom event that runs a posted redraw.
    static constexpr int RedrawEventType = 1000;

    // A view without a stack draws over its whole rectangle, without margins or scrolling.
    explicit MLayerView(MLayerStack* stack = nullptr);
    ~MLayerView() override;

    MLayerStack* GetLayerStack() const { return mStack; }

    virtual void Save(QDataStream& stream);
    virtual void Restore(QDataStream& stream);
    virtual void SetWorldRect(const Rect2D& world) { mWorld = world; }
    Rect2D GetWorldRect() const override { return mWorld; }
    // The pixels the world rectangle maps onto: the whole view until a layout has placed it.
    QRectF GetDrawingRect() const override { return mDrawingRect.isNull() ? QRectF(rect()) : mDrawingRect; }
    QRect GetViewRect() const override { return rect(); }
    QRectF GetPixmapRect() const { return mPixmapRect; }
    const QPixmap& GetPixmap() const { return mPixmap; }

    QPointF MapToWorld(const QPointF& pixel) const override;
    Rect2D PixelToWorld(const QRectF& pixels) const override;
    // Into the target, or into the drawing rectangle for a target of no width and no height.
    QPointF WorldToPixel(const QRectF& target, const QPointF& world) const;
    WorldToPixelMapping MappingFor(const QRectF& target) const override;

    // Layers. The view deletes the layers it still holds when it goes; a layer deleted elsewhere
    // leaves the view.
    virtual void AddLayer(MLayer* layer, int position);
    void RemoveLayer(MLayer* layer, bool deleteIt);
    void MoveLayer(int layerId, int position);
    // -1 for an id no layer has.
    int GetLayerPosition(int layerId) const;
    MLayer* GetLayer(int layerId) const { return mLayerMap.value(layerId, nullptr); }
    QList<MLayer*> GetLayers() const { return mLayers; }
    bool UsesDataset(const DataId& id) const;
    bool UsesAnyDataset(const QList<DataId>& ids) const;
    void ResetGeoLayers() override;

    // The world rectangle over the layers' bounds, widened by the symbol margin when margins are
    // used; true when it changed.
    bool CalculateBounds() override;
    double GetAspectRatio() const;
    int GetMaxSymbolMargin() const;
    void SetUseMargins(bool use) { mUseMargins = use; }
    bool GetUseMargins() const { return mUseMargins; }
    void SetAspectType(int type) { mAspectType = type; }
    int GetAspectType() const { return mAspectType; }
    bool IsFitted() const { return mFitted; }
    bool IsRestoring() const { return mRestoring; }
    void SetRestoring(bool restoring) { mRestoring = restoring; }
    QPointF GetRestoredCentre() const { return mRestoredCentre; }
    void SetRestoredCentre(const QPointF& centre) { mRestoredCentre = centre; }

    // Drawing.
    void RedrawRect(const QRectF& pixelRect) override;
    void PostRedraw() override;
    void Repaint() override { update(); }
    void Render(QPainter* painter, const QRectF& target);
    void SetPrintScale(double scale);
    void ResetPrintScale();

    // Zooming.
    void SetZoom(const QSizeF& size, const QPointF& worldCentre);
    void AdjustToAspect();
    void ZoomToFit();
    void ZoomToRect(const Rect2D& rect);
    void ZoomToSelected();
    // Lays the view out again for its size, as a resize does.
    void Relayout(const QSize& size);

    // Selection.
    void HideSelectionRect() override;
    virtual void SelectAt(const QPoint& point, bool extend);
    virtual void ShowContextMenu(const QPoint& point);
    virtual void LeftButtonPressed(const QPoint& point, bool extend);
    virtual void LeftButtonReleased(const QPoint& point);
    bool IsUsingSelectionRect() const { return mUsingSelectionRect; }
    QRect GetPixelSelectionRect() const { return mPixelSelectionRect; }
    Rect2D GetWorldSelectionRect() const { return mWorldSelectionRect; }
    int GetDragState() const { return mDragState; }
    QPoint GetLastMousePoint() const { return mLastMousePoint; }

    QSize sizeHint() const override { return QSize(20, 20); }

    // What the view's layers ask of it besides the above.
    void AnnounceSelectionChange() override;
    MAnimatingWindow* GetAnimatingWindow() const override;

signals:
    void LayerOrderChangedSignal();
    void ProjectChangedSignal();
    void selectionChangedSignal();
    void ZoomedToFitSignal();
    void ZoomSignal();

public slots:
    virtual void SelectAll();
    void DeselectAll() override;
    void Redraw() override;

protected slots:
    virtual void InvertSelection();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static MGeoLayer* GeoLayer(MLayer* layer);
    MGeoLayer* FirstVisibleLayer() const;
    // The stack's viewport with the room its visible scroll bars take, or the view's own size.
    QSize AvailableSize() const;
    QSize ViewportSize() const;
    void GetMargins(int& left, int& right, int& top, int& bottom) const;
    int HorizontalBarHeight() const;
    int VerticalBarWidth() const;
    void FittedLayout();
    void ZoomedLayout(const QSize& viewSize);
    // Every layer's pixel geometry for the drawing rectangle, the pixel selection rectangle from
    // the world one, and a redraw.
    void FinishLayout();
    void DrawToPixmap(const QRectF& rect);
    void DrawLayers(QPainter* painter, const QRectF& rect);
    // Runs a redraw, reporting a failure instead of passing it on.
    void GuardedDraw(const QRectF& rect);
    void LayerDestroyed(QObject* layer);

    QRectF mLeftMargin, mRightMargin, mTopMargin, mBottomMargin;
    MLayerStack* mStack;
    QList<MLayer*> mLayers;
    QMap<int, MLayer*> mLayerMap;
    Rect2D mWorld { 0.0, 1.0, 0.0, 1.0 };
    bool mUseMargins = false;
    QPixmap mPixmap;
    QRectF mPixmapRect { 0, 0, 10, 10 };
    QPointF mLastScrollPosition;
    QRectF mDrawingRect;
    int mAspectType = FollowView;
    bool mFitted = true;
    int mXOffset = 0;
    int mYOffset = 0;
    QPointF mRestoredCentre;
    bool mRestoring = false;
    QRect mPixelSelectionRect;
    Rect2D mWorldSelectionRect { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    int mDragState = 0;
    QPoint mPressPoint, mCurrentPoint, mLastMousePoint;
    bool mUsingSelectionRect = false;
    bool mRedrawPosted = false;
};
