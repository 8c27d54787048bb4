/*
 * Draws one numeric dataset against another as points, with least-squares lines for all and for
 * the selected objects, an x=y diagonal and reference lines. AddScatterLayer sets the two
 * variables, has BuildScatterPoints pair their values per time stamp, puts the layer on the canvas
 * and links it to the geography's other views. Time, selection and world changes lead to
 * CalculateStatistics, which takes a summary from Summarize and moves the matching line. Summaries
 * of all points are cached by stamp index, so whatever replaces the stamps must clear that cache.
 * Much of the code finds the layer through FirstLayer, so it must be on the canvas first.
 */
#include "plots/MScatterPlotWidget.h"

#include "layers/LayerWeightSetChoice.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/BuildProgress.h"
#include "plots/GraphLayerItem.h"
#include "plots/ScatterPointLayer.h"
#include "plots/ValueAxisPainter.h"

#include "AdjacencySet.h"
#include "DatasetLoader.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VELT_ConstDataContainer.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "velt_error.h"

#include <MDatum.h>

#include <QAction>
#include <QDataStream>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>
#include <QToolBar>

#include <climits>
#include <cmath>

namespace {

// Width 0 and the cosmetic flag keep the line one pixel wide at any zoom; without them the unequal
// x and y scales of the plot would thicken it unevenly.
QPen LinePen(const QColor& color, Qt::PenStyle style)
{
    QPen pen(QBrush(color), 0, style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// Both values present and numbers.
bool HasValues(MDataSource* source, const DataId& id)
{
    MDatum minimum, maximum;
    // The two calls come first because the datums hold a result only once both have succeeded; the
    // short circuit keeps them from being examined otherwise.
    return source->GetGlobalMin(int(id), 0, minimum) && source->GetGlobalMax(int(id), 0, maximum) && minimum.IsNumeric()
           && maximum.IsNumeric() && !minimum.IsMissing() && !maximum.IsMissing();
}

// A dataset the source does not find counts as not static, so callers then go by its time stamps.
bool IsStaticDataset(MDataSource* source, const DataId& id)
{
    const MDataset* dataset = source->GetDataset(int(id));
    return dataset && dataset->IsStatic();
}

} // namespace

MScatterPlotWidget::MScatterPlotWidget()
{
    // The two axes carry unrelated units, so x and y are stretched independently to fill the
    // canvas.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    mCanvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCanvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scene owns each line once it is added, so the destructor deletes none of them. They
    // start hidden, since there is nothing to fit or mark yet. The z values stack them: reference
    // lines at 0, the line of all points and the diagonal at 1, the selected objects' line on top
    // at 3.
    const auto makeLine = [this](double z) {
        auto* line = new QGraphicsLineItem();
        line->setPen(LinePen(Qt::black, Qt::SolidLine));
        line->setZValue(z);
        line->hide();
        mCanvas->scene()->addItem(line);
        return line;
    };
    mRegressionLine = makeLine(1);
    mSelectedRegressionLine = makeLine(3);
    mHorizontalReferenceLine = makeLine(0);
    mVerticalReferenceLine = makeLine(0);
    mDiagonalLine = makeLine(1);
    mDiagonalAction =
        new QAction(QIcon(QStringLiteral(":/visualization images/x=y.png")), QStringLiteral("Show X=Y"), this);
    mDiagonalAction->setCheckable(true);
    connect(mDiagonalAction, &QAction::toggled, this, &MScatterPlotWidget::toggleDiagonal);
    // Without a layer these calls only fill the statistics texts with their empty form; they touch
    // neither fits nor lines.
    CalculateStatistics(true, 0);
    CalculateStatistics(false, 0);
}

MScatterPlotWidget::~MScatterPlotWidget() = default;

void MScatterPlotWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/scatterplot.png"), "gw");
}

// Null means either an empty canvas or a first layer of another kind, so callers have to test the
// result or assert it.
ScatterPointLayer* MScatterPlotWidget::FirstLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<ScatterPointLayer*>(layers.first());
}

// ---- Layer ----------------------------------------------------------------------------------

