/*
 * Holds how a layer looks and passes item and worker calls on to mScheduler. The look is made of
 * seven schemes that bind colours, sizes, symbols and labels to datasets, caches of earlier
 * schemes by dataset, and plain settings for selected and missing objects. Scheme setters go
 * through ApplyScheme, which caches, loads values, refreshes the items and redraws; GetLayerLook
 * lends the same schemes to the items. Save and Restore stream the project record field by field,
 * so their orders have to agree, and Restore also follows the layouts of older project versions.
 */
#include "layers/MLayer.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "layers/LayerKind.h"
#include "layers/LayerKindRegistry.h"
#include "layers/ItemPicking.h"
#include "layers/LayerCanvasHost.h"
#include "layers/LayerViewHost.h"
#include "layers/MGraphicsBase.h"
#include "layers/MarkerSpan.h"
#include "schemes/MSimpleLabelScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "base/ProcessValues.h"
#include "schemes/ProjectDatasets.h"
#include "schemes/SchemeRecords.h"
#include "StreamColor.h"
#include "VersionNumbers.h"

#include <QDataStream>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QIODevice>

#include <algorithm>
#include <cmath>

namespace {

// Layer ids are unique within the process: the first layer gets 0.
int NextLayerId()
{
    // An id is not given out again after its layer is gone. The counter has no lock, so layers are
    // to be created on one thread.
    static int next = 0;
    return next++;
}

// The cache keeps a copy without values: only the current scheme holds data.
template <typename Scheme>
void Remember(QMap<DataId, Scheme>& cache, const DataId& key, const Scheme& scheme)
{
    // The values are cleared from a copy because ApplyScheme still needs the caller's scheme. An
    // entry already stored under the key is replaced.
    Scheme cached = scheme;
    cached.ClearData();
    cache.insert(key, cached);
}

template <typename Scheme>
void WriteCacheMap(QDataStream& stream, const QMap<DataId, Scheme>& map)
{
    // The count comes first, as ReadCacheMap expects it. Reading inserts by key, so the order of
    // the entries matters to the bytes written and not to the map that comes back.
    stream << quint32(map.size());
    // Largest DataId first, as Qt streams a map.
    for (auto it = map.constEnd(); it != map.constBegin();) {
        --it;
        stream << it.key() << it.value();
    }
}

// Every entry holds a DataId and at least four bytes of its scheme record.
constexpr qint64 kMinimumCacheEntryBytes = 8;
// Pixels that outlines and lines of any width in use may reach past an item's box.
constexpr double kDrawReach = 32;
// Scene units past an item's box in which a pick still looks for it: more than the width Qt gives
// a box without width or height.
constexpr double kPickSlack = 1e-4;

template <typename Scheme>
void ReadCacheMap(QDataStream& stream, QMap<DataId, Scheme>& map)
{
    // Whatever goes wrong, the caller ends up with either the complete map or an empty one, and
    // the stream's status tells which failure it was.
    map.clear();
    quint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok)
        return;
    // Refuses a count that the rest of the stream cannot hold before looping over it: with 4000
    // bytes left at most 500 entries of 8 bytes fit, so a count of 501 marks the record as
    // damaged.
    if (stream.device() && qint64(count) > stream.device()->bytesAvailable() / kMinimumCacheEntryBytes) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        DataId id;
        Scheme scheme;
        stream >> id >> scheme;
        // An entry whose reading broke off halfway is not inserted.
        if (stream.status() == QDataStream::Ok)
            map.insert(id, scheme);
    }
    if (stream.status() != QDataStream::Ok)
        map.clear();
}

// The datasets a binding reads.
QList<DataId> NamedIds(const MLayerColorScheme& binding) { return binding.GetDataIds(); }
// The schemes that take this template name one dataset, possibly the empty id. Colour schemes can
// name several and use the plain overload above, which overload resolution prefers to a template.
template <typename Scheme>
QList<DataId> NamedIds(const Scheme& binding)
{
    return { binding.GetDataId() };
}

// Whether every dataset the binding names passes the test (the empty id names none).
template <typename Scheme, typename Holds>
bool HoldsAll(const Scheme& binding, Holds holds)
{
    const QList<DataId> ids = NamedIds(binding);
    // A scheme that names no dataset, or just the empty id, passes the test, so plain bindings are
    // not replaced.
    return std::all_of(ids.begin(), ids.end(), [&holds](const DataId& id) { return !id.isValid() || holds(id); });
}

// Puts the plain binding in place of one that names a dataset not held; true when it did.
template <typename Scheme, typename Holds>
bool FallBack(Scheme& binding, const Scheme& plain, Holds holds)
{
    if (HoldsAll(binding, holds))
        return false;
    binding = plain;
    return true;
}

// Forgets the remembered bindings of datasets not held; returns how many.
template <typename Scheme, typename Holds>
int Forget(QMap<DataId, Scheme>& cache, Holds holds)
{
    int forgotten = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        // Both the key and the scheme are tested, because a colour scheme is keyed by its first
        // dataset alone: one that reads A and B sits under A, and has to go when B is not held.
        if ((!it.key().isValid() || holds(it.key())) && HoldsAll(it.value(), holds)) {
            ++it;
            continue;
        }
        // erase returns the entry after the removed one, so the iterator is not advanced again
        // here.
        it = cache.erase(it);
        ++forgotten;
    }
    return forgotten;
}

