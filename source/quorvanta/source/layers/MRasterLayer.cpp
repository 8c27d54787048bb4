/*
 * Keeps one raster object in step with the layer's scheme, time, realization and look, and
 * translates points, pixel rectangles and legend entries into cells. A change of scheme or
 * properties rebuilds the object through CreateRaster and then renders it through UpdateRaster,
 * while a change of time or realization renders the object already there. The selection is not
 * held by the raster object: it is a set of flags per cell in the attributes, which the selecting
 * methods write before they ask the linked views to update. Queries go to the geography's data
 * source, which converts between world coordinates and columns and rows.
 */
#include "layers/MRasterLayer.h"

#include "MAttributes.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MRasterAttributes.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "layers/LayerLook.h"
#include "layers/LayerViewHost.h"
#include "layers/MRaster.h"
#include "schemes/MSingleColorScheme.h"
#include "velt_error.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kShown = 0;
constexpr int kSelected = 1;
constexpr int kNeighbour = 2;

// The span of the stamps that every dataset's images share; an empty list constrains nothing.
TimeStamp CommonStamp(const MRasterDataSource& source, const QList<DataId>& ids, const TimeStamp& fallback)
{
    QList<TimeStamp> common;
    for (const DataId& id : ids) {
        const QList<TimeStamp> stamps = source.GetRasterIntervals(int(id), 0);
        if (common.isEmpty())
            common = stamps;
        else if (!stamps.isEmpty())
            common = TimeStamp::TimeStampIntersection(common, stamps);
    }
    // Reached with no ids at all as well as with datasets that have no stamps. CreateRaster passes
    // the geography's own time bounds as the fallback, so the raster then covers that whole span.
    if (common.isEmpty())
        return fallback;
    return common.first() + common.last();
}

} // namespace

// The scheme has to be in place before CreateRaster runs, because CreateRaster reads the scheme's
// dataset ids to find the raster's time span.
MRasterLayer::MRasterLayer(MGeoData* geography) : MGeoLayer(geography, Raster)
{
    mLayerType = Raster;
    mSelectedRasterColor = GetSelectedRasterColor();
    VELT_ASSERT_MSG(qobject_cast<MRasterData*>(geography), "rData");
    // Until a scheme is set every cell shows the missing raster colour.
    mRasterColorScheme = MLayerColorScheme(new MSingleColorScheme(QColor(), 1, 1), DataId(-1));
    CreateRaster();
    UpdateBoundingRect();
}

// Defined here and not in the header, where MRaster is only declared: the unique_ptr needs the
// complete type to delete the raster object.
MRasterLayer::~MRasterLayer() = default;

// Callers use the data source without testing it, because the one assertion here covers both the
// cast and the presence of the source.
MRasterData* MRasterLayer::RasterGeography() const
{
    auto* raster = qobject_cast<MRasterData*>(mGeoData);
    VELT_ASSERT_MSG(raster && raster->GetRasterDataSource(), "rData");
    return raster;
}

// The condition groups as (geography present and static) ? 0 : mTime, so a layer without a
// geography answers with its stored time.
qint64 MRasterLayer::LayerTime() const { return mGeoData && mGeoData->IsStatic() ? 0 : mTime; }

qint64 MRasterLayer::RenderTime() const { return mLayerView ? LayerTime() : 0; }

qint64 MRasterLayer::GetTime() { return LayerTime(); }