MGeoLayer* MScatterPlotWidget::AddScatterLayer(MGeoData* geography, const DataId& xVariable, const DataId& yVariable,
                                               const QString& xAxisTitle, const QString& yAxisTitle,
                                               const QPointF* referencePoint)
{
    const WaitCursor wait;
    MDataSource* source = geography->GetDataSource();
    const DatasetLoader xLoaded(source, int(xVariable), 0);
    const DatasetLoader yLoaded(source, int(yVariable), 0);
    VELT_ASSERT_MSG(xVariable.GeoId() == yVariable.GeoId(), "xVariable.GeoId() == yVariable.GeoId()");
    // BuildScatterPoints reads the variables from the members, so they are set before it is known
    // whether a layer can be made. After a null return they keep the new values, and a caller with
    // an older layer to keep must put the old ones back, as toggleAxes does.
    SetXVariable(xVariable);
    SetYVariable(yVariable);
    if (!HasValues(source, xVariable) || !HasValues(source, yVariable))
        return nullptr;
    TimeStamp xBounds, yBounds;
    source->GetTimeBounds(int(xVariable), xBounds);
    source->GetTimeBounds(int(yVariable), yBounds);
    auto* layer = new ScatterPointLayer(geography);
    layer->SetTimeSpan(xBounds + yBounds);
    // A graph without a single point has nothing to show: no layer, as for datasets without values.
    if (!BuildScatterPoints(layer) || layer->PointCount() == 0) {
        // The canvas has not been given the layer at this point, so it has to be deleted here.
        delete layer;
        return nullptr;
    }
    layer->SetSelectedPointSize(8);
    mSelectedRegressionLine->setPen(LinePen(layer->GetSelectedOutlineColor(), Qt::SolidLine));
    const Rect2D bounds = layer->GetBounds();
    // Both ends take the x range for both coordinates: with x from 2 to 10 the line runs from (2,
    // 2) to (10, 10), whatever range y has.
    mDiagonalLine->setLine(bounds.xmin, bounds.xmin, bounds.xmax, bounds.xmax);
    mDiagonalLine->setPen(LinePen(Qt::black, Qt::DashLine));
    SetXAxisTitle(xAxisTitle);
    SetYAxisTitle(yAxisTitle);
    mFirstDataIds = { xVariable };
    mSecondDataIds = { yVariable };
    mAllSummaries.clear();
    // From here on FirstLayer finds the new layer; the summaries computed near the end of this
    // method depend on that.
    mCanvas->AddGeoLayer(layer, 0);
    // The largest marker shows whole at the edges of the plot.
    mCanvas->SetFitMargin(layer->LargestPointSize() / 2 + 2);
    mCanvas->UpdateViewTransform();
    layer->PlaceItemIn(mCanvas->scene());
    // Below the lowest line, which has z value 0, so that dense points cannot cover the lines.
    layer->GetItem()->setZValue(-1);
    layer->SetVisible(true);
    // The point and the two flags are only set here, never cleared: without a reference point the
    // lines are hidden below, but marks on the axes stay as they were, for instance as restored
    // from a record.
    if (referencePoint) {
        mReferencePoint = *referencePoint;
        mShowReferenceLines = true;
        mMarkReferenceValues = true;
    }
    SetReferenceLinesVisible(referencePoint != nullptr);
    // The geography's present manager is fetched before the layer is itself added as one, so the
    // layer is linked to what was there before it.
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
    layer->UpdateTime(layer->GetTime());
    SummarizeEveryStamp();
    mCanvas->AnnounceSelectionChange();
    return layer;
}

