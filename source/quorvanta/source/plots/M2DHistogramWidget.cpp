/*
 * Builds and keeps a grid of coloured cells per time stamp for two datasets of one geography, with
 * tool tips, statistics, a legend and stored settings around it. AddLayer and Restore put settings
 * into the members, and CalculateHistogram turns those members into cells and hands them to the
 * layer on the canvas. The members are shared state: the calculation also writes back bounds, bin
 * counts, quantiles and colour classes, which the legend, Save and the next calculation read.
 * Settings must therefore be in place before a calculation. Statistics and tool tips read the
 * layer afterwards and cope with its absence.
 */
#include "plots/M2DHistogramWidget.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetLoader.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDatum.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "ProgramRandom.h"
#include "base/ProgramServices.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/CellColourClasses.h"
#include "plots/CellColourLegend.h"
#include "plots/CellGrid.h"
#include "plots/CellPermutationTest.h"
#include "plots/CellSignificance.h"
#include "plots/CellStatistics.h"
#include "plots/HistogramAxis.h"
#include "plots/HistogramBins.h"
#include "plots/HistogramCells.h"
#include "plots/MHistogramLayer.h"
#include "plots/ValueAxisPainter.h"
#include "schemes/MLayerColorScheme.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/NamedClassPalettes.h"
#include "velt_error.h"

#include <QMenu>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr int kSelected = 1;
// Stands for "no value" in the arrays below. It compares unequal even to itself, so code here
// tests with std::isfinite and not with ==.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Records before this version keep no colour classes, palette or test settings, only two colours.
constexpr int kFirstVersionWithLook = 202002;
// Records before this version begin with the graph's axis fields and keep no titles or ticks of their own.
constexpr int kFirstVersionWithOwnAxes = 400000;
// A sane reading of a record's tick counts: one on every boundary of the most bins.
constexpr int kMaxTicks = HistogramAxis::MaximumBinCount + 1;

void Warn(const QString& title, const QString& text)
{
    // Without an installed warning box the message is dropped, and the caller goes on to return
    // false as usual.
    if (ProgramServices::warningBox)
        ProgramServices::warningBox(title, text);
}

QList<TimeStamp> StampsOf(MDataSource* source, const DataId& dataset)
{
    // A raster source gives its own intervals. If the cast fails despite the type, control falls
    // through to the common time stamps.
    if (source->GetType() == MDataSource::RasterSource)
        if (auto* raster = dynamic_cast<MRasterDataSource*>(source))
            return raster->GetRasterIntervals(dataset, 0);
    return source->GetCommonTimeStamps(dataset, 0);
}

// Object i's value at the time, NaN where it has none.
std::vector<double> ValuesAt(const DataId& dataset, qint64 time, int realization, int objectCount)
{
    // A negative object count is taken as zero. The result has one entry per object whatever the
    // container holds, so the X, Y and cell vectors of a stamp can be indexed by the same object.
    std::vector<double> values(size_t(std::max(0, objectCount)), NaN);
    const VELT_ConstDataContainer data(int(dataset), time, realization, false);
    // The smaller count bounds both arrays: with 10 samples and 8 objects the loop stops before
    // index 8, and with 6 samples the entries 6 and 7 stay NaN.
    const int count = std::min(data.count(), objectCount);
    double index = 0, row = 0, column = 0;
    while (index < count) {
        const int i = int(index);
        if (!data.isMissing(i))
            values[size_t(i)] = data.value(i);
        // Advances the index together with its row and column, so the container decides which
        // sample comes next. The loop ends once the index reaches the count.
        data.incSampleIndex(index, row, column);
    }
    return values;
}

// The dataset's bounds from its smallest and largest values, widened so that the largest lies in
// the last bin; infinite extremes give way to the finite values of the stamps.
void DataBounds(MDataSource* source, const DataId& dataset, const QList<TimeStamp>& stamps, int objectCount,
                double& minimum, double& maximum)
{
    MDatum low, high;
    source->GetGlobalMin(int(dataset), 0, low);
    source->GetGlobalMax(int(dataset), 0, high);
    minimum = low.IsMissing() ? 0.0 : low.toDouble();
    maximum = high.IsMissing() ? 0.0 : high.toDouble();
    // One infinite extreme is enough to replace both. With a stored minimum of minus infinity and
    // values 3, 8 and minus infinity in the stamps, the scan gives 3 and 8.
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) {
        bool any = false;
        for (const TimeStamp& stamp : stamps)
            for (double v : ValuesAt(dataset, stamp.timeInInterval(), 0, objectCount))
                if (std::isfinite(v)) {
                    // The first finite value replaces both bounds, since the infinite ones held so
                    // far would win every later comparison.
                    minimum = any ? std::min(minimum, v) : v;
                    maximum = any ? std::max(maximum, v) : v;
                    any = true;
                }
        // With no finite value the bounds become 0 and 0, and the widening below still gives the
        // axis a width.
        if (!any)
            minimum = maximum = 0;
    }
    HistogramAxis::WidenDataBounds(minimum, maximum);
}

