/*
 * Draws an empirical variogram with its model curves and decides when the values have to be
 * computed again. Setters store what changed, set mValuesStale where the values no longer hold,
 * and post an event; event() then recomputes, redraws, or defers the work while the host's
 * progress bar is in use. Recalculate has the pairs worked on another thread through Compute,
 * stores the result, sets the scale and posts a redraw. Points go into a pixmap, over which
 * paintEvent lays the model curves and the legend. Value lists hold one entry per direction and
 * bin, at direction * number of bins + bin.
 */
#include "variogram/VariogramPlotFrame.h"

#include "variogram/VariogramDirectionLegend.h"

#include "MDatum.h"
#include "base/ErrorReporting.h"
#include "layers/MPoint.h"
#include "DatasetVariogram.h"
#include "variogram/VariogramDirectionLegend.h"
#include "variogram/VariogramPlotHost.h"
#include "variogram/VariogramPlotLabelFrame.h"
#include "variogram/VariogramPlotWidget.h"
#include "VariogramRasterWindow.h"
#include "variogram/VariogramSeries.h"
#include "velt_error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <cmath>

namespace {

const char* const plotTask = "in the variogram plot";

QFont LabelFont() { return QFont(QStringLiteral("Microsoft Sans Serif"), 8); }

// Progress of a computation on another thread, read and cancelled from the GUI thread.
class ThreadProgress : public VariogramProgress
{
public:
    // Runs on the computing thread. A cancel is noticed at the next call, when the returned false
    // tells the computation to stop; both members are atomic because two threads use them.
    bool Continue(int value) override
    {
        percent = value;
        return !cancelled;
    }
    std::atomic<int> percent { 0 };
    std::atomic<bool> cancelled { false };
};

} // namespace

VariogramPlotFrame::VariogramPlotFrame(QWidget* parent) : QFrame(parent, Qt::WindowFlags()) {}

bool VariogramPlotFrame::Busy() const { return mModelDlg && mModelDlg->mProgressBarUsage > 0; }

// Many calls before the event is handled give one redraw, since mRedrawPosted stays set until
// event() has dealt with it. A hidden frame posts nothing but leaves a note for showEvent.
void VariogramPlotFrame::PostPixmapUpdateEvent()
{
    if (mRedrawPosted)
        return;
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    mRedrawPosted = mPixmapDirty = true;
    QCoreApplication::postEvent(this, new VariogramPlotEvent(VariogramPlotEvent::Redraw));
}

// Marks the values stale and asks for a recomputation. Several events may be queued; the first
// Recalculate clears mValuesStale, and the others then find nothing to do.
void VariogramPlotFrame::PostUpdateEvent()
{
    if (!mModelDlg || mCalculating)
        return;
    mValuesStale = true;
    QCoreApplication::postEvent(this, new VariogramPlotEvent(VariogramPlotEvent::Update));
}

void VariogramPlotFrame::PostCalculateEvent()
{
    if (!mModelDlg || mCalculatePosted)
        return;
    mCalculatePosted = true;
    QCoreApplication::postEvent(this, new VariogramPlotEvent(VariogramPlotEvent::Regularize));
}

// Hands in what event() put off while the bar was in use. Each flag is cleared before posting, as
// the handler may have to set it again. The update goes ahead of the redraw, since Qt delivers
// events of equal priority in the order they were posted.
void VariogramPlotFrame::ProgressBarFinished()
{
    if (mUpdateDeferred) {
        mUpdateDeferred = false;
        PostUpdateEvent();
    }
    if (mRedrawDeferred) {
        mRedrawDeferred = false;
        PostPixmapUpdateEvent();
    }
    if (mCalculateDeferred) {
        mCalculateDeferred = false;
        PostCalculateEvent();
    }
}

// Index of the first interval that holds the time, -1 when none does. The alternative list is the
// one for deconvolution.
int VariogramPlotFrame::FindTimeIndex(qint64 time, bool alternative) const
{
    VELT_ASSERT(mModelDlg);
    const QVector<TimeStamp> stamps =
        alternative ? mModelDlg->GetDeconvolutionTimeStamps() : mModelDlg->GetTimeStamps();
    for (int i = 0; i < stamps.size(); ++i)
        if (stamps.at(i).contains(time))
            return i;
    return -1;
}

