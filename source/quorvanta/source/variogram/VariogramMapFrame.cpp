/*
 * Computes, colours and paints a grid of values through two posted events that lead to each other.
 * Setters mark the values stale; a redraw event that finds them stale posts a calculation, and
 * CalculateMap keeps its result and posts a redraw. Redraw turns mValues and mPairCounts into
 * coloured cells of mPixmap, which paintEvent copies to the screen under a direction line. Posted
 * flags collapse repeated requests, deferred flags wait for ProgressBarFinished, and
 * mUpdateWhenShown waits for showEvent. mModelDlg must be set before a calculation, as it supplies
 * the time stamps and the progress bar.
 */
#include "variogram/VariogramMapFrame.h"

#include "base/ErrorReporting.h"
#include "variogram/DatasetVariogramMap.h"
#include "variogram/VariogramMapWidget.h"
#include "variogram/VariogramPlotHost.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

const char* const mapTask = "in the variogram map";

// Red, orange, yellow, green, blue, violet: the map's colours from the largest value down.
const QColor mapColours[] = { QColor(255, 0, 0), QColor(255, 128, 0), QColor(255, 255, 0),
                              QColor(0, 255, 0), QColor(0, 0, 255),   QColor(128, 0, 255) };

// The host's progress bar on the GUI thread: asked at most every 50 ms while the percentage stays,
// as each question lets the pending events run.
class HostProgress : public VariogramProgress
{
public:
    explicit HostProgress(VariogramPlotHost& host) : mHost(host) { mClock.start(); }

    bool Continue(int percent) override
    {
        if (percent == mLast && mClock.elapsed() < 50)
            return true;
        mLast = percent;
        mClock.restart();
        return mHost.UpdateProgress(percent);
    }

private:
    VariogramPlotHost& mHost;
    QElapsedTimer mClock;
    // No percentage from 0 up equals -1, so the first question reaches the host at once.
    int mLast = -1;
};

// Ends the host's progress and the computing mark however the computation ends.
class ProgressSection
{
public:
    ProgressSection(VariogramPlotHost& host, bool& calculating) : mHost(host), mCalculating(calculating)
    {
        mCalculating = true;
        mHost.SetProgressText(QStringLiteral("Calculating map values:"));
        mHost.BeginProgress();
    }
    ~ProgressSection()
    {
        // Cleared before the bar ends, so whatever EndProgress sets off no longer finds Busy()
        // held by this mark.
        mCalculating = false;
        mHost.EndProgress();
    }
    // A copy would end the host's progress a second time when destroyed.
    ProgressSection(const ProgressSection&) = delete;
    ProgressSection& operator=(const ProgressSection&) = delete;

private:
    VariogramPlotHost& mHost;
    bool& mCalculating;
};

// A linear search: where intervals overlap, the earliest in the list wins.
int FirstHolding(const QVector<TimeStamp>& stamps, qint64 time)
{
    for (int i = 0; i < stamps.size(); ++i)
        if (stamps.at(i).contains(time))
            return i;
    return -1;
}

} // namespace

VariogramMapFrame::VariogramMapFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags()) {}

// True during this frame's own computation and while the host's progress bar is in use for
// anything else; event() then defers its work instead of nesting it.
bool VariogramMapFrame::Busy() const { return mCalculating || (mModelDlg && mModelDlg->mProgressBarUsage > 0); }

bool VariogramMapFrame::WaitingForEstimatorDataset() const
{
    return !mEstimatorDataset.isValid() && EstimatorNeedsSecondDataset(mEstimator);
}

// Blanks the pixmap at once, so cells of the old settings are not shown as current. It posts
// nothing: the caller asks for the redraw.
void VariogramMapFrame::MarkStale()
{
    mPixmapDirty = true;
    mValuesStale = true;
    if (!mPixmap.isNull())
        mPixmap.fill(Qt::white);
    update();
}

void VariogramMapFrame::SetGrid(int columns, int rows, double binSize)
{
    // Unchanged settings keep the computed values, so finishing an edit without a change costs no
    // new computation.
    if (columns == mXBins && rows == mYBins && binSize == mBinSize)
        return;
    // The new counts must be stored before KeepValues, which sizes the empty cells from them.
    mXBins = columns;
    mYBins = rows;
    mBinSize = binSize;
    // Until the values are computed again the grid's cells are empty.
    KeepValues({}, {}, -HUGE_VAL);
    MarkStale();
}