timeRange RangeOf(const TimeStamp& stamp)
{
    return timeRange(double(stamp.startTime), double(stamp.endTime), stamp.inclusiveStart, stamp.inclusiveEnd);
}

// Asks for a cancel without moving the bar, for the permutation test, which runs after the stamp's
// progress has been reported.
bool ProgressCancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

bool ReportProgress(double share)
{
    // False asks the caller to stop. Without a progress bar the answer is true, so the calculation
    // runs to its end. The share is cut to whole percent: 0.375 is reported as 37.
    return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(int(share * 100), nullptr);
}

QVector<double> Vector(const std::vector<double>& values) { return QVector<double>(values.begin(), values.end()); }

} // namespace

M2DHistogramWidget::M2DHistogramWidget() : mPalette(QList<QColor>(), QStringLiteral("Custom"))
{
    // X and Y carry unrelated units, so the two directions are scaled independently. The view
    // transform is updated after the change of mode.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    mCanvas->SetWheelZoom(false);
    // There is no layer yet, so both lists get their plain headings and the lines of an empty
    // distribution.
    CalculateStatistics(true, 0);
    CalculateStatistics(false, 0);
}

MClassPalette M2DHistogramWidget::NewHistogramPalette()
{
    return *NamedClassPalettes::Create(QStringLiteral("Blue-yellow-red"));
}

void M2DHistogramWidget::TakeNewLook()
{
    // Copies the bin rule, so mEqualIntervals must hold the new histogram's value before this is
    // called. AddLayer sets it first.
    mEqualIntervalColorClasses = mEqualIntervals;
    mPalette = NewHistogramPalette();
    mCorrection = CellSignificance::NoCorrection;
    mSigLowColor = QColor(100, 100, 255);
    mSigHighColor = QColor(255, 100, 100);
    mAlpha = 0.05;
    mRandomizations = 999;
}

MGeoData* M2DHistogramWidget::GeographyOf(const DataId& id) const
{
    const ControllerBase* controller = InstalledController();
    // Null without a controller, for an invalid id and for a geography the controller does not
    // hold. Callers test the result and do not take a valid id as proof.
    return controller && id.isValid() ? controller->GetGeoData().value(id.GeoId(), nullptr) : nullptr;
}

int M2DHistogramWidget::GetRealizationCount() const
{
    // Falls back to one realization when the geography or the dataset cannot be found, for example
    // once the X id has been cleared.
    MGeoData* geography = GeographyOf(mXDataId);
    const MDataset* dataset = geography ? geography->GetDataSource()->GetDataset(mXDataId) : nullptr;
    return dataset ? dataset->GetRealizationCount() : 1;
}

MHistogramLayer* M2DHistogramWidget::GetHistogramLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    // The histogram's layer is the first on the canvas. The cast gives null when that layer is of
    // another type.
    return layers.isEmpty() ? nullptr : qobject_cast<MHistogramLayer*>(layers.first());
}