int VariogramPlotFrame::FindModelTimeIndex(qint64 time, bool alternative) const
{
    VELT_ASSERT(mModelDlg);
    const QVector<TimeStamp> stamps =
        alternative ? mModelDlg->GetDeconvolutionModelTimeStamps() : mModelDlg->GetModelTimeStamps();
    for (int i = 0; i < stamps.size(); ++i)
        if (stamps.at(i).contains(time))
            return i;
    return -1;
}

// Time counts here by the intervals that hold it: a move within the same four intervals, with the
// rest unchanged, returns at once and leaves mValuesStale as it was. Otherwise stale says whether
// the values have to be computed again; when it is true, the redraw posted at the end turns into
// an update in event().
void VariogramPlotFrame::SetDataAndTime(qint64 time, const DataId& dataset, int realization,
                                        const DataId& estimatorDataset, int populationDenominator, int estimator,
                                        bool stale)
{
    const int dataIndex = FindTimeIndex(time, false);
    const int modelIndex = FindModelTimeIndex(time, false);
    const int deconvolutionDataIndex = FindTimeIndex(time, true);
    const int deconvolutionModelIndex = FindModelTimeIndex(time, true);
    if (dataIndex == mDataTimeIndex && modelIndex == mModelTimeIndex
        && deconvolutionDataIndex == mDeconvolutionDataTimeIndex
        && deconvolutionModelIndex == mDeconvolutionModelTimeIndex && dataset == mDataset && realization == mRealization
        && estimatorDataset == mEstimatorDataset && populationDenominator == mPopulationDenominator
        && estimator == mEstimator)
        return;
    mDataTimeIndex = dataIndex;
    mModelTimeIndex = modelIndex;
    mDeconvolutionDataTimeIndex = deconvolutionDataIndex;
    mDeconvolutionModelTimeIndex = deconvolutionModelIndex;
    mDataset = dataset;
    mRealization = realization;
    mEstimatorDataset = estimatorDataset;
    mPopulationDenominator = populationDenominator;
    mEstimator = estimator;
    mValuesStale = stale;
    PostPixmapUpdateEvent();
}

// The bins must not be empty. What is derived from them is renewed before the update is posted:
// the axis label, the zeroed regularized values and the raster search window.
void VariogramPlotFrame::SetBins(const VariogramBounds& bins)
{
    VELT_ASSERT_MSG(bins.size(), "bins.size()");
    if (bins == mBins)
        return;
    mBins = bins;
    SetHorizontalLabels();
    ResetBinValues();
    UpdateSearchWindow();
    PostUpdateEvent();
}

// Takes values computed elsewhere, so no update is posted. values and binCounts have to follow the
// direction-by-bin layout of the given angles and bins.
void VariogramPlotFrame::SetEmpiricalVariogram(const VariogramBounds& bins, const VariogramBounds& angles,
                                               const QVector<QPair<double, double>>& values,
                                               const QVector<int>& binCounts)
{
    VELT_ASSERT_MSG(bins.size() > 0, "bins.size()>0");
    VELT_ASSERT_MSG(angles.size() > 0, "angles.size()>0");
    VELT_ASSERT_MSG(values.size() > 0, "values.size()>0");
    VELT_ASSERT_MSG(binCounts.size() > 0, "binCounts.size()>0");
    mBins = bins;
    mAngles = angles;
    mValues = values;
    mBinCounts = binCounts;
    SetHorizontalLabels();
    // A single direction chosen earlier may not exist among the new angles, so all are shown
    // again.
    if (mAngleDisplay != 0) {
        mAngleDisplay = 0;
        CalculateModelCurve();
        PostPixmapUpdateEvent();
    }
    ResetBinValues();
    CalculateModelCurve();
    UpdateSearchWindow();
    PostPixmapUpdateEvent();
}

// A column count above 0 marks the data as a raster; with 0 the search extents are left as they
// are.
void VariogramPlotFrame::SetRasterGrid(int columns, double cellWidth, double cellHeight)
{
    mRasterColumns = columns;
    mCellWidth = cellWidth;
    mCellHeight = cellHeight;
    UpdateSearchWindow();
}

void VariogramPlotFrame::SetHorizontalLabels()
{
    if (mXLabelFrame && !mBins.isEmpty())
        mXLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(mBins.last().second, 10), LabelFont());
}