MLayerColorScheme PlainColor(const QColor& color)
{
    return MLayerColorScheme(new MSingleColorScheme(color, 1, 1), DataId());
}
MLayerSizeScheme PlainSize(int size) { return MLayerSizeScheme(new MSingleSizeScheme(size), DataId(), false); }

qint8 Flag(bool value) { return value ? 1 : 0; }

void ReadFlag(QDataStream& stream, bool& value)
{
    qint8 flag = Flag(value);
    stream >> flag;
    value = flag != 0;
}

void ReadInt(QDataStream& stream, int& value)
{
    // Read through a qint32, the type Save writes, so the record does not depend on the width of
    // int.
    qint32 read = value;
    stream >> read;
    value = read;
}

// A number that stands for one of the choices lowest to highest (a Qt mode); any other number is
// a damaged record, which leaves the value as it was.
void ReadChoice(QDataStream& stream, int& value, int lowest, int highest)
{
    qint32 read = value;
    stream >> read;
    // A failed read is left to the status the stream already has; the range test below would judge
    // a number that was not read.
    if (stream.status() != QDataStream::Ok)
        return;
    if (read < lowest || read > highest) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    value = read;
}

// A layer kind's code; a code no kind is registered under is a damaged record.
void ReadKind(QDataStream& stream, int& code)
{
    qint32 read = code;
    stream >> read;
    if (stream.status() != QDataStream::Ok)
        return;
    // A layer of an unknown kind would find no LayerKind later on. With the status set,
    // RestoreSchemes and RestoreRasterPart return before they put a scheme in place.
    if (!LayerKindRegistry::Find(read)) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    code = read;
}

void AppendValid(QList<DataId>& ids, const DataId& id)
{
    if (id.isValid())
        ids.append(id);
}

} // namespace

MLayer::MLayer() : MLinker(), mLayerId(NextLayerId()) { Initialize(); }

MLayer::MLayer(int layerType, MAttributes* attributes)
    : MLinker(attributes), mLayerId(NextLayerId()), mLayerType(layerType)
{
    Initialize();
}

void MLayer::Initialize()
{
    mSelectedOutlineColor = ProcessValues::highlightColor;
    mSelectedFillColor = ProcessValues::highlightColor;
    mSelectedRasterColor = ProcessValues::highlightColor;
    // The timer fires every 500 ms and lets the layer's own thread, through its event loop, finish
    // what the worker has recalculated.
    connect(&mTimer, &QTimer::timeout, this, &MLayer::finishObjectRecalculating);
    mTimer.start(500);
}

MLayer::~MLayer()
{
    // The worker goes first: it reads the items and queues released below.
    StopHelperThread();
    // Named with its class because virtual dispatch does not reach derived classes from a
    // destructor; a derived layer has to release what is its own in its own destructor.
    MLayer::ClearItems();
}

void MLayer::SetZValue(int z)
{
    // Refreshing touches the layer's items, so an unchanged value is turned away first.
    if (z == mZValue)
        return;
    mZValue = z;
    RefreshItems();
}

QString MLayer::SetName(const QString& name)
{
    mName = name;
    return mName;
}

// Null when the type has no registered kind, which PlainLook and RestoreSchemes check for.
const LayerKind* MLayer::GetKind() const { return LayerKindRegistry::Find(mLayerType); }

// A layer that is in neither a canvas nor a layer view loads its schemes for time 0.
// SetRasterColorScheme does not use this and asks for the layer's time directly.
qint64 MLayer::SchemeTime() { return (mView || mLayerView) ? GetTime() : 0; }

LayerLook MLayer::GetLayerLook() const
{
    // The settings are copied, but the schemes go in as pointers to the layer's members. A look is
    // therefore good for as long as the layer lives, and one kept over a change would combine old
    // settings with new schemes.
    LayerLook look;
    look.mVisible = mVisible;
    look.mUseSelectedFillColor = mUseSelectedFillColor;
    look.mSelectedFillColor = mSelectedFillColor;
    look.mSelectedFillStyle = mSelectedFillStyle;
    look.mUseSelectedOutlineColor = mUseSelectedOutlineColor;
    look.mSelectedOutlineColor = mSelectedOutlineColor;
    look.mUseSelectedLineWidth = mUseSelectedLineWidth;
    look.mSelectedLineWidth = mSelectedLineWidth;
    look.mUseSelectedPointSize = mUseSelectedPointSize;
    look.mSelectedPointSize = mSelectedPointSize;
    look.mSizeFactor = mSizeFactor;
    look.mLinkMissingAttributes = mLinkMissingAttributes;
    look.mHideMissingObjects = mHideMissingObjects;
    look.mMissingFillColor = mMissingFillColor;
    look.mMissingFillStyle = mMissingFillStyle;
    look.mMissingLineColor = mMissingLineColor;
    look.mMissingLineStyle = mMissingLineStyle;
    look.mMissingLineWidth = mMissingLineWidth;
    look.mMissingPointSize = mMissingPointSize;
    look.mMissingPointSymbol = mMissingPointSymbol;
    look.mMissingRasterColor = mMissingRasterColor;
    look.mSelectedRasterColor = mSelectedRasterColor;
    look.mZValue = mZValue;
    look.mCanvasLayerCount = mView ? mView->GetLayerCount() : 0;
    look.mFillColorScheme = &mFillColorScheme;
    look.mLineColorScheme = &mLineColorScheme;
    look.mLineWidthScheme = &mLineWidthScheme;
    look.mPointSizeScheme = &mPointSizeScheme;
    look.mSymbolScheme = &mSymbolScheme;
    look.mLabelScheme = &mLabelScheme;
    look.mRasterColorScheme = &mRasterColorScheme;
    return look;
}