// Returns false without a data source or when the user cancels. The new stamps are collected apart
// and handed to the layer only when complete, so a failed build leaves the layer's former points
// in place.
bool MScatterPlotWidget::BuildScatterPoints(ScatterPointLayer* layer)
{
    MGeoData* geography = layer->GetGeoData();
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return false;
    const int realization = layer->GetRealization();
    const bool xStatic = IsStaticDataset(source, mXVariable);
    const bool yStatic = IsStaticDataset(source, mYVariable);
    QList<TimeStamp> stamps;
    // A static dataset has no stamps of its own to match, so the other dataset's stamps decide.
    // Two static datasets give a single stamp, the x variable's time bounds, or the whole of time
    // when those are invalid. Two changing datasets are paired only at the stamps they share.
    if (xStatic && yStatic) {
        TimeStamp bounds;
        source->GetTimeBounds(int(mXVariable), bounds);
        stamps = { bounds.isValid() ? bounds : MDataset::WholeTime() };
    } else if (xStatic) {
        stamps = source->GetCommonTimeStamps(int(mYVariable), realization);
    } else if (yStatic) {
        stamps = source->GetCommonTimeStamps(int(mXVariable), realization);
    } else {
        stamps = TimeStamp::TimeStampIntersection(source->GetCommonTimeStamps(int(mXVariable), realization),
                                                  source->GetCommonTimeStamps(int(mYVariable), realization));
    }
    std::vector<ScatterPointLayer::Stamp> built;
    BuildProgress progress;
    for (int j = 0; j < stamps.size(); ++j) {
        const TimeStamp& stamp = stamps[j];
        const qint64 time = stamp.timeInInterval();
        // A static dataset is read at time 0 for each stamp, so its one set of values is paired
        // with every stamp of the other.
        const VELT_ConstDataContainer xValues(int(mXVariable), xStatic ? 0 : time, realization, false);
        const VELT_ConstDataContainer yValues(int(mYVariable), yStatic ? 0 : time, realization, false);
        // A skipped stamp leaves no gap: if the second of three has no numeric data, the third
        // becomes index 1 in the layer. Indices into the layer's stamps therefore need not match
        // those of this list.
        if (!xValues.isNumericData() || !yValues.isNumericData())
            continue;
        ScatterPointLayer::Stamp points;
        points.stamp = stamp;
        const int count = std::min(xValues.count(), yValues.count());
        points.objects.reserve(size_t(xValues.validCount()));
        points.x.reserve(size_t(xValues.validCount()));
        points.y.reserve(size_t(xValues.validCount()));
        // Progress counts whole stamps plus the share of the current one: at object 50 of 100 in
        // the second of four stamps it is (0.5 + 1) * 100 / 4 = 37.5 percent. The cast to double
        // keeps the share from being rounded down to 0.
        for (int i = 0; i < count; ++i) {
            // The points made so far go with the stamps when the user cancels.
            if (!progress.Report((double(i) / count + j) * 100 / stamps.size()))
                return false;
            if (xValues.isMissing(i) || yValues.isMissing(i))
                continue;
            const double x = xValues.value(i), y = yValues.value(i);
            // Infinities and NaN would spoil the sums of the regression and the bounds of the
            // plot, so they are left out like missing values.
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            // The object's number is stored beside its values because skipped objects shift the
            // positions: with object 1 missing, position 1 holds object 2.
            points.objects.push_back(i);
            points.x.push_back(x);
            points.y.push_back(y);
        }
        built.push_back(std::move(points));
    }
    // Catches a cancel that no report inside the loop has returned, for instance when there were
    // no objects to report on.
    if (progress.Cancelled())
        return false;
    layer->SetStamps(std::move(built));
    // The cached summaries are keyed by index into the stamps just replaced and would now describe
    // the wrong points.
    mAllSummaries.clear();
    return true;
}

void MScatterPlotWidget::SummarizeEveryStamp()
{
    // Each stamp's statistics of all points are computed once, so that a time step only shows them.
    ScatterPointLayer* layer = FirstLayer();
    // For any other realization Summarize neither reads nor fills the cache, so running through
    // the stamps would be work without a result.
    if (!layer || layer->GetRealization() != 0)
        return;
    for (size_t i = 0; i < layer->GetStamps().size(); ++i)
        Summarize(false, layer->GetStamps()[i].stamp.timeInInterval());
}

// ---- Time, realization, world ---------------------------------------------------------------

void MScatterPlotWidget::SetWorldRect(const QRectF& rect)
{
    // The lines lie in world coordinates and are laid out anew for each rectangle. The plot must
    // have a layer by now, which is why toggleAxes puts a layer back, and Restore checks for one,
    // before calling this.
    MGraphWidget::SetWorldRect(rect);
    mDiagonalLine->setLine(rect.x(), rect.x(), rect.x() + rect.width(), rect.x() + rect.width());
    mHorizontalReferenceLine->setLine(rect.x(), mReferencePoint.y(), rect.x() + rect.width(), mReferencePoint.y());
    mVerticalReferenceLine->setLine(mReferencePoint.x(), rect.y(), mReferencePoint.x(), rect.y() + rect.height());
    ScatterPointLayer* layer = FirstLayer();
    VELT_ASSERT_MSG(layer, "layers.size()");
    const qint64 time = layer->GetTime();
    // The regression lines are placed relative to the world rectangle, so computing the statistics
    // again is what stretches them over the new one.
    CalculateStatistics(true, time);
    CalculateStatistics(false, time);
}

void MScatterPlotWidget::SetTime(qint64 time)
{
    MGraphWidget::SetTime(time);
    // In realization 0 the summary of all points normally comes from the cache, while that of the
    // selected points is summed afresh at each time step.
    CalculateStatistics(false, time);
    CalculateStatistics(true, time);
}

void MScatterPlotWidget::SetRealization(int realization)
{
    ScatterPointLayer* layer = FirstLayer();
    if (!layer)
        return;
    const WaitCursor wait;
    // BuildScatterPoints asks the layer for its realization, so the base class has to handle the
    // change before the points are rebuilt.
    MGraphWidget::SetRealization(realization);
    BuildScatterPoints(layer);
    layer->UpdateTime(layer->GetTime());
}

