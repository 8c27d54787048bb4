/*
 * Computes a cloud of point pairs from a dataset, each pair placed by its distance across and its
 * semivariance up, and shows it as points or as a histogram of cells. BuildCloud gathers values
 * and positions at one time, has the pairs computed and fills index vectors that run parallel to
 * mPairs; cells, picking and selection work through those indices, so they must be rebuilt
 * together. Selection runs both ways: picked pairs mark their objects in the attributes, and
 * objects marked elsewhere mark their pairs. mBusy keeps the layer from answering its own changes.
 */
#include "plots/MVariogramCloudLayer.h"

#include "plots/VariogramCloudItem.h"
#include "layers/LayerCanvasHost.h"
#include "layers/MMapLayer.h"
#include "schemes/MSingleColorScheme.h"
#include "schemes/MSingleSizeScheme.h"
#include "schemes/MSingleSymbolScheme.h"
#include "base/ProcessValues.h"
#include "base/ProgramServices.h"
#include "DatasetVariogram.h"
#include "EmpiricalVariogramCalculation.h"

#include "HilbertTreeRecord.h"
#include "HilbertTreeRecordLoader.h"
#include "Kestrels.h"
#include "MAttributes.h"
#include "MDataSource.h"
#include "MDataset.h"
#include "MGeoData.h"
#include "MVectorData.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "WaitCursor.h"
#include "velt_error.h"

#include <QDataStream>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The attribute that stands for selection: both selection methods write it, and AttributeChanged
// reacts to no other.
constexpr int kSelectedState = 1;

// The build's progress through the shared progress service: a section of the dialog that is open,
// or a dialog of its own.
class CloudProgress : public VariogramProgress
{
public:
    // With a progress bar already open the build reports within a section of it. A pop must match
    // a successful push, so mPushed records whether there is a section to give back.
    CloudProgress()
    {
        if (VELT_Progress::UsingProgressBar())
            mPushed = VELT_Progress::PushProgressBarSection();
        else
            mOwn = std::make_unique<VELT_Progress>("Variogram cloud", "Creating variogram cloud...", "Cancel");
    }
    ~CloudProgress() override
    {
        if (mPushed)
            VELT_Progress::PopProgressBarSection();
    }
    bool Continue(int percent) override
    {
        return VELT_Progress::UpdateProgress(percent, percent < 50 ? "Calculating point neighbors..."
                                                                   : "Creating variogram cloud...");
    }

private:
    std::unique_ptr<VELT_Progress> mOwn;
    bool mPushed = false;
};

// A static geography's objects are there over its whole span: the time looked at is its start.
qint64 ObservedTime(const Kestrels& store, bool isStatic, qint64 time)
{
    // A start that is not finite has no integer time, so the time asked for is used instead.
    const double start = store.GetTimeBounds().tmin;
    return isStatic && std::isfinite(start) ? qint64(start) : time;
}

bool IsStaticDataset(MDataSource* source, const DataId& id)
{
    // A dataset the source does not find counts as not static, so BuildCloud goes on to look for
    // its time stamp.
    const MDataset* dataset = source->GetDataset(int(id));
    return dataset && dataset->IsStatic();
}

} // namespace

// One value for all layers, read anew by each build, so a change takes effect with the next one.
// The cast comes before the shift so that the shift is done in 64 bits.
qint64 MVariogramCloudLayer::memoryBudget = qint64(1) << 30;

