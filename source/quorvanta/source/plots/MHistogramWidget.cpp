/*
 * Counts the finite values of one dataset into equal-width bins, once for each time stamp, and
 * gives the bars to a single histogram layer on the canvas. CreateHistogramLayer and Restore both
 * end in CalculateHistogram, which reads the settings from the members and writes back the bounds
 * and bin count it really used. A new realization or removed objects lead to a full count, while a
 * new time or selection only renews the statistics lines. The layer is not stored in a member:
 * methods look it up on the canvas and must cope with finding none.
 */
#include "plots/MHistogramWidget.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetLoader.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramBars.h"
#include "plots/HistogramBins.h"
#include "plots/MHistogramLayer.h"
#include "plots/ValueAxisPainter.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

#include <cmath>
#include <memory>

namespace {

// The attribute state by which CalculateStatistics asks for the selected objects.
constexpr int kSelected = 1;
// Records before this version hold neither the bounds flag nor the bounds.
constexpr int kFirstVersionWithBounds = 101000;
// A sane reading of a record's tick counts: enough for labels on every break of the widest bins.
constexpr int kMaxTicks = 1000;
constexpr int kCountTicks = 5;

// The present, finite values of the dataset at the time, with their object ids.
template <typename Visit>
void VisitValues(const VELT_ConstDataContainer& values, Visit visit)
{
    // The container itself moves the index on, so callers must use the id handed to them and not
    // count the visits.
    const int count = values.count();
    double index = 0, row = 0, column = 0;
    while (index < count) {
        const int i = int(index);
        if (!values.isMissing(i)) {
            const double v = values.value(i);
            if (std::isfinite(v))
                visit(i, v);
        }
        values.incSampleIndex(index, row, column);
    }
}

// Raster sources are asked for their own intervals; every other source, or a raster that fails the
// cast, gives the time stamps common to its objects.
QList<TimeStamp> StampsOf(MDataSource* source, const DataId& dataset, int realization)
{
    if (source->GetType() == MDataSource::RasterSource)
        if (auto* raster = dynamic_cast<MRasterDataSource*>(source))
            return raster->GetRasterIntervals(dataset, realization);
    return source->GetCommonTimeStamps(dataset, realization);
}

timeRange RangeOf(const TimeStamp& stamp)
{
    return timeRange(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
}

} // namespace

MHistogramWidget::MHistogramWidget()
{
    // The horizontal axis runs in the dataset's values and the vertical one in object counts, so
    // one scale for both would mean nothing.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    mCanvas->SetWheelZoom(false);
    // The count axis is numbered at up to five whole counts.
    SetYTickCount(kCountTicks);
    // Without a layer these calls only fill in the lines that stand for no data, so that both
    // texts exist before a dataset is chosen.
    CalculateStatistics(true, 0);
    CalculateStatistics(false, 0);
}

// Null without a controller, without a valid dataset, or when the controller does not know the
// geography; callers check for it.
MGeoData* MHistogramWidget::GeographyOfDataset() const
{
    const ControllerBase* controller = InstalledController();
    return controller && mDataId.isValid() ? controller->GetGeoData().value(mDataId.GeoId(), nullptr) : nullptr;
}

// Looks at the first layer only, and gives null for an empty canvas as well as for a layer of
// another kind.
MHistogramLayer* MHistogramWidget::GetHistogramLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<MHistogramLayer*>(layers.first());
}

// Turning the fixed scale off keeps the old top in mUpperBound, where CalculateHistogram ignores
// it.
void MHistogramWidget::SetFixedScale(bool fixed, int top)
{
    mUseFixedScale = fixed;
    if (fixed)
        mUpperBound = top;
}

// With dataset bounds the two numbers are ignored, since the next count overwrites the members
// with the dataset's own.
void MHistogramWidget::SetBounds(bool datasetBounds, double lower, double upper)
{
    mUseGlobalHBounds = datasetBounds;
    if (!datasetBounds) {
        mHBoundMin = lower;
        mHBoundMax = upper;
    }
}

