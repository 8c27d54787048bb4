/*
 * Shows one variogram cloud layer on a canvas, with numbered axes around it and tool bar controls
 * for the cells. A new graph and a restored one take the same path: CreateCloudLayer puts the
 * layer on the canvas, links it to the geography's other views and builds the cloud through a time
 * update. Slots, menu and saving look the layer up on the canvas each time instead of keeping a
 * pointer, so they meet null once it is gone. Save and Restore must keep the same field order,
 * since the stream carries no names.
 */
#include "plots/MVariogramCloudWidget.h"

#include "map/MGeoLayerCanvas.h"
#include "plots/MVariogramCloudLayer.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "DatasetLoader.h"
#include "MDataSource.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QCheckBox>
#include <QDataStream>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSpinBox>
#include <QToolBar>

#include <cmath>

MVariogramCloudWidget::MVariogramCloudWidget()
{
    // Distance and semivariance have different units, so the two directions are stretched
    // independently to fill the canvas.
    mCanvas->SetKeepAspectRatio(false);
    mCanvas->UpdateViewTransform();
    mCanvas->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mCanvas->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

MVariogramCloudWidget::~MVariogramCloudWidget() = default;

void MVariogramCloudWidget::Initialize()
{
    MGraphWidget::Initialize();
    SetFrameIcon(QStringLiteral(":/visualization images/variogram.png"), "gw");
}

MVariogramCloudLayer* MVariogramCloudWidget::GetCloudLayer() const
{
    // Only the first layer is looked at, so the result is null for an empty canvas and also when
    // another kind of layer comes first.
    const QList<MGeoLayer*> layers = mCanvas->GetGeoLayers();
    return layers.isEmpty() ? nullptr : qobject_cast<MVariogramCloudLayer*>(layers.first());
}

MVariogramCloudLayer* MVariogramCloudWidget::CreateCloudLayer(MGeoData* geography, const DataId& dataset,
                                                              const QString& xAxisTitle, const QString& yAxisTitle,
                                                              double range, double angle, double angleTolerance,
                                                              double bandwidth, qint8 linked)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // All checks come before the first change, so a null return leaves the widget as it was. The
    // dataset must belong to this very geography, not merely exist.
    if (!source || dataset.GeoId() != geography->GetId() || !source->IsValid(int(dataset)))
        return nullptr;
    const WaitCursor wait;
    mDataset = dataset;
    // Both this and the wait cursor last until the function returns, so they span the cloud build
    // in UpdateTime below.
    const DatasetLoader loaded(source, int(dataset), 0);
    auto* layer = new MVariogramCloudLayer(geography, dataset, linked != 0, range, angle, angleTolerance, bandwidth);
    mCanvas->AddGeoLayer(layer, 0);
    // The existing manager is fetched before AddObjectManager registers the new layer. Without one
    // there is nothing to link to yet, and the layer is only registered.
    if (MLinker* manager = geography->GetObjectManager())
        MLinker::LinkViews(manager, layer);
    geography->AddObjectManager(layer);
    layer->SetVisible(true);
    mFirstDataIds = { dataset };
    SetXAxisTitle(xAxisTitle);
    SetYAxisTitle(yAxisTitle);
    // The cloud is built now, under the caller's progress, at the window's time when the dataset
    // has values then, else at the dataset's first time.
    qint64 time = layer->GetTime();
    // With a stamp from 100 to 200, a window time of 150 is kept and 50 becomes 100. An invalid
    // stamp leaves the time alone, as it has no start to use.
    if (!layer->GetTimeStamp().contains(time) && layer->GetTimeStamp().isValid())
        time = layer->GetTimeStamp().startTime;
    // The result is not consulted: the layer is returned even when the build left no pairs, and
    // GetLastOutcome tells how it ended.
    layer->UpdateTime(time);
    mCanvas->AnnounceSelectionChange();
    return layer;
}

bool MVariogramCloudWidget::UsesAnyDataset(const QList<DataId>& ids) const
{
    return ids.contains(mDataset) || MGraphWidget::UsesAnyDataset(ids);
}

// Only repaints; no pairs are rebuilt here.
void MVariogramCloudWidget::DatasetChanged(const DataId&) { update(); }

void MVariogramCloudWidget::RemoveGeographyLayers(MGeoData* geography)
{
    // The dataset is forgotten only if layers were really removed, so dropping an unrelated
    // geography does not disturb UsesAnyDataset.
    if (RemoveLayersOf(geography))
        mDataset = DataId();
}

// ---- Tool bar and context menu --------------------------------------------------------------