MVariogramCloudLayer::MVariogramCloudLayer(MGeoData* geography, const DataId& dataset, bool linked, double range,
                                           double angle, double angleTolerance, double bandwidth)
    : MGeoLayer(geography, MLayer::Points), mDataId(dataset), mRange(range), mAngle(angle),
      mAngleTolerance(angleTolerance), mBandwidth(bandwidth), mLinked(linked)
{
    MDataSource* source = geography ? geography->GetDataSource() : nullptr;
    // Fails at once unless the dataset is a numeric one of this geography; the conversions to
    // double below and the later builds rely on it.
    if (!source || dataset.GeoId() != geography->GetId() || !source->IsNumeric(int(dataset)))
        VELT_FAIL("DATASRC(id)->IsNumeric(id.dataSetId)");
    mPointSizeScheme = MLayerSizeScheme(new MSingleSizeScheme(1), DataId(), false);
    mSymbolScheme = MLayerSymbolScheme(DataId(), new MSingleSymbolScheme(0), false);
    SetSelectedPointSize(2);
    mSelectedFillColor = ProcessValues::highlightColor;
    mSelectedOutlineColor = ProcessValues::highlightColor;
    source->GetTimeBounds(int(dataset), mTimeSpan);
    // The largest semivariance the values allow; a dataset without values or of one value gets a
    // range of 1, so that the axes and cells have a height.
    MDatum minimum, maximum;
    double top = 1;
    if (source->GetGlobalMin(int(dataset), 0, minimum) && source->GetGlobalMax(int(dataset), 0, maximum)
        && !minimum.IsMissing() && !maximum.IsMissing()) {
        const double spread = maximum.toDouble() - minimum.toDouble();
        // Values from 2 to 10 have a spread of 8 and give 0.5 * 8 * 8 = 32.
        if (std::isfinite(spread) && spread != 0)
            top = 0.5 * spread * spread;
    }
    // Builds do not change mWorld, so the clouds of different times share the same axes and cell
    // area. A range of zero or less gets a width of 1.
    mWorld = Rect2D { 0, std::max(mRange, 0.0) > 0 ? mRange : 1.0, 0, top };
    // -1 marks an object that is the first of no pair; AttributeChanged tests mFirstPair for it.
    mPairCount.fill(-1, int(geography->GetObjectCount()));
    mFirstPair.fill(-1, int(geography->GetObjectCount()));
    mItem = new VariogramCloudItem(this);
}

MVariogramCloudLayer::~MVariogramCloudLayer()
{
    // The lines on the linked maps are taken away while this layer can still reach them. Deleting
    // the item also takes it out of its scene.
    mConnectPairs = false;
    ClearPairLines();
    delete mItem;
}

// ---- Building -------------------------------------------------------------------------------

void MVariogramCloudLayer::ClearPairs()
{
    // Every vector indexed by pair is emptied together with the grid, so that no index outlives
    // mPairs. The cell vectors are only zeroed and keep their size, which leaves the layout from
    // MakeCells in use for the next build.
    mPairs.clear();
    mPairSelected.clear();
    mX.clear();
    mY.clear();
    mGrid.Build(&mX, &mY);
    mPairsBySecond.clear();
    mCellOfPair.clear();
    mFirstPair.fill(-1);
    mPairCount.fill(-1);
    std::fill(mCellCounts.begin(), mCellCounts.end(), 0);
    std::fill(mCellSelected.begin(), mCellSelected.end(), 0);
    mMaxBinCount = 0;
}

