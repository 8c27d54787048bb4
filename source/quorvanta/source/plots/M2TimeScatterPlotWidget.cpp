/*
 * Builds a scatterplot from one dataset's values at two times, read one after the other and paired
 * object by object. AddTimeScatterLayer does the central work: both the axis reversal and the
 * record reader go through it, and it stores the two times, makes the layer and sets the titles
 * and the visible area. The layer has a single stamp at time 0, so GetStatistics always asks for
 * time 0. toggleAxes calls the builder with times and titles exchanged, and holds on to the old
 * layer until the new one exists.
 */
#include "plots/M2TimeScatterPlotWidget.h"

#include "frames/MCanvasWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/ScatterPointLayer.h"
#include "plots/TwoTimePoints.h"

#include "DatasetLoader.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "VELT_ConstDataContainer.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QDataStream>
#include <QGraphicsLineItem>
#include <QGraphicsScene>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Records from this version on hold the regression-line flag and the flag after it.
constexpr int kFirstVersionWithRegressionFlags = 400000;

QPen LinePen(const QColor& color, Qt::PenStyle style)
{
    // Width 0 and the cosmetic flag keep the line one pixel wide at any zoom. The two axes scale
    // independently here, so a pen measured in plot units would come out distorted.
    QPen pen(QBrush(color), 0, style, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// The values of the dataset at the time, object by object, NaN where missing; false when the
// user cancelled. A text dataset is an internal error: the dialogs offer numeric datasets only.
bool ReadValues(const DataId& dataset, qint64 time, std::vector<double>& values, int firstPercent)
{
    const VELT_ConstDataContainer data(int(dataset), time, 0, false);
    VELT_ASSERT_MSG(!data.isStringData(), "datum.IsNumeric()");
    // Starting from NaN means that the loop only has to write the values present. Data that is
    // neither text nor numeric leaves the whole vector NaN and still counts as read.
    values.assign(size_t(std::max(data.count(), 0)), std::numeric_limits<double>::quiet_NaN());
    if (!data.isNumericData())
        return true;
    const int count = data.count();
    for (int i = 0; i < count; ++i) {
        if (!data.isMissing(i))
            values[size_t(i)] = data.value(i);
        // Each read covers 50 percent from firstPercent on, so reads started at 0 and 50 fill the
        // bar together. With 4096 objects, i = 2048 and firstPercent 50 this reports 50 + 25 = 75.
        // The qint64 keeps i * 50 from overflowing an int in very large datasets, and the step of
        // 1024 keeps the progress calls rare.
        if (VELT_Progress::UsingProgressBar() && i % 1024 == 0
            && !VELT_Progress::UpdateProgress(firstPercent + int(qint64(i) * 50 / count), nullptr))
            return false;
    }
    return true;
}

} // namespace

M2TimeScatterPlotWidget::M2TimeScatterPlotWidget()
{
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    GetStatistics(true);
    GetStatistics(false);
}

M2TimeScatterPlotWidget::~M2TimeScatterPlotWidget() = default;

QString M2TimeScatterPlotWidget::TimeTitle(MGeoData* geography, const DataId& dataset, qint64 time)
{
    // Without a geography or a data source the title is empty.
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return QString();
    return source->GetDisplayName(int(dataset)) + QStringLiteral(": ")
           + geography->TimeToString(time, "d MMM yyyy", "hh:mm:ss");
}

MGeoLayer* M2TimeScatterPlotWidget::AddTimeScatterLayer(MGeoData* geography, const DataId& dataset, qint64 firstTime,
                                                        qint64 secondTime, const QString& xAxisTitle,
                                                        const QString& yAxisTitle, const QPointF* referencePoint)
{
    const WaitCursor wait;
    // The times and variables are stored before anything can fail, so they have changed even when
    // the method returns null. A caller that wants to keep its old plot must put the times back,
    // as toggleAxes does.
    mFirstTime = firstTime;
    mSecondTime = secondTime;
    SetXVariable(dataset);
    SetYVariable(dataset);
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return nullptr;
    const DatasetLoader loaded(source, int(dataset), 0);
    std::vector<double> first, second;
    // A cancelled first read skips the second. The caller gets the same null as for a dataset
    // without pairs and cannot tell the two apart.
    if (!ReadValues(dataset, firstTime, first, 0) || !ReadValues(dataset, secondTime, second, 50))
        return nullptr;
    const QVector<TwoTimePoint> pairs = TwoTimePoints::Pair(first, second);
    // Without an object of a value at both times there is no plot to show.
    if (pairs.isEmpty())
        return nullptr;
    ScatterPointLayer::Stamp points;
    // The stamp stands at time 0, not at either of the data's times. UpdateTime(0) below and the
    // statistics at time 0 rely on this.
    points.stamp = TimeStamp(0, 0, true, true);
    for (const TwoTimePoint& pair : pairs) {
        // The three lists run in parallel: entry k of each belongs to the same object.
        points.objects.push_back(pair.object);
        points.x.push_back(pair.x);
        points.y.push_back(pair.y);
    }
    // The layer is made only after the last early return, so no path leaves it behind without a
    // canvas.
    auto* layer = new ScatterPointLayer(geography);
    // The span is taken from points here because the next lines move points away.
    layer->SetTimeSpan(points.stamp);
    std::vector<ScatterPointLayer::Stamp> stamps;
    stamps.push_back(std::move(points));
    layer->SetStamps(std::move(stamps));
    ForgetSummaries();
    layer->SetSelectedPointSize(8);
    GetSelectedRegressionLine()->setPen(LinePen(layer->GetSelectedOutlineColor(), Qt::SolidLine));
    GetDiagonalLine()->setPen(LinePen(Qt::black, Qt::DashLine));
    SetXAxisTitle(xAxisTitle);
    SetYAxisTitle(yAxisTitle);
    mFirstDataIds = { dataset };
    mSecondDataIds = { dataset };
    mCanvas->AddGeoLayer(layer, 0);
    layer->PlaceItemIn(mCanvas->scene());
    // Scene items have a Z value of 0 unless told otherwise, so -1 draws the points beneath them.
    layer->GetItem()->setZValue(-1);
    layer->SetVisible(true);
    layer->UpdateTime(0);
    // The extent may have no width or height: a single point at (5, 3) gives a rectangle of size
    // zero, which the two adjustments turn into 4 to 6 across and 2 to 4 up. Writing the tests as
    // "not greater than 0" lets them catch NaN as well.
    QRectF extent = TwoTimePoints::Extent(pairs);
    // One value, or one on either axis, still gets a plot of some size.
    if (!(extent.width() > 0))
        extent.adjust(-1, 0, 1, 0);
    if (!(extent.height() > 0))
        extent.adjust(0, -1, 0, 1);
    SetWorldRect(extent);
    // A null reference point leaves the reference lines as they are; it does not hide them.
    if (referencePoint) {
        SetReferencePoint(*referencePoint);
        SetReferenceLinesVisible(true);
    }
    mCanvas->AnnounceSelectionChange();
    GetStatistics(false);
    GetStatistics(true);
    return layer;
}

void M2TimeScatterPlotWidget::GetStatistics(bool selected)
{
    // The one set of points holds at time 0 and describes the two stored times.
    CalculateStatistics(selected, 0);
}

void M2TimeScatterPlotWidget::SetTime(qint64 time)
{
    // The recalculation follows the base class call and uses time 0 whatever time is passed, so
    // moving through time leaves the numbers describing the two stored times.
    MGraphWidget::SetTime(time);
    GetStatistics(false);
    GetStatistics(true);
}

void M2TimeScatterPlotWidget::SelectionChanged() { GetStatistics(true); }

// Reverses the axes by building a second layer with the times exchanged. The old layer leaves the
// canvas first but stays alive, so that a cancelled build can bring the former plot back.
void M2TimeScatterPlotWidget::toggleAxes()
{
    auto* window = qobject_cast<MCanvasWindow*>(parentWidget());
    VELT_ASSERT_MSG(window, "gw");
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    VELT_ASSERT_MSG(!layers.isEmpty(), "layers.size()");
    MGeoLayer* old = layers.first();
    MGeoData* geography = old->GetGeoData();
    const QRectF world = mCanvas->GetWorldRect();
    // The visible area is mirrored on the diagonal: x 0, y 10, width 4, height 2 becomes x 10, y
    // 0, width 2, height 4. It has to be read before the build, which sets the area to the full
    // extent of the points.
    const QRectF transposed(world.y(), world.x(), world.height(), world.width());
    // The selection is fetched now because the old layer is deleted before the new one receives
    // it.
    const SelectionRecord selection = old->GetSelectedObjectIds();
    // The layer is needed again below, either to be put back or to be deleted there, so this call
    // must not delete it.
    mCanvas->RemoveGeoLayer(old, false);
    // Off the canvas, its item must not paint over the new points.
    auto* oldPoints = qobject_cast<GraphItemLayer*>(old);
    if (oldPoints)
        oldPoints->GetItem()->hide();
    // Copies are needed because the builder overwrites both times and both titles.
    const qint64 first = mFirstTime, second = mSecondTime;
    const QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    const QPointF reference = GetReferencePoint();
    MGeoLayer* layer = nullptr;
    {
        std::unique_ptr<VELT_Progress> progress;
        // A progress display is opened only if none is running, and the enclosing block closes it
        // before the plot is restored or finished.
        if (!VELT_Progress::UsingProgressBar())
            progress = std::make_unique<VELT_Progress>("Scatterplot", "Creating scatterplot...", "Cancel");
        layer = AddTimeScatterLayer(geography, GetVariable(), second, first, yTitle, xTitle,
                                    GetShowReferenceLines() ? &reference : nullptr);
    }
    // Undoes the exchange after a cancel or a build without points. The variables need no undoing,
    // since both axes show the same dataset either way.
    if (!layer) {
        mFirstTime = first;
        mSecondTime = second;
        SetXAxisTitle(xTitle);
        SetYAxisTitle(yTitle);
        mCanvas->AddGeoLayer(old, 0);
        if (oldPoints)
            oldPoints->GetItem()->show();
        SetWorldRect(world);
        GetStatistics(false);
        GetStatistics(true);
        return;
    }
    layer->UpdateTime(0);
    delete old;
    // Replaces the full extent set by the builder, so that a zoomed plot stays on the same region.
    SetWorldRect(transposed);
    // The stored times are already exchanged here, so the title names them in the new order.
    // Passing all three texts to one arg call fills the places in a single pass, and a "%1" inside
    // a dataset's name stays plain text.
    window->setWindowTitle(QStringLiteral("Scatterplot: %1 vs. %2 (%3)")
                               .arg(TimeTitle(geography, GetVariable(), mFirstTime),
                                    TimeTitle(geography, GetVariable(), mSecondTime), geography->GetName()));
    window->AttachGraphLayer(layer);
    layer->SetSelection(selection);
    // The statistics come last because the selected ones depend on the selection just set.
    GetStatistics(false);
    GetStatistics(true);
}

void M2TimeScatterPlotWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    const QPointF reference = GetReferencePoint();
    // Restore reads these fields in the same order and widths, so a change here needs its
    // counterpart there and a version check for older records.
    stream << GetXVariable() << GetYVariable() << reference.x() << reference.y() << qint8(GetShowReferenceLines())
           << qint8(GetMarkReferenceValues()) << qint8(GetShowRegressionLines()) << qint8(mReserved)
           << qint64(mFirstTime) << qint64(mSecondTime) << mDateFormat;
    SaveLayers(stream);
}

