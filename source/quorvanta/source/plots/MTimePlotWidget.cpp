/*
 * Turns one dataset of a vector geography into a layer of polylines on the canvas and labels its
 * time axis. CreateTimePlotLayer records the dataset, builds the lines from the observations of
 * the objects, puts the layer on the canvas and only then sets the world rectangle, because the
 * time unit comes from the geography of the canvas's first layer. The axis labels and the mouse
 * position take their time format from that geography too, so without a layer they are empty.
 * Restore reads the fields in the order in which Save writes them and creates the layer through
 * the same method.
 */
#include "plots/MTimePlotWidget.h"

#include "base/ProgramServices.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/PolylineLayer.h"
#include "plots/TimePlotLines.h"

#include "DatasetLoader.h"
#include "MDatum.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {

// The object's observations of the dataset with the values at their midpoints, NaN where missing.
QVector<TimePlotObservation> Observations(MVectorDataSource* source, const DataId& dataset, unsigned object)
{
    QVector<TimePlotObservation> observations;
    for (const TimeStamp& interval : source->GetDataIntervals(int(dataset), 0, object)) {
        const MDatum datum = source->GetVectorDataValue(
            int(dataset), 0, object, TimePlotLines::Midpoint(interval.startTime, interval.endTime), false);
        // Missing values stay in the list as NaN instead of being skipped, so the list keeps one
        // entry per interval, in the order the source gives them.
        double value = std::numeric_limits<double>::quiet_NaN();
        if (!datum.IsMissing()) {
            VELT_ASSERT_MSG(datum.IsNumeric(), "datum.IsNumeric()");
            value = datum.toDouble();
        }
        observations.append({ interval.startTime, interval.endTime, value });
    }
    return observations;
}

} // namespace

MTimePlotWidget::MTimePlotWidget()
{
    // Time and value have no common scale, so each axis stretches on its own to fill the canvas.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
}

MTimePlotWidget::~MTimePlotWidget() = default;

void MTimePlotWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/time.png"), "cw");
}

PolylineLayer* MTimePlotWidget::GetTimePlotLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<PolylineLayer*>(layers.first());
}

// Null only while the canvas has no layer; a layer without a geography fails the assertion
// instead. Callers take null to mean that no time unit is known yet.
MGeoData* MTimePlotWidget::PlotGeography() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    if (layers.isEmpty())
        return nullptr;
    VELT_ASSERT_MSG(layers.first(), "geolayer");
    MGeoData* geography = layers.first()->GetGeoData();
    VELT_ASSERT_MSG(geography, "geoData");
    return geography;
}

// ---- Lines ----------------------------------------------------------------------------------

bool MTimePlotWidget::BuildLines(PolylineLayer* layer, bool reportProgress)
{
    // mVariable must already name a dataset of the layer's geography, and its values must be
    // numeric, or the assertions fail. The lines are collected in a separate builder and reach the
    // layer only at the end, so a cancelled build leaves the layer's former lines in place.
    auto* geography = qobject_cast<MVectorData*>(layer->GetGeoData());
    VELT_ASSERT_MSG(geography && mVariable.GeoId() == geography->GetId(), "ISVECTORDATA(mVariable.GeoId())");
    MVectorDataSource* source = geography->GetVectorDataSource();
    VELT_ASSERT_MSG(source && source == geography->GetDataSource(), "ds == geodata->GetDataSource()");
    const TimeFormat format = geography->GetTheTimeFormat();
    const unsigned count = source->GetObjectCount();
    PolylineLayer::Builder lines;
    // Every line holds at the layer's time 0 only: the plain graph window's time.
    const unsigned range = lines.Range(TimeStamp(0, 0, true, true));
    for (unsigned object = 0; object < count; ++object) {
        const size_t before = lines.LineCount();
        lines.AddSegments(
            int(object), range,
            TimePlotLines::Segments(Observations(source, mVariable, object), mConnectObservations, format));
        // Progress is reported only after an object that added a line, and only while a progress
        // bar is open. Object 50 of 200 gives 25 percent; the product is taken in 64 bits because
        // object * 100 passes the int range above some 21 million objects.
        if (reportProgress && lines.LineCount() != before && VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(int(qint64(object) * 100 / count), nullptr))
            return false;
    }
    layer->SetPolylines(std::move(lines));
    return true;
}