// Stores the settings, computes with the layer already on the canvas, and takes the layer off
// again if that fails. The settings stay changed after a null result. The caller gets a pointer to
// a layer that the canvas holds.
MHistogramLayer* M2DHistogramWidget::AddLayer(MGeoData* geography, const DataId& x, int xBins, const DataId& y,
                                              int yBins, const DataId& cellData, bool equalIntervals,
                                              bool assessSignificance, bool specifyXBounds, double xMinimum,
                                              double xMaximum, bool specifyYBounds, double yMinimum, double yMaximum,
                                              bool newLook)
{
    WaitCursor wait;
    mXDataId = x;
    mYDataId = y;
    mCellDataId = cellData;
    mXBinCount = std::clamp(xBins, 1, HistogramAxis::MaximumBinCount);
    mYBinCount = std::clamp(yBins, 1, HistogramAxis::MaximumBinCount);
    mEqualIntervals = equalIntervals;
    mSpecifyXBounds = specifyXBounds;
    mXMin = xMinimum;
    mXMax = xMaximum;
    mSpecifyYBounds = specifyYBounds;
    mYMin = yMinimum;
    mYMax = yMaximum;
    // The mode follows from the cell dataset alone: a valid id gives means, an invalid one shares
    // of the objects. Restore relies on this.
    mProportion = !cellData.isValid();
    mAssessSignificance = assessSignificance;
    if (newLook)
        TakeNewLook();
    // Both loaders are locals of the method and so live until it returns, which spans the whole
    // calculation.
    DatasetLoader xLoaded(geography->GetDataSource(), x, 0), yLoaded(geography->GetDataSource(), y, 0);
    // The layer is on the canvas while it computes, so that its cells go into the canvas's scene.
    auto* layer = new MHistogramLayer(geography, x, y, cellData, equalIntervals);
    mCanvas->AddGeoLayer(layer, 0);
    bool computed = false;
    // An exception must not leave a half-made layer on the canvas, where GetHistogramLayer would
    // find it. The layer is removed and the exception goes on to the caller.
    try {
        computed = CalculateHistogram(layer);
    } catch (...) {
        mCanvas->RemoveGeoLayer(layer, true);
        throw;
    }
    if (!computed) {
        mCanvas->RemoveGeoLayer(layer, true);
        return nullptr;
    }
    const QRectF world = mCanvas->GetWorldRect();
    SetWorldRect(world);
    layer->SetVisible(true);
    layer->SetFillColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(128, 128, 128, 255), 1, 1), DataId()));
    layer->SetLineColorScheme(MLayerColorScheme(new MSingleColorScheme(QColor(0, 0, 0, 255), 1, 1), DataId()));
    layer->UpdateTime(layer->GetTime());
    emit mCanvas->selectionChangedSignal();
    return layer;
}