void VariogramPlotFrame::UpdateSearchWindow()
{
    // A raster's pairs are looked for within the largest lag only: the window follows the bins.
    if (mRasterColumns > 0 && !mBins.isEmpty())
        mSearchExtents =
            VariogramRasterWindow::SearchExtents(mRasterColumns, mCellWidth, mCellHeight, mBins.last().second);
}

void VariogramPlotFrame::SetAngles(const VariogramBounds& angles)
{
    VELT_ASSERT_MSG(angles.size(), "angles.size()");
    if (angles == mAngles)
        return;
    mAngles = angles;
    ResetBinValues();
    PostUpdateEvent();
}

void VariogramPlotFrame::SetSkipFactor(int skip)
{
    VELT_ASSERT(skip > 0);
    if (skip == mSkipFactor)
        return;
    mSkipFactor = skip;
    ResetBinValues();
    PostUpdateEvent();
}

// Returns early only when both maps have the same times and no excluded pair at all. Maps with
// pairs in them count as changed without being compared.
void VariogramPlotFrame::SetExcludedPairs(const ExcludedPairs& pairs, bool stale)
{
    auto allEmpty = [](const ExcludedPairs& map) {
        for (const auto& set : map)
            if (!set.isEmpty())
                return false;
        return true;
    };
    if (pairs.keys() == mExcludedDataPairs.keys() && allEmpty(pairs) && allEmpty(mExcludedDataPairs))
        return;
    mExcludedDataPairs = pairs;
    mValuesStale = stale;
    PostPixmapUpdateEvent();
}

// Fills in one pair of bin middle and 0 per direction and bin: two directions with bins 0 to 10
// and 10 to 20 give the distances 5, 15, 5, 15.
void VariogramPlotFrame::ResetBinValues()
{
    mRegularizedValues.clear();
    for (int i = 0; i < mAngles.size(); ++i)
        for (const auto& bin : mBins)
            mRegularizedValues.append({ (bin.first + bin.second) / 2.0, 0.0 });
}

double VariogramPlotFrame::GetMaximumDistance() const { return mBins.isEmpty() ? 0.0 : mBins.last().second; }

bool VariogramPlotFrame::WaitingForEstimatorDatasetToBeSpecified() const
{
    return !mEstimatorDataset.isValid() && EstimatorNeedsSecondDataset(mEstimator);
}

double VariogramPlotFrame::CalculateDataVariance(qint64 time) const
{
    VELT_ASSERT_MSG(mDataset.isValid(), "mDataset.isValid()");
    VariogramRequest request;
    request.dataset = mDataset;
    request.estimatorDataset = mEstimatorDataset;
    request.realization = mRealization;
    request.time = time;
    request.estimator = mEstimator;
    return DatasetVariogram::DataVariance(request);
}