// Replaces the raster object and destroys the old one, so a pointer obtained earlier from
// GetRaster must not be used after this call.
bool MRasterLayer::CreateRaster()
{
    const MRasterData* geography = RasterGeography();
    const MRasterDataSource& source = *geography->GetRasterDataSource();
    unsigned columns = 0, rows = 0, displayColumns = 0, displayRows = 0;
    source.GetRasterDims(columns, rows);
    source.GetDisplayDims(displayColumns, displayRows);
    const RectInT box = source.GetBoundingRect();
    const TimeStamp stamp = CommonStamp(source, mRasterColorScheme.GetDataIds(), geography->GetTimeBounds());
    // Rect2D is filled in the order xmin, xmax, ymin, ymax, one axis after the other and not
    // corner by corner.
    mRaster = std::make_unique<MRaster>(Rect2D { box.xmin, box.xmax, box.ymin, box.ymax }, int(columns), int(rows),
                                        int(displayColumns), int(displayRows), mGeoData->GetAttributes(0), stamp);
    // A new object must be mapped to the view before it can be drawn in place. UpdateTime renders
    // it only if the scheme reports changed values, which is why SetProperties and
    // SetRasterColorScheme follow this method with a forced UpdateRaster.
    if (mLayerView) {
        TransformObjects(QRectF(0, 0, 0, 0));
        UpdateTime(LayerTime());
    }
    UpdateBoundingRect();
    return true;
}

void MRasterLayer::UpdateBoundingRect()
{
    const RectInT box = RasterGeography()->GetRasterDataSource()->GetBoundingRect();
    mBounds = Rect2D { box.xmin, box.xmax, box.ymin, box.ymax };
    // The box holds its times as doubles and the stamp as 64-bit integers. The two inclusive flags
    // are carried over separately, so that an end that is open in the box stays open in the span.
    TimeStamp span;
    span.startTime = TimeStamp::TimeFromDouble(box.tmin);
    span.endTime = TimeStamp::TimeFromDouble(box.tmax);
    span.inclusiveStart = box.StartIncluded();
    span.inclusiveEnd = box.EndIncluded();
    mTimeSpan = span;
}

// ---- Time, realization, look ----------------------------------------------------------------

bool MRasterLayer::UpdateTime(qint64 time)
{
    // Stored before LayerTime is called, since LayerTime reads it. For a static geography the
    // stored value is ignored and the time used below is 0.
    mTime = time;
    const qint64 t = LayerTime();
    if (mRasterColorScheme.UpdateData(t, mRealization))
        mRaster->UpdateAttributes(GetLayerLook(), GetAttributes(), mRealization, 0, t, true);
    return true;
}

bool MRasterLayer::UpdateRaster(qint64 time, bool force)
{
    if (!mLayerView)
        return false;
    // The force flag is handed on inverted, as the raster's onlyIfShown. The view is repainted
    // even when rendering fails; the raster then still has its earlier images.
    const bool rendered = mRaster->UpdateAttributes(GetLayerLook(), GetAttributes(), mRealization, 0, time, !force);
    mLayerView->Repaint();
    return rendered;
}

void MRasterLayer::SetRealization(int realization)
{
    // UpdateRaster renders with mRealization and not with this argument, so the base class has to
    // take the new realization first.
    MGeoLayer::SetRealization(realization);
    const qint64 t = RenderTime();
    // The answer whether values changed is not needed here, because the rendering that follows is
    // forced.
    mRasterColorScheme.UpdateData(t, realization);
    UpdateRaster(t, true);
    if (mLayerView)
        mLayerView->Redraw();
}

void MRasterLayer::SetProperties(const MLayerProperties& properties)
{
    MGeoLayer::SetProperties(properties);
    CreateRaster();
    // Forced, because the values of the scheme may be unchanged while the look is not, and the
    // raster object has just been replaced.
    UpdateRaster(RenderTime(), true);
    if (mLayerView)
        mLayerView->Redraw();
    emit LayerChangedSignal(this);
}

bool MRasterLayer::SetRasterColorScheme(const MLayerColorScheme& scheme)
{
    MLayerColorScheme taken = scheme;
    // A valid scheme is also remembered under the first of its dataset ids. ClearData comes before
    // both copies are taken, so the remembered one and the current one start alike, and UpdateData
    // below works on the current one alone. An invalid scheme becomes current without being
    // remembered.
    if (taken.IsValid()) {
        taken.ClearData();
        mRasterColorSchemes.insert(taken.GetDataIds().first(), taken);
    }
    mRasterColorScheme = taken;
    const qint64 t = RenderTime();
    // Comes after the new scheme is assigned and before the raster is rebuilt, so that the forced
    // rendering finds the scheme's values for this time and realization.
    mRasterColorScheme.UpdateData(t, mRealization);
    CreateRaster();
    UpdateRaster(t, true);
    if (mLayerView)
        mLayerView->Redraw();
    emit LayerChangedSignal(this);
    return true;
}