bool MLayer::UpdateTime(qint64 time)
{
    const int realization = GetRealization();
    bool changed = mFillColorScheme.UpdateData(time, realization);
    // The non-short-circuit |= matters: with || the first scheme that changed would keep the later
    // ones from loading their data. The items are not refreshed here; the result tells the caller
    // whether something changed.
    changed |= mLineColorScheme.UpdateData(time, realization);
    changed |= mLineWidthScheme.UpdateData(time, realization);
    changed |= mPointSizeScheme.UpdateData(time, realization);
    changed |= mSymbolScheme.UpdateData(time, realization);
    changed |= mRasterColorScheme.UpdateData(time, realization);
    return changed;
}

void MLayer::SetRealization(int realization)
{
    ReloadSchemes(GetTime(), realization);
    RefreshItems();
    if (mLayerView)
        mLayerView->Redraw();
}

namespace {

// The key a colour scheme is remembered under: its first dataset, when it reads only datasets.
DataId CacheKey(const MLayerColorScheme& scheme) { return scheme.IsValid() ? scheme.GetDataIds().first() : DataId(); }

} // namespace

// The common path of the scheme setters. The cache gets its copy without values, then the scheme
// becomes current, loads its values, and items and view follow. The caller supplies the member,
// the cache that belongs to it, the key and the time; the result is that of LayerChanged.
template <typename Scheme>
bool MLayer::ApplyScheme(Scheme& current, QMap<DataId, Scheme>& cache, const DataId& key, const Scheme& scheme,
                         qint64 time)
{
    // A scheme without a dataset, such as a single colour, has no key to be found under again and
    // is not cached.
    if (key.isValid())
        Remember(cache, key, scheme);
    current = scheme;
    // Items reach the current schemes through the look's pointers, so the values have to be there
    // before the refresh.
    current.UpdateData(time, GetRealization());
    RefreshItems();
    if (mLayerView)
        mLayerView->Redraw();
    return LayerChanged();
}

bool MLayer::SetFillColorScheme(const MLayerColorScheme& scheme)
{
    return ApplyScheme(mFillColorScheme, mFillColorSchemes, CacheKey(scheme), scheme, SchemeTime());
}

bool MLayer::SetLineColorScheme(const MLayerColorScheme& scheme)
{
    return ApplyScheme(mLineColorScheme, mLineColorSchemes, CacheKey(scheme), scheme, SchemeTime());
}

// Raster colours follow the layer's time even without a view.
bool MLayer::SetRasterColorScheme(const MLayerColorScheme& scheme)
{
    return ApplyScheme(mRasterColorScheme, mRasterColorSchemes, CacheKey(scheme), scheme, GetTime());
}

bool MLayer::SetLineWidthScheme(const MLayerSizeScheme& scheme)
{
    return ApplyScheme(mLineWidthScheme, mLineWidthSchemes, scheme.GetDataId(), scheme, SchemeTime());
}

bool MLayer::SetPointSizeScheme(const MLayerSizeScheme& scheme)
{
    return ApplyScheme(mPointSizeScheme, mPointSizeSchemes, scheme.GetDataId(), scheme, SchemeTime());
}

void MLayer::SetSymbolScheme(const MLayerSymbolScheme& scheme)
{
    ApplyScheme(mSymbolScheme, mSymbolSchemes, scheme.GetDataId(), scheme, SchemeTime());
}

void MLayer::SetLabelScheme(const MLayerLabelScheme& scheme)
{
    ApplyScheme(mLabelScheme, mLabelSchemes, scheme.GetDataId(), scheme, SchemeTime());
}

// Loads values and does nothing else. SetRealization and ReloadData refresh the items and redraw
// afterwards; SetProperties leaves that to its caller.
void MLayer::ReloadSchemes(qint64 time, int realization)
{
    mFillColorScheme.UpdateData(time, realization);
    mLineColorScheme.UpdateData(time, realization);
    mLineWidthScheme.UpdateData(time, realization);
    mPointSizeScheme.UpdateData(time, realization);
    mSymbolScheme.UpdateData(time, realization);
    mLabelScheme.UpdateData(time, realization);
    mRasterColorScheme.UpdateData(time, realization);
}

QList<DataId> MLayer::GetDataIds() const
{
    // Covers the current schemes, not the cached ones. A dataset that drives both fill colour and
    // point size appears twice in the list.
    QList<DataId> ids;
    for (const DataId& id : mFillColorScheme.GetDataIds())
        AppendValid(ids, id);
    for (const DataId& id : mLineColorScheme.GetDataIds())
        AppendValid(ids, id);
    AppendValid(ids, mLineWidthScheme.GetDataId());
    AppendValid(ids, mPointSizeScheme.GetDataId());
    AppendValid(ids, mSymbolScheme.GetDataId());
    AppendValid(ids, mLabelScheme.GetDataId());
    for (const DataId& id : mRasterColorScheme.GetDataIds())
        AppendValid(ids, id);
    return ids;
}