// Works in two passes. The first bins, averages and tests one stamp at a time and collects the
// cells in a local list; the second colours them, because the classes need the values of all
// stamps. The layer gets the cells at the very end, so a cancel halfway leaves no partial series
// in it.
bool M2DHistogramWidget::CalculateHistogram(MHistogramLayer* layer)
{
    WaitCursor wait;
    // Emptied before the first return, so that a false result cannot leave the cells of earlier
    // settings on show.
    layer->SetCells({}, QRectF());
    MGeoData* geography = GeographyOf(mXDataId);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return false;
    const int objects = int(source->GetObjectCount());
    // A cell needs an X and a Y value at the same time, so stamps that one dataset lacks are left
    // out.
    const QList<TimeStamp> stamps =
        TimeStamp::TimeStampIntersection(StampsOf(source, mXDataId), StampsOf(source, mYDataId));
    // Bounds from the data, or the user's; equal ones are widened so that the bins have a width.
    if (!mSpecifyXBounds)
        DataBounds(source, mXDataId, stamps, objects, mXMin, mXMax);
    else if (mXMin == mXMax)
        HistogramAxis::WidenDataBounds(mXMin, mXMax);
    if (!mSpecifyYBounds)
        DataBounds(source, mYDataId, stamps, objects, mYMin, mYMax);
    else if (mYMin == mYMax)
        HistogramAxis::WidenDataBounds(mYMin, mYMax);
    mXBinCount = std::clamp(mXBinCount, 1, HistogramAxis::MaximumBinCount);
    mYBinCount = std::clamp(mYBinCount, 1, HistogramAxis::MaximumBinCount);
    // One pair of axes serves all stamps, so a cell number means the same place in every grid and
    // the cells can share one geometry.
    const HistogramAxis xAxis(mXMin, mXMax, mXBinCount), yAxis(mYMin, mYMax, mYBinCount);
    // The counts are read back from the axes, so that the members, the tick counts and the saved
    // record agree with the grid really made.
    mXBinCount = xAxis.BinCount();
    mYBinCount = yAxis.BinCount();
    const bool means = ShowsMeans();
    // The test permutes cell means, so the setting has no effect while the cells show proportions.
    const bool test = means && mAssessSignificance;

    // Taken from the equal-width axes before any binning and used for quantile bins too: quantile
    // columns and rows are drawn equally wide, whatever range of values they hold.
    HistogramCells::Geometry geometry;
    geometry.xMinimum = xAxis.Minimum();
    geometry.xWidth = xAxis.BinWidth();
    geometry.columns = xAxis.BinCount();
    geometry.yMinimum = yAxis.Minimum();
    geometry.yWidth = yAxis.BinWidth();
    geometry.rows = yAxis.BinCount();

    // Owns the finished cells until they are handed over, so each early return below, and an
    // exception, deletes them.
    std::vector<std::unique_ptr<HistogramCells>> made;
    const int count = stamps.size();
    for (int ti = 0; ti < count; ++ti) {
        const qint64 time = stamps[ti].timeInInterval();
        // Fresh copies for each stamp, because Bin may replace their bins with quantiles of that
        // stamp's values. The shared axes stay as they are.
        HistogramAxis xBins = xAxis, yBins = yAxis;
        CellGrid grid;
        // The callback turns the share done within a stamp into the share of the whole run:
        // halfway through the second of four stamps it reports (0.5 + 1) / 4 = 0.375. Returning
        // false from it asks Bin to stop.
        const auto outcome = CellGrid::Bin(ValuesAt(mXDataId, time, 0, objects), ValuesAt(mYDataId, time, 0, objects),
                                           xBins, yBins, !mEqualIntervals, grid,
                                           [ti, count](double done) { return ReportProgress((done + ti) / count); });
        switch (outcome) {
        case CellGrid::Outcome::Binned: break;
        // No message here, since the user asked for the stop. The other failures explain
        // themselves before returning.
        case CellGrid::Outcome::Cancelled: return false;
        case CellGrid::Outcome::OutOfMemory:
            Warn(tr("Insufficient memory"),
                 tr("There is insufficient memory to create the quantile bins.  Use equal interval bins instead"));
            return false;
        case CellGrid::Outcome::XQuantilesFailed:
            Warn(tr("Quantile calculation"), tr("The x-axis quantiles could not be calculated.  Try reducing the "
                                                "number of bins or using equal-interval bins instead"));
            return false;
        case CellGrid::Outcome::YQuantilesFailed:
            Warn(tr("Quantile calculation"), tr("The y-axis quantiles could not be calculated.  Try reducing the "
                                                "number of bins or using equal-interval bins instead"));
            return false;
        }
        mXQuantiles = xBins.QuantileBins();
        mYQuantiles = yBins.QuantileBins();

        std::vector<double> cellData;
        CellStatistics statistics;
        if (means) {
            cellData = ValuesAt(mCellDataId, time, 0, objects);
            statistics = CellStatistics::Means(grid, cellData);
            if (!ReportProgress((ti + 1.0) / count))
                return false;
        } else {
            statistics = CellStatistics::Proportions(grid, objects);
        }
        // Without a test no cell is significant and the P values stay 0, so the code below needs
        // no separate case.
        std::vector<bool> significant(size_t(grid.CellCount()), false);
        std::vector<double> pValues(size_t(grid.CellCount()), 0.0);
        if (test) {
            // Uses the same grid, values and means as the cells themselves. Run is told whether
            // the joint empirical correction is chosen, and its flags are handed to Find together
            // with the P values.
            CellPermutationTest permutations(grid, cellData, statistics);
            if (!permutations.Run(ProgramRandom::Generator(), mRandomizations,
                                  mCorrection == CellSignificance::JointEmpiricalFrequency,
                                  [](int) { return !ProgressCancelled(); }))
                return false;
            pValues = permutations.PValues();
            std::vector<bool> hasValue(size_t(grid.CellCount()));
            for (int cell = 0; cell < grid.CellCount(); ++cell)
                hasValue[size_t(cell)] = statistics.HasValue(cell);
            significant = CellSignificance::Find(mCorrection, mAlpha, pValues, hasValue, permutations.Flags());
        }

        HistogramCells::Figures figures;
        figures.values = Vector(statistics.values);
        figures.pValues = Vector(pValues);
        figures.rowValues = Vector(statistics.rowValues);
        figures.columnValues = Vector(statistics.columnValues);
        figures.marks.resize(grid.CellCount());
        // Cells that are not significant keep the invalid colour that resize gives them, which
        // means no mark. With an overall mean of 5, a significant cell of 3.2 gets the low colour
        // and one of 6 the high colour.
        for (int cell = 0; cell < grid.CellCount(); ++cell)
            if (significant[size_t(cell)])
                figures.marks[cell] =
                    statistics.overallMean > statistics.values[size_t(cell)] ? mSigLowColor : mSigHighColor;
        // Packs the object ids of all cells into one array. Cell c owns ids from offsets[c] up to,
        // but not including, offsets[c + 1]. Cells with 2, 0 and 3 objects give offsets 0, 2, 2,
        // 5, so an empty cell has equal ends.
        QVector<int> offsets(grid.CellCount() + 1, 0);
        QVector<int> ids;
        ids.reserve(grid.BinnedCount());
        for (int cell = 0; cell < grid.CellCount(); ++cell) {
            for (const int* s = grid.SamplesBegin(cell); s != grid.SamplesEnd(cell); ++s)
                ids.append(*s);
            offsets[cell + 1] = ids.size();
        }
        made.emplace_back(new HistogramCells(RangeOf(stamps[ti]), layer, ti, geometry, offsets, ids, figures));
    }

    // Pools the values of all stamps, so that a colour stands for the same range of values at
    // every time. NaN must stay out: it has no place in an ordering, and sorting with it is
    // undefined.
    QList<double> ascending;
    for (const auto& cells : made)
        for (int cell = 0; cell < geometry.CellCount(); ++cell)
            if (std::isfinite(cells->Value(cell)))
                ascending.append(cells->Value(cell));
    // Also reached when the datasets share no time stamp, since no cells were made then. The class
    // functions below therefore get at least one value.
    if (ascending.isEmpty()) {
        Warn(tr("Invalid bin range"), tr("The specified bin ranges don't encompass any values"));
        return false;
    }
    std::sort(ascending.begin(), ascending.end());
    // A copy is passed on, so the palette setting itself stays as chosen whatever the class
    // functions do with theirs.
    MClassPalette palette = mPalette;
    const QList<AttributeClass> classes =
        mEqualIntervalColorClasses ? CellColourClasses::EqualIntervals(ascending, geometry.CellCount(), palette)
                                   : CellColourClasses::Quantiles(ascending, geometry.CellCount(), palette);
    const MClassifiedColorScheme scheme(QString(), classes);
    mColourClasses = classes;
    // The legend's width depends on the class labels, so the strip has to be laid out again as
    // well as repainted.
    GetRightStrip()->updateGeometry();
    GetRightStrip()->update();
    QVector<HistogramCells*> items;
    for (auto& cells : made) {
        QVector<QColor> fills(geometry.CellCount());
        for (int cell = 0; cell < geometry.CellCount(); ++cell)
            fills[cell] = CellColourClasses::Fill(scheme, cells->Value(cell));
        cells->SetFills(fills);
        // Ownership leaves the local list here. No return lies between this loop and SetCells,
        // which gives the items to the layer.
        items.append(cells.release());
    }

    TimeStamp xSpan, ySpan;
    source->GetTimeBounds(mXDataId, xSpan);
    source->GetTimeBounds(mYDataId, ySpan);
    layer->SetTimeSpan(xSpan + ySpan);
    const QRectF world(QPointF(mXMin, mYMin), QPointF(mXMax, mYMax));
    layer->SetCells(items, world);
    SetWorldRect(world);
    // Applies the layer's present time again, because the cells have just been exchanged while the
    // time has not changed.
    layer->UpdateTime(layer->GetTime());
    return true;
}

