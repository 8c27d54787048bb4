/*
 * Draws the variogram cloud, each data pair placed by its distance and squared difference, either
 * as single selectable dots or as a grey raster of pair counts. Changes of parameters or size mark
 * the cloud dirty and post one event; its handler runs RecalculateCloud, which calls Compute
 * unless the frame is hidden or the dialog's progress bar is in use, in which case the work waits
 * for showEvent or ProgressBarFinished. In the dot view the mouse drags out and moves a rectangle
 * whose pairs can be excluded or included again. Exclusions are kept per time interval and
 * reported to the dialog as a whole map.
 */
#include "variogram/VariogramCloudFrame.h"

#include "GeoProps.h"
#include "WaitCursor.h"
#include "base/ErrorReporting.h"
#include "base/ProcessValues.h"
#include "pluginapi/DatasetAccessAPI.h"
#include "pluginapi/GeographyAccessAPI.h"
#include "DatasetVariogram.h"
#include "variogram/VariogramCloudScan.h"
#include "variogram/VariogramCloudWidget.h"
#include "variogram/VariogramPlotHost.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const char* const cloudTask = "in the variogram cloud";

// Passes the scan's progress on to the dialog, capped at 100 percent, and returns the dialog's
// answer on whether to carry on.
class HostProgress : public VariogramProgress
{
public:
    explicit HostProgress(VariogramPlotHost* host) : mHost(host) {}
    bool Continue(int percent) override { return mHost->UpdateProgress(std::min(percent, 100)); }

private:
    VariogramPlotHost* mHost;
};

// Ends the dialog's progress use and the computing mark however the recalculation ends, so that
// a failure leaves a frame and a dialog that work.
class ComputingScope
{
public:
    ComputingScope(bool& computing, VariogramPlotHost* host) : mComputing(computing), mHost(host) { mComputing = true; }
    void BeginProgress()
    {
        // The flag is set only after the host's call returns, so a BeginProgress that throws is
        // not answered by an EndProgress.
        mHost->BeginProgress();
        mProgressOpen = true;
    }
    void EndProgress()
    {
        // The flag keeps the calls paired: Compute ends the progress itself, and the destructor's
        // second call then does nothing.
        if (mProgressOpen)
            mHost->EndProgress();
        mProgressOpen = false;
    }
    ~ComputingScope()
    {
        EndProgress();
        mComputing = false;
    }

private:
    bool& mComputing;
    VariogramPlotHost* mHost;
    bool mProgressOpen = false;
};

} // namespace

VariogramCloudPoint::VariogramCloudPoint(QGraphicsView* view, double x, double y) : view(view), x(x), y(y) {}

QRectF VariogramCloudPoint::boundingRect() const
{
    const QPoint p = view->mapFromScene(QPointF(x, y));
    const QPointF q = view->mapToScene(p + QPoint(2, 2));
    // The dot is painted right of and below its point: the bounds cover those pixels.
    return QRectF(x, q.y(), q.x() - x, y - q.y()).normalized();
}

// Paints in viewport pixels with the transform reset, so a dot stays two pixels wide whatever the
// scale of the axes.
void VariogramCloudPoint::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    const QPoint p = view->mapFromScene(QPointF(x, y));
    painter->resetTransform();
    painter->setPen(colour);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    painter->drawEllipse(QRect(p.x(), p.y(), 2, 2));
    painter->restore();
}

VariogramCloudFrame::VariogramCloudFrame(QWidget* parent) : QGraphicsView(parent), mScene(new QGraphicsScene)
{
    // The points are found by a rectangle only at a user's selection: no index to keep up.
    mScene->setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(mScene);
    mSelectionRectItem = new QGraphicsRectItem;
    QPen pen(Qt::DashLine);
    // A cosmetic pen ignores the view's transform, which scales the two axes differently and would
    // distort the dashes.
    pen.setCosmetic(true);
    mSelectionRectItem->setPen(pen);
    // Above the excluded points at 1 and the others at 0.
    mSelectionRectItem->setZValue(2);
    mScene->addItem(mSelectionRectItem);
    mSelectionRectItem->hide();
}

// The scene has no parent, so the frame deletes it, and with it the points and the selection
// rectangle. The view is detached first.
VariogramCloudFrame::~VariogramCloudFrame()
{
    setScene(nullptr);
    delete mScene;
}