bool MLayer::UsesDataset(DataId id) const
{
    return mFillColorScheme.UsesDataId(id) || mLineColorScheme.UsesDataId(id) || mLineWidthScheme.GetDataId() == id
           || mSymbolScheme.GetDataId() == id || mPointSizeScheme.GetDataId() == id || mLabelScheme.GetDataId() == id
           || mRasterColorScheme.UsesDataId(id);
}

bool MLayer::UsesAnyDataset(const QList<DataId>& ids) const
{
    return std::any_of(ids.begin(), ids.end(), [this](const DataId& id) { return UsesDataset(id); });
}

bool MLayer::RemoveDatasets(const QList<DataId>& ids)
{
    // Drops the remembered schemes stored under these ids but leaves the current ones alone. True
    // therefore means that a current scheme still reads one of the datasets, and the caller has to
    // deal with it.
    for (const DataId& id : ids) {
        mFillColorSchemes.remove(id);
        mLabelSchemes.remove(id);
        mLineColorSchemes.remove(id);
        mPointSizeSchemes.remove(id);
        mLineWidthSchemes.remove(id);
        mSymbolSchemes.remove(id);
        mRasterColorSchemes.remove(id);
    }
    return UsesAnyDataset(ids);
}

bool MLayer::IsDataDriven() const
{
    // One scheme of another type is enough. The label scheme does not count: a layer with single
    // colours, sizes and symbol is not data driven, whatever its labels show.
    constexpr int single = 1;
    return mFillColorScheme.GetType() != single || mLineColorScheme.GetType() != single
           || mLineWidthScheme.GetType() != single || mPointSizeScheme.GetType() != single
           || mSymbolScheme.GetType() != single || mRasterColorScheme.GetType() != single;
}

void MLayer::ReleaseData()
{
    // The schemes stay bound to their datasets and lose just the values, so ReloadData can fetch
    // them again. Until then they have no values to give to the items.
    mFillColorScheme.ClearData();
    mLineColorScheme.ClearData();
    mLineWidthScheme.ClearData();
    mSymbolScheme.ClearData();
    mPointSizeScheme.ClearData();
    mLabelScheme.ClearData();
    mRasterColorScheme.ClearData();
}

void MLayer::ReloadData()
{
    // The values are loaded first, then the class types are reset and the items refreshed last,
    // since they take their look from the schemes.
    ReloadSchemes(GetTime(), GetRealization());
    mFillColorScheme.ResetClassType();
    mLineColorScheme.ResetClassType();
    mRasterColorScheme.ResetClassType();
    mLineWidthScheme.ResetClassType();
    mPointSizeScheme.ResetClassType();
    // A classified symbol scheme takes class type 3.
    mSymbolScheme.ResetClassType();
    RefreshItems();
    if (mLayerView)
        mLayerView->PostRedraw();
}

MLayerProperties MLayer::GetProperties() const
{
    // The counterpart of TakeLook: a setting added to one has to be added to the other, or it is
    // lost when properties are copied between layers. The names differ in places, as with
    // selectionMode and mSelectionMethod. Name, visibility and z value are not part of the
    // properties.
    MLayerProperties p;
    p.fillColorSchemes = mFillColorSchemes;
    p.rasterColorSchemes = mRasterColorSchemes;
    p.labelSchemes = mLabelSchemes;
    p.lineColorSchemes = mLineColorSchemes;
    p.pointSizeSchemes = mPointSizeSchemes;
    p.lineWidthSchemes = mLineWidthSchemes;
    p.symbolSchemes = mSymbolSchemes;
    p.fillColorScheme = mFillColorScheme;
    p.lineColorScheme = mLineColorScheme;
    p.lineWidthScheme = mLineWidthScheme;
    p.pointSizeScheme = mPointSizeScheme;
    p.symbolScheme = mSymbolScheme;
    p.labelScheme = mLabelScheme;
    p.rasterColorScheme = mRasterColorScheme;
    p.selectionMode = mSelectionMethod;
    p.selectedLineColor = mSelectedOutlineColor;
    p.selectedFillColor = mSelectedFillColor;
    p.selectedFillPattern = mSelectedFillStyle;
    p.selectedLineStyle = mSelectedLineStyle;
    p.drawSelectedFill = mUseSelectedFillColor;
    p.drawSelectedLine = mUseSelectedOutlineColor;
    p.drawSelectedLineWidth = mUseSelectedLineWidth;
    p.drawSelectedPointSize = mUseSelectedPointSize;
    p.selectedPointSize = mSelectedPointSize;
    p.selectedLineWidth = mSelectedLineWidth;
    p.linkMissingAttributes = mLinkMissingAttributes;
    p.hideMissingObjects = mHideMissingObjects;
    p.missingFillColor = mMissingFillColor;
    p.missingLineColor = mMissingLineColor;
    p.missingFillPattern = mMissingFillStyle;
    p.missingLineStyle = mMissingLineStyle;
    p.missingLineWidth = mMissingLineWidth;
    p.missingPointSize = mMissingPointSize;
    p.missingSymbol = mMissingPointSymbol;
    p.selectedRasterColor = mSelectedRasterColor;
    p.rasterMissingColor = mMissingRasterColor;
    return p;
}

void MLayer::SetProperties(const MLayerProperties& p)
{
    // The schemes may arrive with values for another time or realization, so they are loaded again
    // for this layer's own.
    TakeLook(p);
    ReloadSchemes(GetTime(), GetRealization());
}