// Reads the present bin counts, and CalculateHistogram does not set ticks, so call this after a
// calculation that changed them. Ten bins get 11 ticks, one on each boundary; without labels two
// ticks mark the ends.
void M2DHistogramWidget::SetLabelBins(bool label)
{
    mLabelBins = label;
    if (label) {
        VELT_ASSERT_MSG(GetHistogramLayer(), "layer");
        SetXTickCount(mXBinCount + 1);
        SetYTickCount(mYBinCount + 1);
    } else {
        SetXTickCount(2);
        SetYTickCount(2);
    }
}

// Rebuilds one of the two lists for the given time: a heading and a block for X, an empty line,
// then the same for Y. The selected list depends on the selection and the time, the other on the
// time alone.
void M2DHistogramWidget::CalculateStatistics(bool selected, qint64 time)
{
    MHistogramLayer* layer = GetHistogramLayer();
    MAttributes* attributes = layer ? layer->GetAttributes() : nullptr;
    const auto block = [&](const DataId& dataset) {
        if (!layer)
            return DistributionStatistics::Lines(nullptr);
        QVector<double> taken;
        // The list for all objects takes values from outside the grid too, and NaN for missing
        // ones. The selected list below takes just objects that lie in a cell.
        if (!selected) {
            taken = Vector(ValuesAt(dataset, time, layer->GetRealization(), layer->GetObjectCount()));
        } else if (attributes) {
            // Selection layer 1, as every graph reads it; layer 0 holds every object.
            const VELT_ConstDataContainer values(int(dataset), time, layer->GetRealization(), false);
            const int count = std::min(values.count(), layer->GetObjectCount());
            // The range is tested first, so an id beyond the values is not used as an index: with
            // 8 values, id 9 is passed over. A negative bin means that the object lies in no cell.
            for (unsigned id : attributes->GetIdsByState(kSelected, true)) {
                const int i = int(id);
                if (i < count && layer->GetObjectBin(i) >= 0 && !values.isMissing(i))
                    taken.append(values.value(i));
            }
        }
        return DistributionStatistics::Of(taken).Lines();
    };
    const auto heading = [this](const DataId& dataset) {
        // The plain heading is used when the geography is gone or no X dataset is set.
        MGeoData* geography = GeographyOf(dataset);
        return mXDataId.isValid() && geography
                   ? geography->GetDataSource()->GetDisplayName(dataset) + QStringLiteral(" statistics:")
                   : QStringLiteral("Statistics:");
    };
    QStringList lines;
    lines << heading(mXDataId) << block(mXDataId) << QString() << heading(mYDataId) << block(mYDataId);
    (selected ? mSelectedStatistics : mAllStatistics) = lines;
}