MGeoLayer* MTimePlotWidget::CreateTimePlotLayer(MVectorData* geography, const DataId& dataset,
                                                const QString& xAxisTitle, const QString& yAxisTitle)
{
    const WaitCursor wait;
    MVectorDataSource* source = geography ? geography->GetVectorDataSource() : nullptr;
    if (!source)
        return nullptr;
    const DatasetLoader loaded(source, int(dataset), 0);
    // Set before the build, since BuildLines reads the dataset from mVariable. It stays set when a
    // later step returns null.
    SetVariable(dataset);
    MDatum minimum, maximum;
    if (!source->GetGlobalMin(int(dataset), 0, minimum) || !source->GetGlobalMax(int(dataset), 0, maximum)
        || minimum.IsMissing() || maximum.IsMissing() || !minimum.IsNumeric() || !maximum.IsNumeric())
        return nullptr;
    // This pointer owns the layer until release() below, so a failed or cancelled build deletes it
    // before the canvas has seen it.
    auto layer = std::make_unique<PolylineLayer>(geography);
    layer->SetSingleLook(Qt::black, 1, 2);
    // Lines that would draw nothing, as of a dataset whose only values are infinite, are no plot.
    if (!BuildLines(layer.get(), true) || layer->GetPolylines().empty())
        return nullptr;
    SetXAxisTitle(xAxisTitle);
    SetYAxisTitle(yAxisTitle);
    mFirstDataIds = { dataset };
    TimeStamp bounds;
    source->GetTimeBounds(int(dataset), bounds);
    layer->SetTimeSpan(bounds);
    PolylineLayer* shown = layer.release();
    // The layer must be on the canvas before SetWorldRect is called, which does nothing while
    // PlotGeography finds no layer.
    mCanvas->AddGeoLayer(shown, 0);
    shown->PlaceItemIn(mCanvas->scene());
    shown->SetVisible(true);
    double low = minimum.toDouble(), high = maximum.toDouble();
    // Infinite values draw no line: the plot spans the values that do.
    if (!std::isfinite(low) || !std::isfinite(high)) {
        low = shown->GetBounds().ymin;
        high = shown->GetBounds().ymax;
    }
    // A dataset of one value still gets a plot of some height.
    if (!(high > low)) {
        // A constant value of 5 gets the range 4 to 6.
        low -= 1;
        high += 1;
    }
    // The width includes the end time itself: a span from 100 to 199 is 100 wide. The times are
    // passed unconverted, since SetWorldRect turns them into plot units.
    SetWorldRect(
        QRectF(double(bounds.startTime), low, double(bounds.endTime + 1) - double(bounds.startTime), high - low));
    SetTime(bounds.startTime);
    mCanvas->AnnounceSelectionChange();
    return shown;
}

// The flag is stored even without a layer, so that a plot created later uses it. The rebuild runs
// without progress reports and so cannot be cancelled, which is why its result is not looked at.
void MTimePlotWidget::SetConnectObservations(bool connect)
{
    mConnectObservations = connect;
    PolylineLayer* layer = GetTimePlotLayer();
    if (!layer)
        return;
    VELT_ASSERT_MSG(qobject_cast<MVectorData*>(layer->GetGeoData()), "gvd");
    try {
        const DatasetLoader loaded(layer->GetGeoData()->GetDataSource(), int(mVariable), 0);
        BuildLines(layer, false);
    } catch (const velt_error&) {
        // After an error the layer gets an empty set of lines, so that lines built for the other
        // setting do not remain on show beside the new flag.
        layer->SetPolylines(PolylineLayer::Builder());
        if (ProgramServices::warningBox)
            ProgramServices::warningBox(tr("Time plot error"),
                                        tr("The operation could not be completed.  Try recreating the time plot."));
    }
    SetTime(0);
    mCanvas->viewport()->update();
}

// ---- World, position, labels ------------------------------------------------------------------

void MTimePlotWidget::SetWorldRect(const QRectF& rect)
{
    MGeoData* geography = PlotGeography();
    if (!geography)
        return;
    const TimeFormat format = geography->GetTheTimeFormat();
    if (!TimePlotLines::CountsInYears(format)) {
        MGraphWidget::SetWorldRect(rect);
        return;
    }
    // Both edges are scaled and the width is taken from their difference. With years of 365 days a
    // rectangle 730 days wide becomes 2 units wide; the data values are left as they are.
    const double left = rect.x() * TimePlotLines::YearsPerSecond;
    const double right = (rect.x() + rect.width()) * TimePlotLines::YearsPerSecond;
    MGraphWidget::SetWorldRect(QRectF(left, rect.y(), right - left, rect.height()));
}

QString MTimePlotWidget::TimeToLabel(double x) const
{
    MGeoData* geography = PlotGeography();
    if (!geography)
        return QString();
    return TimePlotLines::Label(x, geography->GetTheTimeFormat(), mDateFormat);
}

QString MTimePlotWidget::ShowPosition(const QPointF& point) const
{
    MGeoData* geography = PlotGeography();
    if (!geography)
        return QString();
    // The position is in plot units and has to go back to a time first. The date format is fixed
    // here, so SetDateFormat changes the axis labels but not this text.
    const qint64 time = TimePlotLines::ToTime(point.x(), geography->GetTheTimeFormat());
    const QString text = geography->TimeToString(time, "d MMM yyyy", "hh:mm:ss");
    return QString::asprintf("(%s, %f)", text.toLocal8Bit().constData(), point.y());
}

// ---- Datasets and geographies -----------------------------------------------------------------

bool MTimePlotWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    return ids.contains(mVariable) || MGraphWidget::UsesAnyDataset(ids);
}

// Whichever dataset changed, only the bottom strip is drawn again; the lines are not rebuilt here.
void MTimePlotWidget::DatasetChanged(const DataId&) { GetBottomStrip()->update(); }