void MRasterLayer::SetVisible(bool visible)
{
    mVisible = visible;
    // Hiding the layer also drops its selected and neighbour flags; showing it again does not
    // bring them back.
    if (!visible && GetAttributes())
        ClearViewSelection();
}

// ---- Selection ------------------------------------------------------------------------------

void MRasterLayer::ClearViewSelection()
{
    MAttributes* attributes = GetAttributes();
    if (!attributes)
        return;
    // Both flags are cleared together, since neighbours are derived from the selected cells and
    // mean nothing without them.
    attributes->SetAllAttribute(kSelected, false);
    attributes->SetAllAttribute(kNeighbour, false);
    mSelection = SelectionRecord();
}

void MRasterLayer::AttributeChanged(const changedAttributes&)
{
    if (mLayerView)
        mLayerView->AnnounceSelectionChange();
}

bool MRasterLayer::UpdateView()
{
    MAttributes* attributes = GetAttributes();
    if (mUseSelectedObjectWeightSet && attributes) {
        // The neighbours are derived afresh from the whole selection. Without this clearing, the
        // neighbours of cells that are no longer selected would keep their flag.
        attributes->SetAllAttribute(kNeighbour, false);
        QSet<unsigned> neighbours;
        if (NeighboursInWeightSet(attributes->GetIdsByState(kSelected, true), LayerTime(), neighbours))
            attributes->SetAttributeIds(kNeighbour, neighbours, true);
    }
    if (mLayerView)
        mLayerView->Redraw();
    return true;
}

bool MRasterLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    const MRasterDataSource* source = RasterGeography()->GetRasterDataSource();
    unsigned column = 0, row = 0, columns = 0, rows = 0;
    source->PointQuery(worldPoint.x(), worldPoint.y(), column, row, false);
    source->GetRasterDims(columns, rows);
    auto* cells = dynamic_cast<MRasterAttributes*>(GetAttributes());
    // The indices are unsigned, so one comparison per axis is enough: in a grid of 10 by 5, column
    // 9 and row 4 pass while column 10 or row 5 is refused.
    if (column >= columns || row >= rows || !cells)
        return false;
    SelectCell(*cells, column, row, toggle);
    if (mUseSelectedObjectWeightSet) {
        QSet<unsigned> neighbours;
        // Looks up the neighbours of the clicked cell alone; UpdateView is the method that works
        // from all selected cells.
        if (NeighboursInWeightSet({ unsigned(source->IndexFromColRow(column, row)) }, LayerTime(), neighbours)) {
            if (toggle)
                cells->ToggleAttributeIds(kNeighbour, neighbours);
            else
                cells->SetAttributeIds(kNeighbour, neighbours, true);
        }
    }
    UpdateLinkedViews();
    return true;
}

bool MRasterLayer::SelectInPixelRects(QRect current, QRect previous, bool)
{
    MRasterData* geography = RasterGeography();
    auto* cells = dynamic_cast<MRasterAttributes*>(GetAttributes());
    if (!mLayerView || !cells)
        return false;
    const MRasterDataSource* source = geography->GetRasterDataSource();
    const auto mark = [&](const QRect& pixels, bool state) {
        // QRect::right() is left + width - 1, so the 1 is added back to get the full extent: left
        // 10 and right 19 give a width of 10 pixels.
        const Rect2D w = mLayerView->PixelToWorld(QRectF(
            pixels.left(), pixels.top(), pixels.right() - pixels.left() + 1, pixels.bottom() - pixels.top() + 1));
        unsigned c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        // Both corner cells belong to the rectangle, since a QRect made of two points includes
        // them: columns 2 and 5 mark four columns. When the query answers false, no flag is
        // touched.
        if (source->RectQuery(QRectF(w.xmin, w.ymin, w.xmax - w.xmin, w.ymax - w.ymin), false, c0, r0, c1, r1))
            cells->SetAttributeRect(kSelected, QRect(QPoint(int(c0), int(r0)), QPoint(int(c1), int(r1))), state);
    };
    // Clearing comes first. The rectangles of a band being dragged usually overlap, and in the
    // other order the cells just marked would lose their flag again.
    mark(previous, false);
    mark(current, true);
    return UpdateLinkedViews();
}