// Returns false when the run on the other thread did not complete. A failure to prepare the data
// is told through problem instead, with empty bins and true as the result. Without a host the
// pairs are worked on the calling thread, with no bar and no way to cancel.
bool VariogramPlotFrame::Compute(qint64 time, VariogramPlotHost* progressHost, const QString& progressText,
                                 QVector<int>& counts, QVector<QPair<double, double>>& values,
                                 VELT_MissingData& missing, QString& problem)
{
    VELT_ASSERT(mModelDlg);
    VariogramRequest request;
    request.dataset = mDataset;
    request.estimatorDataset = mEstimatorDataset;
    request.realization = mRealization;
    request.populationDenominator = mPopulationDenominator;
    request.time = time;
    request.estimator = mEstimator;
    request.bins = mBins;
    request.angles = mAngles;
    request.excludedDataPairs = mExcludedDataPairs;
    if (!request.excludedDataPairs.contains(TimeStamp(time)))
        request.excludedDataPairs.insert(TimeStamp(time), {});
    request.searchExtents = mSearchExtents;
    request.pixelOffsetAngles = mModelDlg->GetPixelOffsetAngles();
    request.pixelOffsetDistances = mModelDlg->GetPixelOffsetDistances();
    request.useCustomCentroids = mModelDlg->UsesCustomCentroids();
    request.centroids = mModelDlg->GetCentroidMap();
    request.skip = mSkipFactor;

    // The values are read here, the pairs are worked on another thread while the progress bar runs.
    VariogramPairInput input;
    problem = DatasetVariogram::Prepare(request, input, missing);
    bool completed = true;
    if (!problem.isEmpty()) {
        // Nothing to pair: every bin empty.
        VariogramPairInput empty;
        empty.bins = mBins;
        empty.angles = mAngles;
        EmpiricalVariogramCalculation::Run(empty, nullptr, counts, values, missing);
    }
    if (!progressHost) {
        if (problem.isEmpty())
            EmpiricalVariogramCalculation::Run(input, nullptr, counts, values, missing, &problem);
        return true;
    }
    progressHost->SetProgressText(progressText);
    progressHost->BeginProgress();
    if (!problem.isEmpty()) {
        progressHost->EndProgress();
        return true;
    }
    ThreadProgress progress;
    QEventLoop loop;
    // The lambda works on this function's local variables by reference, so the function must not
    // return before the worker has ended.
    QThread* worker = QThread::create(
        [&]() { completed = EmpiricalVariogramCalculation::Run(input, &progress, counts, values, missing, &problem); });
    // finished is emitted on the worker's thread and reaches the loop as a queued call. A worker
    // that ends just before exec therefore still stops the loop once it runs.
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    // Runs on the GUI thread every 50 ms. A refusal from the host sets the cancel flag, which the
    // worker sees at its next progress report.
    connect(&ticker, &QTimer::timeout, this, [&]() {
        if (!progressHost->UpdateProgress(progress.percent))
            progress.cancelled = true;
    });
    ticker.start(50);
    worker->start();
    // The loop keeps the window alive meanwhile, so other events can call into this frame;
    // mCalculating, set by Recalculate, holds off a second recalculation.
    if (!worker->isFinished())
        loop.exec();
    // finished comes shortly before the thread has really ended, and deleting a running QThread
    // aborts the program. After wait, completed and the results can also be read without a race.
    worker->wait();
    delete worker;
    // A tick left pending would show the worker's last report after the end, running the bar back.
    ticker.stop();
    // The ticker may not have fired before a quick computation ended: the bar shows it done all the same.
    if (completed)
        progressHost->UpdateProgress(100);
    progressHost->EndProgress();
    if (!completed)
        QMessageBox::warning(window(), QStringLiteral("Variogram plot"),
                             QStringLiteral("Creation of the variogram plot was terminated before it was complete."),
                             QMessageBox::Ok);
    return completed;
}

// The stamp on display is answered from the frame's own values, brought up to date first if stale,
// which also renews the plot. Another stamp is computed into the record alone and leaves the
// plot's values untouched. Without model times the record gets its bins and angles and nothing
// more.
void VariogramPlotFrame::GetValuesAtTime(const QString& progressText, const TimeStamp& stamp,
                                         EmpiricalVariogram& record, bool showProgress)
{
    VELT_ASSERT(mModelDlg);
    record.angles = mAngles;
    record.bins = mBins;
    const QVector<TimeStamp> times = mModelDlg->GetModelTimeStamps();
    if (times.isEmpty())
        return;
    const bool onDisplay = mModelTimeIndex >= 0 && mModelTimeIndex < times.size() && times.at(mModelTimeIndex) == stamp;
    // While the frame's own computation runs its values are not ready: the stamp is computed apart.
    if (onDisplay && !mCalculating) {
        if (mValuesStale)
            Recalculate();
        record.values = mValues;
        record.binCounts = mBinCounts;
        record.missingData = mMissingData;
        return;
    }
    VELT_ASSERT_MSG(!WaitingForEstimatorDatasetToBeSpecified(), "!WaitingForEstimatorDatasetToBeSpecified()");
    if (!mDataset.isValid())
        return;
    QString problem;
    Compute(stamp.timeInInterval(), showProgress ? mModelDlg : nullptr, progressText, record.binCounts, record.values,
            record.missingData, problem);
}

