/*
 * Turns the sorted values of one dataset into a box for each time stamp that has values, and draws
 * the box for the current time. CreateBoxPlotLayer stores the dataset, lets BuildBoxes fill a new
 * layer, puts it on the canvas and then calls SetTime, which moves the box and its lines and
 * refreshes the statistics. The scene items are made once in the constructor and are afterwards
 * only moved, shown or hidden. Summaries of all the data are kept by stamp index, so BuildBoxes
 * clears them when it gives the layer new stamps.
 */
#include "plots/MBoxPlotWidget.h"

#include "plots/BoxPlotLayer.h"
#include "plots/BuildProgress.h"
#include "plots/GraphLayerItem.h"
#include "plots/ValueAxisPainter.h"
#include "frames/MCanvasWindow.h"
#include "map/MGeoLayerCanvas.h"

#include "DatasetLoader.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "VELT_ConstDataContainer.h"
#include "WaitCursor.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "velt_error.h"

#include <MDatum.h>

#include <QDataStream>
#include <QFontMetrics>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

QPen BlackPen()
{
    // The plot is one unit wide while its height is in data units, so a pen scaled with the view
    // would be distorted. Width 0 with the cosmetic flag stays at one pixel.
    QPen pen(QBrush(QColor(0, 0, 0, 255)), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

// The time at which to read the data for a stamp: a static dataset is read at time 0 whatever the
// stamp says. An unknown source or dataset leaves the time as it is.
qint64 DataTime(MDataSource* source, const DataId& id, qint64 time)
{
    const MDataset* dataset = source ? source->GetDataset(int(id)) : nullptr;
    return dataset && dataset->IsStatic() ? 0 : time;
}

} // namespace

MBoxPlotWidget::MBoxPlotWidget()
{
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    mCanvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCanvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The value axis is numbered at five heights and has no title of its own.
    SetYAxisTitle(QString());
    SetYTickCount(kValueTicks);
    // The scene takes ownership of every item added to it, so the members are plain pointers that
    // the destructor need not delete. All items start hidden because they have no position until a
    // layer exists.
    QGraphicsScene* scene = mCanvas->scene();
    const auto makeLine = [scene] {
        auto* line = new QGraphicsLineItem();
        line->setPen(BlackPen());
        line->hide();
        scene->addItem(line);
        return line;
    };
    mRangeLine = makeLine();
    mUpperFenceLine = makeLine();
    mMedianLine = makeLine();
    mLowerFenceLine = makeLine();
    mBox = new QGraphicsRectItem();
    mBox->setPen(BlackPen());
    mBox->setBrush(Qt::NoBrush);
    mBox->hide();
    scene->addItem(mBox);
    // There is no layer yet, so both calls fill in the lines for an empty plot.
    CalculateStatistics(true, 0);
    CalculateStatistics(false, 0);
}

MBoxPlotWidget::~MBoxPlotWidget() = default;

void MBoxPlotWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/boxplot.png"), "gw");
}

// Null when the canvas is empty or its first layer is of another kind, so callers must check the
// result.
BoxPlotLayer* MBoxPlotWidget::FirstLayer() const
{
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<BoxPlotLayer*>(layers.first());
}