void VariogramCloudFrame::SetCloudParameters(double maximumDistance, double angle, double tolerance)
{
    const double direction = VariogramCloudScan::DirectionFromDegrees(angle);
    const double window = VariogramCloudScan::ToleranceFromDegrees(tolerance);
    // Compared after conversion, in the form the members are stored in. Setting the same
    // parameters again costs no recalculation.
    if (maximumDistance == mMaximumDistance && direction == mDirection && window == mTolerance)
        return;
    mMaximumDistance = maximumDistance;
    mDirection = direction;
    mTolerance = window;
    Invalidate();
}

// Blanks the raster picture at once, so that outdated counts are not drawn, and asks for a
// recalculation. The old dots stay in the scene until Compute deletes them.
void VariogramCloudFrame::Invalidate()
{
    mDirty = true;
    if (!mPixmap.isNull())
        mPixmap.fill(Qt::white);
    PostPixmapUpdateEvent();
}

// Merges requests: while one event is waiting, further calls add nothing, so several changes in a
// row lead to one recalculation. A hidden frame only notes the wish, and showEvent calls this
// again.
void VariogramCloudFrame::PostPixmapUpdateEvent()
{
    if (mUpdatePosted)
        return;
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    mUpdatePosted = mDirty = true;
    QCoreApplication::postEvent(this, new VariogramCloudEvent, Qt::NormalEventPriority);
}

// Takes up a recalculation that event put off because the progress bar was busy; without one put
// off it does nothing.
void VariogramCloudFrame::ProgressBarFinished()
{
    if (!mUpdateDeferred)
        return;
    mUpdateDeferred = false;
    PostPixmapUpdateEvent();
}

// Gives the index of the first model interval that contains the time, or -1 when none does or
// there is no dialog.
int VariogramCloudFrame::FindModelTimeIndex(qint64 time) const
{
    if (!mModelDlg)
        return -1;
    const QVector<TimeStamp> stamps = mModelDlg->GetModelTimeStamps();
    for (int i = 0; i < stamps.size(); ++i)
        if (stamps.at(i).contains(time))
            return i;
    return -1;
}

// Reads the intervals from the dialog at each call, so an index that no longer fits gives the
// invalid stamp. A valid result also implies that mModelDlg is set, which MarkPairs and
// IncludeAllDataPairs rely on.
TimeStamp VariogramCloudFrame::CurrentStamp() const
{
    const QVector<TimeStamp> stamps = mModelDlg ? mModelDlg->GetModelTimeStamps() : QVector<TimeStamp>();
    return mModelTimeIndex >= 0 && mModelTimeIndex < stamps.size() ? stamps.at(mModelTimeIndex) : TimeStamp::Invalid;
}

bool VariogramCloudFrame::event(QEvent* event)
{
    if (event->type() != QEvent::Type(VariogramCloudEvent::Recalculate))
        return QGraphicsView::event(event);
    event->accept();
    // Cleared before the work starts, so that a change made during the recalculation can post a
    // new event.
    mUpdatePosted = false;
    if (mModelDlg && mModelDlg->mProgressBarUsage > 0)
        mUpdateDeferred = true;
    else
        RecalculateCloud();
    return true;
}

void VariogramCloudFrame::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    if (mUpdateWhenShown) {
        mUpdateWhenShown = false;
        PostPixmapUpdateEvent();
    }
}

void VariogramCloudFrame::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The picture must match the viewport, since Compute derives the cell grid from its size.
    mPixmap = QPixmap(viewport()->size());
    mPixmap.fill(Qt::white);
    ApplyTransform();
    // Set here because PostPixmapUpdateEvent returns before marking the cloud dirty when the frame
    // is hidden or an event is already waiting.
    mDirty = true;
    PostPixmapUpdateEvent();
}

// Scales the scene to fill the viewport: at 400 pixels and a maximum distance of 200, one unit of
// distance takes two pixels. The negative vertical factor turns the axis upwards. Without a size
// or positive ranges the old transform stays.
void VariogramCloudFrame::ApplyTransform()
{
    const QSize size = viewport()->size();
    if (size.isEmpty() || !(mMaximumDistance > 0.0) || !(mMaximumSemivariance > 0.0))
        return;
    // Distance grows to the right, the squared difference upwards; the scene rectangle fills the
    // viewport and the alignment puts its origin at the lower left corner.
    setTransform(
        QTransform(size.width() / mMaximumDistance, 0.0, 0.0, -size.height() / mMaximumSemivariance, 0.0, 0.0));
}