void VariogramMapFrame::SetDataAndTime(qint64 time, const DataId& dataset, int realization,
                                       const DataId& estimatorDataset, int populationDenominator, int estimator)
{
    // Interval indices are compared rather than the time itself, so moving within the same data
    // and model intervals keeps the values.
    const int dataIndex = FindTimeIndex(time);
    const int modelIndex = FindModelTimeIndex(time);
    if (dataIndex == mDataTimeIndex && modelIndex == mModelTimeIndex && dataset == mDataset
        && realization == mRealization && estimatorDataset == mEstimatorDataset
        && populationDenominator == mPopulationDenominator && estimator == mEstimator)
        return;
    mDataTimeIndex = dataIndex;
    mModelTimeIndex = modelIndex;
    mDataset = dataset;
    mRealization = realization;
    mEstimatorDataset = estimatorDataset;
    mPopulationDenominator = populationDenominator;
    mEstimator = estimator;
    MarkStale();
}

void VariogramMapFrame::SetTime(qint64 time)
{
    const int dataIndex = FindTimeIndex(time);
    const int modelIndex = FindModelTimeIndex(time);
    if (dataIndex != mDataTimeIndex || modelIndex != mModelTimeIndex) {
        mDataTimeIndex = dataIndex;
        mModelTimeIndex = modelIndex;
        MarkStale();
    }
    // Posted even when no index changed; a redraw with fresh values just draws the pixmap again.
    PostPixmapUpdateEvent();
}

void VariogramMapFrame::SetExcludedPairs(const ExcludedPairs& pairs)
{
    mExcludedDataPairs = pairs;
    MarkStale();
    PostPixmapUpdateEvent();
}

int VariogramMapFrame::FindTimeIndex(qint64 time) const
{
    return mModelDlg ? FirstHolding(mModelDlg->GetTimeStamps(), time) : -1;
}

int VariogramMapFrame::FindModelTimeIndex(qint64 time) const
{
    return mModelDlg ? FirstHolding(mModelDlg->GetModelTimeStamps(), time) : -1;
}

void VariogramMapFrame::PostPixmapUpdateEvent()
{
    // One pending event is enough, because it reads the state at delivery and so covers later
    // changes too.
    if (mRedrawPosted)
        return;
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    mRedrawPosted = mPixmapDirty = true;
    QCoreApplication::postEvent(this, new VariogramMapEvent(VariogramMapEvent::Redraw));
}

void VariogramMapFrame::PostCalculateEvent()
{
    if (!mModelDlg || mCalculatePosted)
        return;
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    // The values must be marked stale here, since event() skips the calculation when they are not.
    mCalculatePosted = mValuesStale = true;
    QCoreApplication::postEvent(this, new VariogramMapEvent(VariogramMapEvent::Calculate));
}

// Posts again what event() put off while busy. Each flag is cleared before its post, so a host
// that is busy once more at delivery can set it again.
void VariogramMapFrame::ProgressBarFinished()
{
    if (mCalculateDeferred) {
        mCalculateDeferred = false;
        PostCalculateEvent();
    }
    if (mRedrawDeferred) {
        mRedrawDeferred = false;
        PostPixmapUpdateEvent();
    }
}

// Keeps both arrays only when they fit the current grid, so drawing and mouse look-ups can index
// them by column + row x mXBins. A 41 x 41 grid needs 1681 entries in each; anything else, such as
// the empty arrays passed on failure, becomes 1681 zeros.
void VariogramMapFrame::KeepValues(const QVector<double>& values, const QVector<int>& counts, double maxValue)
{
    const int cells = std::max(0, mXBins) * std::max(0, mYBins);
    if (values.size() == cells && counts.size() == cells) {
        mValues = values;
        mPairCounts = counts;
        mMaxValue = maxValue;
        return;
    }
    mValues = QVector<double>(cells, 0.0);
    mPairCounts = QVector<int>(cells, 0);
    mMaxValue = -HUGE_VAL;
}