MGeoLayer* MBoxPlotWidget::CreateBoxPlotLayer(MGeoData* geography, const DataId& id, const QString& name)
{
    const WaitCursor wait;
    // BuildBoxes reads the dataset from the member, not from an argument, so it must be set first.
    // It stays set even when this method returns null.
    SetDataset(id);
    mDatasetName = name;
    MDataSource* source = geography->GetDataSource();
    MDatum minimum, maximum;
    // A dataset without a numeric minimum and maximum is refused before a layer is made.
    if (!source->GetGlobalMin(int(id), 0, minimum) || !source->GetGlobalMax(int(id), 0, maximum) || minimum.IsMissing()
        || maximum.IsMissing() || !minimum.IsNumeric() || !maximum.IsNumeric())
        return nullptr;
    auto* layer = new BoxPlotLayer(geography);
    // The canvas does not have the layer yet, so on failure it is deleted here.
    if (!BuildBoxes(layer)) {
        delete layer;
        return nullptr;
    }
    layer->SetSelectedPointSize(8);
    // The points of the smallest and largest values show whole at the plot's edges.
    mCanvas->SetFitMargin(layer->GetSelectedPointSize() / 2 + 2);
    TimeStamp bounds;
    source->GetTimeBounds(int(id), bounds);
    layer->SetTimeSpan(bounds);
    mFirstDataIds = { id };
    mCanvas->AddGeoLayer(layer, 0);
    layer->PlaceItemIn(mCanvas->scene());
    // Puts the objects beneath the box and its lines, which keep the default Z value of 0.
    layer->GetItem()->setZValue(-1);
    layer->SetVisible(true);
    // A dataset with the single value 7 has ymin and ymax both 7, and the axis then runs from 6 to
    // 8. Across, the plot always spans -0.5 to 0.5, with the range line at 0 in the middle.
    const Rect2D box = layer->GetBounds();
    // A constant dataset still gets a plot of some height around its value.
    const double low = box.ymax > box.ymin ? box.ymin : box.ymin - 1;
    const double high = box.ymax > box.ymin ? box.ymax : box.ymax + 1;
    SetWorldRect(QRectF(-0.5, low, 1.0, high - low));
    // The range line is placed once from the layer's bounds; SetTime moves the other lines but not
    // this one.
    mRangeLine->setLine(0, box.ymin, 0, box.ymax);
    mRangeLine->show();
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
    // SetTime finds the layer through the canvas, so it can run only after the layer has been
    // added. The plot opens at the start of the dataset's time bounds, or at 0 when they are not
    // valid.
    SetTime(bounds.isValid() ? bounds.startTime : 0);
    mCanvas->AnnounceSelectionChange();
    return layer;
}

// Collects the boxes in a local list and hands them over only at the end, so a failed or cancelled
// build leaves the layer's stamps and the kept summaries untouched.
bool MBoxPlotWidget::BuildBoxes(BoxPlotLayer* layer)
{
    MGeoData* geography = layer->GetGeoData();
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    if (!source)
        return false;
    const int realization = layer->GetRealization();
    MDatum minimum, maximum;
    // Only the presence of the two values matters here: a realization without them has nothing to
    // build.
    if (!source->GetGlobalMin(int(mDataset), realization, minimum)
        || !source->GetGlobalMax(int(mDataset), realization, maximum))
        return false;
    const DatasetLoader loaded(source, int(mDataset), realization);
    auto* raster = dynamic_cast<MRasterDataSource*>(source);
    QList<TimeStamp> stamps = raster ? raster->GetRasterIntervals(int(mDataset), realization)
                                     : source->GetCommonTimeStamps(int(mDataset), realization);
    const MDataset* dataset = source->GetDataset(int(mDataset));
    // A static dataset may have no time stamps of its own. It gets a single one, over its time
    // bounds or, failing those, over all time, so that one box is built for it.
    if (stamps.isEmpty() && dataset && dataset->IsStatic()) {
        TimeStamp bounds;
        source->GetTimeBounds(int(mDataset), bounds);
        stamps = { bounds.isValid() ? bounds : MDataset::WholeTime() };
    }
    std::vector<BoxPlotLayer::Stamp> built;
    BuildProgress progress;
    for (int j = 0; j < stamps.size(); ++j) {
        const TimeStamp& stamp = stamps[j];
        const VELT_ConstDataContainer values(int(mDataset), DataTime(source, mDataset, stamp.timeInInterval()),
                                             realization, false);
        // A stamp without numeric values gets no entry, so positions in the built list can differ
        // from those in stamps.
        if (!values.isNumericData() || values.validCount() == 0)
            continue;
        QVector<int> sorted;
        // Objects and values are stored in ascending order of value. The quartiles are taken
        // straight from this order, and entry k of both lists belongs to the same object.
        values.getSortedIndices(sorted);
        BoxPlotLayer::Stamp box;
        box.stamp = stamp;
        box.objects.reserve(size_t(sorted.size()));
        box.values.reserve(size_t(sorted.size()));
        // At least 1, so the division below cannot be by zero, and a double, so that k / samples
        // keeps its fraction.
        const double samples = std::max(values.count(), 1);
        for (int k = 0; k < sorted.size(); ++k) {
            // The boxes made so far go when the user cancels; the layer keeps the ones it has.
            if (!progress.Report((k / samples + j) * 100 / stamps.size()))
                return false;
            const int index = sorted[k];
            const double value = values.value(index);
            // Infinite values and NaN are left out, since they would spoil the quartiles and the
            // extent of the plot. A stamp with nothing else gets no box.
            if (!std::isfinite(value))
                continue;
            box.objects.push_back(index);
            box.values.push_back(value);
        }
        if (box.values.empty())
            continue;
        box.box = BoxQuartiles::OfSorted(box.values.data(), box.values.size());
        built.push_back(std::move(box));
    }
    if (built.empty() || progress.Cancelled())
        return false;
    // The summaries are keyed by stamp index alone, and the same index may mean another box once
    // the stamps are replaced.
    mAllSummaries.clear();
    layer->SetStamps(std::move(built));
    return true;
}