void MRasterLayer::SelectLegendEntry(const DataId& dataset, int entry)
{
    SelectSchemeEntry(mRasterColorScheme, dataset, entry);
}

bool MRasterLayer::HasSelection()
{
    auto* cells = dynamic_cast<MRasterAttributes*>(GetAttributes());
    const uchar* bits = cells ? cells->GetAttributeVector(kSelected) : nullptr;
    if (!bits)
        return false;
    unsigned columns = 0, rows = 0;
    RasterGeography()->GetRasterDataSource()->GetRasterDims(columns, rows);
    // Each row starts at a whole byte: 10 columns take (10 + 7) / 8 = 2 bytes, so 5 rows take 10.
    // The cap at the byte count keeps the scan inside the buffer.
    const qint64 bytes = qMin<qint64>(qint64(rows) * ((columns + 7) / 8), cells->GetByteCount());
    for (qint64 i = 0; i < bytes; ++i) {
        if (bits[i])
            return true;
    }
    return false;
}

QRectF MRasterLayer::GetSelectionBounds()
{
    const MRasterDataSource* source = RasterGeography()->GetRasterDataSource();
    unsigned columns = 0, rows = 0;
    source->GetRasterDims(columns, rows);
    auto* cells = dynamic_cast<MRasterAttributes*>(GetAttributes());
    // The bounds run through cell centres, so a single selected cell gives a rectangle of no size.
    // With nothing selected the start values remain and the width and height become minus
    // infinity, so ask HasSelection before using the result.
    double xmin = HUGE_VAL, xmax = -HUGE_VAL, ymin = HUGE_VAL, ymax = -HUGE_VAL;
    for (unsigned r = 0; cells && r < rows; ++r) {
        for (unsigned c = 0; c < columns; ++c) {
            if (!cells->GetAttribute(kSelected, int(r), int(c)))
                continue;
            QPointF centre;
            source->GetPixelCenter(c, r, centre);
            xmin = qMin(xmin, centre.x());
            xmax = qMax(xmax, centre.x());
            ymin = qMin(ymin, centre.y());
            ymax = qMax(ymax, centre.y());
        }
    }
    return QRectF(xmin, ymin, xmax - xmin, ymax - ymin);
}

void MRasterLayer::RemoveObjects(const QSet<int>&) { VELT_FAIL("Can't remove objects"); }

int MRasterLayer::GetObjectCount() const
{
    unsigned columns = 0, rows = 0;
    RasterGeography()->GetRasterDataSource()->GetRasterDims(columns, rows);
    return int(columns * rows);
}

// ---- Drawing and queries --------------------------------------------------------------------

void MRasterLayer::DrawObjects(QPainter* painter, const QSet<int>&)
{
    // The ids are ignored because the raster is drawn as a whole, not cell by cell.
    if (mVisible)
        mRaster->Draw(painter);
}

void MRasterLayer::TransformObjects(const QRectF& target)
{
    if (mLayerView)
        mRaster->TransformToView(mLayerView->MappingFor(target));
}

int MRasterLayer::GetPixelMargin()
{
    unsigned columns = 0, rows = 0;
    RasterGeography()->GetRasterDataSource()->GetRasterDims(columns, rows);
    if (columns == 0)
        return 1;
    // A cell wider than a drawing reaches is taken at the reach, so that the margin and the pixel
    // rectangles widened by it stay ints; a cell of no width, or none that is a number, as none.
    const double cell = mRaster->GetRect().width() / columns;
    const double bounded = cell > 0 ? std::min(cell, MRaster::kPixelReach) : 0.0;
    // A cell 2.5 pixels wide gives 3 + 1 = 4, and one of no width gives 2. At the reach of
    // 16777216 the result is 16777218, well within an int.
    return int(std::trunc(bounded + 1.0)) + 1;
}

