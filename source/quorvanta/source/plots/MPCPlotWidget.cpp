/*
 * Draws each object as a line across parallel axes, one axis per dataset, each running from that
 * dataset's smallest to its largest value. CreatePCPlotLayer does the main work: it reads the
 * bounds, places the axis lines, builds one polyline per object and common time interval, and puts
 * the finished layer on the canvas. The plot lives in the unit square, and the strips around it
 * write their texts at the same fractions of the width as the axes. Restore checks the stored
 * datasets and then builds the plot through the same method.
 */
#include "plots/MPCPlotWidget.h"

#include "map/MGeoLayerCanvas.h"
#include "plots/GraphItemLayer.h"
#include "plots/ParallelCoordinates.h"
#include "plots/PolylineLayer.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetLoader.h"
#include "MDatum.h"
#include "MVectorData.h"
#include "MVectorDataSource.h"
#include "VELT_Progress.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QDataStream>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

MPCPlotWidget::MPCPlotWidget()
{
    // The unit square is stretched to whatever shape the window has.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
}

MPCPlotWidget::~MPCPlotWidget() = default;

void MPCPlotWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/pcp.png"), "cw");
}

// Null for an empty canvas or a first layer of another kind. The interior axis lines are plain
// scene items and never appear among the layers.
PolylineLayer* MPCPlotWidget::GetPCPlotLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<PolylineLayer*>(layers.first());
}

