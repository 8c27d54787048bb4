#pragma once
// The graphics-scene canvas that maps and graphs draw on: a view over a scene of its own, below
// whose items (the rubber band, link lines) it draws the items that a stack of layers put into a
// second scene, kept for picking. It owns the layers and their stacking order, fits a
// world rectangle (y upward) into its viewport, zooms, pans, draws the rubber band, passes clicks
// and queries on, re-lays itself out once after a burst of resizes, and stores its view state as
// the payload of an "lcnv" record.

#include "DataId.h"
#include "base/MSerial.h"
#include "layers/LayerCanvasHost.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGraphicsView>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

class MLayer;
class QGraphicsRectItem;
class QTimer;

class MLayerCanvas : public QGraphicsView, public MSerial, public LayerCanvasHost
{
    Q_OBJECT
    Q_INTERFACES(MSerial)

public:
    enum ToolMode { SelectMode = 0, ZoomInMode = 1, ZoomOutMode = 2, PanMode = 3, QueryMode = 4 };
    enum DragState { NoDrag = 0, DrawingRect = 1, MovingRect = 2 };

    static constexpr double kZoomStep = 1.2;
    static constexpr double kZoomOutStep = 1.0 / 1.2;
    // The rubber band starts once a left drag has gone further than this many pixels.
    static constexpr int kDragThreshold = 10;
    static constexpr int kAutoScrollStep = 10;
    static constexpr int kResizeDelay = 300;

    // Creates and owns its scene.
    explicit MLayerCanvas(QWidget* parent = nullptr);
    // Deletes the layers, then the scene.
    ~MLayerCanvas() override;

    virtual void Initialize() {}
    // The union of the layers' bounds; an empty canvas keeps its view.
    virtual void RecalculateWorldRect();
    virtual void SetWorldRect(const QRectF& rect);
    // Inserts the layer at the position, bounded to the list (0 is the top); the canvas owns it.
    virtual void AddLayer(MLayer* layer, int position);
    virtual void RemoveLayer(MLayer* layer, bool destroy);
    // The layer moved, or null when no layer has the id.
    MLayer* MoveLayer(int layerId, int position) override;
    virtual void UpdateTime(qint64 time, int timeFormat);
    virtual void SetRealization(int realization);
    // Hides the rubber band and stops using it.
    void HideSelectionRect() override;
    virtual bool UsesAnyDataset(const QList<DataId>& ids) const;
    virtual void ZoomToRect(const QRectF& rect);
    virtual void Zoom(double factor);
    virtual void ZoomAt(double factor, const QPointF& centre);
    virtual QFont GetFont() const { return mFont; }
    virtual void SetFont(const QFont& font) { mFont = font; }
    virtual void QueryAt(const QPointF& point);
    virtual void ShowPosition(const QPointF& point);
    virtual void RightButtonPressed(const QPointF& point, bool extend);
    virtual void LeftButtonReleased(const QPointF& point, bool extend);
    // A click that selects; nothing here, geography canvases select.
    virtual void ClickAt(const QPointF& point, bool extend, bool query);
    virtual void LeftButtonPressed(const QPointF& point, bool extend);

    // The scene that holds the layers' items: never shown (the canvas draws them from the layers), it
    // indexes them for picking, and the areas it reports changed are repainted.
    QGraphicsScene* GetItemScene() const override { return mItemScene; }

    QList<MLayer*> GetLayers() const override { return mLayers; }
    int GetLayerCount() const override { return mLayers.size(); }
    MLayer* FindLayer(int layerId) const;
    void ShowLayer(int layerId);
    void HideLayer(int layerId);

    // The viewport's scene rectangle, its corners cut to 13 decimals.
    QRectF GetVisibleRect() const;
    QRectF GetWorldRect() const { return mWorldRect; }
    // Fits the world into the viewport, or keeps a zoomed view inside the world.
    void UpdateViewTransform();
    // Stops every layer's worker, clears the item scene and makes the layers forget its items; the
    // shown scene keeps the items whose owners are still there.
    void ShutDownLayers();
    // The smallest horizontal scale a zoom may reach.
    double FitScale() const;

    bool IsZoomedToFit() const { return mZoomedToFit; }
    // A burst of resizes whose re-layout has not run yet.
    bool IsResizePending() const;
    // While the viewport takes the size that scroll bars brought or took away with a view change:
    // the layers' sortings then continue that change.
    bool IsSettlingScrollBars() const override { return mSettlingScrollBars; }
    // Repaints the viewport where the scene area shows, widened by the reach of outlines: a layer
    // that applied items rebuilt for the view asks once for all of them.
    void RepaintItemArea(const QRectF& area) override { RepaintItemAreas({ area }); }

