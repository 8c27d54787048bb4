/*
 * Computes the case rate in a circle around the centre of each raster cell and a Monte Carlo P
 * value for it, interval by interval. Run checks the values and creates the two output datasets
 * before AnalyseInterval takes the intervals in turn. Within an interval the neighbour lists are
 * found once and serve both the observed rates and the randomized ones. The point tree is kept in
 * members from one interval to the next, so the intervals must be handled one after another. The
 * thread pool works on the cells, while shuffling, progress and storing stay on the calling
 * thread.
 */
#include "RushtonRun.h"

#include "AnalysisIntervals.h"
#include "ClusterRunInputs.h"
#include "OrderGate.h"
#include "PositionalParameters.h"
#include "RunLog.h"

#include <QtConcurrent>

#include <cmath>
#include <limits>
#include <numeric>

namespace {
// Rates and P values are never negative, so that a circle with cases and no people (an infinite
// rate) is kept apart from the cells without a rate.
const double MissingMark = -std::numeric_limits<double>::infinity();

// Returns false so that Run can log the cancel and end in one statement.
bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Rushton canceled"));
    return false;
}

// An end point belongs to the interval only if its inclusive flag is set. With start 10 inclusive
// and end 20 exclusive, 10 is inside and 20 is not.
bool Contains(const Interval& interval, qint64 t)
{
    const bool afterStart = interval.startTime < t || (interval.startTime == t && interval.inclusiveStart);
    const bool beforeEnd = t < interval.endTime || (t == interval.endTime && interval.inclusiveEnd);
    return afterStart && beforeEnd;
}

// The rate of the locations' cases, with the locations' values taken from the relabelled objects.
double Rate(const QVector<int>& ids, const CaseSlice& slice, const QVector<int>* relabel)
{
    // Sums first and divides once, so locations weigh in by their population: 3 cases in 100
    // people and 1 in 300 give 4 / 400 = 0.01. Cases and population are both read from the same
    // relabelled object, which keeps each pair together. A zero population gives infinity with
    // cases and NaN without.
    double cases = 0.0, population = 0.0;
    for (int id : ids) {
        const int from = relabel ? (*relabel)[id] : id;
        cases += slice.Cases(from);
        population += slice.Population(from);
    }
    return cases / population;
}
} // namespace

RushtonRun::RushtonRun(const QVector<MethodParameter>& values, MethodReport* report) : mValues(values), mReport(report)
{
}

bool RushtonRun::ReadValues()
{
    const QString title = QStringLiteral("Method warning");
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast, QStringLiteral("Rushton"),
                      PositionalParameters::Refusal::WarnAndLog))
        return false;
    // The values are known by position alone, so the count has to be checked before these reads.
    mCaseDatasetId = p.Int(0);
    mPopulationDatasetId = p.Int(1);
    mDestinationId = p.Int(2);
    mRadius = p.Decimal(3);
    mStartTime = p.Integer(4);
    mEndTime = p.Integer(5);
    mRandomizations = p.Int(6);
    mStem = p.Text(8);
    // Written as a negated comparison so that NaN is refused too; the second test refuses
    // infinity.
    if (!(mRadius > 0.0) || !std::isfinite(mRadius))
        return RefuseValues(title, QStringLiteral("Rushton: the cluster radius must be a positive distance"));
    if (mRandomizations < 0)
        return RefuseValues(title, QStringLiteral("Rushton: the number of randomizations can't be negative"));
    mSourceId = VELT_GetGeographyId(mCaseDatasetId);
    // Cases, population and tree hits are matched by object id, which only works when both
    // datasets lie on one geography.
    if (mSourceId < 0 || VELT_GetGeographyId(mPopulationDatasetId) != mSourceId)
        return RefuseValues(
            title, QStringLiteral("Rushton: the case and population datasets must be datasets of one geography"));
    mSource = VELT_GetGeographyProperties(mSourceId);
    mDestination = VELT_GetGeographyProperties(mDestinationId);
    // Centre divides by the column count, so a raster without columns must not get past this
    // point.
    if (mDestination.id < 0 || mDestination.geoType != GeoProps::Raster || mDestination.columns <= 0)
        return RefuseValues(title, QStringLiteral("Rushton: the destination must be a raster geography"));
    return true;
}

bool RushtonRun::Run()
{
    if (!ReadValues())
        return false;
    mStatisticId = mList.AddNewOutputDataset(QStringLiteral(":Rushton"), mValues, mDestinationId,
                                             mStem + QStringLiteral(": test statistic"), 1, 1, QString());
    mPValueId = mList.AddNewOutputDataset(QStringLiteral(":Rushton"), mValues, mDestinationId,
                                          mStem + QStringLiteral(": P-value"), 1, 1, QString());
    for (int id : { mStatisticId, mPValueId })
        if (id >= 0 && mReport)
            mReport->datasetIds.append(id);

    const QVector<Interval> intervals =
        CaseAnalysisIntervals(mCaseDatasetId, mPopulationDatasetId, mStartTime, mEndTime);
    VELT_GetAllObjectTimes(mSourceId, mObjectTimes);
    bool completed = true;
    {
        VELT_Progress progress("Rushton", "Calculating Rushton clusters...", "Cancel");
        // A cancel or a failed tree ends the loop but not the block, so the tree left by the last
        // interval is still deleted below.
        for (int k = 0; k < intervals.size() && completed; ++k)
            completed = AnalyseInterval(intervals[k], k, intervals.size());
        if (mTree >= 0)
            VELT_DeletePointTree(mTree);
        mTree = -1;
    }
    if (!completed)
        return Canceled();
    static const RunLog log("Rushton", "Rushton");
    return log.KeepUnlessEmpty(mList);
}