void MBoxPlotWidget::SetTime(qint64 time)
{
    MGraphWidget::SetTime(time);
    BoxPlotLayer* layer = FirstLayer();
    const int index = layer ? layer->StampAt(time) : -1;
    const bool shown = index >= 0;
    // A time without values has no box to draw.
    if (shown) {
        // For quartiles 10 and 20 the range between them is 10, so the box starts at 10 with
        // height 10 and the fences lie at -5 and 35. The rectangle starts at the first quartile
        // because its y is a data value and the height is added to it.
        const BoxQuartiles& box = layer->GetStamps()[size_t(index)].box;
        const double w = BoxPlotLayer::kHalfWidth;
        mUpperFenceLine->setLine(-w, box.UpperFence(), w, box.UpperFence());
        mMedianLine->setLine(-0.45, box.median, 0.45, box.median);
        mLowerFenceLine->setLine(-w, box.LowerFence(), w, box.LowerFence());
        mBox->setRect(QRectF(-w, box.first, 2 * w, box.InterquartileRange()));
    }
    // All four items change together, so a time without a box leaves none of them standing at the
    // position of an earlier time.
    for (QGraphicsItem* item :
         std::initializer_list<QGraphicsItem*> { mUpperFenceLine, mMedianLine, mLowerFenceLine, mBox })
        item->setVisible(shown);
    CalculateStatistics(false, time);
    CalculateStatistics(true, time);
}

void MBoxPlotWidget::SetRealization(int realization)
{
    BoxPlotLayer* layer = FirstLayer();
    if (!layer)
        return;
    const WaitCursor wait;
    // BuildBoxes takes the realization from the layer, so the base class call has to come before
    // it.
    MGraphWidget::SetRealization(realization);
    BuildBoxes(layer);
    layer->UpdateTime(layer->GetTime());
}

int MBoxPlotWidget::GetRealizationCount() const
{
    BoxPlotLayer* layer = FirstLayer();
    MGeoData* geography = layer ? layer->GetGeoData() : nullptr;
    const MDataset* dataset = geography ? geography->GetDataSource()->GetDataset(int(mDataset)) : nullptr;
    // Without a layer or a dataset the count is 1.
    return dataset ? dataset->GetRealizationCount() : 1;
}

bool MBoxPlotWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    return ids.contains(mDataset) || MGraphWidget::UsesAnyDataset(ids);
}

void MBoxPlotWidget::DatasetChanged(const DataId& id)
{
    // The name below the plot follows a renamed dataset; a name typed in the properties gives way.
    const ControllerBase* program = InstalledController();
    // The name is looked up only when the changed dataset is the one plotted. A geography that the
    // controller does not list gives null, and the name then stays as it was.
    MGeoData* geography = program && id == mDataset && mDataset.isValid()
                              ? program->GetGeoData().value(mDataset.GeoId(), nullptr)
                              : nullptr;
    if (geography)
        mDatasetName = geography->GetDataSource()->GetDisplayName(int(mDataset));
    update();
    GetBottomStrip()->update();
}

void MBoxPlotWidget::RemoveGeographyLayers(MGeoData* geography)
{
    for (MGeoLayer* layer : mCanvas->GetGeoLayers())
        if (layer->GetGeoData() == geography)
            mCanvas->RemoveGeoLayer(layer, true);
    mDataset = DataId();
    mFirstDataIds.clear();
    mAllSummaries.clear();
}