int MScatterPlotWidget::GetRealizationCount() const
{
    ScatterPointLayer* layer = FirstLayer();
    VELT_ASSERT_MSG(layer, "layers.size()");
    // The smallest count wins, because a realization must exist in every dataset used: counts of
    // 10, 5 and 8 give 5. INT_MAX stands for no dataset found, in which case the answer is 1.
    int count = INT_MAX;
    MDataSource* source = layer->GetGeoData() ? layer->GetGeoData()->GetDataSource() : nullptr;
    // The datasets that colour or size the points count as well: a realization they lack has no look.
    for (const DataId& id : QList<DataId> { mXVariable, mYVariable } + layer->GetDataIds()) {
        const MDataset* dataset = source ? source->GetDataset(int(id)) : nullptr;
        if (dataset)
            count = std::min(count, dataset->GetRealizationCount());
    }
    return count == INT_MAX ? 1 : count;
}

bool MScatterPlotWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    return ids.contains(mXVariable) || ids.contains(mYVariable) || MGraphWidget::UsesAnyDataset(ids);
}

void MScatterPlotWidget::DatasetChanged(const DataId& id)
{
    ScatterPointLayer* layer = FirstLayer();
    MDataSource* source = layer && layer->GetGeoData() ? layer->GetGeoData()->GetDataSource() : nullptr;
    if (!source)
        return;
    // Two separate tests rather than an either-or, since the same dataset may lie on both axes and
    // then both titles change.
    if (id == mXVariable)
        SetXAxisTitle(source->GetDisplayName(int(mXVariable)));
    if (id == mYVariable)
        SetYAxisTitle(source->GetDisplayName(int(mYVariable)));
    GetLeftStrip()->update();
    GetBottomStrip()->update();
}

void MScatterPlotWidget::RemoveGeographyLayers(MGeoData* geography)
{
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->GetGeoData() == geography)
            mCanvas->RemoveGeoLayer(layer, true);
    // The ids and summaries describe points that are gone, so they are cleared with them;
    // afterwards neither axis variable matches a real dataset in UsesAnyDataset.
    mXVariable = DataId();
    mYVariable = DataId();
    mFirstDataIds.clear();
    mSecondDataIds.clear();
    mAllSummaries.clear();
}

// ---- Statistics and least-squares lines -----------------------------------------------------

ScatterSummary MScatterPlotWidget::Summarize(bool selected, qint64 time)
{
    // Needs a layer and does not test for one; CalculateStatistics and SummarizeEveryStamp check
    // before they call.
    ScatterPointLayer* layer = FirstLayer();
    const SelectionBytes selection(layer->GetAttributes());
    ScatterStatistics statistics;
    if (layer->GetRealization() == 0) {
        const int index = layer->StampAt(time);
        // Only the summary of all points is cached, since a selection can change while the stamps
        // stay the same. A time outside every stamp gives a negative index; its summary, made from
        // no points, is cached under that index too.
        if (!selected && mAllSummaries.contains(index))
            return mAllSummaries.value(index);
        if (index >= 0) {
            const ScatterPointLayer::Stamp& stamp = layer->GetStamps()[size_t(index)];
            statistics.Reserve(selected ? 0 : stamp.objects.size());
            // The selection is asked by object number, not by position, as the two differ once an
            // object has been skipped.
            for (size_t i = 0; i < stamp.objects.size(); ++i)
                if (!selected || selection.IsSelected(stamp.objects[i]))
                    statistics.Add(stamp.x[i], stamp.y[i]);
        }
        const ScatterSummary summary = statistics.Summarize();
        if (!selected)
            mAllSummaries.insert(index, summary);
        return summary;
    }
    // The points show another realization; the statistics describe realization 0.
    MDataSource* source = layer->GetGeoData()->GetDataSource();
    // The values are read from the data source each time, because the layer's stamps hold those of
    // the realization on show. Nothing from this branch enters the cache.
    const VELT_ConstDataContainer xValues(int(mXVariable), IsStaticDataset(source, mXVariable) ? 0 : time, 0, false);
    const VELT_ConstDataContainer yValues(int(mYVariable), IsStaticDataset(source, mYVariable) ? 0 : time, 0, false);
    if (xValues.isNumericData() && yValues.isNumericData()) {
        const int count = std::min(xValues.count(), yValues.count());
        // Here the index is the object number itself, so it can be put to the selection directly.
        for (int i = 0; i < count; ++i) {
            if (xValues.isMissing(i) || yValues.isMissing(i))
                continue;
            if (selected && !selection.IsSelected(i))
                continue;
            statistics.Add(xValues.value(i), yValues.value(i));
        }
    }
    return statistics.Summarize();
}