MHistogramLayer* MHistogramWidget::CreateHistogramLayer(MGeoData* geography, const DataId& dataset, int binCount,
                                                        const QString& name)
{
    WaitCursor wait;
    DatasetLoader loaded(geography->GetDataSource(), dataset, 0);
    // CalculateHistogram takes the dataset and the bin count from the members, so both must be set
    // before it runs.
    mBinCount = binCount;
    mDataId = dataset;
    // The layer is on the canvas while it counts, so that its bars go into the canvas's scene.
    auto* layer = new MHistogramLayer(geography, dataset);
    mCanvas->AddGeoLayer(layer, 0);
    bool counted = false;
    try {
        counted = CalculateHistogram(layer);
    } catch (...) {
        // The layer is already on the canvas, so it must be taken off before the exception goes
        // on, or an uncounted histogram would stay there.
        mCanvas->RemoveGeoLayer(layer, true);
        throw;
    }
    if (!counted) {
        mCanvas->RemoveGeoLayer(layer, true);
        return nullptr;
    }
    layer->SetVisible(true);
    layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(128, 128, 128, 255), 1, 1), DataId()));
    layer->SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0, 255), 1, 1), DataId()));
    layer->UpdateTime(layer->GetTime());
    emit mCanvas->selectionChangedSignal();
    SetYAxisTitle(tr("Frequency"));
    SetXAxisTitle(name);
    return layer;
}