// The old pairs are dropped before anything can fail, so a false result leaves an empty cloud: no
// vector geography, no stamp of the geography or dataset at the time, no values, or a calculation
// that ended in anything but Built. The selection of pairs is not carried over; new pairs start
// unselected.
bool MVariogramCloudLayer::BuildCloud(qint64 time)
{
    auto* geography = qobject_cast<MVectorData*>(mGeoData);
    MDataSource* source = mGeoData ? mGeoData->GetDataSource() : nullptr;
    ClearPairs();
    ItemChanged();
    if (!geography || !source || !geography->GetKestrels())
        return false;
    Kestrels* store = geography->GetKestrels();

    // A stamp that stays invalid stands for a static side, which puts no limit on how long the
    // cloud holds.
    TimeStamp geographyStamp = TimeStamp::Invalid, datasetStamp = TimeStamp::Invalid;
    if (!mGeoData->IsStatic()) {
        timeRange range;
        if (!store->GetCommonStaticTimeStamp(time, range)) {
            mCloudTime = TimeStamp::Invalid;
            return false;
        }
        geographyStamp = TimeStamp(range);
    }
    if (!IsStaticDataset(source, mDataId)
        && !source->GetCommonTimeStamp(int(mDataId), mRealization, time, datasetStamp)) {
        mCloudTime = TimeStamp::Invalid;
        return false;
    }
    // The cloud holds only while both sides do: a geography stamp from 0 to 99 and a dataset stamp
    // from 50 to 149 leave 50 to 99. UpdateTime compares new times with this stamp to decide
    // whether to build again.
    if (geographyStamp.isValid() && datasetStamp.isValid())
        mCloudTime = geographyStamp.intersect(datasetStamp);
    else if (geographyStamp.isValid() || datasetStamp.isValid())
        mCloudTime = geographyStamp.isValid() ? geographyStamp : datasetStamp;
    else
        mCloudTime = TimeStamp(0);

    VariogramCloudInput input;
    if (!DatasetVariogram::ReadValues(mDataId, time, mRealization, input.values, input.present))
        return false;
    const int count = int(geography->GetObjectCount());
    mFirstPair.fill(-1, count);
    mPairCount.fill(-1, count);
    const double nowhere = HUGE_VAL;
    // Objects without an observation at this time keep an infinite position, so no finite distance
    // to them can come out.
    input.positions.fill(QPointF(nowhere, nowhere), count);
    for (int record : store->GetObservationsAtTime(ObservedTime(*store, mGeoData->IsStatic(), time))) {
        const HilbertTreeRecordLoader loan(store->GetRTree(), record);
        const RectInT box = loan.Record()->GetObjectBounds();
        const unsigned object = geography->GetObjectId(loan.Record()->GetChainId());
        // Ids beyond the object count are skipped, since the positions have exactly count entries.
        // The box of a point has no extent, so its lower corner is the point itself.
        if (object < unsigned(count))
            input.positions[int(object)] = QPointF(box.xmin, box.ymin);
    }
    input.range = mRange;
    input.angle = mAngle;
    input.tolerance = mAngleTolerance;
    input.bandwidth = mBandwidth;
    input.memoryBudget = memoryBudget;

    std::vector<VariogramCloudPair> pairs;
    VariogramCloudPairs::Outcome outcome;
    {
        // The inner scope ends the progress display before a warning box can open.
        CloudProgress progress;
        outcome = VariogramCloudPairs::Run(input, &progress, pairs);
    }
    mLastOutcome = outcome;
    if (outcome == VariogramCloudPairs::OutOfMemory) {
        if (mView)
            mView->ShowStatusMessage(QString(), 0);
        if (ProgramServices::warningBox)
            ProgramServices::warningBox(
                QStringLiteral("Insufficient memory"),
                QStringLiteral("Sorry, there is insufficient memory to create the variogram cloud"));
    }
    if (outcome != VariogramCloudPairs::Built)
        return false;

    mPairs = std::move(pairs);
    const int n = int(mPairs.size());
    mPairSelected.assign(size_t(n), 0);
    mX.resize(size_t(n));
    mY.resize(size_t(n));
    mPairsBySecond.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const VariogramCloudPair& pair = mPairs[size_t(i)];
        mX[size_t(i)] = pair.distance;
        mY[size_t(i)] = pair.semivariance;
        mPairsBySecond[size_t(i)] = i;
        // First index and count describe a run, which is right only while the pairs of one first
        // object stand next to each other. For the pairs (0,2), (0,3), (1,2) object 0 has the run
        // of 2 from index 0, object 1 the run of 1 from index 2, and object 2 keeps -1.
        if (mFirstPair.at(pair.first) < 0) {
            mFirstPair[pair.first] = i;
            mPairCount[pair.first] = 0;
        }
        ++mPairCount[pair.first];
    }
    // The pairs are not ordered by their second object, so this list of indices is, and
    // AttributeChanged can search it by halving. The three pairs above give the order 0, 2, 1.
    std::stable_sort(mPairsBySecond.begin(), mPairsBySecond.end(),
                     [this](int a, int b) { return mPairs[size_t(a)].second < mPairs[size_t(b)].second; });
    // The grid is given the addresses of mX and mY, so it is built again whenever their contents
    // change.
    mGrid.Build(&mX, &mY);
    // Existing cells are kept, so moving through time recounts the pairs in an unchanged layout.
    if (mShowHistogram && !HasCells())
        MakeCells();
    CountPairsIntoCells();
    ItemChanged();
    return true;
}

void MVariogramCloudLayer::MakeCells()
{
    mDivisions = std::max(1, mDivisions);
    const QGraphicsView* view = mView ? mView->GetHostView() : nullptr;
    const QRect canvas = view ? view->viewport()->rect() : QRect();
    // Rows follow the canvas's proportions to keep the cells about square on screen: 100 divisions
    // on a canvas of 800 by 400 give 50 rows. Without a view there are as many rows as columns,
    // and a very flat canvas still gets one.
    mRows = canvas.width() > 0 ? int(double(mDivisions) * canvas.height() / canvas.width()) : mDivisions;
    mRows = std::max(1, mRows);
    mCellWidth = (mWorld.xmax - mWorld.xmin) / mDivisions;
    mCellHeight = (mWorld.ymax - mWorld.ymin) / mRows;
    // Counts and marks restart at zero, so a caller has to count the pairs again afterwards.
    mCellCounts.assign(size_t(mDivisions) * size_t(mRows), 0);
    mCellSelected.assign(mCellCounts.size(), 0);
}