void VariogramCloudFrame::DeleteCloudItems()
{
    // The selection holds plain pointers to the points, so it is emptied before they are deleted.
    mSelectedItems.clear();
    for (QGraphicsItem* item : mScene->items())
        if (item != mSelectionRectItem) {
            mScene->removeItem(item);
            delete item;
        }
}

void VariogramCloudFrame::RecalculateCloud()
{
    // The frame may have been hidden after the event was posted, so visibility is checked again.
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    // There is no picture before the first resize, and mComputing stops a second run from starting
    // inside one that is still going on.
    if (mPixmap.isNull() || !mDirty || mComputing)
        return;
    mPixmap.fill(Qt::white);
    if (!mDataset.isValid() || !mModelDlg) {
        viewport()->update();
        return;
    }
    ErrorReporting::RunCommand(QString::fromLatin1(cloudTask), [this] { Compute(); });
    // Cleared only after the command, so mouse moves during it are ignored. It is also cleared
    // when Compute returned early, which keeps an empty cloud from being computed over and over.
    mDirty = false;
    viewport()->update();
}

// Resets the selection and the counts, reads the interval's values, sets up the axes and then lets
// the scan deliver pairs to the add function below. An early return leaves an empty cloud.
void VariogramCloudFrame::Compute()
{
    ComputingScope scope(mComputing, mModelDlg);
    mMouseState = 0;
    mSelectionRectItem->hide();
    DeleteCloudItems();
    mFrequencies.clear();
    mLargestFrequency = 0;
    mPairCount = 0;
    const TimeStamp stamp = CurrentStamp();
    // A time that no model interval holds has no cloud: the frame stays white.
    if (!stamp.isValid() || !(mMaximumDistance > 0.0) || !std::isfinite(mMaximumDistance))
        return;
    const qint64 t = stamp.timeInInterval();
    VariogramCloudScanInput input;
    if (!DatasetVariogram::ReadValues(mDataset, t, mRealization, input.values, input.present))
        return;
    // Finds the range of the usable values and marks those that are not finite as absent, so that
    // the scan gets them as missing.
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    for (int i = 0; i < input.values.size(); ++i)
        if (input.present.at(i) && std::isfinite(input.values.at(i))) {
            low = std::min(low, input.values.at(i));
            high = std::max(high, input.values.at(i));
        } else {
            input.present[i] = false;
        }
    // A constant dataset (or one value) still gets a vertical range, where every pair lies at 0.
    mMaximumSemivariance = high > low ? (high - low) * (high - low) : 1.0;
    // A stored model may name pairs for some of its intervals only: the others leave none out.
    const QSet<quint64> excluded = mExcludedDataPairs.value(stamp);

    const QSize size = mPixmap.size();
    // The extra cell covers the remainder of the division: 302 pixels with cells of 4 would give
    // 76 columns. The raster is later stretched over exactly the picture's width.
    mColumns = size.width() / mCellSize + 1;
    mRows = size.height() / mCellSize + 1;
    const double xScale = mColumns / mMaximumDistance;
    const double yScale = mRows / mMaximumSemivariance;
    mFrequencies = QVector<int>(mColumns * mRows, 0);
    mScene->setSceneRect(0.0, 0.0, mMaximumDistance, mMaximumSemivariance);
    ApplyTransform();

    mModelDlg->SetProgressText(tr("Calculating cloud plot:"));
    scope.BeginProgress();
    const GeoProps geography = VELT_GetGeographyProperties(VELT_GetGeographyId(int(mDataset)));
    input.raster = geography.geoType == GeoProps::Raster;
    input.columns = geography.columns;
    input.rows = geography.rows;
    input.maximumDistance = mMaximumDistance;
    input.direction = mDirection;
    input.tolerance = mTolerance;
    // A raster without custom centroids is scanned by pixel offsets, using the dialog's offset
    // tables and skip factor. In the other cases the scan gets centroid positions for this time.
    if (input.raster && !mModelDlg->UsesCustomCentroids()) {
        input.pixelOffsets = true;
        input.offsetAngles = mModelDlg->GetPixelOffsetAngles();
        input.offsetDistances = mModelDlg->GetPixelOffsetDistances();
        input.searchExtents = mRasterSearchExtents;
        input.skip = mModelDlg->GetSkipFactor();
    } else {
        input.positions = mModelDlg->GetCentroidMap().value(TimeStamp(t));
    }
    bool overflow = false;
    int points = 0;
    // Receives one pair from the scan. The raster view leaves excluded pairs out of the counts,
    // while the dot view still draws them, in red, so that they can be included again.
    auto add = [&](int ego, int neighbour, double distance, double squared) {
        const bool out = excluded.contains(VariogramPairKey(quint64(ego), quint64(neighbour)));
        if (mFrequencyRaster) {
            if (out)
                return;
            // The limits are needed at the upper edge: with 10 columns over a distance of 50, a
            // pair at 12 falls into column 2, but one at exactly 50 would give column 10, one past
            // the last.
            const int column = std::max(0, std::min(mColumns - 1, int(distance * xScale)));
            const int row = std::max(0, std::min(mRows - 1, int(squared * yScale)));
            const int count = ++mFrequencies[row * mColumns + column];
            mLargestFrequency = std::max(mLargestFrequency, count);
            ++mPairCount;
            return;
        }
        // Beyond the limit pairs are dropped while the scan runs on; the user is told once, after
        // it has ended.
        if (points >= pointLimit) {
            overflow = true;
            return;
        }
        auto* point = new VariogramCloudPoint(this, distance, squared);
        // Entries 0 and 1 are the pair's two indices and entry 2 its exclusion mark. MarkPairs
        // rebuilds the key from the first two in this same order, and RestoreColour reads the
        // third.
        point->setData(0, ego);
        point->setData(1, neighbour);
        point->setData(2, out);
        if (out) {
            point->colour = Qt::red;
            point->setZValue(1);
        }
        mScene->addItem(point);
        ++points;
        ++mPairCount;
    };
    HostProgress progress(mModelDlg);
    // After an early stop the pairs delivered so far are kept and drawn.
    if (!VariogramCloudScan::Run(input, &progress, add))
        QMessageBox::warning(this, tr("Variogram cloud plot"),
                             tr("Creation of the variogram cloud was terminated before it was complete."));
    if (overflow)
        QMessageBox::warning(this, tr("Variogram cloud plot"),
                             tr("There is insufficient memory to draw the full variogram cloud."));
    DrawFrequencyRaster();
    scope.EndProgress();
}