QString M2DHistogramWidget::CellText(const QPointF& scenePoint) const
{
    const MHistogramLayer* layer = GetHistogramLayer();
    const HistogramCells* shown = layer ? layer->ShownCells() : nullptr;
    const int cell = shown ? shown->CellAt(scenePoint) : -1;
    // The cell number is tested first, because it is -1 when no cells are shown and the pointer is
    // null then.
    if (cell < 0 || !std::isfinite(shown->Value(cell)))
        return QString();
    QString text;
    if (!ShowsMeans()) {
        text = QString::asprintf("Object proportion in bin: %f\nRow proportion: %f\nColumn proportion: %f",
                                 shown->Value(cell), shown->RowValue(cell), shown->ColumnValue(cell));
    } else {
        MGeoData* geography = GeographyOf(mCellDataId);
        const QString name = geography ? geography->GetDataSource()->GetDisplayName(mCellDataId) : QString();
        // %s takes the name as UTF-8 bytes. The temporary byte array lives to the end of this
        // statement, long enough for the formatting.
        text = QString::asprintf("Mean bin value for %s: %f\nMean row value: %f\nMean column value: %f",
                                 name.toUtf8().constData(), shown->Value(cell), shown->RowValue(cell),
                                 shown->ColumnValue(cell));
    }
    if (mAssessSignificance)
        text += QString::asprintf("\nP value: %f", shown->PValue(cell));
    return text;
}

void M2DHistogramWidget::MouseMoved(const QPoint& position)
{
    // Exceptions are reported here, because they must not pass from a slot into Qt's event
    // handling.
    try {
        if (mCanvas->GetGeoLayers().isEmpty())
            return;
        // The position is in viewport coordinates: it is mapped to the scene to find the cell, and
        // to the screen to place the tip.
        const QString text = CellText(mCanvas->mapToScene(position));
        if (!text.isEmpty())
            QToolTip::showText(mCanvas->viewport()->mapToGlobal(position), text, mCanvas);
    } catch (...) {
        ErrorReporting::Report(std::current_exception(),
                               ErrorReporting::CommandFailureText(QStringLiteral("querying the 2D histogram")));
    }
}

void M2DHistogramWidget::SelectionChanged()
{
    // Needs a layer on the canvas, whose time it uses. The list for all objects does not depend on
    // the selection and is left alone.
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    VELT_ASSERT_MSG(!layers.isEmpty(), "layers.size()");
    CalculateStatistics(true, layers.first()->GetTime());
}

void M2DHistogramWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/2Dhistogram.png"), "cw");
}

void M2DHistogramWidget::SetTime(qint64 time)
{
    // The base class handles the new time first, since the selected statistics then ask the layer
    // for each object's bin.
    MGraphWidget::SetTime(time);
    CalculateStatistics(false, time);
    CalculateStatistics(true, time);
}

// Invalid ids are passed over, as one would otherwise match the unset cell dataset of a proportion
// histogram.
bool M2DHistogramWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    // The cell dataset counts too: its values are the cells', and a graph without it cannot recompute.
    for (const DataId& id : ids)
        if (id.isValid() && (id == mXDataId || id == mYDataId || id == mCellDataId))
            return true;
    return MGraphWidget::UsesAnyDataset(ids);
}

// Carries a dataset's current display name to the axis titles. A dataset used on both axes sets
// both, hence two separate tests. The cells are not computed again.
void M2DHistogramWidget::DatasetChanged(const DataId& id)
{
    if (MGeoData* geography = id.isValid() ? GeographyOf(id) : nullptr) {
        const QString name = geography->GetDataSource()->GetDisplayName(id);
        if (id == mXDataId)
            SetXAxisTitle(name);
        if (id == mYDataId)
            SetYAxisTitle(name);
    }
    update();
}