// The texts, the stored slope and intercept and the line on the plot all come from one summary, so
// they cannot disagree. A failed fit stores zeros and is remembered as invalid, which
// ShowRegressionLines needs in order to keep that line hidden.
void MScatterPlotWidget::CalculateStatistics(bool selected, qint64 time)
{
    QStringList& lines = selected ? mSelectedStatistics : mAllStatistics;
    if (!FirstLayer()) {
        lines = ScatterStatistics::Lines(nullptr, GetXAxisTitle(), GetYAxisTitle());
        return;
    }
    const ScatterSummary summary = Summarize(selected, time);
    lines = ScatterStatistics::Lines(&summary, GetXAxisTitle(), GetYAxisTitle());
    (selected ? mSelectedSlope : mSlope) = summary.line.valid ? summary.line.slope : 0.0;
    (selected ? mSelectedIntercept : mIntercept) = summary.line.valid ? summary.line.intercept : 0.0;
    (selected ? mSelectedFitValid : mFitValid) = summary.line.valid;
    PlaceRegressionLine(selected ? mSelectedRegressionLine : mRegressionLine, summary.line);
}

void MScatterPlotWidget::PlaceRegressionLine(QGraphicsLineItem* line, const LeastSquaresLine& fit)
{
    if (!fit.valid) {
        line->hide();
        return;
    }
    // A third of the line's length lies beyond the world rectangle on either side.
    const QRectF world = mCanvas->GetWorldRect();
    const double x0 = world.x() - world.width(), x1 = world.x() + 2 * world.width();
    // With a world from x = 0 to 10, slope 2 and intercept 1, the line runs from (-10, -19) to
    // (20, 41), so it still crosses the view after some panning.
    line->setLine(x0, fit.intercept + fit.slope * x0, x1, fit.intercept + fit.slope * x1);
    // A line that is switched off is moved all the same, so ShowRegressionLines can later show it
    // without computing anything.
    if (mShowRegressionLines)
        line->show();
}

void MScatterPlotWidget::ShowRegressionLines(bool show)
{
    mShowRegressionLines = show;
    // A line whose last fit failed stays hidden.
    mRegressionLine->setVisible(show && mFitValid);
    ScatterPointLayer* layer = FirstLayer();
    if (layer && layer->HasSelection())
        mSelectedRegressionLine->setVisible(show && mSelectedFitValid);
}

// The summary of all points does not depend on the selection and is left alone. Without a layer
// the time passed is not used, as only the empty texts are written.
void MScatterPlotWidget::SelectionChanged()
{
    ScatterPointLayer* layer = FirstLayer();
    CalculateStatistics(true, layer ? layer->GetTime() : 0);
}

// ---- Reverse axes, diagonal, reference lines --------------------------------------------------

void MScatterPlotWidget::toggleAxes()
{
    // The reversed layer is built while the old one still exists, so that a cancelled or empty
    // build can go back to it. Everything needed afterwards is copied first, because
    // AddScatterLayer overwrites the variables and titles.
    ScatterPointLayer* old = FirstLayer();
    VELT_ASSERT_MSG(old, "layers.size()");
    MGeoData* geography = old->GetGeoData();
    const QRectF world = mCanvas->GetWorldRect();
    // Position and size both change places: a world at (0, 100) that is 10 wide and 50 high
    // becomes one at (100, 0), 50 wide and 10 high.
    const QRectF reversed(world.y(), world.x(), world.height(), world.width());
    const SelectionRecord selection = old->GetSelectedObjectIds();
    const DataId oldX = mXVariable, oldY = mYVariable;
    const QString oldXTitle = GetXAxisTitle(), oldYTitle = GetYAxisTitle();
    // Passing false leaves the layer alive: it is still needed below, either to go back on the
    // canvas or to hand on its properties before it is deleted.
    mCanvas->RemoveGeoLayer(old, false);
    // Off the canvas, its item must not paint over the new points; its look stays to be copied.
    old->GetItem()->hide();
    MGeoLayer* layer =
        AddScatterLayer(geography, oldY, oldX, oldYTitle, oldXTitle, mShowReferenceLines ? &mReferencePoint : nullptr);
    if (!layer) {
        // AddScatterLayer changes the titles and the id lists only after the points are built, so
        // on failure just the two variables need to be put back.
        SetXVariable(oldX);
        SetYVariable(oldY);
        mCanvas->AddGeoLayer(old, 0);
        old->GetItem()->show();
        SetWorldRect(world);
        return;
    }
    layer->SetProperties(old->GetProperties());
    delete old;
    SetWorldRect(reversed);
    MDataSource* source = geography->GetDataSource();
    if (QWidget* window = parentWidget())
        window->setWindowTitle(QStringLiteral("Scatterplot: %1 vs. %2 (%3)")
                                   .arg(source->GetDisplayName(int(mXVariable)),
                                        source->GetDisplayName(int(mYVariable)), geography->GetName()));
    SetTime(mCanvas->GetWindowTime());
    // The objects keep their numbers because the geography is the same, so the selection saved
    // from the old layer fits the new one.
    layer->SetSelection(selection);
}

