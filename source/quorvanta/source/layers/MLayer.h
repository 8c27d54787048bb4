#pragma once
// The base of every drawable layer, of maps and of statistical graphs. A layer knows the canvas or
// layer view that shows it through their host interfaces, owns its graphics items, and carries the whole look of its objects: seven scheme
// bindings (fill colour, line colour, line width, point size, symbol, label, raster colour) with
// the binding last used for each dataset, the look of selected objects and of objects whose value
// is missing, its name, visibility and drawing order. It shares the selection layers of a
// geography through its linker part and stores its state in the project file.

#include "MLinker.h"
#include "Rect2D.h"
#include "base/MSerial.h"
#include "layers/LayerItemScheduler.h"
#include "layers/LayerLook.h"
#include "layers/LayerWeightSetChoice.h"
#include "layers/MLayerProperties.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MLayerLabelScheme.h"
#include "schemes/MLayerSizeScheme.h"
#include "schemes/MLayerSymbolScheme.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <climits>

class LayerCanvasHost;
class LayerKind;
class LayerViewHost;
class MAnimatedCanvasWindow;
class MAnimatingWindow;
class MGraphicsBase;

class MLayer : public MLinker, public MSerial
{
    Q_OBJECT
    Q_INTERFACES(MSerial)

public:
    // The codes of the program's own kinds of layer (ProgramLayerKinds).
    enum LayerType { Points = 0, Lines = 1, Polygons = 2, Raster = 3 };

    MLayer();
    MLayer(int layerType, MAttributes* attributes);
    ~MLayer() override;

    // Drawing order and visibility.
    virtual void SetZValue(int z);
    // The canvas changed its size; nothing to do for most layers.
    virtual void CanvasResized() {}
    virtual void SetVisible(bool visible) { mVisible = visible; }
    virtual bool IsVisible() const { return mVisible; }
    virtual LayerViewHost* GetLayerView() const { return mLayerView; }
    virtual Rect2D GetBounds() const { return mBounds; }

    // Time and realization; the geography layer knows them.
    virtual qint64 GetTime() = 0;
    // Reloads the data of every scheme but the labels for the time; true when any values changed.
    virtual bool UpdateTime(qint64 time);
    virtual int GetRealization() const = 0;
    virtual void SetRealization(int realization);
    // Announces that the layer's look changed.
    virtual bool LayerChanged() = 0;

    virtual MLayerProperties GetProperties() const;
    // Takes the schemes and the look back and reloads the schemes' data; the caller refreshes.
    virtual void SetProperties(const MLayerProperties& properties);

    void SetSelectedFillColor(const QColor& color) { mSelectedFillColor = color; }
    QColor GetSelectedFillColor() const { return mSelectedFillColor; }
    void SetSelectedOutlineColor(const QColor& color) { mSelectedOutlineColor = color; }
    QColor GetSelectedOutlineColor() const { return mSelectedOutlineColor; }
    int GetSelectedPointSize() const { return mSelectedPointSize; }
    void SetSelectedPointSize(int size) { mSelectedPointSize = size; }
    int GetSelectedLineWidth() const { return mSelectedLineWidth; }
    int GetSelectedLineStyle() const { return mSelectedLineStyle; }
    void SetSelectedLineWidth(int width) { mSelectedLineWidth = width; }
    // 0 by centroid, 1 by bounding rectangle, 2 by overlap.
    void SetSelectionMethod(int method) { mSelectionMethod = method; }
    int GetSelectionMethod() const { return mSelectionMethod; }
    bool GetLinkMissingAttributes() const { return mLinkMissingAttributes; }
    bool GetHideMissingObjects() const { return mHideMissingObjects; }
    void SetMissingFillColor(const QColor& color) { mMissingFillColor = color; }
    QColor GetMissingFillColor() const { return mMissingFillColor; }
    void SetMissingLineColor(const QColor& color) { mMissingLineColor = color; }
    QColor GetMissingLineColor() const { return mMissingLineColor; }
    void SetMissingFillStyle(int style) { mMissingFillStyle = style; }
    int GetMissingFillStyle() const { return mMissingFillStyle; }
    void SetMissingLineStyle(int style) { mMissingLineStyle = style; }
    int GetMissingLineStyle() const { return mMissingLineStyle; }
    void SetMissingLineWidth(int width) { mMissingLineWidth = width; }
    int GetMissingLineWidth() const { return mMissingLineWidth; }
    void SetMissingPointSize(int size) { mMissingPointSize = size; }
    int GetMissingPointSize() const { return mMissingPointSize; }
    void SetMissingPointSymbol(int symbol) { mMissingPointSymbol = symbol; }
    int GetMissingPointSymbol() const { return mMissingPointSymbol; }