// Draws only the axes between the first and the last, which lie on the edges of the unit square.
// Four axes give lines at 1/3 and 2/3; two give none, and the division is never reached for fewer.
void MPCPlotWidget::PlaceInteriorAxes(int count)
{
    // A plot built again keeps one line per axis.
    qDeleteAll(mInteriorAxes);
    // The deleted items took themselves out of the scene; the list must forget them too, or the
    // next call would delete them twice.
    mInteriorAxes.clear();
    QPen pen(QBrush(QColor(0, 0, 0)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    // A cosmetic pen keeps its width on the screen, however far the unit square is stretched.
    pen.setCosmetic(true);
    for (int j = 1; j + 1 < count; ++j) {
        const double x = double(j) / (count - 1);
        auto* axis = new QGraphicsLineItem(x, 0, x, 1);
        axis->setPen(pen);
        axis->setZValue(0);
        // The scene owns the line from here on; the list only remembers it for the next rebuild.
        mCanvas->scene()->addItem(axis);
        mInteriorAxes << axis;
    }
}

// Returns null when a dataset has no numeric bounds, when the user cancels, or when no line
// results. The caller must pass a vector geography and at least two datasets.
MGeoLayer* MPCPlotWidget::CreatePCPlotLayer(MGeoData* geography, const QList<DataId>& ids)
{
    auto* vector = qobject_cast<MVectorData*>(geography);
    VELT_ASSERT_MSG(vector, "gvd");
    VELT_ASSERT_MSG(ids.size() > 1, "ids.size() > 1");
    const WaitCursor wait;
    mDatasets = ids;
    MVectorDataSource* source = vector->GetVectorDataSource();
    // The loaders live as long as values are read. They are released before the layer is shown,
    // and by every early return as well.
    std::vector<std::unique_ptr<DatasetLoader>> loaded;
    for (const DataId& id : ids)
        loaded.push_back(std::make_unique<DatasetLoader>(source, int(id), 0));

    // Held by a smart pointer until it goes to the canvas, so that the early returns below destroy
    // it.
    auto layer = std::make_unique<PolylineLayer>(geography);
    layer->SetSingleLook(QColor(0, 0, 0), 1, 1);

    QVector<double> minima, maxima;
    TimeStamp span;
    // The bounds cover all times of a dataset, so the axes keep their scale while the time
    // changes.
    for (const DataId& id : ids) {
        MDatum minimum, maximum;
        if (!source->GetGlobalMax(int(id), 0, maximum) || !source->GetGlobalMin(int(id), 0, minimum)
            || minimum.IsMissing() || maximum.IsMissing() || !minimum.IsNumeric() || !maximum.IsNumeric())
            return nullptr;
        minima << minimum.toDouble();
        maxima << maximum.toDouble();
        TimeStamp bounds;
        // The span grows to take in each dataset's time bounds; a dataset without any leaves it as
        // it is.
        if (source->GetTimeBounds(int(id), bounds))
            span = span.isValid() ? span + bounds : bounds;
    }
    // Placed only after every dataset has given its bounds, so a failure above leaves the scene's
    // axis lines untouched.
    PlaceInteriorAxes(ids.size());
    const ParallelCoordinates axes(minima, maxima);
    mAxisMinima = minima;
    mAxisMaxima = maxima;

    PolylineLayer::Builder lines;
    const unsigned count = source->GetObjectCount();
    QVector<double> values(ids.size());
    QVector<QPointF> polyline;
    for (unsigned object = 0; object < count; ++object) {
        // Narrows the object's intervals to those shared by all datasets: 0 to 10 in one and 5 to
        // 20 in another leave 5 to 10. An object without a common interval gets no line.
        QList<TimeStamp> common = source->GetDataIntervals(int(ids[0]), 0, object);
        for (int j = 1; j < ids.size(); ++j)
            common = TimeStamp::TimeStampIntersection(common, source->GetDataIntervals(int(ids[j]), 0, object));
        for (const TimeStamp& interval : common) {
            // The interval lies within one data interval of every dataset, so a single time inside
            // it gives the values for all of it.
            const qint64 time = interval.timeInInterval();
            for (int j = 0; j < ids.size(); ++j) {
                const MDatum datum = source->GetVectorDataValue(int(ids[j]), 0, object, time, false);
                VELT_ASSERT_MSG(datum.IsMissing() || datum.IsNumeric(), "datum.IsNumeric()");
                // A missing value is passed on as NaN, since a 0 would look like a real value. The
                // result of Polyline then decides whether a line is added.
                values[j] = datum.IsMissing() ? std::numeric_limits<double>::quiet_NaN() : datum.toDouble();
            }
            if (axes.Polyline(values, polyline))
                lines.Add(int(object), lines.Range(interval), polyline);
        }
        // The product needs 64 bits: object 50,000,000 times 100 is 5,000,000,000, too much for
        // 32. The count cannot be 0 inside the loop.
        if (VELT_Progress::UsingProgressBar()
            && !VELT_Progress::UpdateProgress(int(qint64(object) * 100 / count), nullptr))
            return nullptr;
    }
    loaded.clear();
    // Datasets without an object of values in all of them at one time give nothing to draw.
    if (lines.LineCount() == 0)
        return nullptr;
    layer->SetPolylines(std::move(lines));
    SetXAxisTitle(QStringLiteral("Variables"));
    SetYAxisTitle(QStringLiteral("Value"));
    mFirstDataIds = ids;
    SetWorldRect(QRectF(0, 0, 1, 1));
    layer->SetTimeSpan(span);
    // Ownership leaves the smart pointer here, so no failing return may follow.
    PolylineLayer* shown = layer.release();
    mCanvas->AddGeoLayer(shown, 0);
    shown->PlaceItemIn(mCanvas->scene());
    shown->SetVisible(true);
    // The plot opens at the start of the combined time span.
    SetTime(span.startTime);
    mCanvas->viewport()->update();
    mCanvas->AnnounceSelectionChange();
    return shown;
}

// The first dataset speaks for all; without a layer or a dataset the answer is 1.
int MPCPlotWidget::GetRealizationCount() const
{
    PolylineLayer* layer = GetPCPlotLayer();
    MGeoData* geography = layer ? layer->GetGeoData() : nullptr;
    const MDataset* dataset =
        geography && !mDatasets.isEmpty() ? geography->GetDataSource()->GetDataset(mDatasets.first()) : nullptr;
    return dataset ? dataset->GetRealizationCount() : 1;
}

bool MPCPlotWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    for (const DataId& id : ids)
        if (mDatasets.contains(id))
            return true;
    return MGraphWidget::UsesAnyDataset(ids);
}

// The dataset names are looked up whenever the bottom strip is painted, so a repaint is enough to
// show a new name.
void MPCPlotWidget::DatasetChanged(const DataId&) { GetBottomStrip()->update(); }

void MPCPlotWidget::RemoveGeographyLayers(MGeoData* geography)
{
    RemoveLayersOf(geography);
    mDatasets.clear();
    mFirstDataIds.clear();
}

void MPCPlotWidget::ShowContextMenu(QMenu* menu) { AddContextMenuSkeleton(menu); }

QSize MPCPlotWidget::GetLeftAxisSize(QPaintDevice* device) const
{
    // The title is written vertically, so its font height is the width of the strip.
    return QSize(QFontMetrics(GetTitleFont(), device).height() + 5, 0);
}

// The top strip holds each axis's largest value.
QSize MPCPlotWidget::GetTopAxisSize(QPaintDevice* device) const
{
    return QSize(0, QFontMetrics(GetLabelFont(), device).height() + 4);
}

// Below the plot each axis's smallest value, then the datasets' names, then the title.
QSize MPCPlotWidget::GetBottomAxisSize(QPaintDevice* device) const
{
    const int label = QFontMetrics(GetLabelFont(), device).height();
    return QSize(0, 2 * label + QFontMetrics(GetTitleFont(), device).height() + 10);
}

void MPCPlotWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    const QFontMetrics titles(GetTitleFont(), painter->device());
    const QString title = GetYAxisTitle();
    // Every axis runs from its own minimum to its own maximum, written at its ends: no ticks here.
    DrawVerticalText(painter,
                     QPointF(int(rect.right() - titles.height() / 2.0),
                             int(titles.horizontalAdvance(title) / 2.0 + rect.height() / 2.0 + rect.top())),
                     GetTitleFont(), title);
    painter->restore();
}