// Works in three steps: settle the bounds and bins, count every stamp, then build the bars once
// the highest count of all stamps is known. Returns false without a data source or when the user
// cancels, and the layer then has no bars.
bool MHistogramWidget::CalculateHistogram(MHistogramLayer* layer)
{
    WaitCursor wait;
    // The old bars go first, so that a cancelled count cannot leave bars that disagree with the
    // new settings.
    layer->SetBars({}, QRectF());
    const int realization = layer->GetRealization();
    MGeoData* geography = layer->GetGeoData();
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return false;
    const QList<TimeStamp> stamps = StampsOf(source, mDataId, realization);

    if (mUseGlobalHBounds) {
        MDatum minimum, maximum;
        source->GetGlobalMin(mDataId, realization, minimum);
        source->GetGlobalMax(mDataId, realization, maximum);
        // A dataset without any present value has no minimum or maximum; both bounds then become
        // 0.
        mHBoundMin = minimum.IsMissing() ? 0.0 : minimum.toDouble();
        mHBoundMax = maximum.IsMissing() ? 0.0 : maximum.toDouble();
        // Infinite values are never counted; bounds at infinity would leave no bin to count in.
        if (!std::isfinite(mHBoundMin) || !std::isfinite(mHBoundMax)) {
            // The first value replaces both bounds outright, because std::min against a minimum of
            // minus infinity would keep the infinity.
            bool any = false;
            for (const TimeStamp& stamp : stamps)
                VisitValues(VELT_ConstDataContainer(mDataId, stamp.timeInInterval(), realization, false),
                            [&](int, double v) {
                    mHBoundMin = any ? std::min(mHBoundMin, v) : v;
                    mHBoundMax = any ? std::max(mHBoundMax, v) : v;
                    any = true;
                });
            if (!any)
                mHBoundMin = mHBoundMax = 0;
        }
    }
    // Bounds taken from the data and bounds set by the user go through different rules, and either
    // rule may settle on another bin count than the one asked for.
    const HistogramBins bins = mUseGlobalHBounds ? HistogramBins::OverDataBounds(mHBoundMin, mHBoundMax, mBinCount)
                                                 : HistogramBins::OverBounds(mHBoundMin, mHBoundMax, mBinCount);
    if (mUseGlobalHBounds) {
        // The bounds the bins really span are kept, so that the dialog and the record show what is
        // drawn. Bounds set by the user stay as they were entered.
        mHBoundMin = bins.lower;
        mHBoundMax = bins.upper;
    }
    mBinCount = bins.count;

    // One reading of each stamp: every counted object's bin, then the ids bin by bin.
    struct Counted
    {
        // The ids of bin b lie in ids from offsets[b] up to, but not including, offsets[b + 1].
        QVector<int> offsets;
        QVector<int> ids;
    };
    QVector<Counted> counted;
    counted.reserve(stamps.size());
    int highest = 0;
    for (const TimeStamp& stamp : stamps) {
        const VELT_ConstDataContainer values(mDataId, stamp.timeInInterval(), realization, false);
        QVector<int> perBin(bins.count, 0);
        QVector<QPair<int, int>> binned;
        binned.reserve(values.count());
        VisitValues(values, [&](int id, double v) {
            // A negative bin means the value lies outside the bins, as can happen with bounds set
            // by the user; such an object is counted nowhere.
            const int bin = bins.BinOf(v);
            if (bin >= 0) {
                ++perBin[bin];
                binned.append({ id, bin });
            }
        });
        // Running sums turn counts into offsets: counts of 2, 0 and 3 give offsets 0, 2, 2, 5, so
        // the empty middle bin starts and ends at 2 and the last bin holds entries 2 to 4.
        Counted c;
        c.offsets.resize(bins.count + 1);
        c.offsets[0] = 0;
        for (int b = 0; b < bins.count; ++b) {
            c.offsets[b + 1] = c.offsets[b] + perBin[b];
            highest = std::max(highest, perBin[b]);
        }
        c.ids.resize(binned.size());
        // A copy serves as the write position of each bin and moves on with every id, while the
        // offsets stay intact for the bars.
        QVector<int> next = c.offsets;
        // In sample order within each bin.
        for (const auto& entry : qAsConst(binned))
            c.ids[next[entry.second]++] = entry.first;
        counted.append(c);
    }
    // One top serves all stamps, so bar heights can be compared as time moves. It is at least 1,
    // because a histogram that counts nothing would otherwise have a world rectangle without
    // height.
    const double top = mUseFixedScale && mUpperBound > 0 ? mUpperBound : std::max(1, highest);

    QVector<HistogramBars*> bars;
    bars.reserve(stamps.size());
    for (int i = 0; i < stamps.size(); ++i) {
        bars.append(new HistogramBars(RangeOf(stamps[i]), layer, i, bins, top, counted[i].offsets, counted[i].ids));
        // The product is formed in 64 bits before the division; four stamps report 0, 25, 50 and
        // 75 percent.
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(int(qint64(i) * 100 / stamps.size()), nullptr)) {
            // SetBars has not received these bars yet, so they are deleted here.
            qDeleteAll(bars);
            return false;
        }
    }
    // Asks once more after the loop, so that a cancellation noticed only after the last update
    // still counts.
    if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled()) {
        qDeleteAll(bars);
        return false;
    }
    const QRectF world(bins.lower, 0, bins.upper - bins.lower, top);
    // The layer gets the finished bars together with the rectangle they span, and the graph takes
    // the same rectangle, so bars and axes agree.
    layer->SetBars(bars, world);
    SetWorldRect(world);
    layer->UpdateTime(layer->GetTime());
    return true;
}

// Stays false when every value is missing, infinite or outside the bins, even though bars exist
// for each stamp.
bool MHistogramWidget::HasCountedValues() const
{
    const MHistogramLayer* layer = GetHistogramLayer();
    if (!layer)
        return false;
    for (const HistogramBars* set : layer->AllBars())
        if (!set->Ids().isEmpty())
            return true;
    return false;
}

// Fills the lines for all values or for the selected objects. The selected ones are filtered by
// the bins of the bars now shown, so the time should be the one those bars belong to.
void MHistogramWidget::CalculateStatistics(bool selected, qint64 time)
{
    MHistogramLayer* layer = nullptr;
    if (!mCanvas->GetGeoLayers().isEmpty()) {
        layer = GetHistogramLayer();
        VELT_ASSERT_MSG(layer, "histLayer");
    }
    QStringList lines;
    if (!layer) {
        lines = DistributionStatistics::Lines(nullptr);
    } else {
        const VELT_ConstDataContainer values(mDataId, time, layer->GetRealization(), false);
        QVector<double> taken;
        // All present finite values are taken here, including those outside the bounds set by the
        // user.
        if (!selected) {
            taken.reserve(values.count());
            VisitValues(values, [&](int, double v) { taken.append(v); });
        } else if (MAttributes* attributes = layer->GetAttributes()) {
            // Ids of selected objects may reach past the values or past the layer's object bins,
            // so the smaller of the two sizes limits them.
            const int count = std::min(values.count(), layer->GetObjectCount());
            for (unsigned id : attributes->GetIdsByState(kSelected, true)) {
                const int i = int(id);
                // Only objects counted in a shown bar are taken. This also keeps out infinite
                // values, which never get a bin.
                if (i < count && layer->GetObjectBin(i) >= 0 && !values.isMissing(i))
                    taken.append(values.value(i));
            }
        }
        const DistributionStatistics s = DistributionStatistics::Of(taken);
        lines = s.Lines();
    }
    (selected ? mSelectedStatistics : mAllStatistics) = lines;
}

void MHistogramWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/histogram.png"), "cw");
}

void MHistogramWidget::SetTime(qint64 time)
{
    // The statistics of the selection read the layer's bins, so the base class receives the time
    // before they are computed.
    MGraphWidget::SetTime(time);
    CalculateStatistics(false, time);
    CalculateStatistics(true, time);
}

void MHistogramWidget::SetRealization(int realization)
{
    MHistogramLayer* layer = GetHistogramLayer();
    if (!layer)
        return;
    WaitCursor wait;
    // CalculateHistogram asks the layer for its realization, so the base class must be given the
    // new one first.
    MGraphWidget::SetRealization(realization);
    CalculateHistogram(layer);
}

// Falls back to 1 when the geography or the dataset cannot be found.
int MHistogramWidget::GetRealizationCount() const
{
    MGeoData* geography = GeographyOfDataset();
    const MDataset* dataset = geography ? geography->GetDataSource()->GetDataset(mDataId) : nullptr;
    return dataset ? dataset->GetRealizationCount() : 1;
}

bool MHistogramWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    return (mDataId.isValid() && ids.contains(mDataId)) || MGraphWidget::UsesAnyDataset(ids);
}

void MHistogramWidget::DatasetChanged(const DataId& id)
{
    if (id == mDataId && mDataId.isValid())
        if (MGeoData* geography = GeographyOfDataset())
            SetXAxisTitle(geography->GetDataSource()->GetDisplayName(id));
    update();
}

void MHistogramWidget::RemoveGeographyLayers(MGeoData* geography)
{
    // The dataset is forgotten only if a layer was really removed; the removal of another
    // geography leaves the histogram as it is.
    if (RemoveLayersOf(geography))
        mDataId = DataId();
}

void MHistogramWidget::ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices)
{
    MHistogramLayer* layer = GetHistogramLayer();
    if (mCanvas->GetGeoLayers().isEmpty())
        return;
    VELT_ASSERT_MSG(layer, "layer");
    if (layer->GetGeoData() && layer->GetGeoData()->GetId() == geographyId) {
        // The layer drops the objects first. The bars still hold ids from before the removal, so
        // every stamp is then counted again.
        layer->ObjectsWereRemoved(objectIndices);
        CalculateHistogram(layer);
    }
}

void MHistogramWidget::ShowContextMenu(QMenu* menu)
{
    VELT_ASSERT_MSG(!mCanvas->GetGeoLayers().isEmpty(), "geoLayers.size()");
    MHistogramLayer* layer = GetHistogramLayer();
    VELT_ASSERT_MSG(layer, "layer");
    AddSelectionEntries(menu, layer, layer->GetSelectedCount(), layer->GetObjectCount());
    menu->addSeparator();
    AddTailEntries(menu);
}

QString MHistogramWidget::BarText(const QPointF& scenePoint) const
{
    const MHistogramLayer* layer = GetHistogramLayer();
    const HistogramBars* shown = layer ? layer->ShownBars() : nullptr;
    if (!shown)
        return QString();
    // The rectangle has no size, so this asks for the bins at a single point. If it meets several,
    // the last one is described.
    const QVector<int> bins = shown->BinsMeeting(QRectF(scenePoint, scenePoint));
    if (bins.isEmpty())
        return QString();
    const int bin = bins.last();
    return tr("Bin range: %1-%2 Object count: %3")
        .arg(shown->LowerBound(bin))
        .arg(shown->UpperBound(bin))
        .arg(double(shown->Count(bin)));
}