    // What the layer's drawable objects take their look from; it points at the layer's own schemes
    // and is valid while they stay unchanged.
    LayerLook GetLayerLook() const;

    // Getters return copies, which share and retain the scheme objects.
    MLayerColorScheme GetFillColorScheme() const { return mFillColorScheme; }
    QMap<DataId, MLayerColorScheme> GetFillColorSchemes() const { return mFillColorSchemes; }
    bool SetFillColorScheme(const MLayerColorScheme& scheme);
    MLayerLabelScheme GetLabelScheme() const { return mLabelScheme; }
    QMap<DataId, MLayerLabelScheme> GetLabelSchemes() const { return mLabelSchemes; }
    void SetLabelScheme(const MLayerLabelScheme& scheme);
    MLayerColorScheme GetLineColorScheme() const { return mLineColorScheme; }
    QMap<DataId, MLayerColorScheme> GetLineColorSchemes() const { return mLineColorSchemes; }
    bool SetLineColorScheme(const MLayerColorScheme& scheme);
    MLayerSizeScheme GetPointSizeScheme() const { return mPointSizeScheme; }
    QMap<DataId, MLayerSizeScheme> GetPointSizeSchemes() const { return mPointSizeSchemes; }
    bool SetPointSizeScheme(const MLayerSizeScheme& scheme);
    MLayerSizeScheme GetLineWidthScheme() const { return mLineWidthScheme; }
    QMap<DataId, MLayerSizeScheme> GetLineWidthSchemes() const { return mLineWidthSchemes; }
    bool SetLineWidthScheme(const MLayerSizeScheme& scheme);
    MLayerSymbolScheme GetSymbolScheme() const { return mSymbolScheme; }
    QMap<DataId, MLayerSymbolScheme> GetSymbolSchemes() const { return mSymbolSchemes; }
    void SetSymbolScheme(const MLayerSymbolScheme& scheme);
    MLayerColorScheme GetRasterColorScheme() const { return mRasterColorScheme; }
    virtual bool SetRasterColorScheme(const MLayerColorScheme& scheme);
    QMap<DataId, MLayerColorScheme> GetRasterColorSchemes() const { return mRasterColorSchemes; }
    QColor GetSelectedRasterColor() const { return mSelectedRasterColor; }
    // An invalid colour leaves missing cells transparent.
    QColor GetMissingRasterColor() const { return mMissingRasterColor; }
    int GetSelectedFillStyle() const { return mSelectedFillStyle; }

    // Items, one group per object. The worker thread that rebuilds them for the view works on
    // these operations; without it they keep the groups as they are.
    virtual void RemoveObjects(const QSet<int>& objectIndices);
    virtual void ClearItems();
    // Re-applies the layer's look to the items shown at its time; false when the layer is hidden.
    virtual bool RefreshItems();
    virtual QRectF GetSelectionBounds() = 0;
    virtual int GetObjectCount() const { return mItems.size(); }
    // Empties the groups without deleting the items, which their scene has deleted.
    virtual void ForgetItems();
    virtual bool SelectAtPoint(const QPointF& worldPoint, bool toggle) = 0;
    virtual bool SelectInRects(const QRectF& current, const QRectF& previous, bool additive) = 0;
    virtual bool PrecalculateSelectedObjectWeights() = 0;
    virtual void InvertSelection() = 0;

    // Datasets the schemes read.
    virtual QList<DataId> GetDataIds() const;
    virtual bool IsDataDriven() const;
    // Forgets the remembered schemes of the datasets; true when a current scheme still reads one.
    virtual bool RemoveDatasets(const QList<DataId>& ids);
    virtual bool UsesAnyDataset(const QList<DataId>& ids) const;
    virtual bool UsesDataset(DataId id) const;
    // Drops the values the schemes hold, and loads them again.
    virtual void ReleaseData();
    virtual void ReloadData();
    virtual void SetSelectedObjectWeightSetId(int) {}
    virtual void UpdateBoundingRect();