QMap<int, SelectionRecord> MRasterLayer::GetDrawGroups(const QRectF& pixelRect)
{
    SelectionRecord record;
    // A rectangle with neither width nor height asks for the whole grid; one that lacks only one
    // of them still goes through the pixel query. Either way the answer is the single group 0.
    if (pixelRect.width() == 0 && pixelRect.height() == 0) {
        unsigned columns = 0, rows = 0;
        RasterGeography()->GetRasterDataSource()->GetRasterDims(columns, rows);
        record.cells = QRect(0, 0, int(columns), int(rows));
    } else {
        ObjectsInPixelRect(pixelRect, record);
    }
    return { { 0, record } };
}

void MRasterLayer::ObjectsInPixelRect(const QRectF& pixelRect, SelectionRecord& record)
{
    if (!mLayerView)
        return;
    const Rect2D w = mLayerView->PixelToWorld(pixelRect);
    const Rect2D v = mLayerView->PixelToWorld(QRectF(mLayerView->GetViewRect()));
    const double x0 = qMax(w.xmin, v.xmin), y0 = qMax(w.ymin, v.ymin);
    const double x1 = qMin(w.xmax, v.xmax), y1 = qMin(w.ymax, v.ymax);
    // The requested rectangle was cut to the view in world coordinates. Only a real gap ends here,
    // leaving the record as it came; rectangles that merely touch give x0 == x1 or y0 == y1 and go
    // on.
    if (x0 > x1 || y0 > y1)
        return;
    const MRasterDataSource* source = RasterGeography()->GetRasterDataSource();
    unsigned c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    // The first corner has the smaller x and y, so it gives the left column and the larger row.
    // With r0 = 7 and r1 = 3 the record covers rows 3 to 7, both included.
    source->PointQuery(x0, y0, c0, r0, true);
    source->PointQuery(x1, y1, c1, r1, true);
    // The larger y lies in the smaller row.
    record.cells = QRect(QPoint(int(c0), int(r1)), QPoint(int(c1), int(r0)));
}

bool MRasterLayer::GetValuesAtPoint(const QPointF& worldPoint, QList<DataId>& ids, QList<MDatum>& values)
{
    const qint64 t = LayerTime();
    MRasterDataSource* source = RasterGeography()->GetRasterDataSource();
    unsigned column = 0, row = 0;
    if (!source->PointQuery(worldPoint.x(), worldPoint.y(), column, row, false))
        return false;
    for (const DataId& id : source->GetDatasetIds()) {
        ids.append(id);
        const MRasterDataset* dataset = source->GetRasterDataset(int(id));
        const DataType type = dataset ? dataset->GetDataType() : DataType(0);
        // A realization the dataset does not have is never asked for. The datum then stays as
        // constructed but is still appended, so that ids and values grow in step.
        const bool readable = dataset && mRealization < dataset->GetRealizationCount();
        MDatum datum;
        // The type of the local variable selects the GetValue overload: double for decimals,
        // signed 64 bits for signed cells, and unsigned 64 bits shared by unsigned, boolean and
        // image cells.
        switch (type) {
        case DataTypeCode::RasterDecimal: {
            double value = 0;
            if (readable && dataset->GetValue(mRealization, int(column), int(row), t, value))
                datum = MDatum(value);
            break;
        }
        case DataTypeCode::RasterSigned: {
            qint64 value = 0;
            if (readable && dataset->GetValue(mRealization, int(column), int(row), t, value))
                datum = MDatum(value);
            break;
        }
        case DataTypeCode::RasterUnsigned:
        case DataTypeCode::RasterBoolean:
        case DataTypeCode::RasterImage: {
            quint64 value = 0;
            if (readable && dataset->GetValue(mRealization, int(column), int(row), t, value))
                datum = MDatum(value);
            break;
        }
        default: VELT_FAIL("Invalid data type");
        }
        values.append(datum);
    }
    return true;
}