// Has three ways out that clear mValuesStale and post a redraw: an empty plot when no model
// interval or dataset applies, zeros while a second dataset is awaited, and a computation. Without
// any model time nothing happens.
void VariogramPlotFrame::Recalculate()
{
    VELT_ASSERT(mModelDlg);
    const QVector<TimeStamp> times = mModelDlg->GetModelTimeStamps();
    if (times.isEmpty())
        return;
    if (mModelTimeIndex < 0 || mModelTimeIndex >= times.size() || !mDataset.isValid()) {
        // No model time holds the data time: nothing to compute, an empty plot with its reason.
        mValuesStale = false;
        mNotice = mDataset.isValid() ? tr("No model time interval holds this time.") : QString();
        // Counts of 0 make ClassPoints skip the entries, so the zeros put into mValues below are
        // not drawn as points.
        mBinCounts = QVector<int>(mBins.size() * mAngles.size());
        ResetBinValues();
        mValues = mRegularizedValues;
        PostPixmapUpdateEvent();
        return;
    }
    const qint64 time = times.at(mModelTimeIndex).timeInInterval();
    if (WaitingForEstimatorDatasetToBeSpecified()) {
        mValuesStale = false;
        for (auto& value : mValues)
            value.second = 0.0;
        PostPixmapUpdateEvent();
        return;
    }
    // Set before Compute because its event loop lets other calls in: PostUpdateEvent, the update
    // branch of event() and GetValuesAtTime all look at this flag.
    mCalculating = true;
    // Compute writes to local lists, so that paint and mouse events during the run find the old
    // values whole and matching.
    QVector<int> counts;
    QVector<QPair<double, double>> values;
    VELT_MissingData missing;
    QString problem;
    const bool completed = Compute(time, mModelDlg, tr("Calculating plot values..."), counts, values, missing, problem);
    mBinCounts = counts;
    mValues = values;
    mMissingData = missing;
    mNotice = problem;
    mValuesStale = mCalculating = false;
    mUpdateDeferred = false;
    mDataVariance = CalculateDataVariance(time);
    CalculateModelCurve();
    if (mPlotWidget)
        mPlotWidget->UpdateModelError();
    // Values of a run that did not complete are shown but not announced.
    if (completed)
        emit PlotChangedSignal(mBins, mAngles, mValues, mBinCounts);
    PostPixmapUpdateEvent();
}

// An mAngleDisplay of 0 means all directions; 3 means the class with index 2. A number beyond the
// angles gives an empty list, and no class is plotted.
QVector<int> VariogramPlotFrame::DisplayedClasses() const
{
    QVector<int> classes;
    if (mAngleDisplay > 0) {
        if (mAngleDisplay - 1 < mAngles.size())
            classes.append(mAngleDisplay - 1);
        return classes;
    }
    for (int i = 0; i < mAngles.size(); ++i)
        classes.append(i);
    return classes;
}

// Sets the top of the vertical axis from what is switched on for display. With a largest value of
// 4 and a variance line at 5, mYMaximum becomes 5 * 1.1 = 5.5, which leaves some room above the
// line.
void VariogramPlotFrame::CalculateModelCurve()
{
    if (mBins.isEmpty() || mValues.isEmpty())
        return;
    const int bins = mBins.size();
    double top = 0.0;
    auto largest = [&](const QVector<QPair<double, double>>& values) {
        for (int i : DisplayedClasses())
            for (int k = 0; k < bins && i * bins + k < values.size(); ++k)
                top = std::max(top, values.at(i * bins + k).second);
    };
    if (mShowValues)
        largest(mValues);
    if (mShowRegularizedValues)
        largest(mRegularizedValues);
    mYMaximum = top;
    const double distance = GetMaximumDistance();
    auto modelTop = [&](const VariogramModelAtT& model) {
        for (int i : DisplayedClasses()) {
            const double v = model.GetModelValue(distance, (mAngles.at(i).first + mAngles.at(i).second) / 2.0);
            if (v > mYMaximum)
                mYMaximum = v;
        }
    };
    if (mShowModel)
        modelTop(mModel);
    if (mShowSecondModel)
        modelTop(mSecondModel);
    if (mShowVarianceLine && mYMaximum < mDataVariance)
        mYMaximum = mDataVariance;
    mYMaximum *= 1.1;
    // The drawing code divides by mYMaximum, so 0, infinity and NaN are replaced by 1.
    if (mYMaximum == 0.0 || !std::isfinite(mYMaximum))
        mYMaximum = 1.0;
    if (mYLabelFrame)
        mYLabelFrame->SetLabels(QStringLiteral("0.0"), FormatNumberToWidth(mYMaximum, 8), LabelFont());
}