// Paints the counts into the picture that drawBackground shows. In the dot view nothing was
// counted, so the picture is only whitened.
void VariogramCloudFrame::DrawFrequencyRaster()
{
    QPainter painter(&mPixmap);
    const int width = mPixmap.width();
    const int height = mPixmap.height();
    painter.fillRect(mPixmap.rect(), Qt::white);
    if (mLargestFrequency <= 0 || mColumns <= 0 || mRows <= 0)
        return;
    const double logLargest = std::log(double(mLargestFrequency));
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c) {
            const int count = mFrequencies.at(r * mColumns + c);
            if (count == 0)
                continue;
            // The fullest cell is black, a single pair among fuller cells light grey.
            int grey = 0;
            if (mLargestFrequency > 1) {
                // The scale is logarithmic. With 100 pairs in the fullest cell, a cell of 1 gets
                // 0.9 and grey 229, a cell of 10 gets 0.4 and about 102, and from about 63 pairs
                // on the cell is black.
                const double v = 0.9 - std::log(double(count)) / logLargest;
                grey = v > 0.0 ? int(255.0 * v) : 0;
            }
            // Each cell ends just before the next begins, so no gaps or overlaps arise: 10 pixels
            // over 3 columns give 0 to 2, 3 to 5 and 6 to 9. The 64-bit product cannot overflow.
            const int left = int(qint64(c) * width / mColumns);
            const int right = int(qint64(c + 1) * width / mColumns) - 1;
            // Row 0 holds the smallest differences and lies at the bottom, hence the subtraction
            // from the height.
            const int top = int(height - qint64(r + 1) * height / mRows);
            const int bottom = int(height - qint64(r) * height / mRows) - 1;
            // With more cells than pixels some cells have no pixel of their own and are skipped.
            if (right >= left && bottom >= top)
                painter.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), QColor(grey, grey, grey));
        }
}