int MVariogramCloudLayer::CellAt(const QPointF& point) const
{
    if (!HasCells() || !(mCellWidth > 0) || !(mCellHeight > 0))
        return -1;
    // Cells are numbered row by row from the lower left. With cells 10 wide and 2 high, 10
    // divisions and a world starting at 0, the point (25, 3) is in column 2, row 1, cell 12. The
    // range is tested on the doubles, before the casts, so that NaN and huge values give -1 and
    // never reach an int.
    const double column = std::trunc((point.x() - mWorld.xmin) / mCellWidth);
    const double row = std::trunc((point.y() - mWorld.ymin) / mCellHeight);
    if (!(column >= 0 && column < mDivisions && row >= 0 && row < mRows))
        return -1;
    return int(column) + mDivisions * int(row);
}

void MVariogramCloudLayer::CountPairsIntoCells()
{
    std::fill(mCellCounts.begin(), mCellCounts.end(), 0);
    mMaxBinCount = 0;
    // Each pair gets an entry even when there are no cells, so loops over mCellOfPair stay in step
    // with mPairSelected.
    mCellOfPair.assign(mPairs.size(), -1);
    if (!HasCells())
        return;
    for (size_t i = 0; i < mPairs.size(); ++i) {
        const int cell = CellAt(QPointF(mX[i], mY[i]));
        mCellOfPair[i] = cell;
        if (cell >= 0)
            mMaxBinCount = std::max(mMaxBinCount, ++mCellCounts[size_t(cell)]);
    }
    MarkSelectedCells();
}

void MVariogramCloudLayer::MarkSelectedCells()
{
    // Worked out afresh, not adjusted, because a cell stays selected as long as one of its pairs
    // is.
    std::fill(mCellSelected.begin(), mCellSelected.end(), 0);
    for (size_t i = 0; i < mCellOfPair.size(); ++i)
        if (mPairSelected[i] && mCellOfPair[i] >= 0)
            mCellSelected[size_t(mCellOfPair[i])] = 1;
}

void MVariogramCloudLayer::RebuildBins()
{
    // Cells need pairs to count, so an empty cloud is built first; when that fails the cells stay
    // as they are.
    if (mPairs.empty() && !BuildCloud(GetTime()))
        return;
    const WaitCursor wait;
    MakeCells();
    CountPairsIntoCells();
    ItemChanged();
}

void MVariogramCloudLayer::ShowHistogram(bool show)
{
    if (show == mShowHistogram)
        return;
    mShowHistogram = show;
    if (show) {
        // Cells are made when the histogram is first shown. Selections made while the points are
        // shown do not touch the cells, so the marks are brought up to date here.
        if (!HasCells())
            RebuildBins();
        MarkSelectedCells();
    }
    ItemChanged();
}

int MVariogramCloudLayer::CellCount(int column, int row) const
{
    if (column < 0 || column >= mDivisions || row < 0 || row >= mRows || !HasCells())
        return 0;
    return mCellCounts[size_t(column + mDivisions * row)];
}

bool MVariogramCloudLayer::IsCellSelected(int column, int row) const
{
    if (column < 0 || column >= mDivisions || row < 0 || row >= mRows || !HasCells())
        return false;
    return mCellSelected[size_t(column + mDivisions * row)] != 0;
}

// The fuller the cell, the darker, on a logarithmic scale so that a few crowded cells do not leave
// the others white. With a largest count of 100, one pair gives 0.9 and grey 229, ten pairs give
// 0.4 and about 102, and 100 pairs fall below zero and are black. Empty cells are white.
int MVariogramCloudLayer::CellGrey(int count, int largest)
{
    if (count <= 0 || largest <= 0)
        return 255;
    // One pair in every cell makes the ratio 0 / 0: such cells are as full as any, black.
    const double g = largest > 1 ? 0.9 - std::log(double(count)) / std::log(double(largest)) : 0.0;
    return g > 0 ? int(g * 255) : 0;
}

int MVariogramCloudLayer::SelectedPairCount() const
{
    return int(std::count(mPairSelected.begin(), mPairSelected.end(), char(1)));
}

void MVariogramCloudLayer::ItemChanged()
{
    mItem->Invalidate();
    mItem->setVisible(IsVisible());
    mItem->update();
}