    // Worker hooks: stops the item recalculation and the timer that collects its results.
    void StopHelperThread();
    // Takes the groups of items (one per object) and starts rebuilding them for the view.
    void SetGraphicsItems(const QVector<QVector<MGraphicsBase*>>& items);
    // Binds the layer to a canvas (not null): its items are rebuilt for it and shown in its scene.
    void SetView(LayerCanvasHost* canvas);
    // Queues the items in the canvas's view at the layer's time; after each scroll, zoom or time step.
    void SortItemsByVisibility();
    // Appends the items that may draw into the scene rectangle at the layer's time, hidden ones
    // among them, in group order; the canvas draws them. unitsPerPixel is the scene size of a
    // device pixel.
    void ItemsToDraw(const QRectF& rect, const QSizeF& unitsPerPixel, QVector<MGraphicsBase*>& items) const;
    // Notes the pixel size of a marker, so that drawing reaches far enough for the largest.
    void NoteMarkerSize(int pixels) { mLargestMarker = std::max(mLargestMarker, pixels); }
    // The items that the scene rectangle picks in the mode as QGraphicsScene::items over the
    // canvas's item scene picks them, topmost first, at most the given number; found through the
    // geography's spatial tree, so that the cost follows the items near the rectangle.
    QVector<MGraphicsBase*> ItemsPicked(const QRectF& rect, Qt::ItemSelectionMode mode, int most = INT_MAX) const;
    // Notes the pixel box around its position that a marker's bounding rectangle reserves, so that
    // picking looks far enough for the widest.
    void NoteReservedMarker(const QRectF& pixels);
    // The union of two rectangles in which a point or a segment still counts.
    static QRectF UniteRects(const QRectF& a, const QRectF& b);

    QString GetName() const { return mName; }
    QString SetName(const QString& name);
    bool IsNameSetByUser() const { return mNameSetByUser; }
    void SetNameSetByUser(bool set) { mNameSetByUser = set; }
    int GetLayerType() const { return mLayerType; }
    // The registered kind of the layer's code; null for a code no kind is registered under.
    const LayerKind* GetKind() const;
    int GetLayerId() const { return mLayerId; }
    int GetZValue() const { return mZValue; }
    double GetSizeFactor() const { return mSizeFactor; }
    QRectF GetItemRect() const { return mItemRect; }
    int GetItemSelectionMode() const { return mItemSelectionMode; }
    void SetItemSelectionMode(int mode) { mItemSelectionMode = mode; }
    bool GetUseSelectedFillColor() const { return mUseSelectedFillColor; }
    bool GetUseSelectedOutlineColor() const { return mUseSelectedOutlineColor; }
    bool GetUseSelectedLineWidth() const { return mUseSelectedLineWidth; }
    bool GetUseSelectedPointSize() const { return mUseSelectedPointSize; }
    bool GetUseSelectedObjectWeightSet() const { return mUseSelectedObjectWeightSet; }
    int GetSelectedObjectWeightSetId() const { return mSelectedObjectWeightSetId; }
    // This layer with its chosen weight set, for menus and commands.
    LayerWeightSetChoice GetWeightSetChoice() const { return { mLayerId, mSelectedObjectWeightSetId }; }
    void SetLayerView(LayerViewHost* view) { mLayerView = view; }
    LayerCanvasHost* GetCanvas() const { return mView; }
    const QVector<QVector<MGraphicsBase*>>& GetItems() const { return mItems; }

    // The window of the layer view's stack, or of the canvas, when it is of that kind.
    MAnimatingWindow* GetAnimatingWindow() const;
    MAnimatedCanvasWindow* GetAnimatedCanvasWindow() const;

    void Save(QDataStream& stream) override;
    void Restore(QDataStream& stream) override;

    // Reads a colour of the record as StreamColor does: Qt's form in Qt 4 streams and later, a
    // 32-bit RGB value before them; a colour kind Qt does not know marks the stream corrupt.
    static void ReadColor(QDataStream& stream, QColor& color);

public slots:
    void startObjectRecalculating();
    void finishObjectRecalculating();

protected:
    // One unit of the worker's work; true while there may be more.
    bool RecalculateNextItem();
    void PrimarySelectorStatusChanged(bool isPrimary) override = 0;

    // Takes the schemes and the look of the record without loading the schemes' data, as a new
    // layer takes the look of its kind.
    void TakeLook(const MLayerProperties& properties);
    // The time the schemes load at: the layer's own when a view shows it, else 0.
    qint64 SchemeTime();
    // The five cache maps of the scheme kinds up to the symbols, and the labels' when asked.
    void RestoreCacheMaps(QDataStream& stream, bool withLabels);
    static void ReadColorCacheMap(QDataStream& stream, QMap<DataId, MLayerColorScheme>& map);
    // Whether the id names a dataset the layer can show: one of the project's datasets here, one
    // of the layer's own geography in a layer of a geography.
    virtual bool HoldsDataset(const DataId& id) const;
    // A record read from a project may name datasets the layer's geography does not hold (a map
    // stack keeps its bindings when a dataset is removed, and saves them): each current binding
    // that does goes back to the plain look of its kind, and remembered ones are forgotten, with
    // a note in the log. Returns how many were let go.
    int FallBackFromUnheldDatasets();