// Reached both from the action and directly when a record is restored, so it brings the action's
// check mark into line itself. Setting the check mark emits the signal only when it changes, so
// the call back into this method ends after one round.
void MScatterPlotWidget::toggleDiagonal(bool show)
{
    mShowDiagonal = show;
    mDiagonalLine->setVisible(show);
    mDiagonalAction->setChecked(show);
    mDiagonalAction->setText(mDiagonalLine->isVisible() ? QStringLiteral("Hide X=Y") : QStringLiteral("Show X=Y"));
}

// Each line reaches one world width or height past both sides: for y from 0 to 100 the vertical
// line spans -100 to 200.
void MScatterPlotWidget::PlaceReferenceLines(const QRectF& world)
{
    mHorizontalReferenceLine->setLine(world.x() - world.width(), mReferencePoint.y(), world.x() + 2 * world.width(),
                                      mReferencePoint.y());
    mVerticalReferenceLine->setLine(mReferencePoint.x(), world.y() - world.height(), mReferencePoint.x(),
                                    world.y() + 2 * world.height());
}

void MScatterPlotWidget::SetReferenceLinesVisible(bool visible)
{
    mShowReferenceLines = visible;
    // Hidden lines are not moved here; they get their place when they are next shown.
    if (visible)
        PlaceReferenceLines(mCanvas->GetWorldRect());
    mHorizontalReferenceLine->setVisible(visible);
    mVerticalReferenceLine->setVisible(visible);
}

void MScatterPlotWidget::SetReferencePoint(const QPointF& point)
{
    mReferencePoint = point;
    PlaceReferenceLines(mCanvas->GetWorldRect());
}

// ---- Tool bar and context menu --------------------------------------------------------------

void MScatterPlotWidget::AddToolBarActions(QToolBar* toolBar, QMenu* menu)
{
    // Created at the first call and reused after that, so a second call neither duplicates the
    // action nor connects it twice.
    if (!mReverseAxesAction) {
        mReverseAxesAction = new QAction(QIcon(QStringLiteral(":/visualization images/reverse_axes.png")),
                                         QStringLiteral("Reverse axes"), this);
        connect(mReverseAxesAction, &QAction::triggered, this, &MScatterPlotWidget::toggleAxes);
    }
    // Either target may be null. Both receive the same action objects, so the check mark and text
    // of the diagonal agree in tool bar and menu.
    for (QWidget* target : { static_cast<QWidget*>(toolBar), static_cast<QWidget*>(menu) })
        if (target) {
            target->addAction(mReverseAxesAction);
            target->addAction(mDiagonalAction);
        }
}

void MScatterPlotWidget::ShowContextMenu(QMenu* menu)
{
    // The first visible layer alone decides whether the entries that need a selection are offered.
    const QList<MGeoLayer*> visible = VisibleGeoLayers();
    MGeoLayer* first = visible.isEmpty() ? nullptr : visible.first();
    const bool selection = first && first->GetSelectedCount() > 0;
    menu->addAction(tr("Inspect this location"), mCanvas, SLOT(HandleQueryClick()));
    menu->addSeparator();
    if (selection)
        menu->addAction(tr("Zoom to selected"), mCanvas, SLOT(ZoomToSelected()));
    if (mCanvas->IsUsingSelectionRect())
        menu->addAction(tr("Zoom to selection rectangle"), mCanvas, SLOT(ZoomToSelectionRect()));
    menu->addAction(tr("Select all"), mCanvas, SLOT(SelectAll()), QKeySequence(tr("Ctrl+A")));
    menu->addAction(tr("Deselect all"), mCanvas, SLOT(DeselectAll()), QKeySequence(tr("Ctrl+D")));
    if (selection) {
        menu->addAction(tr("Invert selection"), mCanvas, SLOT(InvertSelection()));
        if (qobject_cast<MVectorData*>(first->GetGeoData()))
            menu->addAction(tr("New geography from selected"), mCanvas, SLOT(CreateSubsetGeography()));
        // Not offered when every object is selected, since removing them all would leave an empty
        // geography: with 20 objects it appears for 1 to 19 selected.
        if (qobject_cast<MVectorData*>(first->GetGeoData())
            && first->GetSelectedCount() < int(first->GetGeoData()->GetObjectCount()))
            menu->addAction(tr("Remove selected objects"), mCanvas, SLOT(RemoveSelectedObjects()));
        menu->addSeparator();
    } else if (mCanvas->IsUsingSelectionRect()) {
        menu->addSeparator();
    }
    // Filled before it is known whether any layer has weight sets; it is added to the menu only if
    // one does, and deleted otherwise.
    auto* neighbours = new QMenu(tr("Show object neighbors"), this);
    bool any = false;
    for (MGeoLayer* layer : visible) {
        VELT_ASSERT_MSG(layer, "layer");
        MGeoData* geography = layer->GetGeoData();
        const QList<int> weightSets = geography ? geography->GetSpatialWeightsIds() : QList<int>();
        if (weightSets.isEmpty())
            continue;
        QMenu* sub = neighbours->addMenu(layer->GetName());
        for (int id : weightSets) {
            const AdjacencySet* set = geography->GetSpatialWeightSet(id);
            QAction* action = sub->addAction(set ? set->GetName() : QString::number(id));
            action->setCheckable(true);
            // The layer and the set travel as one value, whatever the size of their ids.
            action->setData(QVariant::fromValue(LayerWeightSetChoice { layer->GetLayerId(), id }));
            action->setChecked(layer->GetUseSelectedObjectWeightSet() && layer->GetSelectedObjectWeightSetId() == id);
            any = true;
        }
        connect(sub, &QMenu::triggered, this, &MScatterPlotWidget::SelectedObjectAdjacencyTypeChanged);
    }
    if (any)
        menu->addMenu(neighbours);
    else
        delete neighbours;
    AddTailEntries(menu);
}