bool MVariogramCloudLayer::UpdateTime(qint64 time)
{
    // An empty cloud is tried again even at a time the stamp covers, because a build can fail
    // after mCloudTime was set.
    if (mCloudTime.contains(time) && !mPairs.empty())
        return false;
    // The item goes into the scene the canvas's view shows, like the other graphs' items.
    QGraphicsScene* scene = mView && mView->GetHostView() ? mView->GetHostView()->scene() : nullptr;
    if (scene && mItem->scene() != scene) {
        if (mItem->scene())
            mItem->scene()->removeItem(mItem);
        scene->addItem(mItem);
        // Graphics items have a z value of 0 unless told otherwise, so the cloud lies beneath
        // those.
        mItem->setZValue(-1);
    }
    BuildCloud(time);
    return true;
}

void MVariogramCloudLayer::SetRealization(int realization)
{
    MGeoLayer::SetRealization(realization);
    // Set before the build, which reads stamps and values of mRealization.
    mRealization = realization;
    BuildCloud(GetTime());
    RebuildBins();
}

void MVariogramCloudLayer::SetVisible(bool visible)
{
    MGeoLayer::SetVisible(visible);
    mItem->setVisible(visible);
}

void MVariogramCloudLayer::CanvasResized()
{
    // The number of rows depends on the canvas's proportions, so cells on show are laid out again.
    if (mShowHistogram && !mPairs.empty())
        RebuildBins();
}

bool MVariogramCloudLayer::ObjectsWereRemoved(const QSet<int>&)
{
    // Both vectors are indexed by object and take the new object count. The removed ids are not
    // needed, since the whole cloud is computed again.
    mPairCount.fill(-1, int(mGeoData->GetObjectCount()));
    mFirstPair.fill(-1, int(mGeoData->GetObjectCount()));
    BuildCloud(GetTime());
    return true;
}

QRectF MVariogramCloudLayer::GetSelectionBounds()
{
    QRectF bounds;
    bool first = true;
    for (size_t i = 0; i < mPairs.size(); ++i) {
        if (!mPairSelected[i])
            continue;
        // The points are rectangles without size, which QRectF's own union ignores as null; hence
        // UniteRects. The first point replaces the empty bounds, or the origin would be counted
        // in.
        const QRectF point(mX[i], mY[i], 0, 0);
        bounds = first ? point : UniteRects(bounds, point);
        first = false;
    }
    return bounds;
}

// ---- Selection and linking ------------------------------------------------------------------

QSizeF MVariogramCloudLayer::PickReach() const
{
    const QGraphicsView* view = mView ? mView->GetHostView() : nullptr;
    if (!view)
        return QSizeF(0, 0);
    const QTransform transform = view->transform();
    // Half the larger symbol plus one pixel, turned into world units for each axis: sizes 1 and 2
    // reach 2 pixels, which at 4 pixels per unit is 0.5. The scales are taken without sign because
    // a view with values going up is mirrored.
    const double pixels = std::max(mPointSize, GetSelectedPointSize()) / 2.0 + 1.0;
    const double sx = std::abs(transform.m11()), sy = std::abs(transform.m22());
    return QSizeF(sx > 0 ? pixels / sx : 0, sy > 0 ? pixels / sy : 0);
}

std::vector<int> MVariogramCloudLayer::PairsAt(const QPointF& point) const
{
    if (mShowHistogram) {
        // In the histogram a click takes every pair of the cell under it; outside the cells CellAt
        // gives -1 and nothing is found.
        const int cell = CellAt(point);
        std::vector<int> pairs;
        for (size_t i = 0; cell >= 0 && i < mCellOfPair.size(); ++i)
            if (mCellOfPair[i] == cell)
                pairs.push_back(int(i));
        return pairs;
    }
    const QSizeF reach = PickReach();
    return mGrid.Inside(QRectF(point, QSizeF(0, 0)), reach.width(), reach.height());
}

