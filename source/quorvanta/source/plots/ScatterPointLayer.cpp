/*
 * Keeps a scatterplot's points grouped by time stamp, with a pick grid for each group, and settles
 * how the markers look. SetStamps fills points, grids and data bounds together; painting and
 * picking then work on the stamp that mCurrent selects. The look has two sources: plain members
 * that TakeSingleLook draws from single schemes, and values that SchemeLookOf finds per object
 * when a scheme follows a dataset.
 */
#include "plots/ScatterPointLayer.h"

#include <QDataStream>

#include "plots/GraphLayerItem.h"
#include "plots/ScatterPointItem.h"
#include "plots/ScatterPointSchemes.h"

#include "layers/MLayerProperties.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"

#include "MAttributes.h"

#include <algorithm>

ScatterPointLayer::ScatterPointLayer(MGeoData* geography) : GraphItemLayer(geography)
{
    // Grey squares of size 5, as single schemes, so that the properties dialogs find the look they edit.
    mFillColorScheme = ScatterPointSchemes::SingleColor(mFill);
    mPointSizeScheme = ScatterPointSchemes::SingleSize(mPointSize);
    mSymbolScheme = ScatterPointSchemes::SingleSymbol(mSymbol);
    // The item comes last because its constructor already calls back into this layer for the
    // bounds.
    SetItem(new ScatterPointItem(this));
}

ScatterPointLayer::~ScatterPointLayer() = default;

// Entry i of mGrids belongs to entry i of mStamps; ObjectAt and ObjectsInRect index both with
// mCurrent. Within a stamp, objects, x and y run in parallel.
void ScatterPointLayer::SetStamps(std::vector<Stamp> stamps)
{
    // The move comes first, since the grids below are built from the addresses of vectors held in
    // mStamps.
    mStamps = std::move(stamps);
    mGrids.clear();
    // Inverted infinite bounds let the first point set both ends: x values 5 and 2 give xmin 2 and
    // xmax 5. Without points the bounds stay inverted.
    mDataBounds = Rect2D { HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL };
    for (const Stamp& stamp : mStamps) {
        auto grid = std::make_unique<PickGrid>();
        grid->Build(&stamp.x, &stamp.y);
        mGrids.push_back(std::move(grid));
        for (size_t i = 0; i < stamp.x.size(); ++i) {
            mDataBounds.xmin = std::min(mDataBounds.xmin, stamp.x[i]);
            mDataBounds.xmax = std::max(mDataBounds.xmax, stamp.x[i]);
            mDataBounds.ymin = std::min(mDataBounds.ymin, stamp.y[i]);
            mDataBounds.ymax = std::max(mDataBounds.ymax, stamp.y[i]);
        }
    }
    StampsChanged();
}

size_t ScatterPointLayer::PointCount() const
{
    size_t count = 0;
    for (const Stamp& stamp : mStamps)
        count += stamp.objects.size();
    return count;
}

// The pointer leads into mStamps, so it must not be kept across a call of SetStamps.
const ScatterPointLayer::Stamp* ScatterPointLayer::CurrentStamp() const
{
    return mCurrent >= 0 ? &mStamps[size_t(mCurrent)] : nullptr;
}

void ScatterPointLayer::SetPointLook(const QColor& fill, const QColor& outline, int size, int symbol)
{
    mFill = fill;
    mOutline = outline;
    mPointSize = size;
    mSymbol = symbol;
    LookChanged();
}

void ScatterPointLayer::SetPointSchemes(const MLayerColorScheme& colors, const MLayerSizeScheme& sizes)
{
    SetFillColorScheme(colors);
    SetPointSizeScheme(sizes);
    TakeSingleLook();
}

// Each part starts from the present look and changes only if its scheme is of the single kind; a
// null scheme or another kind fails the cast and leaves that part alone. The outline passes
// through unchanged.
void ScatterPointLayer::TakeSingleLook()
{
    QColor fill = mFill;
    int brush = 0, pen = 0;
    if (auto* single = dynamic_cast<MSingleColorScheme*>(mFillColorScheme.GetScheme())) {
        single->GetSingleColor(&fill, &brush, &pen);
        // A colour of none leaves the markers' insides empty.
        if (!fill.isValid())
            fill = QColor(0, 0, 0, 0);
    }
    int size = mPointSize;
    if (auto* single = dynamic_cast<MSingleSizeScheme*>(mPointSizeScheme.GetScheme()))
        size = single->GetSize();
    int symbol = mSymbol;
    if (auto* single = dynamic_cast<MSingleSymbolScheme*>(mSymbolScheme.GetScheme()))
        symbol = single->GetSymbol();
    SetPointLook(fill, mOutline, size, symbol);
}