void M2DHistogramWidget::RemoveGeographyLayers(MGeoData* geography)
{
    // The ids are cleared once layers have really gone. After that GeographyOf gives null for
    // them, so the headings become plain and the realization count 1.
    if (RemoveLayersOf(geography)) {
        mXDataId = DataId();
        mYDataId = DataId();
    }
}

void M2DHistogramWidget::ObjectsWereRemoved(int geographyId, const QSet<int>& objectIndices)
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    VELT_ASSERT_MSG(!layers.isEmpty(), "mGeoLayerCanvas->GetLayers().at(0)");
    MHistogramLayer* layer = qobject_cast<MHistogramLayer*>(layers.first());
    VELT_ASSERT_MSG(layer, "layer");
    // Objects of another geography do not concern the grid. The layer hears of the removal before
    // the calculation, which reads the object count again and renews the ids in every cell.
    if (layer->GetGeoData() && layer->GetGeoData()->GetId() == geographyId) {
        layer->ObjectsWereRemoved(objectIndices);
        CalculateHistogram(layer);
    }
}

void M2DHistogramWidget::ShowContextMenu(QMenu* menu) { AddContextMenuSkeleton(menu); }

void M2DHistogramWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    ValueAxisPainter::DrawLeft(*this, painter, rect);
}

void M2DHistogramWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    ValueAxisPainter::DrawBottom(*this, painter, rect);
}

QSize M2DHistogramWidget::GetLeftAxisSize(QPaintDevice* device) const { return QSize(LabelledAxisBreadth(device), 0); }

// Made anew on each call from the last computed classes, so the width asked for and the drawing
// come from the same content. Dataset names are looked up each time and follow a renaming.
CellColourLegend M2DHistogramWidget::ColourLegend() const
{
    // The settings are set once a histogram has been computed, which also gives the classes.
    if (mColourClasses.isEmpty())
        return CellColourLegend({}, QString(), GetLabelFont(), GetTitleFont());
    QString title = tr("Object proportion");
    if (!mProportion) {
        MGeoData* geography = GeographyOf(mCellDataId);
        title = tr("Mean bin value for %1")
                    .arg(geography ? geography->GetDataSource()->GetDisplayName(mCellDataId) : QString());
    }
    return CellColourLegend(mColourClasses, title, GetLabelFont(), GetTitleFont());
}

void M2DHistogramWidget::DrawRightAxis(QPainter* painter, const QRectF& rect) { ColourLegend().Draw(painter, rect); }

QSize M2DHistogramWidget::GetRightAxisSize(QPaintDevice* device) const
{
    return QSize(ColourLegend().Width(device), 0);
}

QSize M2DHistogramWidget::GetBottomAxisSize(QPaintDevice* device) const
{
    return QSize(0, LabelledAxisBreadth(device));
}

// The order and width of the fields are the record's format, and Restore reads them in the same
// sequence. Counts and flags are cast so that their size does not depend on the platform. The
// layers come last, because restoring them needs the settings before them.
void M2DHistogramWidget::Save(QDataStream& stream)
{
    VELT_ASSERT_MSG(!mCanvas->GetGeoLayers().isEmpty(), "mGeoLayerCanvas->GetGeoLayers().size()");
    VELT_ASSERT_MSG(GetHistogramLayer(), "layer");
    MGraphWidget::Save(stream);
    stream << mXDataId << mYDataId << mCellDataId << qint32(mXBinCount) << qint32(mYBinCount) << GetXAxisTitle()
           << GetYAxisTitle() << qint32(GetXTickCount()) << qint32(GetYTickCount()) << qint8(mSpecifyXBounds)
           << qint8(mSpecifyYBounds) << mXMin << mXMax << mYMin << mYMax << mEqualIntervals << qint8(mLabelBins)
           << qint8(mProportion) << qint8(mEqualIntervalColorClasses);
    mPalette.Save(stream);
    stream << qint8(mAssessSignificance) << qint32(mRandomizations) << mAlpha << qint32(mCorrection) << mSigLowColor
           << mSigHighColor;
    SaveLayers(stream);
}