void VariogramMapFrame::CalculateMap()
{
    // The values stay stale here, so a later redraw tries again once there is a dataset and a bin
    // size.
    if (!mDataset.isValid() || mBinSize == 0.0)
        return;
    VELT_ASSERT_MSG(mModelDlg, "mModelDlg");
    mNotice.clear();
    const QVector<TimeStamp> stamps = mModelDlg->GetModelTimeStamps();
    if (mModelTimeIndex < 0 || mModelTimeIndex >= stamps.size()) {
        // No model interval holds the time: an empty map that says why.
        mValuesStale = false;
        mNotice = tr("No model time interval holds this time.");
        KeepValues({}, {}, -HUGE_VAL);
        PostPixmapUpdateEvent();
        return;
    }
    const TimeStamp stamp = stamps.at(mModelTimeIndex);
    VariogramMapRequest request;
    request.dataset = mDataset;
    request.estimatorDataset = mEstimatorDataset;
    request.realization = mRealization;
    request.populationDenominator = mPopulationDenominator;
    request.time = stamp.timeInInterval();
    request.estimator = mEstimator;
    request.columns = mXBins;
    request.rows = mYBins;
    request.binSize = mBinSize;
    // A stamp the user excluded nothing at has no set yet.
    request.excluded = mExcludedDataPairs.value(stamp);
    request.searchExtents = mSearchExtents;
    request.useCustomCentroids = mModelDlg->UsesCustomCentroids();
    // The centroids are looked up by the time set in the request above, so that assignment must
    // come first.
    request.centroids = mModelDlg->GetCentroidMap().value(TimeStamp(request.time));
    request.skip = mModelDlg->GetSkipFactor();
    VariogramMapInput input;
    // A non-empty problem skips the computation; the map then stays empty and KeepValues fills the
    // grid with cells without pairs.
    const QString problem = DatasetVariogramMap::Prepare(request, input);
    // Anything that makes the values stale while they are computed asks for them again.
    mValuesStale = false;
    VariogramMap map;
    if (problem.isEmpty()) {
        // The section lives until after the warning below, so events delivered while that dialog
        // is open find the frame busy and are deferred. A stopped run still keeps the cells
        // gathered so far.
        ProgressSection section(*mModelDlg, mCalculating);
        HostProgress progress(*mModelDlg);
        if (!VariogramMapCalculation::Run(input, &progress, map))
            QMessageBox::warning(window(), QStringLiteral("Variogram map"),
                                 QStringLiteral("Creation of the variogram map was terminated before it was complete."),
                                 QMessageBox::Ok);
    }
    // The cells of a grid changed meanwhile are not this grid's.
    if (!mValuesStale)
        KeepValues(map.values, map.pairCounts, map.maxValue);
    // If the values became stale during the run, this redraw finds them so and posts a new
    // calculation.
    PostPixmapUpdateEvent();
}

// The six colours bound five equal stretches, and the fraction is blended between the two ends of
// its stretch. For 0.3, i stops at 2 and t is 0.3 x 5 - 1 = 0.5, halfway from orange to yellow:
// (255, 191, 0).
QColor VariogramMapFrame::ValueToColor(double fraction)
{
    const int m = int(std::size(mapColours));
    // A fraction that is not finite becomes red, as 0 does.
    const double x = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    int i = 1;
    // The bound m - 1 keeps i on the last colour at fraction 1, where t is 1 and the result is
    // pure violet.
    while (i < m - 1 && x > double(i) / (m - 1))
        ++i;
    const double t = x * (m - 1) - (i - 1);
    const QColor& low = mapColours[i - 1];
    const QColor& high = mapColours[i];
    auto channel = [t](int a, int b) { return int(a + t * (b - a)); };
    return QColor(channel(low.red(), high.red()), channel(low.green(), high.green()), channel(low.blue(), high.blue()),
                  255);
}

QVector<double> VariogramMapFrame::Smoothed(const QVector<double>& values, const QVector<int>& counts, int columns,
                                            int rows)
{
    QVector<double> smooth(values.size(), 0.0);
    // Arrays that do not fit the grid give zeros instead of reads past their end.
    if (values.size() != columns * rows || counts.size() != values.size())
        return smooth;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            double weighted = 0.0;
            double weights = 0.0;
            for (int r = std::max(0, row - 1); r <= std::min(rows - 1, row + 1); ++r)
                for (int c = std::max(0, column - 1); c <= std::min(columns - 1, column + 1); ++c) {
                    const int cell = c + r * columns;
                    // Weighing by pair count lets well-filled cells dominate: 4 from three pairs
                    // beside 8 from one pair gives (12 + 8) / 4 = 5. A cell without pairs adds
                    // nothing.
                    weighted += counts.at(cell) * values.at(cell);
                    weights += counts.at(cell);
                }
            // A cell without pairs may take a value from its neighbours here, yet CellColors
            // leaves it white because it reads the unsmoothed counts.
            smooth[column + row * columns] = weights != 0.0 ? weighted / weights : 0.0;
        }
    return smooth;
}