std::vector<int> MVariogramCloudLayer::PairsIn(const QRectF& rect) const
{
    // A rectangle without width and height finds nothing. One dragged up or to the left can have
    // negative sizes, which normalized() turns round before any comparison.
    if (rect.isNull() || mPairs.empty())
        return {};
    const QRectF area = rect.normalized();
    if (mShowHistogram) {
        // The cells the rectangle meets, and their pairs.
        std::vector<int> pairs;
        for (size_t i = 0; i < mCellOfPair.size(); ++i) {
            const int cell = mCellOfPair[i];
            if (cell < 0)
                continue;
            // The reverse of the numbering in CellAt: with 10 divisions, cell 12 is column 2, row
            // 1.
            const double left = mWorld.xmin + (cell % mDivisions) * mCellWidth;
            const double bottom = mWorld.ymin + (cell / mDivisions) * mCellHeight;
            if (area.intersects(QRectF(left, bottom, mCellWidth, mCellHeight)))
                pairs.push_back(int(i));
        }
        return pairs;
    }
    const QSizeF reach = PickReach();
    return mGrid.Inside(area, reach.width(), reach.height());
}

// Sets the mark of each pair and adds both of its objects to the set, where an object shared by
// several pairs appears once. The keys are collected only when a list is given, which callers do
// when lines are to be drawn between the pairs.
void MVariogramCloudLayer::MarkPairs(const std::vector<int>& pairs, bool selected, QSet<unsigned>& objects,
                                     QVector<quint64>* keys)
{
    for (int i : pairs) {
        const VariogramCloudPair& pair = mPairs[size_t(i)];
        mPairSelected[size_t(i)] = selected ? 1 : 0;
        objects.insert(unsigned(pair.first));
        objects.insert(unsigned(pair.second));
        // The first object fills the upper 32 bits and the second the lower: the pair (3, 7)
        // becomes 3 * 4294967296 + 7 = 12884901895.
        if (keys)
            keys->append((quint64(pair.first) << 32) + quint64(pair.second));
    }
}

void MVariogramCloudLayer::HandPairLines(const QVector<quint64>& keys)
{
    // Only linked views that are map layers take the lines. An empty list removes the ones they
    // have.
    for (MLinker* view : GetLinkedViews())
        if (auto* map = qobject_cast<MMapLayer*>(view))
            map->SetConnectedPairs(keys);
}

void MVariogramCloudLayer::ClearPairLines() { HandPairLines({}); }

bool MVariogramCloudLayer::SelectAtPoint(const QPointF& worldPoint, bool toggle)
{
    const WaitCursor wait;
    MAttributes* attributes = GetAttributes();
    QSet<unsigned> objects;
    QVector<quint64> keys;
    MarkPairs(PairsAt(worldPoint), true, objects, mConnectPairs ? &keys : nullptr);
    if (mShowHistogram)
        MarkSelectedCells();
    // While this is set, AttributeChanged and UpdateView return at once. Otherwise the change made
    // here would come back and mark every pair of the picked objects, not just the picked pairs.
    mBusy = true;
    if (attributes) {
        if (toggle)
            attributes->ToggleAttributeIds(kSelectedState, objects);
        else
            attributes->SetAttributeIds(kSelectedState, objects, true);
    }
    UpdateLinkedViews();
    mBusy = false;
    if (mConnectPairs)
        HandPairLines(keys);
    mItem->update();
    if (mView)
        mView->AnnounceSelectionChange();
    return true;
}

bool MVariogramCloudLayer::SelectInRects(const QRectF& current, const QRectF& previous, bool additive)
{
    QGuiApplication::restoreOverrideCursor();
    MAttributes* attributes = GetAttributes();
    const std::vector<int> inside = PairsIn(current);
    std::vector<int> left = PairsIn(previous);
    // Pairs still inside the new rectangle are taken off the list of those to deselect, so that
    // only the ones the band has left lose their mark.
    if (!additive) {
        std::vector<char> now(mPairs.size(), 0);
        for (int i : inside)
            now[size_t(i)] = 1;
        left.erase(std::remove_if(left.begin(), left.end(), [&now](int i) { return now[size_t(i)] != 0; }), left.end());
    }
    QSet<unsigned> selected, deselected;
    QVector<quint64> keys;
    // Deselecting comes first, so that a pair in both lists ends up selected.
    MarkPairs(left, false, deselected, nullptr);
    MarkPairs(inside, true, selected, mConnectPairs ? &keys : nullptr);
    if (mShowHistogram)
        MarkSelectedCells();
    mBusy = true;
    if (attributes) {
        // The same order matters for objects, which pairs share. If the band leaves the pair (1,2)
        // and keeps (2,3), object 2 is in both sets; it is cleared here and set again by the next
        // call.
        attributes->SetAttributeIds(kSelectedState, deselected, false);
        attributes->SetAttributeIds(kSelectedState, selected, true);
    }
    UpdateLinkedViews();
    mBusy = false;
    if (mConnectPairs)
        HandPairLines(keys);
    QGuiApplication::restoreOverrideCursor();
    mItem->update();
    if (mView)
        mView->AnnounceSelectionChange();
    return true;
}