bool VariogramPlotFrame::event(QEvent* event)
{
    const int type = int(event->type());
    if (type != VariogramPlotEvent::Redraw && type != VariogramPlotEvent::Update
        && type != VariogramPlotEvent::Regularize)
        return QFrame::event(event);
    event->accept();
    ErrorReporting::RunCommand(QString::fromLatin1(plotTask), [&]() {
        if (type == VariogramPlotEvent::Redraw) {
            // Stale values are not drawn: the redraw is put off while the bar is in use, or traded
            // for an update, whose Recalculate posts a new redraw when it is done.
            if (Busy() && mValuesStale)
                mRedrawDeferred = true;
            else if (mValuesStale)
                PostUpdateEvent();
            else
                UpdatePixmap();
            mRedrawPosted = false;
        } else if (type == VariogramPlotEvent::Update) {
            VELT_ASSERT(mModelDlg);
            if (!mCalculating) {
                if (Busy())
                    mUpdateDeferred = true;
                else if (mValuesStale)
                    Recalculate();
            }
        } else {
            if (Busy())
                mCalculateDeferred = true;
            else
                emit CalculateRegBinValsSignal();
            mCalculatePosted = false;
        }
    });
    return true;
}

void VariogramPlotFrame::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    if (mUpdateWhenShown) {
        mUpdateWhenShown = false;
        PostPixmapUpdateEvent();
    }
}

// The frame's border is taken off both sides: a width of 102 with a border of 1 leaves 100. At
// least one pixel is kept, since a pixmap without size is null and UpdatePixmap would skip it.
void VariogramPlotFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QSize size = this->size() - QSize(2 * frameWidth(), 2 * frameWidth());
    mPixmap = QPixmap(size.expandedTo(QSize(1, 1)));
    mPixmap.fill(Qt::white);
    PostPixmapUpdateEvent();
}

// Draws the part of the plot that lies behind the model curves. A return on the way leaves
// mPixmapDirty as it is, so a later redraw still has work to do; the flag is cleared once the
// drawing is complete.
void VariogramPlotFrame::UpdatePixmap()
{
    if (!isVisible()) {
        mUpdateWhenShown = true;
        return;
    }
    if (mPixmap.isNull() || !mPixmapDirty)
        return;
    mPixmap.fill(Qt::white);
    if (WaitingForEstimatorDatasetToBeSpecified())
        return;
    if (mValuesStale) {
        PostUpdateEvent();
        PostPixmapUpdateEvent();
        return;
    }
    QPainter painter(&mPixmap);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine));
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!mNotice.isEmpty()) {
        painter.setPen(Qt::darkGray);
        painter.drawText(mPixmap.rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, mNotice);
    }
    if (mShowVarianceLine) {
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        // Pixels count from the top: variance 2 on a scale up to 4 in a pixmap 200 high gives y =
        // 100.
        const int y = int((1.0 - mDataVariance / mYMaximum) * mPixmap.height());
        painter.drawLine(0, y, mPixmap.width(), y);
    }
    // Style 1 is Qt::SolidLine and 2 is Qt::DashLine, so measured values get solid lines and
    // regularized ones dashed.
    if (mShowValues)
        DrawValues(1, mValues, painter);
    if (mShowRegularizedValues)
        DrawValues(2, mRegularizedValues, painter);
    painter.end();
    mPixmapDirty = false;
    update();
}

// The lines go first so that the symbols lie on top. ClassPoints leaves out bins without pairs, so
// a line runs straight across such a gap, and a class with one point shows a symbol alone.
void VariogramPlotFrame::DrawValues(int style, const QVector<QPair<double, double>>& values, QPainter& painter)
{
    ErrorReporting::RunCommand(QString::fromLatin1(plotTask), [&]() {
        for (int i : DisplayedClasses()) {
            QColor line;
            QColor fill;
            GetVariogramSeriesColors(i, line, fill);
            const QVector<QPointF> points = ClassPoints(values, i);
            painter.setPen(QPen(QBrush(fill, Qt::SolidPattern), 1, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin));
            for (int p = 1; p < points.size(); ++p)
                painter.drawLine(points.at(p - 1), points.at(p));
            for (const QPointF& point : points)
                MPoint::DrawSymbol(&painter, point, QString(), GetVariogramSeriesSymbol(i), 5, Qt::SolidLine,
                                   Qt::SolidPattern, fill, line);
        }
    });
}