QVector<QColor> VariogramMapFrame::CellColors(const QVector<double>& values, const QVector<int>& counts)
{
    QVector<QColor> colors(values.size(), QColor(Qt::white));
    QVector<int> ranked;
    for (int cell = 0; cell < values.size() && cell < counts.size(); ++cell)
        if (counts.at(cell) != 0)
            ranked.append(cell);
    // Equal values keep the order of their cells.
    std::stable_sort(ranked.begin(), ranked.end(), [&](int a, int b) { return values.at(a) < values.at(b); });
    // A double, so that k / n below is not an integer division. With four ranked cells the
    // fractions are 1, 0.75, 0.5 and 0.25 from the smallest value up, so the largest comes near
    // red without reaching it.
    const double n = ranked.size();
    for (int k = 0; k < ranked.size(); ++k) {
        const int cell = ranked.at(k);
        // A value not above 0 stays white but still takes up its rank, so the other ranks agree
        // with RankedValues.
        if (counts.at(cell) > 0 && values.at(cell) > 0)
            colors[cell] = ValueToColor(1.0 - k / n);
    }
    return colors;
}

QVector<double> VariogramMapFrame::RankedValues(const QVector<double>& values, const QVector<int>& counts)
{
    QVector<double> ranked;
    // The same cells must be taken as in CellColors, or the numbers beside the colour bar would
    // not match the colours.
    for (int cell = 0; cell < values.size() && cell < counts.size(); ++cell)
        if (counts.at(cell) != 0)
            ranked.append(values.at(cell));
    std::sort(ranked.begin(), ranked.end());
    return ranked;
}

void VariogramMapFrame::Redraw()
{
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    if (mPixmap.isNull() || !mPixmapDirty)
        return;
    // Cleared before the checks below, so each early return leaves a blank map and an empty scale.
    // The pixmap stays dirty in those cases, and a later redraw is not skipped.
    mPixmap.fill(Qt::white);
    update();
    if (mMapWidget)
        mMapWidget->ShowColorScale({});
    if (!mDataset.isValid() || WaitingForEstimatorDataset())
        return;
    if (mValuesStale) {
        // The calculation posts a redraw when it ends, which brings control back here with fresh
        // values.
        PostCalculateEvent();
        return;
    }
    const QVector<double> values = mSmooth ? Smoothed(mValues, mPairCounts, mXBins, mYBins) : mValues;
    const QVector<QColor> colors = CellColors(values, mPairCounts);
    if (mMapWidget)
        mMapWidget->ShowColorScale(RankedValues(values, mPairCounts));
    QPainter painter(&mPixmap);
    const double width = mPixmap.width();
    const double height = mPixmap.height();
    for (int row = 0; row < mYBins; ++row)
        for (int column = 0; column < mXBins; ++column) {
            const int cell = column + row * mXBins;
            if (cell >= colors.size())
                continue;
            // Each cell ends one pixel before the next begins, so rounding leaves neither gaps nor
            // overlaps. Three columns on 100 pixels cover 0 to 32, 33 to 65 and 66 to 99.
            const QPoint topLeft(int(column / double(mXBins) * width), int(row / double(mYBins) * height));
            const QPoint bottomRight(int((column + 1) / double(mXBins) * width) - 1,
                                     int((row + 1) / double(mYBins) * height) - 1);
            painter.fillRect(QRect(topLeft, bottomRight), colors.at(cell));
        }
    if (!mNotice.isEmpty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(mPixmap.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, mNotice);
    }
    painter.end();
    // Reached only after a complete drawing; mouseMoveEvent reports no cell while the mark is set.
    mPixmapDirty = false;
    update();
}

bool VariogramMapFrame::event(QEvent* event)
{
    const int type = int(event->type());
    if (type != VariogramMapEvent::Redraw && type != VariogramMapEvent::Calculate)
        return QFrame::event(event);
    event->accept();
    // The posted flag is cleared before the work, so that the work itself can post the next event
    // of the same kind.
    if (type == VariogramMapEvent::Redraw)
        mRedrawPosted = false;
    else
        mCalculatePosted = false;
    ErrorReporting::RunCommand(QString::fromLatin1(mapTask), [&]() {
        if (type == VariogramMapEvent::Redraw) {
            if (Busy())
                mRedrawDeferred = true;
            else if (mValuesStale)
                PostCalculateEvent();
            else
                Redraw();
            return;
        }
        VELT_ASSERT_MSG(mModelDlg, "mModelDlg");
        if (Busy())
            mCalculateDeferred = true;
        else if (mValuesStale)
            CalculateMap();
    });
    return true;
}

void VariogramMapFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    // One redraw covers a calculation missed while hidden too, because event() turns it into one
    // when the values are stale.
    if (mUpdateWhenShown) {
        mUpdateWhenShown = false;
        PostPixmapUpdateEvent();
    }
}

void VariogramMapFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QSize inner = size() - QSize(2 * frameWidth(), 2 * frameWidth());
    mPixmap = QPixmap(inner.expandedTo(QSize(1, 1)));
    mPixmap.fill(Qt::white);
    // The new pixmap is white: it is drawn again even when a redraw was due already.
    mPixmapDirty = true;
    PostPixmapUpdateEvent();
}

void VariogramMapFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const int border = frameWidth();
    painter.drawPixmap(border, border, mPixmap);
    if (!mDataset.isValid() || !mCursorInside || !rect().contains(mCursor))
        return;
    painter.setClipRect(QRect(QPoint(border, border), mPixmap.size()));
    const QRect frame = rect();
    const QPoint centre((frame.left() + frame.right()) / 2, (frame.top() + frame.bottom()) / 2);
    painter.setPen(QColor(150, 150, 150));
    // A cursor straight above or below the centre has no slope, and the division in the other
    // branch would be by zero.
    if (mCursor.x() == centre.x()) {
        painter.drawLine(centre.x(), frame.top() + border, centre.x(), frame.bottom() - border);
    } else {
        const double slope = double(mCursor.y() - centre.y()) / (mCursor.x() - centre.x());
        const double intercept = centre.y() - slope * centre.x();
        const int left = border;
        const int right = frame.right() - border;
        // The line through centre and cursor is drawn from border to border, so it shows the
        // direction both ways.
        painter.drawLine(left, int(slope * left + intercept), right, int(slope * right + intercept));
    }
    // Widget y grows downwards, so it is subtracted the other way round to make angles run
    // anticlockwise from the right. A cursor 10 pixels left of and 10 above the centre gives 135
    // degrees; one below right gives -45, which the next step turns into 315.
    double angle = std::atan2(double(centre.y() - mCursor.y()), double(mCursor.x() - centre.x()));
    if (angle < 0)
        angle += 6.283185307179586;
    if (mMapWidget)
        mMapWidget->SetQueryAngle(angle * 57.29577951308232);
}

void VariogramMapFrame::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    mCursorInside = false;
    update();
}

void VariogramMapFrame::mouseReleaseEvent(QMouseEvent* event) { QFrame::mouseReleaseEvent(event); }

void VariogramMapFrame::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    mCursor = event->pos();
    mCursorInside = rect().contains(mCursor);
    // While the pixmap is dirty the cells on screen may not match the counts, so the read-outs
    // keep their last texts.
    if (!mDataset.isValid() || mPixmapDirty)
        return;
    const QPoint p = event->pos() - QPoint(frameWidth(), frameWidth());
    const QRect pixmap = mPixmap.rect();
    if (!pixmap.contains(p))
        return;
    const int dxp = p.x() - (pixmap.left() + pixmap.right()) / 2;
    const int dyp = p.y() - (pixmap.top() + pixmap.bottom()) / 2;
    const double width = pixmap.width();
    const double height = pixmap.height();
    // The lag from the centre to the grid's edge: 41 columns of size 2 reach (20 + 0.5) x 2 = 41.
    const double reachX = (mXBins / 2 + 0.5) * mBinSize;
    const double reachY = (mYBins / 2 + 0.5) * mBinSize;
    // Pixels are scaled to lags separately along each axis, as the pixmap need not have the grid's
    // proportions. At 400 pixels for a reach of 41, an offset of 100 is 2 x 100 / 400 x 41 = 20.5.
    const double distance = std::hypot(2.0 * dxp / width * reachX, 2.0 * dyp / height * reachY);
    // The 64-bit product cannot overflow, and since p.x() is below the width the column stays
    // below mXBins: 41 x 399 / 400 gives 40.
    const int column = int(qint64(mXBins) * p.x() / pixmap.width());
    const int row = int(qint64(mYBins) * p.y() / pixmap.height());
    if (mMapWidget) {
        mMapWidget->SetQueryDistance(distance);
        // value() returns 0 for an index outside the array.
        mMapWidget->SetQueryObservations(mPairCounts.value(column + row * mXBins));
    }
    // The repaint redraws the direction line and, through paintEvent, also updates the angle
    // read-out.
    repaint();
}