void MVariogramCloudLayer::AttributeChanged(const changedAttributes& change)
{
    // Besides the layer's own changes, those of other attributes are ignored, and so are all
    // changes while the layer is not linked.
    if (mBusy || !mLinked || change.attribute != kSelectedState)
        return;
    const char state = change.state ? 1 : 0;
    for (uint id : change.ids) {
        const int a = int(id);
        if (a < mFirstPair.size() && mFirstPair.at(a) >= 0) {
            // The pairs that have the object first form one run, which is filled directly. The
            // assertion guards against a run left over from an earlier, larger cloud.
            const int first = mFirstPair.at(a);
            VELT_ASSERT_MSG(first + mPairCount.at(a) <= int(mPairs.size()), "localId < mGraphicsObjects.size()");
            std::fill(mPairSelected.begin() + first, mPairSelected.begin() + first + mPairCount.at(a), state);
        }
        // The pairs that have the object second are scattered over mPairs, but stand together in
        // mPairsBySecond: the search finds the first of them and the loop goes on until the object
        // changes.
        auto it = std::lower_bound(mPairsBySecond.begin(), mPairsBySecond.end(), a,
                                   [this](int pair, int object) { return mPairs[size_t(pair)].second < object; });
        for (; it != mPairsBySecond.end() && mPairs[size_t(*it)].second == a; ++it)
            mPairSelected[size_t(*it)] = state;
    }
    if (mShowHistogram)
        MarkSelectedCells();
    mItem->update();
    if (mView)
        mView->AnnounceSelectionChange();
}

bool MVariogramCloudLayer::UpdateView()
{
    if (mBusy || !mLinked)
        return false;
    // The lines belong to pairs picked in this layer, so they go when the update comes from
    // somewhere else.
    if (mConnectPairs)
        ClearPairLines();
    return true;
}

void MVariogramCloudLayer::ClearViewSelection()
{
    MGeoLayer::ClearViewSelection();
    mItem->update();
}

// ---- Record ---------------------------------------------------------------------------------

void MVariogramCloudLayer::Save(QDataStream& stream)
{
    // Restore reads these fields in the same order. The pairs themselves are not written, since
    // they are computed from the dataset.
    MGeoLayer::Save(stream);
    stream << mShowHistogram << qint32(mDivisions) << mConnectPairs << mFixedBounds << qint32(mPointSymbol)
           << qint32(mPointSize);
}

void MVariogramCloudLayer::Restore(QDataStream& stream)
{
    // The world rectangle and the object vectors were made for the constructor's geography, so a
    // record that switches to another one is refused as corrupt.
    MGeoData* geography = mGeoData;
    MGeoLayer::Restore(stream);
    if (stream.status() != QDataStream::Ok || mGeoData != geography) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    bool showHistogram = true, connect = false, fixed = false;
    qint32 divisions = 100, symbol = mPointSymbol, size = mPointSize;
    stream >> showHistogram >> divisions >> connect >> fixed;
    // Older records end before symbol and size, which then keep the layer's present values.
    // Reading them regardless would take bytes of whatever follows.
    if (loadingVersionNumber >= 400004)
        stream >> symbol >> size;
    // Divisions and symbols that no control gives cannot be drawn: the record is damaged.
    if (stream.status() != QDataStream::Ok || divisions < 10 || divisions > 1000 || symbol < 0 || symbol > 21
        || size < 0 || size > 100) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Members are changed only after all fields have been read and checked, so a damaged record
    // leaves these settings as they were.
    mDivisions = divisions;
    mConnectPairs = connect;
    mFixedBounds = fixed;
    mPointSymbol = symbol;
    mPointSize = size;
    // The cloud may have been built before its record was read: the cells follow the record.
    mCellCounts.clear();
    // Cells counted with the former number of divisions do not fit the new one, as CellAt numbers
    // cells by mDivisions. If the histogram is off they stay empty until ShowHistogram makes them.
    mCellSelected.clear();
    mShowHistogram = showHistogram;
    if (mShowHistogram && !mPairs.empty()) {
        MakeCells();
        CountPairsIntoCells();
    }
    ItemChanged();
}