void MTimePlotWidget::RemoveGeographyLayers(MGeoData* geography)
{
    // The ids go together with the layer, or UsesAnyDataset would still match the old mVariable.
    RemoveLayersOf(geography);
    mVariable = DataId();
    mFirstDataIds.clear();
}

void MTimePlotWidget::ShowContextMenu(QMenu* menu) { AddContextMenuSkeleton(menu); }

// ---- Axes -----------------------------------------------------------------------------------

QSize MTimePlotWidget::GetLeftAxisSize(QPaintDevice* device) const { return QSize(LabelledAxisBreadth(device), 0); }

QSize MTimePlotWidget::GetBottomAxisSize(QPaintDevice* device) const { return QSize(0, LabelledAxisBreadth(device)); }

void MTimePlotWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    const QRectF shown = mCanvas->IsZoomedToFit() ? mCanvas->GetWorldRect() : mCanvas->GetVisibleRect();
    DrawValueAxis(painter, rect, shown.y(), shown.height());
}

QVector<ValueAxisPainter::TickLabel> MTimePlotWidget::TimeAxisLabels(QPaintDevice* device, const QRectF& rect) const
{
    const QFontMetrics labels(GetLabelFont(), device);
    const QRectF shown = mCanvas->IsZoomedToFit() ? mCanvas->GetWorldRect() : mCanvas->GetVisibleRect();
    const int left = int(rect.x()), width = int(rect.width());
    const int top = int(rect.y()) - 1;
    const int n = std::max(2, GetXTickCount());
    QVector<int> ticks;
    QStringList texts;
    for (int i = 0; i < n; ++i) {
        // Integer arithmetic puts the first tick on the left edge and the last on the last pixel:
        // five ticks on a strip 101 wide stand 0, 25, 50, 75 and 100 from its left. DrawBottomAxis
        // uses the same formula for the marks, so the two must change together or the labels leave
        // their ticks.
        ticks << i * (width - 1) / (n - 1) + left;
        // The same fractions of the shown range give the times: five ticks over a range from 0 to
        // 10 are labelled for 0, 2.5, 5, 7.5 and 10.
        texts << TimeToLabel(i * shown.width() / (n - 1) + shown.x());
    }
    return ValueAxisPainter::AlongTicks(ticks, texts, labels, false, labels.ascent() + top + GetTickLength());
}

void MTimePlotWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->fillRect(rect, Qt::white);
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    const QFontMetrics labels(GetLabelFont(), painter->device());
    const QFontMetrics titles(GetTitleFont(), painter->device());
    const int left = int(rect.x()), width = int(rect.width());
    const int top = int(rect.y()) - 1, tick = GetTickLength();
    // Records and dialogs give at least two ticks; the first and last stand at the strip's ends.
    const int n = std::max(2, GetXTickCount());
    for (int i = 0; i < n; ++i) {
        const int x = i * (width - 1) / (n - 1) + left;
        painter->drawLine(x, top, x, top + tick);
    }
    for (const ValueAxisPainter::TickLabel& label : TimeAxisLabels(painter->device(), rect))
        DrawTextAt(painter, label.origin, GetLabelFont(), label.text);
    const QString title = GetXAxisTitle();
    DrawTextAt(painter,
               QPointF(int(width * 0.5) + left - titles.horizontalAdvance(title) / 2,
                       titles.height() + labels.height() + top + tick),
               GetTitleFont(), title);
    painter->restore();
}

// ---- Record ---------------------------------------------------------------------------------

void MTimePlotWidget::Save(QDataStream& stream)
{
    // The order is the format: base fields, axis fields, the dataset with its settings, then the
    // layers. Restore needs the dataset before it comes to the first layer.
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    stream << mVariable << mDateFormat << qint8(mConnectObservations) << mReservedColor << qint32(mReservedInteger);
    SaveLayers(stream);
}

void MTimePlotWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    // These fields are read into locals and copied only while the stream is still good, so a
    // record that ends too early leaves the members behind them unchanged.
    DataId variable;
    QString dateFormat;
    qint8 connect = 0;
    QColor reservedColor;
    qint32 reservedInteger = 0;
    stream >> variable >> dateFormat >> connect >> reservedColor >> reservedInteger;
    if (stream.status() != QDataStream::Ok)
        return;
    mVariable = variable;
    mDateFormat = dateFormat;
    mConnectObservations = connect != 0;
    mReservedColor = reservedColor;
    mReservedInteger = reservedInteger;
    const QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    GraphItemLayer::RestoreLayers(stream, mCanvas, [&](MGeoData* geography) -> MGeoLayer* {
        auto* vector = qobject_cast<MVectorData*>(geography);
        // Lines of another geography's dataset cannot be read.
        if (!vector || mVariable.GeoId() != geography->GetId())
            return nullptr;
        // BuildLines reads mVariable and mConnectObservations, so both must hold the record's
        // values before the layers are restored.
        return CreateTimePlotLayer(vector, mVariable, xTitle, yTitle);
    });
    SetTime(0);
    mCanvas->viewport()->update();
}