void VariogramCloudFrame::drawBackground(QPainter* painter, const QRectF& rect)
{
    painter->save();
    // The picture is measured in viewport pixels, so it must not go through the scene's transform.
    painter->resetTransform();
    if (mFrequencyRaster)
        painter->drawPixmap(0, 0, mPixmap);
    else
        painter->fillRect(viewport()->rect(), Qt::white);
    painter->restore();
    Q_UNUSED(rect);
}

void VariogramCloudFrame::paintEvent(QPaintEvent* event)
{
    try {
        QGraphicsView::paintEvent(event);
    } catch (...) {
        event->accept();
        // An exception while painting gives up all the dots, so that the next repaint does not run
        // into the same load again.
        DeleteCloudItems();
        QMessageBox::warning(this, tr("Variogram cloud plot"),
                             tr("There is insufficient memory to draw the full variogram cloud."));
    }
}

// Returns a point to red or black by its exclusion mark. The cast is unchecked, so callers must
// keep the selection rectangle out of their lists.
void VariogramCloudFrame::RestoreColour(QGraphicsItem* item) const
{
    auto* point = static_cast<VariogramCloudPoint*>(item);
    point->colour = item->data(2).toBool() ? QColor(Qt::red) : QColor(Qt::black);
    item->update();
}

// Spans the rectangle from the pressed position to the given one, in either direction, and
// highlights the points it touches. The rectangle is kept in viewport pixels and converted to
// scene units only for drawing.
void VariogramCloudFrame::OpenSelection(const QPoint& position)
{
    mSelectionRect = QRect(mPressPosition, position).normalized();
    mSelectionRectItem->setRect(mapToScene(mSelectionRect).boundingRect());
    mSelectedItems = items(mSelectionRect, Qt::IntersectsItemShape);
    mSelectedItems.removeAll(mSelectionRectItem);
    mSelectionRectItem->show();
    for (QGraphicsItem* item : mSelectedItems) {
        static_cast<VariogramCloudPoint*>(item)->colour = ProcessValues::highlightColor;
        item->update();
    }
}

void VariogramCloudFrame::mouseMoveEvent(QMouseEvent* event)
{
    // While the cloud is dirty its axes may not match the new parameters, so no readings are shown
    // and no selection is made.
    if (!mDataset.isValid() || mDirty)
        return;
    const QPoint position = event->pos();
    if (viewport()->rect().contains(position) && mCloudWidget) {
        const QPointF scenePosition = mapToScene(position);
        mCloudWidget->ShowDistance(scenePosition.x());
        mCloudWidget->ShowSemivariance(scenePosition.y());
    }
    if (!mButtonHeld)
        return;
    // State 0 has no rectangle, 1 is drawing one out, and 2 has a finished one that can be moved.
    switch (mMouseState) {
    case 0:
        // Small movements do not start a selection: from (10, 10), a move to (12, 11) counts 3 and
        // is ignored, one to (12, 12) counts 4 and opens the rectangle.
        if ((position - mPressPosition).manhattanLength() >= 4) {
            mMouseState = 1;
            OpenSelection(position);
        }
        break;
    case 1:
        // The rectangle may have shrunk, so all former points get their own colour back before the
        // new ones are highlighted.
        for (QGraphicsItem* item : mSelectedItems)
            RestoreColour(item);
        OpenSelection(position);
        break;
    default: {
        mSelectionRect.translate(position - mLastPosition);
        mLastPosition = position;
        QList<QGraphicsItem*> now = items(mSelectionRect, Qt::IntersectsItemShape);
        now.removeAll(mSelectionRectItem);
        mSelectionRectItem->setRect(mapToScene(mSelectionRect).boundingRect());
        for (QGraphicsItem* item : mSelectedItems) {
            VELT_ASSERT_MSG(dynamic_cast<VariogramCloudPoint*>(item), "dynamic_cast<VariogramCloudPoint*>(item)");
            // Only points the rectangle has left are restored; the others keep the highlight.
            if (!now.contains(item))
                RestoreColour(item);
        }
        for (QGraphicsItem* item : now) {
            static_cast<VariogramCloudPoint*>(item)->colour = ProcessValues::highlightColor;
            item->update();
        }
        mSelectedItems = now;
        break;
    }
    }
}