void MScatterPlotWidget::SelectedObjectAdjacencyTypeChanged(QAction* action)
{
    // The layer and set are found again by id rather than by pointer. If the layer is gone nothing
    // happens, and a set that no longer exists turns into -1, which means no neighbours.
    const LayerWeightSetChoice choice = action->data().value<LayerWeightSetChoice>();
    for (MGeoLayer* layer : mCanvas->GetGeoLayers()) {
        MGeoData* geography = layer->GetGeoData();
        if (layer->GetLayerId() != choice.layerId || !geography)
            continue;
        const int weightSet = geography->GetSpatialWeightsIds().contains(choice.weightSetId) ? choice.weightSetId : -1;
        // Choosing the checked set again switches the neighbours off.
        layer->SetSelectedObjectWeightSetId(action->isChecked() ? weightSet : -1);
        // The weights have to follow the newly chosen set before the linked views are brought up
        // to date with them.
        layer->PrecalculateSelectedObjectWeights();
        layer->UpdateLinkedViews();
    }
}

// ---- Axes -----------------------------------------------------------------------------------

QSize MScatterPlotWidget::GetLeftAxisSize(QPaintDevice* device) const { return QSize(LabelledAxisBreadth(device), 0); }

// Only the breadth across the strip is asked for; the length along the plot is left at 0.
QSize MScatterPlotWidget::GetBottomAxisSize(QPaintDevice* device) const
{
    return QSize(0, LabelledAxisBreadth(device));
}

// Ticks, labels and reference marks are all computed from this one range, so they stay in line
// with each other when the plot is zoomed.
QRectF MScatterPlotWidget::ShownRange() const
{
    return mCanvas->IsZoomedToFit() ? mCanvas->GetWorldRect() : mCanvas->GetVisibleRect();
}

// Leaves the painter's state saved, so each caller must restore the painter once its axis is
// drawn.
QRectF MScatterPlotWidget::BeginAxis(QPainter* painter, const QRectF& rect) const
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    return ShownRange();
}

QVector<ValueAxisPainter::TickLabel> MScatterPlotWidget::LeftAxisLabels(QPaintDevice* device, const QRectF& rect) const
{
    const QRectF shown = ShownRange();
    QVector<ValueAxisPainter::TickLabel> labels = ValueAxisPainter::LeftLabels(*this, device, rect, shown);
    // Written as a negated range test so that a reference value that is not a number fails it too
    // and gets no label.
    if (!mMarkReferenceValues || !(mReferencePoint.y() >= shown.top() && mReferencePoint.y() <= shown.bottom()))
        return labels;
    const double ry = mReferencePoint.y();
    const int y = ValueAxisPainter::LeftPixel(*this, rect, shown, ry);
    // A negative value may take ten characters instead of nine, so the minus sign costs no digits.
    const ValueAxisPainter::TickLabel mark =
        ValueAxisPainter::LeftMark(*this, device, rect, y, FormatNumberToWidth(ry, ry < 0 ? 10 : 9));
    // The ordinary labels give way to the mark, which is appended only afterwards so that it is
    // not weighed against itself.
    labels = ValueAxisPainter::ClearOf(labels, mark, true);
    labels.append(mark);
    return labels;
}