void MVariogramCloudWidget::AddToolBarActions(QToolBar* toolBar, QMenu*)
{
    // The controls take their starting values from the layer, so it must exist before the tool bar
    // is filled.
    MVariogramCloudLayer* layer = GetCloudLayer();
    if (!toolBar || !layer)
        return;
    auto spacer = [toolBar]() {
        auto* space = new QWidget(toolBar);
        space->setFixedSize(10, 0);
        toolBar->addWidget(space);
    };
    spacer();
    mHistogramBox = new QCheckBox(QStringLiteral("2D histogram"), toolBar);
    mHistogramBox->setChecked(layer->mShowHistogram);
    connect(mHistogramBox, &QCheckBox::toggled, this, &MVariogramCloudWidget::showHistogramSlot);
    toolBar->addWidget(mHistogramBox);
    spacer();
    toolBar->addWidget(new QLabel(QStringLiteral("Divisions: "), toolBar));
    mDivisionsBox = new QSpinBox(toolBar);
    mDivisionsBox->setRange(10, 1000);
    mDivisionsBox->setSingleStep(10);
    // Set before the signal is connected, so filling the box does not trigger a rebuild of the
    // cells. The check box above follows the same order.
    mDivisionsBox->setValue(layer->mDivisions);
    connect(mDivisionsBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &MVariogramCloudWidget::divisionsChangedSlot);
    toolBar->addWidget(mDivisionsBox);
    toolBar->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
}

void MVariogramCloudWidget::ShowContextMenu(QMenu* menu)
{
    AddTailEntries(menu);
    MVariogramCloudLayer* layer = GetCloudLayer();
    // The entry is withheld when every object is selected, so it cannot empty the geography: of 5
    // objects, 4 selected still offer it, 5 do not. The slot is bound by name, so renaming it on
    // the canvas would still compile but break the entry at run time.
    if (layer && qobject_cast<MVectorData*>(layer->GetGeoData())
        && layer->GetSelectedCount() < int(layer->GetGeoData()->GetObjectCount()))
        menu->addAction(tr("Remove selected objects"), mCanvas, SLOT(RemoveSelectedObjects()));
}

void MVariogramCloudWidget::showHistogramSlot(bool state)
{
    if (MVariogramCloudLayer* layer = GetCloudLayer())
        layer->ShowHistogram(state);
    mCanvas->viewport()->update();
}

void MVariogramCloudWidget::divisionsChangedSlot(int divisions)
{
    MVariogramCloudLayer* layer = GetCloudLayer();
    VELT_ASSERT_MSG(layer, "vlayer");
    // Must be stored before RebuildBins, which takes the divisions from the layer. The cells are
    // rebuilt even while points are shown, so they are current when the histogram is switched on;
    // only the repaint is skipped.
    layer->mDivisions = divisions;
    layer->RebuildBins();
    if (layer->mShowHistogram)
        mCanvas->viewport()->update();
}

// ---- Axes -----------------------------------------------------------------------------------

QSize MVariogramCloudWidget::GetLeftAxisSize(QPaintDevice* device) const
{
    return QSize(LabelledAxisBreadth(device), 0);
}

QSize MVariogramCloudWidget::GetBottomAxisSize(QPaintDevice* device) const
{
    return QSize(0, LabelledAxisBreadth(device));
}

QRectF MVariogramCloudWidget::ShownRect() const
{
    return mCanvas->IsZoomedToFit() ? mCanvas->GetWorldRect() : mCanvas->GetVisibleRect();
}

void MVariogramCloudWidget::BeginAxis(QPainter* painter, const QRectF& rect) const
{
    // Matched by the restore at the end of DrawBottomAxis; a return added in between would leave
    // the painter's state unbalanced.
    painter->save();
    painter->fillRect(rect, Qt::white);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
}

// The same value axis as the time plot's.
void MVariogramCloudWidget::DrawLeftAxis(QPainter* painter, const QRectF& rect)
{
    const QRectF world = ShownRect();
    DrawValueAxis(painter, rect, world.y(), world.height());
}

QVector<ValueAxisPainter::TickLabel> MVariogramCloudWidget::BottomAxisLabels(QPaintDevice* device,
                                                                             const QRectF& rect) const
{
    const QRectF world = ShownRect();
    const QFontMetrics label(GetLabelFont(), device);
    const int baseline = int(rect.top() - 1), width = int(rect.width());
    // At least two ticks, because the spacing divides by ticks - 1.
    const int ticks = std::max(2, GetXTickCount());
    QVector<int> columns;
    QStringList texts;
    for (int tick = 0; tick < ticks; ++tick) {
        // Using width - 1 puts the last tick on the last pixel: left 50, width 101 and 5 ticks
        // give columns 50, 75, 100, 125 and 150.
        columns << int(tick * (width - 1) / double(ticks - 1) + int(rect.left()));
        texts << FormatAxisNumber(world.x() + tick * world.width() / (ticks - 1));
    }
    // Adding the ascent to the tick's end makes the text hang below the tick instead of crossing
    // it.
    return ValueAxisPainter::AlongTicks(columns, texts, label, false, baseline + GetTickLength() + label.ascent());
}