    // What the canvas's layers ask of it.
    QGraphicsView* GetHostView() override { return this; }
    void AnnounceSelectionChange() override { emit selectionChangedSignal(); }
    qint64 GetWindowTime() const override;
    MAnimatedCanvasWindow* GetAnimatedWindow() const override;
    void ShowStatusMessage(const QString& text, int milliseconds) override;
    int GetToolMode() const { return mToolMode; }
    void SetToolMode(int mode) { mToolMode = mode; }
    bool GetSelectWhileDragging() const { return mSelectWhileDragging; }
    void SetSelectWhileDragging(bool select) { mSelectWhileDragging = select; }
    bool GetKeepAspectRatio() const { return mKeepAspectRatio; }
    void SetKeepAspectRatio(bool keep) { mKeepAspectRatio = keep; }
    // Pixels kept free on every side of the world rectangle when a fitted view stretches it over
    // the viewport, so that markers drawn at its edges show whole; 0 unless a graph asks.
    int GetFitMargin() const { return mFitMargin; }
    void SetFitMargin(int pixels) { mFitMargin = pixels; }
    // The fit margin while the view is fitted and stretched and the viewport has room for it.
    int FittedMargin() const;
    bool GetSortItemsByVisibility() const { return mSortItemsByVisibility; }
    void SetSortItemsByVisibility(bool sort) { mSortItemsByVisibility = sort; }
    bool GetWheelZoom() const { return mWheelZoom; }
    void SetWheelZoom(bool zoom) { mWheelZoom = zoom; }
    int GetDragState() const { return mDragState; }
    bool IsUsingSelectionRect() const { return mUsingSelectionRect; }
    QGraphicsRectItem* GetSelectionRectItem() const { return mSelectionRect; }

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;
    int GetSerialId() const override { return Tag("lcnv"); }

    // Passes between the rebuilds of a graph's axis scales before the closest one is kept.
    static constexpr int kMaxScaleCorrections = 20;

signals:
    void PrepareQueryWindowSignal();
    void UpdateQueryInformationSignal(const QPointF& point);
    void ProjectChangedSignal();
    void selectionChangedSignal();
    void ZoomedToFitSignal();
    void ZoomSignal();
    void boundsChanged();
    void LayerOrderChangedSignal();
    void MouseMoved(const QPoint& position);

public slots:
    virtual void ZoomToFit();
    virtual void HandleQueryClick();
    virtual void InvertSelection();
    virtual void SelectAll() {}
    void DeselectAll() override {}

protected slots:
    virtual void resizingDone();
    virtual void ZoomToSelected();
    virtual void ZoomToSelectionRect();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The scene's background, then the layers' items.
    void drawBackground(QPainter* painter, const QRectF& rect) override;

    // Every layer re-sorts its items for the new view, when the canvas asks for it; inside a
    // RefreshBatch once, when the batch ends.
    void RefreshLayers();

    // Holds back the layers' sorting while one view change scales, translates and scrolls in
    // several steps, each of which would sort every layer; the outermost batch sorts once at its
    // end when any step asked for it.
    class RefreshBatch
    {
    public:
        explicit RefreshBatch(MLayerCanvas* canvas);
        ~RefreshBatch() noexcept(false);
        RefreshBatch(const RefreshBatch&) = delete;
        RefreshBatch& operator=(const RefreshBatch&) = delete;

    private:
        MLayerCanvas* mCanvas;
        int mUncaught;
    };
    // The first layer in list order that is visible, or null.
    MLayer* FirstVisibleLayer() const;
    // After a drawing failure: drops the scene, the items and the layers, tells the user and closes
    // the window around the canvas.
    void AbandonDrawing(bool outOfMemory);
    // Layers dropped together with the scene; geography canvases empty their own list as well.
    virtual void LayersDropped() {}
    // Read by the map canvas after its layers are back.
    double GetRestoredScale() const { return mRestoredScale; }
    QPointF GetRestoredCenter() const { return mRestoredCenter; }

    QGraphicsScene* mScene;
    QGraphicsScene* mItemScene;
    QRectF mWorldRect;
    QRectF mVisibleRect;
    QList<MLayer*> mLayers;
    QFont mFont;
    bool mZoomedToFit = true;
    bool mKeepAspectRatio = true;
    int mFitMargin = 0;
    bool mSortItemsByVisibility = true;
    bool mWheelZoom = true;
    int mDragState = NoDrag;
    int mToolMode = SelectMode;
    QPointF mPressPoint;
    QPointF mLastPoint;
    bool mUsingSelectionRect = false;
    bool mSelectWhileDragging = true;
    QGraphicsRectItem* mSelectionRect;
    QTimer* mResizeTimer;
    // The canvas's size and transform when its last resize settled, and since when: a resize of the
    // viewport alone under a canvas of that size is scroll bars coming or going, settled at once.
    QSize mSettledSize;
    QTransform mSettledTransform;
    QElapsedTimer mSinceSettled;
    bool mSettlingScrollBars = false;
    double mRestoredScale = 0;
    QPointF mRestoredCenter;
    // Open refresh batches, and whether a step inside them asked for a sorting.
    int mRefreshBatches = 0;
    bool mRefreshWanted = false;

private:
    void ZoomToAspectRect(const QRectF& rect);
    void ZoomToScaledRect(const QRectF& rect);
    // The scale for each axis that shows the rectangle in a viewport of the size.
    void ScaleToShow(const QRectF& rect, double viewWidth, double viewHeight);
    // Refreshes the stored viewport rectangle.
    void StoreVisibleRect();
    // Drag handling of a mouse move outside pan mode; false when the move ended in an auto-scroll.
    bool DragTo(QMouseEvent* event, const QPointF& scenePoint, bool extend);
    // Scrolls by 10 pixels toward a position outside the widget; true when it scrolled.
    bool AutoScroll(const QPoint& position);
    void CreateSelectionRect();
    // Repaints the viewport where the layers' items changed.
    void RepaintItemAreas(const QList<QRectF>& rects);
};