// Reads the fields into locals and checks them before changing the histogram's own settings, then
// lets RestoreLayers rebuild the grid through AddLayer. The cells are not stored but computed
// again.
void M2DHistogramWidget::Restore(QDataStream& stream)
{
    const int version = loadingVersionNumber;
    MGraphWidget::Restore(stream);
    if (version < kFirstVersionWithOwnAxes)
        RestoreAxisFields(stream);
    DataId x, y, cell;
    // Ticks and titles start from the widget's present values, which for records without fields of
    // their own are those RestoreAxisFields has just read.
    qint32 xBins = 0, yBins = 0, xTicks = GetXTickCount(), yTicks = GetYTickCount();
    QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    qint8 specifyX = 0, specifyY = 0, labelBins = 0, proportion = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool equalIntervals = true;
    stream >> x >> y >> cell >> xBins >> yBins;
    if (version >= kFirstVersionWithOwnAxes)
        stream >> xTitle >> yTitle >> xTicks >> yTicks;
    stream >> specifyX >> specifyY >> xMin >> xMax >> yMin >> yMax >> equalIntervals >> labelBins >> proportion;
    const bool withLook = version >= kFirstVersionWithLook;
    // These values stand for records without a look: no test is assessed, and AddLayer then
    // applies the look of a new histogram.
    qint8 colourClasses = 1, assess = 0;
    qint32 randomizations = 999, correction = 0;
    double alpha = 0.05;
    QColor low, high;
    MClassPalette palette = NewHistogramPalette();
    if (withLook) {
        stream >> colourClasses;
        // The palette is read just while the stream is sound. Its own failure is put into the
        // stream's status, so the single check below covers it too.
        if (stream.status() == QDataStream::Ok && !palette.Restore(stream))
            stream.setStatus(QDataStream::ReadCorruptData);
        stream >> assess >> randomizations >> alpha >> correction >> low >> high;
    } else {
        // The two colours must still be read, so that the stream stands at the layers afterwards.
        stream >> low >> high;
    }
    if (stream.status() != QDataStream::Ok)
        return;
    // Bounds that were not specified may hold anything, as CalculateHistogram replaces them from
    // the data. Specified ones must ascend: 2 and 2 are refused, as is NaN.
    const auto soundBounds = [](bool specified, double lower, double upper) {
        return !specified || (std::isfinite(lower) && std::isfinite(upper) && lower < upper);
    };
    // Refuses a damaged record before its numbers reach the calculation. The test on alpha is
    // written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!HistogramAxis::IsValidBinCount(xBins) || !HistogramAxis::IsValidBinCount(yBins) || xTicks < 2 || yTicks < 2
        || xTicks > kMaxTicks || yTicks > kMaxTicks || !soundBounds(specifyX, xMin, xMax)
        || !soundBounds(specifyY, yMin, yMax)
        || (withLook
            && (randomizations < 1 || randomizations > kMaxRandomizations || !(alpha > 0 && alpha <= 1)
                || correction < CellSignificance::NoCorrection
                || correction > CellSignificance::JointEmpiricalFrequency))) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // AddLayer derives the mode from the cell id alone, so an id stored with a proportion
    // histogram has to be cleared, or the cells would show means.
    if (proportion)
        cell = DataId();
    SetXTickCount(xTicks);
    SetYTickCount(yTicks);
    mLabelBins = labelBins != 0;
    // These must be set before RestoreLayers, because AddLayer computes at once and, for a record
    // with a look, leaves them as they are.
    if (withLook) {
        mEqualIntervalColorClasses = colourClasses != 0;
        mPalette = palette;
        mRandomizations = randomizations;
        mAlpha = alpha;
        mCorrection = correction;
        mSigLowColor = low;
        mSigHighColor = high;
    }
    // Captures the values read by copy and returns null when the layer cannot be rebuilt.
    RestoreLayers(stream, [=](MGeoData* geography) -> MGeoLayer* {
        // The cell values are read object by object of the x dataset's geography: a cell dataset
        // that geography does not hold is damage.
        MGeoData* cellGeography = GeographyOf(cell);
        if (cell.isValid()
            && (cell.GeoId() != x.GeoId() || !cellGeography || !cellGeography->GetDataSource()
                || !cellGeography->GetDataSource()->GetDataset(cell)))
            return nullptr;
        MHistogramLayer* layer = AddLayer(geography, x, xBins, y, yBins, cell, equalIntervals, assess != 0,
                                          specifyX != 0, xMin, xMax, specifyY != 0, yMin, yMax, !withLook);
        if (layer) {
            // The stored titles are set after the layer has been made, and not at all when that
            // fails.
            SetXAxisTitle(xTitle);
            SetYAxisTitle(yTitle);
            SetTitleFont(GetTitleFont());
        }
        return layer;
    });
}