// Fills the text lines for all or for the selected objects. Only the summary of all objects is
// kept, because the selection can change while the stamps stay the same. A time without a stamp
// has index -1 and yields a summary of no values, which is kept under -1 like the others.
void MBoxPlotWidget::CalculateStatistics(bool selected, qint64 time)
{
    QStringList& lines = selected ? mSelectedStatistics : mAllStatistics;
    BoxPlotLayer* layer = FirstLayer();
    if (!layer) {
        lines = BoxPlotStatistics::Lines(nullptr);
        return;
    }
    const int index = layer->StampAt(time);
    if (!selected && mAllSummaries.contains(index)) {
        const BoxPlotSummary summary = mAllSummaries.value(index);
        lines = BoxPlotStatistics::Lines(&summary);
        return;
    }
    BoxPlotStatistics statistics;
    if (index >= 0) {
        const BoxPlotLayer::Stamp& stamp = layer->GetStamps()[size_t(index)];
        const SelectionBytes selection(layer->GetAttributes());
        // The selection is looked up by object index, not by position in the sorted list, hence
        // the detour through stamp.objects.
        for (size_t k = 0; k < stamp.values.size(); ++k)
            if (!selected || selection.IsSelected(stamp.objects[k]))
                statistics.Add(stamp.values[k]);
    }
    const BoxPlotSummary summary = statistics.Summarize();
    if (!selected)
        mAllSummaries.insert(index, summary);
    lines = BoxPlotStatistics::Lines(&summary);
}

void MBoxPlotWidget::SelectionChanged()
{
    BoxPlotLayer* layer = FirstLayer();
    // Only the selected lines depend on the selection. The time passed without a layer has no
    // effect, as the calculation then returns before using it.
    CalculateStatistics(true, layer ? layer->GetTime() : 0);
}

void MBoxPlotWidget::ShowContextMenu(QMenu* menu)
{
    // A box plot offers no selection entries: only copying, its properties and printing.
    VELT_ASSERT_MSG(qobject_cast<MCanvasWindow*>(parentWidget()), "cw");
    AddTailEntries(menu);
}

// The value axis: ticks and numbers without a title, the dataset's name being below the plot.
QSize MBoxPlotWidget::GetLeftAxisSize(QPaintDevice* device) const
{
    // Only the width counts for a left axis: one line of label text, the tick and 2 spare units.
    // The height is left at 0.
    return QSize(QFontMetrics(GetLabelFont(), device).height() + GetTickLength() + 2, 0);
}

void MBoxPlotWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    ValueAxisPainter::DrawLeft(*this, painter, rect);
    painter->restore();
}

QSize MBoxPlotWidget::GetBottomAxisSize(QPaintDevice* device) const
{
    const QFontMetrics metrics(GetTitleFont(), device);
    // The extra descent makes room below the baseline that DrawBottomAxis uses. With height 15 and
    // descent 3 the strip is 18 high, the baseline lies 14 below its top, and letters reaching
    // down end at 17.
    return QSize(0, metrics.height() + metrics.descent());
}

void MBoxPlotWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    const QFont font = GetTitleFont();
    const QFontMetrics metrics(font, painter->device());
    // Centres the name: a strip from 100 with width 200 and a name 60 wide gives 100 + 100 - 30 =
    // 170. A name wider than the strip starts left of it.
    const int x = int(int(rect.left()) + rect.width() / 2 - metrics.horizontalAdvance(mDatasetName) / 2);
    const int y = int(rect.top() - 1) + metrics.height();
    QPen pen(Qt::black, 0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setFont(font);
    painter->drawText(QPoint(x, y), mDatasetName);
    painter->restore();
}

void MBoxPlotWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    // Restore reads the dataset and the name in this order, ahead of the layers.
    stream << mDataset << mDatasetName;
    SaveLayers(stream);
}

void MBoxPlotWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    DataId dataset;
    QString name;
    stream >> dataset >> name;
    // Any read failure, such as a record that ends early, is reported as corrupt data, and the
    // dataset and name keep their former values.
    if (stream.status() != QDataStream::Ok) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Both members must be set before the layers are read, because the function below uses them.
    // It passes them to CreateBoxPlotLayer by reference, where they are assigned to themselves and
    // so stay unchanged.
    mDataset = dataset;
    mDatasetName = name;
    // A layer over another geography than the dataset's is damage.
    GraphItemLayer::RestoreLayers(stream, mCanvas, [&](MGeoData* geography) -> MGeoLayer* {
        return mDataset.GeoId() == geography->GetId() ? CreateBoxPlotLayer(geography, mDataset, mDatasetName) : nullptr;
    });
}