QVector<ValueAxisPainter::TickLabel> MScatterPlotWidget::BottomAxisLabels(QPaintDevice* device,
                                                                          const QRectF& rect) const
{
    const QRectF shown = ShownRange();
    QVector<ValueAxisPainter::TickLabel> labels = ValueAxisPainter::BottomLabels(*this, device, rect, shown);
    // The same test as on the left axis, with the x value against the left and right ends of the
    // range.
    if (!mMarkReferenceValues || !(mReferencePoint.x() >= shown.left() && mReferencePoint.x() <= shown.right()))
        return labels;
    const double rx = mReferencePoint.x();
    const int x = ValueAxisPainter::BottomPixel(*this, rect, shown, rx);
    const ValueAxisPainter::TickLabel mark =
        ValueAxisPainter::BottomMark(*this, device, rect, x, FormatNumberToWidth(rx, rx < 0 ? 10 : 9));
    labels = ValueAxisPainter::ClearOf(labels, mark, false);
    labels.append(mark);
    return labels;
}

void MScatterPlotWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    const QRectF shown = BeginAxis(painter, rect);
    QVector<int> ticks = ValueAxisPainter::LeftTicks(*this, rect);
    // The tick uses the same pixel computation as the label in LeftAxisLabels, so the two meet
    // exactly.
    if (mMarkReferenceValues)
        ticks << ValueAxisPainter::LeftPixel(*this, rect, shown, mReferencePoint.y());
    ValueAxisPainter::DrawLeft(*this, painter, rect, ticks, LeftAxisLabels(painter->device(), rect));
    painter->restore();
}

void MScatterPlotWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    const QRectF shown = BeginAxis(painter, rect);
    QVector<int> ticks = ValueAxisPainter::BottomTicks(*this, rect);
    if (mMarkReferenceValues)
        ticks << ValueAxisPainter::BottomPixel(*this, rect, shown, mReferencePoint.x());
    ValueAxisPainter::DrawBottom(*this, painter, rect, ticks, BottomAxisLabels(painter->device(), rect));
    painter->restore();
}

// ---- Record ---------------------------------------------------------------------------------

void MScatterPlotWidget::SaveScatterFields(QDataStream& stream) const
{
    // RestoreScatterFields reads these fields in the same order and widths, so a change here needs
    // its counterpart there, and a new field needs a version test to keep older records readable.
    stream << mXVariable << mYVariable << mReferencePoint.x() << mReferencePoint.y() << qint8(mShowReferenceLines)
           << qint8(mMarkReferenceValues) << qint8(mShowRegressionLines) << qint8(mReservedFlag)
           << qint8(mShowDiagonal);
}

bool MScatterPlotWidget::RestoreScatterFields(QDataStream& stream)
{
    DataId x, y;
    double rx = 0, ry = 0;
    qint8 referenceLines = 0, markValues = 0;
    stream >> x >> y >> rx >> ry >> referenceLines >> markValues;
    // Fields an older record lacks keep the widget's present values. A record of version 180062
    // ends before these three, one of 180063 has the first two, and from 400006 on the diagonal
    // follows as well.
    qint8 regression = mShowRegressionLines, reserved = mReservedFlag, diagonal = mShowDiagonal;
    if (loadingVersionNumber > 180062)
        stream >> regression >> reserved;
    if (loadingVersionNumber >= 400006)
        stream >> diagonal;
    // Datasets a record does not name, or of two geographies, cannot be drawn: the record is corrupt.
    if (stream.status() != QDataStream::Ok || !x.isValid() || !y.isValid() || x.GeoId() != y.GeoId()) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }
    // The members are assigned only after the record has passed the checks, so a corrupt one
    // leaves them untouched.
    mXVariable = x;
    mYVariable = y;
    mReferencePoint = QPointF(rx, ry);
    mShowReferenceLines = referenceLines != 0;
    mMarkReferenceValues = markValues != 0;
    mShowRegressionLines = regression != 0;
    mReservedFlag = reserved != 0;
    // Goes through the slot rather than the member so that line, check mark and menu text change
    // together.
    if (diagonal)
        toggleDiagonal(true);
    return true;
}

void MScatterPlotWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    SaveScatterFields(stream);
    SaveLayers(stream);
}

void MScatterPlotWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    // The stream is marked corrupt by then, so the layers that follow are not read.
    if (!RestoreScatterFields(stream))
        return;
    // The world rectangle and titles are copied before the layers are restored, because
    // AddScatterLayer works on the same canvas and sets the titles again.
    const QRectF world = mCanvas->GetWorldRect();
    const QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    GraphItemLayer::RestoreLayers(stream, mCanvas, [&](MGeoData* geography) -> MGeoLayer* {
        // Only the geography that holds the variables can supply the points; for any other no
        // layer is made.
        if (mXVariable.GeoId() != geography->GetId())
            return nullptr;
        return AddScatterLayer(geography, mXVariable, mYVariable, xTitle, yTitle,
                               mShowReferenceLines ? &mReferencePoint : nullptr);
    });
    // SetWorldRect asserts a layer, and none exists if the datasets had no values or the user
    // cancelled.
    if (FirstLayer())
        SetWorldRect(world);
}