// Samples the model every 3 pixels along the middle angle of each displayed class. With 300 pixels
// for a distance of 60, x = 150 asks for the value at 30; the cast to double keeps x / w from
// being cut to 0.
void VariogramPlotFrame::DrawModelCurve(int style, QPainter& painter, const VariogramModelAtT& model)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double maxDist = GetMaximumDistance();
    const int w = mPixmap.width();
    const int h = mPixmap.height();
    const int origin = frameWidth();
    for (int i : DisplayedClasses()) {
        QColor line;
        QColor fill;
        GetVariogramSeriesColors(i, line, fill);
        painter.setPen(QPen(QBrush(fill), 1, Qt::PenStyle(style), Qt::SquareCap, Qt::BevelJoin));
        const double angle = (mAngles.at(i).first + mAngles.at(i).second) / 2.0;
        QPainterPath path;
        for (int x = 0; x < w; x += 3) {
            const double gamma = model.GetModelValue(double(x) / w * maxDist, angle);
            const int y = int(h - gamma / mYMaximum * h);
            if (x == 0)
                path.moveTo(origin + x, origin + y);
            else
                path.lineTo(origin + x, origin + y);
        }
        painter.drawPath(path);
    }
}

// The curves are drawn afresh at each paint and are not part of the pixmap, so a changed model
// needs no new pixmap unless the scale changes too. While the values are stale the old pixmap
// shows alone.
void VariogramPlotFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(QRect(QPoint(frameWidth() - 1, frameWidth() - 1), mPixmap.size()), mPixmap);
    if (mBins.isEmpty() || mValuesStale)
        return;
    if (mShowModel)
        DrawModelCurve(1, painter, mModel);
    if (mShowSecondModel)
        DrawModelCurve(2, painter, mSecondModel);
    DirectionLegend().Draw(painter, PlotArea(), PlottedMarks());
}

// Turns one class's values into pixmap positions. With 10 bins, bin 2 of class 1 is entry 12; a
// value of 3 on a scale up to 4 lies at y = 50 in a height of 200. mBinCounts decides for
// regularized values too whether a bin has a point.
QVector<QPointF> VariogramPlotFrame::ClassPoints(const QVector<QPair<double, double>>& values, int angleClass) const
{
    const int bins = mBins.size();
    const double maxDist = GetMaximumDistance();
    const double w = mPixmap.width();
    const double h = mPixmap.height();
    QVector<QPointF> points;
    for (int k = 0; k < bins; ++k) {
        const int entry = angleClass * bins + k;
        if (entry >= values.size() || entry >= mBinCounts.size() || mBinCounts.at(entry) == 0)
            continue;
        const double x = maxDist == 0.0 ? 0.0 : values.at(entry).first / maxDist * w;
        const double y = mYMaximum == 0.0 ? 0.0 : (1.0 - values.at(entry).second / mYMaximum) * h;
        points.append(QPointF(x, y));
    }
    return points;
}

// Lists where points and curves lie, in the widget's coordinates, for the legend. It repeats the
// arithmetic of DrawModelCurve with the same step of 3 pixels, so a change to the drawing there
// has to be made here as well.
QVector<QPoint> VariogramPlotFrame::PlottedMarks() const
{
    QVector<QPoint> marks;
    if (mBins.isEmpty() || mValuesStale)
        return marks;
    const double maxDist = GetMaximumDistance();
    const int w = mPixmap.width();
    const int h = mPixmap.height();
    // The pixmap lies a pixel up and left of the plot area.
    const int offset = frameWidth() - 1;
    const auto addPoints = [&](const QVector<QPair<double, double>>& values) {
        for (int i : DisplayedClasses())
            for (const QPointF& point : ClassPoints(values, i))
                marks.append(QPoint(offset + int(point.x()), offset + int(point.y())));
    };
    if (mShowValues)
        addPoints(mValues);
    if (mShowRegularizedValues)
        addPoints(mRegularizedValues);
    const auto addCurve = [&](const VariogramModelAtT& model) {
        if (!(mYMaximum > 0))
            return;
        for (int i : DisplayedClasses()) {
            const double angle = (mAngles.at(i).first + mAngles.at(i).second) / 2.0;
            for (int x = 0; x < w; x += 3) {
                const double y = h - model.GetModelValue(double(x) / w * maxDist, angle) / mYMaximum * h;
                if (y >= 0 && y <= h)
                    marks.append(QPoint(frameWidth() + x, frameWidth() + int(y)));
            }
        }
    };
    if (mShowModel)
        addCurve(mModel);
    if (mShowSecondModel)
        addCurve(mSecondModel);
    return marks;
}