void ScatterPointLayer::SetProperties(const MLayerProperties& properties)
{
    GraphItemLayer::SetProperties(properties);
    TakeSingleLook();
}

void ScatterPointLayer::Restore(QDataStream& stream)
{
    GraphItemLayer::Restore(stream);
    if (stream.status() != QDataStream::Ok)
        return;
    // Records written before points had symbols keep the square.
    if (!mSymbolScheme.GetScheme())
        mSymbolScheme = ScatterPointSchemes::SingleSymbol(kDefaultSymbol);
    // Hands back the schemes just read, for the sake of TakeSingleLook, which turns them and the
    // symbol scheme into the look.
    SetPointSchemes(GetFillColorScheme(), GetPointSizeScheme());
}

bool ScatterPointLayer::LookFollowsSchemes() const
{
    return mFillColorScheme.IsValid() || mPointSizeScheme.GetDataId().isValid() || mSymbolScheme.GetDataId().isValid();
}

// Starts from the plain look, so a part without a dataset keeps it: if only sizes follow one, fill
// and symbol come back as mFill and mSymbol.
void ScatterPointLayer::SchemeLookOf(int object, QRgb& fill, int& size, int& symbol) const
{
    fill = mFill.rgba();
    size = mPointSize;
    symbol = mSymbol;
    if (mSymbolScheme.GetDataId().isValid()
        && !mSymbolScheme.GetScheme()->GetValue(mSymbolScheme.GetData(), object, &symbol))
        symbol = mMissingPointSymbol;
    if (mFillColorScheme.IsValid()) {
        QColor color;
        int brush = 0, pen = 0;
        fill = mFillColorScheme.GetColor(object, &color, &brush, &pen) && color.isValid() ? color.rgba()
                                                                                          : mMissingFillColor.rgba();
    }
    if (mPointSizeScheme.GetDataId().isValid() && !mPointSizeScheme.GetValue(object, &size))
        size = mMissingPointSize;
}

// The missing size counts because SchemeLookOf can return it: plain size 5, selected size 0,
// scheme maximum 13 and missing size 15 give 15.
int ScatterPointLayer::LargestPointSize() const
{
    int largest = std::max(mPointSize, GetSelectedPointSize());
    if (mPointSizeScheme.GetDataId().isValid())
        largest = std::max({ largest, mPointSizeScheme.GetMaxValue(), mMissingPointSize });
    return largest;
}

bool ScatterPointLayer::UpdateTime(qint64 time)
{
    const bool changed = GraphItemLayer::UpdateTime(time);
    // The stamp may stay while the values that colour or size its points change.
    if (changed && LookFollowsSchemes())
        LookChanged();
    return changed;
}

bool ScatterPointLayer::RefreshItems()
{
    LookChanged();
    return GraphItemLayer::RefreshItems();
}

// The grid answers with a position in the stamp, not an object: position 2 in objects 7, 9, 12
// gives 12. mCurrent must be a valid index here.
int ScatterPointLayer::ObjectAt(const QPointF& point, const QSizeF& reach) const
{
    const int i = mGrids[size_t(mCurrent)]->Nearest(point.x(), point.y(), reach.width(), reach.height());
    return i >= 0 ? mStamps[size_t(mCurrent)].objects[size_t(i)] : -1;
}

QSet<unsigned> ScatterPointLayer::ObjectsInRect(const QRectF& rect, const QSizeF& reach) const
{
    QSet<unsigned> ids;
    const Stamp& stamp = mStamps[size_t(mCurrent)];
    for (int i : mGrids[size_t(mCurrent)]->Inside(rect, reach.width(), reach.height()))
        ids.insert(unsigned(stamp.objects[size_t(i)]));
    return ids;
}

QRectF ScatterPointLayer::ShownRect(size_t k) const
{
    const Stamp& stamp = mStamps[size_t(mCurrent)];
    return QRectF(stamp.x[k], stamp.y[k], 0, 0);
}