    MLayerColorScheme mFillColorScheme;
    MLayerColorScheme mLineColorScheme;
    MLayerSizeScheme mLineWidthScheme;
    MLayerSizeScheme mPointSizeScheme;
    MLayerSymbolScheme mSymbolScheme;
    MLayerLabelScheme mLabelScheme;
    QMap<DataId, MLayerColorScheme> mFillColorSchemes;
    QMap<DataId, MLayerLabelScheme> mLabelSchemes;
    QMap<DataId, MLayerColorScheme> mLineColorSchemes;
    QMap<DataId, MLayerSizeScheme> mPointSizeSchemes;
    QMap<DataId, MLayerSizeScheme> mLineWidthSchemes;
    QMap<DataId, MLayerSymbolScheme> mSymbolSchemes;
    int mSelectionMethod = 1;
    double mSizeFactor = 1.0;
    QColor mSelectedOutlineColor;
    QColor mSelectedFillColor;
    int mSelectedFillStyle = Qt::SolidPattern;
    int mSelectedLineStyle = Qt::SolidLine;
    bool mUseSelectedFillColor = false;
    bool mUseSelectedOutlineColor = true;
    bool mUseSelectedLineWidth = true;
    bool mUseSelectedPointSize = false;
    int mSelectedPointSize = 5;
    int mSelectedLineWidth = 2;
    QColor mMissingFillColor { 100, 100, 100, 255 };
    QColor mMissingLineColor { 100, 100, 100, 255 };
    int mMissingFillStyle = Qt::DiagCrossPattern;
    int mMissingLineStyle = Qt::NoPen;
    int mMissingLineWidth = 1;
    int mMissingPointSize = 5;
    int mMissingPointSymbol = 20;
    bool mLinkMissingAttributes = false;
    bool mHideMissingObjects = false;
    QMap<DataId, MLayerColorScheme> mRasterColorSchemes;
    MLayerColorScheme mRasterColorScheme;
    QColor mSelectedRasterColor;
    QColor mMissingRasterColor { 255, 255, 255, 255 };
    LayerViewHost* mLayerView = nullptr;
    int mLayerId;
    Rect2D mBounds { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    int mLayerType = Points;
    QString mName;
    bool mNameSetByUser = false;
    bool mVisible = true;
    bool mUseSelectedObjectWeightSet = false;
    int mSelectedObjectWeightSetId = -1;
    int mZValue = 0;
    QRectF mItemRect { 0, 0, 0, 0 };
    LayerCanvasHost* mView = nullptr;
    QVector<QVector<MGraphicsBase*>> mItems;
    // The largest marker any item has drawn with, in pixels.
    int mLargestMarker = 0;
    // The most pixels that a marker's bounding rectangle reaches from its position: a marker
    // without a look yet reserves one pixel each way.
    double mReservedMarker = 1;
    // Rubber bands pick items whose bounding rectangle they meet (Qt::IntersectsItemBoundingRect).
    int mItemSelectionMode = Qt::IntersectsItemBoundingRect;
    QTimer mTimer;
    QMutex mMutex;
    QVector<MGraphicsBase*> mVisibleQueue;
    QList<MGraphicsBase*> mFinishedItems;
    QVector<MGraphicsBase*> mVisibleItems;
    // The worker thread and the queues' logic; last, so that it stops before the rest goes.
    friend class LayerItemScheduler;
    LayerItemScheduler mScheduler { *this };

private:
    void Initialize();
    // Remembers the scheme under the key (when valid), makes it current, loads it, refreshes the
    // items, redraws the view and announces the change.
    template <typename Scheme>
    bool ApplyScheme(Scheme& current, QMap<DataId, Scheme>& cache, const DataId& key, const Scheme& scheme,
                     qint64 time);
    // The seven schemes' data for the time and realization.
    void ReloadSchemes(qint64 time, int realization);
    // The cache maps and the current schemes up to the symbol scheme, or the label scheme; none
    // is applied when the record ends or is damaged before the last of them.
    void RestoreSchemes(QDataStream& stream, bool withLabels);
    // The bindings a layer of its kind starts with, for one that names a dataset it does not hold.
    MLayerProperties PlainLook() const;
    // The look of selected objects, as every layout from the selection colours on holds it.
    void RestoreSelectionLook(QDataStream& stream);
    void RestoreRasterPart(QDataStream& stream);
    void RestoreOlderLayout(QDataStream& stream, int version);
};