void MLayer::TakeLook(const MLayerProperties& p)
{
    // The caches are replaced and not merged, so what this layer remembered before is gone.
    // Nothing is loaded or redrawn here.
    mFillColorSchemes = p.fillColorSchemes;
    mRasterColorSchemes = p.rasterColorSchemes;
    mLabelSchemes = p.labelSchemes;
    mLineColorSchemes = p.lineColorSchemes;
    mPointSizeSchemes = p.pointSizeSchemes;
    mLineWidthSchemes = p.lineWidthSchemes;
    mSymbolSchemes = p.symbolSchemes;
    mFillColorScheme = p.fillColorScheme;
    mLineColorScheme = p.lineColorScheme;
    mLineWidthScheme = p.lineWidthScheme;
    mPointSizeScheme = p.pointSizeScheme;
    mSymbolScheme = p.symbolScheme;
    mLabelScheme = p.labelScheme;
    mRasterColorScheme = p.rasterColorScheme;
    mSelectionMethod = p.selectionMode;
    mSelectedOutlineColor = p.selectedLineColor;
    mSelectedFillColor = p.selectedFillColor;
    mSelectedFillStyle = p.selectedFillPattern;
    mSelectedLineStyle = p.selectedLineStyle;
    mUseSelectedFillColor = p.drawSelectedFill;
    mUseSelectedOutlineColor = p.drawSelectedLine;
    mUseSelectedLineWidth = p.drawSelectedLineWidth;
    mUseSelectedPointSize = p.drawSelectedPointSize;
    mSelectedPointSize = p.selectedPointSize;
    mSelectedLineWidth = p.selectedLineWidth;
    mLinkMissingAttributes = p.linkMissingAttributes;
    mHideMissingObjects = p.hideMissingObjects;
    mMissingFillColor = p.missingFillColor;
    mMissingLineColor = p.missingLineColor;
    mMissingFillStyle = p.missingFillPattern;
    mMissingLineStyle = p.missingLineStyle;
    mMissingLineWidth = p.missingLineWidth;
    mMissingPointSize = p.missingPointSize;
    mMissingPointSymbol = p.missingSymbol;
    mSelectedRasterColor = p.selectedRasterColor;
    mMissingRasterColor = p.rasterMissingColor;
}

MAnimatingWindow* MLayer::GetAnimatingWindow() const { return mLayerView ? mLayerView->GetAnimatingWindow() : nullptr; }

MAnimatedCanvasWindow* MLayer::GetAnimatedCanvasWindow() const { return mView ? mView->GetAnimatedWindow() : nullptr; }

// ---- Items and the worker -------------------------------------------------------------------

void MLayer::StopHelperThread()
{
    // With the timer stopped as well, the half-second call to finishObjectRecalculating ends.
    mScheduler.StopWorker();
    mTimer.stop();
}

void MLayer::startObjectRecalculating() { mScheduler.StartOrWake(); }

void MLayer::finishObjectRecalculating() { mScheduler.FinishRecalculating(); }

bool MLayer::RecalculateNextItem() { return mScheduler.RecalculateNextItem(); }

void MLayer::SetGraphicsItems(const QVector<QVector<MGraphicsBase*>>& items) { mScheduler.SetGraphicsItems(items); }

void MLayer::SetView(LayerCanvasHost* canvas) { mScheduler.SetView(canvas); }

void MLayer::SortItemsByVisibility() { mScheduler.SortItemsByVisibility(); }

void MLayer::ClearItems() { mScheduler.ClearItems(); }

void MLayer::RemoveObjects(const QSet<int>& objectIndices) { mScheduler.RemoveObjects(objectIndices); }

void MLayer::ForgetItems() { mScheduler.ForgetItems(); }

void MLayer::ItemsToDraw(const QRectF& rect, const QSizeF& unitsPerPixel, QVector<MGraphicsBase*>& items) const
{
    // Outlines reach a few pixels past an item's box, markers half their size past their position.
    const double pixels = std::max(kDrawReach, mLargestMarker / 2.0 + 2);
    // The reach in pixels becomes scene units for each axis. A largest marker of 20 needs 12
    // pixels, so the 32 of kDrawReach win; one of 100 needs 52, which at 0.5 units per pixel
    // widens the search by 26 units.
    mScheduler.ItemsToDraw(rect, unitsPerPixel * pixels, items);
}

QVector<MGraphicsBase*> MLayer::ItemsPicked(const QRectF& rect, Qt::ItemSelectionMode mode, int most) const
{
    QVector<MGraphicsBase*> picked;
    const QGraphicsScene* scene = mView ? mView->GetItemScene() : nullptr;
    // A layer without a canvas, or whose canvas has no scene, has nothing that could be picked.
    if (!scene)
        return picked;
    // The tree holds a marker's position, its bounding rectangle the reserved pixels at the
    // scene's span around it; other items' rectangles are their boxes, widened when they have
    // no width or height.
    const QSizeF reach = MarkerSpan::Of(scene) * mReservedMarker + QSizeF(kPickSlack, kPickSlack);
    // With a span of 0.01 and a reserved marker of 6 pixels the search reaches 0.0601 units past
    // the rectangle. It is wide on purpose and may return items that are not hit; the loop below
    // tests them exactly.
    QVector<MGraphicsBase*> candidates = mScheduler.ItemsToPick(rect, reach);
    // The layer adds its items to the scene in group order, which the candidates keep.
    ItemPicking::TopmostFirst(candidates);
    for (MGraphicsBase* item : qAsConst(candidates)) {
        const QGraphicsItem* graphics = item->AsGraphicsItem();
        // Candidates come from the scheduler's tree, not from the scene, so one that has no
        // graphics item or is not in this canvas's scene is passed over before its geometry is
        // tested.
        if (!graphics || graphics->scene() != scene || !ItemPicking::Picks(*graphics, rect, mode))
            continue;
        picked.append(item);
        // The candidates run from the top down, so stopping early keeps the topmost hits. The
        // limit is tested after an item was added, which means that most has to be at least 1.
        if (picked.size() >= most)
            break;
    }
    return picked;
}