void MVariogramCloudWidget::DrawBottomAxis(QPainter* painter, const QRectF& rect)
{
    BeginAxis(painter, rect);
    const QFontMetrics label(GetLabelFont(), painter->device());
    const QFontMetrics title(GetTitleFont(), painter->device());
    const int baseline = int(rect.top() - 1), width = int(rect.width());
    const int ticks = std::max(2, GetXTickCount()), length = GetTickLength();
    for (int tick = 0; tick < ticks; ++tick) {
        // Must stay the same formula as in BottomAxisLabels, or the ticks and their numbers drift
        // apart.
        const int column = int(tick * (width - 1) / double(ticks - 1) + int(rect.left()));
        painter->drawLine(column, baseline, column, baseline + length);
    }
    for (const ValueAxisPainter::TickLabel& written : BottomAxisLabels(painter->device(), rect))
        DrawTextAt(painter, written.origin, GetLabelFont(), written.text);
    const QString text = GetXAxisTitle();
    DrawTextAt(painter,
               QPointF(rect.left() + width / 2.0 - title.horizontalAdvance(text) / 2.0,
                       baseline + length + label.height() + title.height()),
               GetTitleFont(), text);
    painter->restore();
}

// ---- Record ---------------------------------------------------------------------------------

void MVariogramCloudWidget::Save(QDataStream& stream)
{
    MGraphWidget::Save(stream);
    SaveAxisFields(stream);
    MVariogramCloudLayer* layer = GetCloudLayer();
    stream << mDataset;
    // Without a layer, the values written equal the ones Restore starts from. The link flag is
    // cast to one byte to match the qint8 read there.
    stream << (layer ? layer->mRange : 0.0) << (layer ? layer->mAngle : 0.0) << (layer ? layer->mAngleTolerance : 90.0)
           << (layer ? layer->mBandwidth : 0.0) << qint8(layer ? layer->mLinked : true);
    SaveLayers(stream);
}

void MVariogramCloudWidget::Restore(QDataStream& stream)
{
    MGraphWidget::Restore(stream);
    RestoreAxisFields(stream);
    DataId dataset;
    double range = 0, angle = 0, tolerance = 90, bandwidth = 0;
    qint8 linked = 1;
    stream >> dataset;
    // Records below this version go straight from the dataset to the angle; reading a range from
    // them would shift every later field.
    if (loadingVersionNumber >= 400000) {
        stream >> range;
    } else if (const ControllerBase* program = InstalledController()) {
        // Older records keep no range: half the diagonal of the geography's extent.
        MGeoData* geography = program->GetGeoData().value(dataset.GeoId(), nullptr);
        if (geography) {
            const RectInT box = geography->GetBoundingRect();
            // An extent of 3000 by 4000 has a diagonal of 5000 and gives a range of 2500. If the
            // geography is not found, the range stays 0, which the check below accepts.
            range = 0.5 * std::hypot(box.xmax - box.xmin, box.ymax - box.ymin);
        }
    }
    stream >> angle >> tolerance >> bandwidth >> linked;
    if (stream.status() != QDataStream::Ok)
        return;
    // A range or a window that no dialog gives cannot make a cloud: the record is damaged.
    if (!dataset.isValid() || !std::isfinite(range) || range < 0 || !std::isfinite(angle) || !std::isfinite(tolerance)
        || !std::isfinite(bandwidth)) {
        // Marks the failure on the stream itself, as this function returns nothing; no member of
        // this class has been set yet.
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    mDataset = dataset;
    // CreateCloudLayer sets both titles, so the restored ones are copied here and handed back to
    // it.
    const QString xTitle = GetXAxisTitle(), yTitle = GetYAxisTitle();
    // The function captures locals by reference, so it may only be called while Restore is
    // running. Null means no cloud for that geography: it is not the dataset's own or holds no
    // vector data.
    RestoreLayers(stream, [&](MGeoData* geography) -> MGeoLayer* {
        if (dataset.GeoId() != geography->GetId() || !qobject_cast<MVectorData*>(geography))
            return nullptr;
        return CreateCloudLayer(geography, dataset, xTitle, yTitle, range, angle, tolerance, bandwidth, linked);
    });
}