void M2TimeScatterPlotWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    DataId x, y;
    double rx = 0, ry = 0;
    qint8 referenceLines = 0, markValues = 0, regression = 0, reserved = 0;
    qint64 first = 0, second = 0;
    QString dateFormat;
    stream >> x >> y >> rx >> ry >> referenceLines >> markValues;
    // Older records go straight from the mark flag to the times. Reading the two flags from them
    // would take bytes of the first time and shift all that follows; skipping them leaves both at
    // 0, which means off.
    if (loadingVersionNumber >= kFirstVersionWithRegressionFlags)
        stream >> regression >> reserved;
    stream >> first >> second >> dateFormat;
    // The plot shows one dataset against itself: two ids that are not one dataset cannot be drawn.
    if (stream.status() != QDataStream::Ok || !x.isValid() || !y.isValid() || x != y) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // The record's own fields were read into locals, so the members below change only once the ids
    // have passed the check.
    SetXVariable(x);
    SetYVariable(y);
    const QPointF reference(rx, ry);
    SetMarkReferenceValues(markValues != 0);
    ShowRegressionLines(regression != 0);
    mReserved = reserved != 0;
    mFirstTime = first;
    mSecondTime = second;
    mDateFormat = dateFormat;
    // The builder sets the axis titles from its arguments, so the restored ones are handed back to
    // it and survive.
    const QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    GraphItemLayer::RestoreLayers(stream, mCanvas, [&](MGeoData* geography) -> MGeoLayer* {
        if (x.GeoId() != geography->GetId())
            return nullptr;
        return AddTimeScatterLayer(geography, x, first, second, xTitle, yTitle, referenceLines ? &reference : nullptr);
    });
}