// The right button opens the menu, which offers the rectangle's commands only inside a finished
// rectangle. Another button inside it starts a move, and outside it drops the selection. The
// raster view has no points to select.
void VariogramCloudFrame::mousePressEvent(QMouseEvent* event)
{
    if (mFrequencyRaster || !mDataset.isValid())
        return;
    const QPoint position = event->pos();
    if (event->button() == Qt::RightButton) {
        QMenu menu;
        if (mMouseState == 2 && mSelectionRect.contains(position)) {
            menu.addAction(tr("Exclude data pairs"), this, &VariogramCloudFrame::ExcludeDataPairs);
            menu.addAction(tr("Include data pairs"), this, &VariogramCloudFrame::IncludeDataPairs);
            menu.addSeparator();
        }
        menu.addAction(tr("Include all data pairs"), this, &VariogramCloudFrame::IncludeAllDataPairs);
        menu.exec(event->globalPos());
        return;
    }
    mButtonHeld = true;
    if (mMouseState == 2 && mSelectionRect.contains(position)) {
        mLastPosition = position;
    } else if (mMouseState == 2) {
        mMouseState = 0;
        mPressPosition = position;
        VELT_ASSERT_MSG(!mSelectedItems.contains(mSelectionRectItem), "!mSelectedItems.contains(mSelectionRectItem)");
        for (QGraphicsItem* item : mSelectedItems)
            RestoreColour(item);
        mSelectedItems.clear();
        mSelectionRectItem->hide();
    } else {
        mPressPosition = position;
    }
}

void VariogramCloudFrame::mouseReleaseEvent(QMouseEvent* event)
{
    if (mFrequencyRaster || event->button() != Qt::LeftButton)
        return;
    // A drawn-out rectangle becomes movable on release; a click without a drag stays in state 0.
    mButtonHeld = false;
    if (mMouseState == 1)
        mMouseState = 2;
}

// The base class would scroll the view and shift the cloud against its axes.
void VariogramCloudFrame::wheelEvent(QWheelEvent* event) { event->accept(); }

// The keys do not scroll the cloud; Escape still reaches the dialog.
void VariogramCloudFrame::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel))
        event->ignore();
    else
        event->accept();
}

// Excludes or includes the pairs under the rectangle, for the current time interval only. The
// points change in place, so the cloud is not computed again.
void VariogramCloudFrame::MarkPairs(bool excluded)
{
    const TimeStamp stamp = CurrentStamp();
    if (!stamp.isValid())
        return;
    {
        WaitCursor wait;
        // Events are handled before the set and the points are looked up, so nothing they change
        // can make either out of date.
        QCoreApplication::processEvents();
        QSet<quint64>& keys = mExcludedDataPairs[stamp];
        // Looked up afresh from the rectangle instead of taken from mSelectedItems.
        QList<QGraphicsItem*> chosen = items(mSelectionRect, Qt::IntersectsItemShape);
        chosen.removeAll(mSelectionRectItem);
        for (QGraphicsItem* item : chosen) {
            const quint64 key = VariogramPairKey(quint64(item->data(0).toInt()), quint64(item->data(1).toInt()));
            if (excluded)
                keys.insert(key);
            else
                keys.remove(key);
            item->setData(2, excluded);
            item->setZValue(excluded ? 1 : 0);
            RestoreColour(item);
        }
    }
    // The dialog gets the exclusions of all intervals, after the wait cursor has gone.
    mModelDlg->SetExcludedPairs(mExcludedDataPairs);
}

void VariogramCloudFrame::ExcludeDataPairs()
{
    ErrorReporting::RunCommand(QString::fromLatin1(cloudTask), [this] { MarkPairs(true); });
}

void VariogramCloudFrame::IncludeDataPairs()
{
    ErrorReporting::RunCommand(QString::fromLatin1(cloudTask), [this] { MarkPairs(false); });
}

void VariogramCloudFrame::IncludeAllDataPairs()
{
    ErrorReporting::RunCommand(QString::fromLatin1(cloudTask), [this] {
        const TimeStamp stamp = CurrentStamp();
        if (!stamp.isValid())
            return;
        {
            WaitCursor wait;
            QCoreApplication::processEvents();
            // Empties the set of the current interval only; those of other intervals stay.
            mExcludedDataPairs[stamp].clear();
            // Goes through the whole scene and not just the rectangle, and touches only points
            // marked as excluded.
            for (QGraphicsItem* item : mScene->items())
                if (item != mSelectionRectItem && item->data(2).toBool()) {
                    item->setData(2, false);
                    item->setZValue(0);
                    RestoreColour(item);
                }
        }
        mModelDlg->SetExcludedPairs(mExcludedDataPairs);
    });
}