QPointF RushtonRun::Centre(int cell) const
{
    // Cells are numbered row by row from the top. With 10 columns, cell 23 is column 3 of row 2,
    // and its centre lies 2.5 pixel heights below the upper edge of the bounds.
    const int column = cell % mDestination.columns;
    const int row = cell / mDestination.columns;
    return QPointF(mDestination.bounds.x() + (column + 0.5) * mDestination.pixelWidth,
                   mDestination.bounds.y() + mDestination.bounds.height() - (row + 0.5) * mDestination.pixelHeight);
}

bool RushtonRun::AnalyseInterval(const Interval& interval, int index, int count)
{
    const qint64 t = AnalysisTime(interval);
    const int percent = index * 100 / count;
    // The tree of the locations stands as long as the time stays in the object time it was built for.
    if (mTree < 0 || mTreeTimeIndex < 0 || !Contains(mObjectTimes[mTreeTimeIndex], t)) {
        if (!VELT_Progress::UpdateProgress(percent, "Building point tree..."))
            return false;
        if (mTree >= 0)
            VELT_DeletePointTree(mTree);
        mTree = VELT_CreatePointTreeFromGeography(mSourceId, t, PT_RotationMatrix());
        if (mTree < 0)
            return false;
        // If no object time contains t, the index stays at -1 and the next interval builds a new
        // tree.
        mTreeTimeIndex = -1;
        for (int i = 0; i < mObjectTimes.size() && mTreeTimeIndex < 0; ++i)
            if (Contains(mObjectTimes[i], t))
                mTreeTimeIndex = i;
    }
    const CaseSlice slice(mCaseDatasetId, mPopulationDatasetId, t);
    if (!VELT_Progress::UpdateProgress(percent, "Calculating clusters..."))
        return false;

    const int cells = int(mDestination.objectCount);
    const QSet<int> excluded = slice.missing.missingIds();
    QVector<QVector<int>> neighbours(cells);
    QVector<int> all(cells);
    std::iota(all.begin(), all.end(), 0);
    const int tree = mTree;
    // The pointer is taken before the map starts, so that the workers don't go through the
    // vector's own detach check. Each worker appends to the row of its own cell only, which is why
    // no lock is needed.
    QVector<int>* rows = neighbours.data();
    {
        OrderGate gate;
        QtConcurrent::blockingMap(all, [&](int cell) {
            gate.Enter();
            QVector<ptTreeQueryResult> hits;
            VELT_GetPointTreeRangeNeighbors(tree, Centre(cell), mRadius, excluded, hits);
            // The ids index the slice and the relabelling later on, so a hit outside the slice's
            // range is dropped here.
            for (const ptTreeQueryResult& hit : hits)
                if (hit.id >= 0 && hit.id < slice.Count())
                    rows[cell].append(hit.id);
            gate.Leave();
        });
        gate.Close();
    }

    // Cells without neighbours or without a rate keep the mark, and the later steps pass over
    // them.
    QVector<double> statistic(cells, MissingMark);
    int unpopulated = 0;
    for (int cell = 0; cell < cells; ++cell) {
        if (neighbours[cell].isEmpty())
            continue;
        const double rate = Rate(neighbours[cell], slice, nullptr);
        // No people and no cases: the circle has no rate.
        if (std::isnan(rate))
            continue;
        if (std::isinf(rate))
            ++unpopulated;
        statistic[cell] = rate;
    }
    if (unpopulated > 0)
        VELT_AddToLog(QStringLiteral("Rushton: %1 circle(s) in the interval %2 hold cases but no population; their "
                                     "rate is infinite")
                          .arg(unpopulated)
                          .arg(IntervalText(mSource.timeFormat, interval)));

    QVector<int> exceedances(cells, 0);
    int* exceeded = exceedances.data();
    const int runs = mRandomizations;
    for (int m = 0; m < runs; ++m) {
        // One shuffle per run, drawn before the map and shared by all cells, so that the circles
        // of a run are judged against the same random arrangement.
        const QVector<int> relabel = VELT_ShuffleIds(unsigned(slice.Count()), slice.missing);
        OrderGate gate;
        QtConcurrent::blockingMap(all, [&](int cell) {
            gate.Enter();
            // A randomized rate that reaches the observed one counts against the cell.
            if (statistic[cell] != MissingMark && Rate(neighbours[cell], slice, &relabel) >= statistic[cell])
                ++exceeded[cell];
            gate.Leave();
        });
        gate.Close();
        // The finished part of this interval is added to the intervals before it: run 50 of 100 in
        // the second of four intervals shows (0.5 + 1) * 100 / 4, cut to 37.
        const int shown = int((double(m) / runs + index) * 100 / count);
        if (!VELT_Progress::UpdateProgress(shown, "Calculating cluster significance..."))
            return false;
    }
    QVector<double> pValues(cells, MissingMark);
    // The observed arrangement counts as one more run, so P is never 0: 49 exceedances in 999 runs
    // give 50 / 1000 = 0.05. With no runs at all P is 1.
    for (int cell = 0; cell < cells; ++cell)
        if (statistic[cell] != MissingMark)
            pValues[cell] = (exceedances[cell] + 1.0) / (runs + 1.0);
    if (mStatisticId >= 0)
        VELT_AddRasterValues(mStatisticId, 0, interval, statistic, MissingMark, true, true);
    if (mPValueId >= 0)
        VELT_AddRasterValues(mPValueId, 0, interval, pValues, MissingMark, true, true);
    return true;
}