QRect VariogramPlotFrame::PlotArea() const { return QRect(QPoint(frameWidth(), frameWidth()), mPixmap.size()); }

VariogramDirectionLegend VariogramPlotFrame::DirectionLegend() const
{
    return VariogramDirectionLegend(mAngles, DisplayedClasses(), QFont(QStringLiteral("Microsoft Sans Serif"), 8));
}

// Does nothing while the pixmap is dirty, as the points on screen may not match the values then.
// Otherwise the cursor's x gives a distance, which selects a bin for the read-outs and for a
// tooltip.
void VariogramPlotFrame::mouseMoveEvent(QMouseEvent* event)
{
    QFrame::mouseMoveEvent(event);
    if (!mDataset.isValid() || mPixmapDirty || mBins.isEmpty())
        return;
    const QPoint p = event->pos() - QPoint(frameWidth(), frameWidth());
    if (!mPixmap.rect().contains(p))
        return;
    const double w = mPixmap.width();
    const double h = mPixmap.height();
    const double maxDist = GetMaximumDistance();
    const double d = p.x() / w * maxDist;
    const int bins = mBins.size();
    if (mPlotWidget) {
        int k = bins - 1;
        for (int b = 0; b < bins; ++b)
            if (mBins.at(b).second >= d) {
                k = b;
                break;
            }
        // The read-outs name the lag under the cursor: the mean distance and the semivariance of
        // its point nearest to the cursor among the directions on display.
        int pairs = 0;
        int nearest = -1;
        double nearestGap = HUGE_VAL;
        for (int c : DisplayedClasses()) {
            const int entry = c * bins + k;
            pairs += mBinCounts.value(entry);
            if (entry >= mValues.size())
                continue;
            const double y = mYMaximum == 0.0 ? 0.0 : (1.0 - mValues.at(entry).second / mYMaximum) * h;
            // HUGE_VAL is infinity and so is half of it: an entry without pairs loses to one with
            // a finite gap. It is chosen only when it came first and no other entry has a finite
            // gap.
            const double gap = mBinCounts.value(entry) > 0 ? std::fabs(y - p.y()) : HUGE_VAL / 2;
            if (nearest < 0 || gap < nearestGap) {
                nearest = entry;
                nearestGap = gap;
            }
        }
        if (nearest >= 0) {
            mPlotWidget->SetQueryDistance(mValues.at(nearest).first);
            mPlotWidget->SetQueryVariance(mValues.at(nearest).second);
        }
        mPlotWidget->SetQueryPairs(pairs);
    }
    for (int k = 0; k < bins; ++k) {
        if (!(mBins.at(k).first <= d && d < mBins.at(k).second))
            continue;
        for (int i : DisplayedClasses()) {
            const int entry = i * bins + k;
            if (entry >= mValues.size())
                continue;
            const int x = int(mValues.at(entry).first / maxDist * w);
            const int y = int((1.0 - mValues.at(entry).second / mYMaximum) * h);
            QString tip;
            // Hits are measured as pixels across plus pixels down: 2 and 1 make 3 and count, 2 and
            // 2 make 4 and do not. The regularized point is tried when the measured one is missed.
            if (std::abs(x - p.x()) + std::abs(y - p.y()) < 4) {
                tip = QString::asprintf("Semivariance = %f", mValues.at(entry).second);
            } else if (entry < mRegularizedValues.size()) {
                const int yr = int((1.0 - mRegularizedValues.at(entry).second / mYMaximum) * h);
                if (std::abs(x - p.x()) + std::abs(yr - p.y()) < 4)
                    tip = QString::asprintf("Regularized semivariance = %f", mRegularizedValues.at(entry).second);
            }
            if (tip.isEmpty())
                continue;
            QToolTip::showText(event->globalPos(), tip, this);
            if (mAngleDisplay != 0)
                return;
            // With all directions shown the first hit wins, and later classes of this bin are not
            // looked at.
            break;
        }
    }
}