// Centres each text on its axis, except that the first starts at the left edge and the last ends
// at the right edge, so neither is cut off. With four texts 40 wide in a width of 300 the left
// sides are 0, 80, 180 and 260. A single text divides by 1, not by 0.
QVector<QRect> MPCPlotWidget::AxisRowBoxes(QPaintDevice* device, const QRectF& rect, const QStringList& texts,
                                           int baseline) const
{
    const QFontMetrics labels(GetLabelFont(), device);
    const int n = texts.size();
    QVector<QRect> boxes;
    for (int i = 0; i < n; ++i) {
        const double anchor = rect.left() + rect.width() * i / std::max(n - 1, 1);
        const double width = labels.horizontalAdvance(texts[i]);
        const double left = i == 0 ? rect.left() : (i == n - 1 ? anchor - width : anchor - width * 0.5);
        boxes << QRect(int(left), baseline - labels.ascent(), int(width), labels.height());
    }
    return boxes;
}

void MPCPlotWidget::DrawAxisRow(QPainter* painter, const QRectF& rect, const QStringList& texts, int baseline) const
{
    const QVector<QRect> boxes = AxisRowBoxes(painter->device(), rect, texts, baseline);
    // Texts are drawn from the baseline, so only the left side of each box is used here.
    for (int i = 0; i < texts.size(); ++i)
        DrawTextAt(painter, QPointF(boxes[i].left(), baseline), GetLabelFont(), texts[i]);
}

// The texts come in the order of the datasets, as CreatePCPlotLayer filled the two lists.
QStringList MPCPlotWidget::AxisBoundTexts(bool upper) const
{
    QStringList texts;
    for (double value : upper ? mAxisMaxima : mAxisMinima)
        texts << FormatAxisNumber(value);
    return texts;
}

void MPCPlotWidget::DrawTopAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    if (!mDatasets.isEmpty()) {
        const QFontMetrics labels(GetLabelFont(), painter->device());
        // The descent is left free below the baseline, so that letters reaching under it stay
        // inside the strip.
        DrawAxisRow(painter, rect, AxisBoundTexts(true), int(rect.bottom()) - 1 - labels.descent());
    }
    painter->restore();
}

void MPCPlotWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->fillRect(rect, QColor(255, 255, 255));
    painter->setPen(QPen(Qt::black, 0, Qt::SolidLine));
    const QList<DataId> datasets = GetDatasets();
    const ControllerBase* program = InstalledController();
    // The geography comes from the controller by the first dataset's id; if it is not found, the
    // strip stays white.
    MGeoData* geography =
        datasets.isEmpty() || !program ? nullptr : program->GetGeoData().value(datasets.first().GeoId(), nullptr);
    auto* vector = qobject_cast<MVectorData*>(geography);
    if (vector) {
        MVectorDataSource* source = vector->GetVectorDataSource();
        const QFontMetrics labels(GetLabelFont(), painter->device());
        const QFontMetrics titles(GetTitleFont(), painter->device());
        const int top = int(rect.top());
        // The offsets must fit the height from GetBottomAxisSize. With a label height of 15, an
        // ascent of 12 and a title height of 18, the baselines lie at 13, 31 and 52 in a strip 58
        // high.
        DrawAxisRow(painter, rect, AxisBoundTexts(false), top + 1 + labels.ascent());
        QStringList names;
        for (const DataId& id : datasets)
            names << source->GetDisplayName(int(id));
        DrawAxisRow(painter, rect, names, top + labels.height() + 4 + labels.ascent());
        const QString title = GetXAxisTitle();
        DrawTextAt(painter,
                   QPointF(int(rect.left() + rect.width() * 0.5 - titles.horizontalAdvance(title) / 2.0),
                           int(rect.top() + titles.height() + 2 * labels.height() + 4)),
                   GetTitleFont(), title);
    }
    painter->restore();
}

void MPCPlotWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    // The count goes before the ids, because Restore needs it to know how many to read.
    stream << qint32(mDatasets.size());
    for (const DataId& id : mDatasets)
        stream << id;
    SaveLayers(stream);
}

void MPCPlotWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    qint32 count = 0;
    stream >> count;
    QList<DataId> datasets;
    // The loop ends at the first failed read, so a wrong count cannot keep it running past the end
    // of the data.
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        DataId id;
        stream >> id;
        datasets << id;
    }
    if (stream.status() != QDataStream::Ok)
        return;
    bool oneGeography = datasets.size() > 1;
    // One invalid id, or one from another geography, is enough to turn the whole record down.
    for (const DataId& id : datasets)
        oneGeography = oneGeography && id.isValid() && id.GeoId() == datasets.first().GeoId();
    // A plot of fewer than two axes, or of several geographies' datasets, cannot be drawn.
    if (!oneGeography) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // The function below reads mDatasets, so the list must be set before the layers are restored.
    mDatasets = datasets;
    GraphItemLayer::RestoreLayers(stream, mCanvas, [&](MGeoData* geography) -> MGeoLayer* {
        // A layer is built only for the vector geography that the datasets belong to.
        if (!qobject_cast<MVectorData*>(geography) || mDatasets.first().GeoId() != geography->GetId())
            return nullptr;
        return CreatePCPlotLayer(geography, mDatasets);
    });
}