void MHistogramWidget::MouseMoved(const QPoint& position)
{
    // Qt does not support exceptions that leave a slot, so a failed lookup is reported here and
    // goes no further.
    try {
        const QString text = BarText(mCanvas->mapToScene(position));
        if (!text.isEmpty())
            QToolTip::showText(mCanvas->viewport()->mapToGlobal(position), text, mCanvas);
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("querying the histogram")));
    }
}

void MHistogramWidget::SelectionChanged()
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    VELT_ASSERT_MSG(!layers.isEmpty(), "layers.size()");
    // The statistics of all values do not depend on the selection and are left alone.
    CalculateStatistics(true, layers.first()->GetTime());
}

void MHistogramWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    const QRectF world = mCanvas->GetWorldRect();
    ValueAxisPainter::DrawLeft(*this, painter, rect, ValueAxisPainter::CountLeftTicks(*this, rect, world),
                               ValueAxisPainter::CountLeftLabels(*this, painter->device(), rect, world));
}

void MHistogramWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    ValueAxisPainter::DrawBottom(*this, painter, rect);
}

// Each strip states only its breadth; the 0 stands for the direction in which it follows the plot.
QSize MHistogramWidget::GetLeftAxisSize(QPaintDevice* device) const { return QSize(LabelledAxisBreadth(device), 0); }

QSize MHistogramWidget::GetBottomAxisSize(QPaintDevice* device) const { return QSize(0, LabelledAxisBreadth(device)); }

void MHistogramWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    // Restore reads these fields in exactly this order and with these widths, so a change here
    // needs a new version check there.
    stream << mDataId << qint32(mBinCount) << qint8(mUseFixedScale ? 1 : 0) << qint8(mUseGlobalHBounds ? 1 : 0)
           << qint32(mUpperBound) << mHBoundMin << mHBoundMax;
    SaveLayers(stream);
}

void MHistogramWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    // The fields are read into locals and checked before any of them reaches a member. The
    // starting values also serve older records, which then use the dataset's bounds.
    DataId dataset;
    qint32 binCount = 0, upperBound = -1;
    qint8 fixedScale = 0, datasetBounds = 1;
    double lower = 0, upper = 0;
    stream >> dataset >> binCount >> fixedScale;
    if (loadingVersionNumber >= kFirstVersionWithBounds)
        stream >> datasetBounds;
    stream >> upperBound;
    if (loadingVersionNumber >= kFirstVersionWithBounds)
        stream >> lower >> upper;
    if (stream.status() != QDataStream::Ok)
        return;
    // Stored bounds matter only when the dataset's own are not used, since those are looked up
    // again by the count.
    const bool boundsSound = datasetBounds != 0 || (std::isfinite(lower) && std::isfinite(upper) && lower < upper);
    // Without a fixed scale any stored top passes, including the -1 of a histogram that never had
    // one.
    const bool scaleSound = !fixedScale || (upperBound >= 1 && upperBound <= kMaxUpperBound);
    if (binCount < 1 || binCount > kMaxBins || !boundsSound || !scaleSound || GetXTickCount() > kMaxTicks
        || GetYTickCount() > kMaxTicks) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mDataId = dataset;
    mBinCount = binCount;
    mUseFixedScale = fixedScale != 0;
    mUseGlobalHBounds = datasetBounds != 0;
    mUpperBound = upperBound;
    mHBoundMin = lower;
    mHBoundMax = upper;
    mLabelBins = false;
    // CreateHistogramLayer sets the title of the bin axis from its name argument, so the restored
    // title is handed back to it.
    const QString name = GetXAxisTitle();
    // A copy, because counting may change mBinCount.
    const int bins = mBinCount;
    // The layer is counted again with the record's settings, then reads its own record.
    RestoreLayers(stream, [this, dataset, bins, name](MGeoData* geography) -> MGeoLayer* {
        return CreateHistogramLayer(geography, dataset, bins, name);
    });
}