void MLayer::NoteReservedMarker(const QRectF& pixels)
{
    // The farthest of the four sides counts because a marker square need not be centred: one from
    // -5 to 6 gives 6. The value does not shrink here when markers get smaller; a reach that is
    // too large merely brings more candidates.
    mReservedMarker = std::max({ mReservedMarker, std::fabs(pixels.left()), std::fabs(pixels.right()),
                                 std::fabs(pixels.top()), std::fabs(pixels.bottom()) });
}

bool MLayer::RefreshItems() { return mScheduler.RefreshItems(); }

void MLayer::UpdateBoundingRect() { mScheduler.UpdateBoundingRect(); }

QRectF MLayer::UniteRects(const QRectF& a, const QRectF& b)
{
    // Qt's union ignores a rectangle that has neither width nor height, which would lose an item
    // consisting of a single point. Such cases are united by their coordinates below.
    if (a.width() > 0 && a.height() > 0 && b.width() > 0 && b.height() > 0)
        return a | b;
    // Example: a box from (0, 0) to (10, 10) and a point at (20, 5) give (0, 0) to (20, 10). An
    // empty first rectangle counts as a point too, so starting from a default QRectF brings the
    // origin into the result.
    double left = a.left(), right = a.right(), top = a.top(), bottom = a.bottom();
    for (double x : { b.x(), b.x() + b.width() }) {
        if (x < left)
            left = x;
        else if (x > right)
            right = x;
    }
    for (double y : { b.y(), b.y() + b.height() }) {
        if (y < top)
            top = y;
        else if (y > bottom)
            bottom = y;
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// ---- Project record -------------------------------------------------------------------------

void MLayer::ReadColor(QDataStream& stream, QColor& color) { StreamColor::Read(stream, color); }

void MLayer::Save(QDataStream& stream)
{
    // Writes the newest layout that Restore reads; a field added, dropped or moved here needs the
    // same step there, under a version test. The caches go point size before line width and the
    // current schemes the other way round, and RestoreCacheMaps and RestoreSchemes follow both
    // orders.
    stream << qint32(mLayerType) << mName << Flag(mVisible) << Flag(mNameSetByUser) << mItemRect
           << qint32(mItemSelectionMode);
    WriteCacheMap(stream, mFillColorSchemes);
    WriteCacheMap(stream, mLineColorSchemes);
    WriteCacheMap(stream, mPointSizeSchemes);
    WriteCacheMap(stream, mLineWidthSchemes);
    WriteCacheMap(stream, mSymbolSchemes);
    WriteCacheMap(stream, mLabelSchemes);
    stream << mFillColorScheme << mLineColorScheme << mLineWidthScheme << mPointSizeScheme << mSymbolScheme
           << mLabelScheme;
    stream << qint32(mSelectionMethod) << mSelectedOutlineColor << mSelectedFillColor << qint32(mSelectedFillStyle)
           << Flag(mUseSelectedFillColor) << Flag(mUseSelectedOutlineColor) << Flag(mUseSelectedLineWidth)
           << Flag(mUseSelectedPointSize) << qint32(mSelectedPointSize) << qint32(mSelectedLineWidth)
           << mMissingFillColor << mMissingLineColor << qint32(mMissingFillStyle) << qint32(mMissingLineStyle)
           << qint32(mMissingLineWidth) << qint32(mMissingPointSize) << qint32(mMissingPointSymbol)
           << Flag(mLinkMissingAttributes) << Flag(mHideMissingObjects);
    WriteCacheMap(stream, mRasterColorSchemes);
    stream << mRasterColorScheme << mSelectedRasterColor << mMissingRasterColor << mUseSelectedObjectWeightSet
           << qint32(mSelectedObjectWeightSetId);
}

bool MLayer::HoldsDataset(const DataId& id) const { return ProjectDatasets::Dataset(id) != nullptr; }

MLayerProperties MLayer::PlainLook() const
{
    MLayerProperties look;
    // A complete set of schemes without datasets: black, width 1, size 5, symbol 0. It is returned
    // and not applied, so the layer stays as it is.
    look.fillColorScheme = PlainColor(Qt::black);
    look.lineColorScheme = PlainColor(Qt::black);
    look.rasterColorScheme = PlainColor(Qt::black);
    look.lineWidthScheme = PlainSize(1);
    look.pointSizeScheme = PlainSize(5);
    look.symbolScheme = MLayerSymbolScheme(DataId(), new MSingleSymbolScheme(0), false);
    look.labelScheme = MLayerLabelScheme(new MSimpleLabelScheme(), DataId());
    // The kind comes last so that its defaults override the general ones; a layer without a
    // registered kind keeps those above.
    if (const LayerKind* kind = GetKind())
        kind->ApplyDefaultLook(look);
    return look;
}

int MLayer::FallBackFromUnheldDatasets()
{
    const auto holds = [this](const DataId& id) { return HoldsDataset(id); };
    const MLayerProperties plain = PlainLook();
    // FallBack returns a bool, so each replaced scheme adds one. A missing dataset that the
    // current fill scheme and one remembered fill scheme both name counts as two.
    int dropped = FallBack(mFillColorScheme, plain.fillColorScheme, holds)
                  + FallBack(mLineColorScheme, plain.lineColorScheme, holds)
                  + FallBack(mRasterColorScheme, plain.rasterColorScheme, holds)
                  + FallBack(mLineWidthScheme, plain.lineWidthScheme, holds)
                  + FallBack(mPointSizeScheme, plain.pointSizeScheme, holds)
                  + FallBack(mSymbolScheme, plain.symbolScheme, holds)
                  + FallBack(mLabelScheme, plain.labelScheme, holds);
    // The remembered schemes are cleaned too; otherwise choosing such a dataset again would bring
    // back a binding to values that are not there.
    dropped += Forget(mFillColorSchemes, holds) + Forget(mLineColorSchemes, holds) + Forget(mRasterColorSchemes, holds)
               + Forget(mLineWidthSchemes, holds) + Forget(mPointSizeSchemes, holds) + Forget(mSymbolSchemes, holds)
               + Forget(mLabelSchemes, holds);
    if (dropped > 0) {
        // However many bindings were dropped, one note is logged. The name is escaped because the
        // log text is HTML, where a name with angle brackets would be taken for markup.
        if (ControllerBase* controller = InstalledController())
            controller->AddToLog(QStringLiteral("<b>Note:</b> the layer \"%1\" named datasets its geography does not "
                                                "hold; it is shown without them.")
                                     .arg(mName.toHtmlEscaped()),
                                 true);
    }
    return dropped;
}

void MLayer::RestoreCacheMaps(QDataStream& stream, bool withLabels)
{
    ReadCacheMap(stream, mFillColorSchemes);
    ReadCacheMap(stream, mLineColorSchemes);
    ReadCacheMap(stream, mPointSizeSchemes);
    ReadCacheMap(stream, mLineWidthSchemes);
    ReadCacheMap(stream, mSymbolSchemes);
    // Records without labels have no bytes for this map; reading it anyway would shift what
    // follows.
    if (withLabels)
        ReadCacheMap(stream, mLabelSchemes);
}

void MLayer::ReadColorCacheMap(QDataStream& stream, QMap<DataId, MLayerColorScheme>& map) { ReadCacheMap(stream, map); }

void MLayer::RestoreSchemes(QDataStream& stream, bool withLabels)
{
    RestoreCacheMaps(stream, withLabels);
    // The schemes are read into locals first, so a stream that breaks off leaves the layer's
    // current schemes unchanged.
    MLayerColorScheme fill;
    MLayerColorScheme line;
    stream >> fill >> line;
    MLayerSizeScheme lineWidth;
    MLayerSizeScheme pointSize;
    stream >> lineWidth >> pointSize;
    MLayerSymbolScheme symbol;
    stream >> symbol;
    // Starts as the present scheme, which therefore survives when the record has none.
    MLayerLabelScheme label = mLabelScheme;
    if (withLabels)
        stream >> label;
    if (stream.status() != QDataStream::Ok)
        return;
    // Checked before any of them loads its dataset's values.
    mFillColorScheme = fill;
    mLineColorScheme = line;
    // A layer keeps the size scheme its objects use.
    const LayerKind* kind = GetKind();
    // The record holds both size schemes, but one is taken: the point size for a kind that draws
    // markers, the line width for others or without a kind. The scheme not taken keeps its present
    // value, though it has been read to move the stream on.
    const bool markers = kind && kind->DrawsMarkers();
    (markers ? mPointSizeScheme : mLineWidthScheme) = markers ? pointSize : lineWidth;
    mSymbolScheme = symbol;
    mLabelScheme = label;
    FallBackFromUnheldDatasets();
    // The setters run once more over what was just assigned, because they fill the cache, load
    // values and refresh the items. They get a copy, so that the argument is not the very member
    // ApplyScheme assigns to.
    SetFillColorScheme(MLayerColorScheme(mFillColorScheme));
    SetLineColorScheme(MLayerColorScheme(mLineColorScheme));
    if (markers)
        SetPointSizeScheme(MLayerSizeScheme(mPointSizeScheme));
    else
        SetLineWidthScheme(MLayerSizeScheme(mLineWidthScheme));
    SetSymbolScheme(MLayerSymbolScheme(mSymbolScheme));
    if (withLabels)
        SetLabelScheme(MLayerLabelScheme(mLabelScheme));
}

void MLayer::RestoreSelectionLook(QDataStream& stream)
{
    // Both layouts share this stretch of the record. Its order is that of Save, from the selected
    // outline colour to the selected line width.
    ReadColor(stream, mSelectedOutlineColor);
    ReadColor(stream, mSelectedFillColor);
    ReadInt(stream, mSelectedFillStyle);
    ReadFlag(stream, mUseSelectedFillColor);
    ReadFlag(stream, mUseSelectedOutlineColor);
    ReadFlag(stream, mUseSelectedLineWidth);
    ReadFlag(stream, mUseSelectedPointSize);
    ReadInt(stream, mSelectedPointSize);
    ReadInt(stream, mSelectedLineWidth);
}

void MLayer::RestoreRasterPart(QDataStream& stream)
{
    ReadCacheMap(stream, mRasterColorSchemes);
    // Held back in a local until the colours after it have been read too; a damaged record leaves
    // the current raster scheme in place.
    MLayerColorScheme raster;
    stream >> raster;
    ReadColor(stream, mSelectedRasterColor);
    ReadColor(stream, mMissingRasterColor);
    if (stream.status() != QDataStream::Ok)
        return;
    SetVisible(mVisible);
    mRasterColorScheme = raster;
    // Needed again after the call in RestoreSchemes, which ran before the raster scheme and its
    // cache were read.
    FallBackFromUnheldDatasets();
    SetRasterColorScheme(MLayerColorScheme(mRasterColorScheme));
}

void MLayer::Restore(QDataStream& stream)
{
    // The version is process-wide state that the loader has to set before it restores a layer;
    // every layout decision below hangs on it.
    const int version = loadingVersionNumber;
    if (version >= 112000) {
        // RestoreSchemes asks the kind which size scheme to keep, and the raster branch below
        // tests the type. Records before 112000 carry kind, name and visibility further back,
        // where RestoreOlderLayout reads them.
        ReadKind(stream, mLayerType);
        stream >> mName;
        ReadFlag(stream, mVisible);
    }
    // Set before the optional read, so restoring an older record into a layer already in use does
    // not keep its former flag.
    mNameSetByUser = false;
    if (version >= 201013)
        ReadFlag(stream, mNameSetByUser);
    if (version >= 400000) {
        stream >> mItemRect;
        // The Qt selection modes run from 0 to 3, so a stored 4 marks the record as damaged and
        // leaves the mode unchanged.
        ReadChoice(stream, mItemSelectionMode, Qt::ContainsItemShape, Qt::IntersectsItemBoundingRect);
    }
    // A record of version 306014 has the user flag but no item rectangle, then this full layout
    // and the weight set. One of 150000 has the raster part alone for a raster layer and the older
    // layout for other kinds.
    if (version >= 201029) {
        RestoreSchemes(stream, true);
        ReadInt(stream, mSelectionMethod);
        RestoreSelectionLook(stream);
        SchemeRecords::ReadColor(stream, mMissingFillColor);
        SchemeRecords::ReadColor(stream, mMissingLineColor);
        ReadInt(stream, mMissingFillStyle);
        ReadInt(stream, mMissingLineStyle);
        ReadInt(stream, mMissingLineWidth);
        ReadInt(stream, mMissingPointSize);
        ReadInt(stream, mMissingPointSymbol);
        ReadFlag(stream, mLinkMissingAttributes);
        ReadFlag(stream, mHideMissingObjects);
        RestoreRasterPart(stream);
    } else if (mLayerType == Raster) {
        RestoreRasterPart(stream);
    } else {
        RestoreOlderLayout(stream, version);
    }
    // Reset first for the same reason as the user flag: a record before 306014 says nothing about
    // a weight set.
    mUseSelectedObjectWeightSet = false;
    mSelectedObjectWeightSetId = -1;
    if (version >= 306014) {
        stream >> mUseSelectedObjectWeightSet;
        ReadInt(stream, mSelectedObjectWeightSetId);
    }
    SetVisible(mVisible);
}

void MLayer::RestoreOlderLayout(QDataStream& stream, int version)
{
    // Labels entered the record with version 180000; the flag makes both the label cache and the
    // label scheme be skipped before that.
    RestoreSchemes(stream, version >= 180000);
    if (version < 180000) {
        // Projects before labels: a simple label scheme without dataset, nothing to load.
        mLabelScheme = MLayerLabelScheme(new MSimpleLabelScheme(), DataId());
    }
    ReadInt(stream, mSelectionMethod);
    // In these records the kind follows the schemes and the selection method; newer ones have
    // given it at the start, and a second read would take the next field for it.
    if (version < 112000)
        ReadKind(stream, mLayerType);
    RestoreSelectionLook(stream);
    SchemeRecords::ReadColor(stream, mMissingFillColor);
    // Below 112000 the record describes missing objects by a fill colour, a fill style and the
    // hide flag. The other settings keep the values the layer has.
    if (version >= 112000)
        SchemeRecords::ReadColor(stream, mMissingLineColor);
    ReadInt(stream, mMissingFillStyle);
    if (version >= 112000) {
        ReadInt(stream, mMissingLineStyle);
        ReadInt(stream, mMissingLineWidth);
        ReadInt(stream, mMissingPointSize);
        ReadInt(stream, mMissingPointSymbol);
        ReadFlag(stream, mLinkMissingAttributes);
    }
    ReadFlag(stream, mHideMissingObjects);
    if (version < 112000) {
        // This byte has no member to go to, but it has to be read so that the name starts at the
        // right place.
        qint8 dropped = 0;
        stream >> dropped;
        stream >> mName;
        ReadFlag(stream, mVisible);
    }
    // Records from 105000 up to 112000 end with a colour cache and a colour scheme that are thrown
    // away. Reading them moves the stream to the end of this layer's record, where the next data
    // begins.
    if (version >= 105000 && version < 112000) {
        QMap<DataId, MLayerColorScheme> droppedSchemes;
        ReadCacheMap(stream, droppedSchemes);
        MLayerColorScheme droppedScheme;
        stream >> droppedScheme;
    }
}
