/*
 * Turns a list of positional values into exposure windows for each object, scores the observed
 * events against relabelled runs, and stores one row of results per evaluation interval. Run
 * drives it: ReadValues must succeed first because it fills the members used later, then
 * ReadEvents adds the objects it cannot use to the neighbours' set of missing ones, which the
 * window builder, the statistic and the output rows share. CalculateVestaStatistic is static and
 * works only on its arguments. Datasets are created after the calculation has completed, so a
 * cancelled one adds none.
 */
#include "VestaRun.h"

#include "AnalysisIntervals.h"
#include "ClusterRunInputs.h"
#include "ExposureRunSupport.h"
#include "PositionalParameters.h"
#include "RunLog.h"

#include <algorithm>
#include <cmath>

VestaRun::VestaRun(const QVector<MethodParameter>& values, MethodReport* report) : mValues(values), mReport(report) {}

// Run multiplies exposure and latency by this before building windows: an exposure of 2 with dates
// becomes 2 * 31536000 = 63072000, with times of day 7200.
double VestaRun::TimeUnit(TimeFormat format)
{
    switch (format) {
    case DateOnly:
    case DateAndTime: return 31536000.0;
    case TimeOfDay: return 3600.0;
    case PlainNumber: return 1.0;
    }
    return 1.0;
}

bool VestaRun::ReadValues()
{
    const QString title = QStringLiteral("Method warning");
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast, QStringLiteral("Vesta"),
                      PositionalParameters::Refusal::WarnAndLog))
        return false;
    mEventsId = p.Int(0);
    mUseWeights = p.IsYes(1);
    mWeightsId = p.Int(2);
    mExposure = p.Decimal(3);
    mLatency = p.Decimal(4);
    mRuns = p.Int(5);
    mWeightSetId = p.Int(6);
    mStem = p.Text(7);
    // The global value is the observed total per run.
    if (p.Integer(5) < 1 || p.Integer(5) > 1000000)
        return RefuseValues(title, QStringLiteral("Vesta: the number of randomizations must be from 1 to 1000000"));
    // The finite test is needed beside the limit: a comparison with NaN is false, so NaN would
    // pass the 1e12 check alone.
    if (!std::isfinite(mExposure) || !std::isfinite(mLatency) || std::fabs(mExposure) > 1.0e12
        || std::fabs(mLatency) > 1.0e12)
        return RefuseValues(title, QStringLiteral("Vesta: the exposure and latency must be numbers up to 1e12"));
    if (VELT_GetGeographyId(mEventsId) < 0)
        return RefuseValues(title, QStringLiteral("Vesta: the event dataset does not exist"));
    return true;
}

// Takes one event value per object, read at the object's first data interval; later intervals are
// ignored. The set is added to, not cleared, so objects already marked missing stay so. An object
// without data keeps the 0 it was given and must be recognised by the set, not by its value.
QVector<qint64> VestaRun::ReadEvents(int objectCount, QSet<int>& missing) const
{
    QVector<qint64> events(objectCount, 0);
    for (int i = 0; i < objectCount; ++i) {
        QVector<Interval> times;
        datum value;
        // An object without data takes no part.
        if (!VELT_GetDataIntervals(mEventsId, i, 0, times) || times.isEmpty()
            || !VELT_GetDataValue(mEventsId, 0, unsigned(i), DisplayTime(times.first()), value)) {
            missing.insert(i);
            continue;
        }
        if (!WholeNumber(value, events[i]))
            missing.insert(i);
    }
    return events;
}

bool VestaRun::Run()
{
    if (!ReadValues())
        return false;
    ExposureSetting setting;
    if (!setting.Open(mEventsId, mWeightSetId, mUseWeights, QStringLiteral("Vesta")))
        return false;
    const int geographyId = setting.geographyId;
    const GeoProps& geography = setting.geography;
    const QString& folder = setting.folder;
    const QVector<Interval>& objectTimes = setting.objectTimes;
    ExposureNeighbours& neighbours = setting.neighbours;
    const QVector<qint64> events = ReadEvents(neighbours.objectCount, neighbours.missing);
    ReadObjectWeights(neighbours, mWeightsId, objectTimes.first().startTime);
    const double unit = TimeUnit(geography.timeFormat);
    // The windows need the completed missing set, so this has to follow ReadEvents.
    const QVector<Interval> windows = GetExposureWindowsByTimeFormat(events, neighbours.missing, unit * mExposure,
                                                                     unit * mLatency, geography.timeFormat);
    // Merging brings the window times in beside the object times; intersecting with the object
    // times then drops whatever lies outside the period the objects cover.
    const QVector<Interval> intervals =
        VELT_IntervalIntersection(VELT_MergeIntervals(objectTimes, windows), objectTimes, false);

    bool completed = false;
    double global = 0.0, globalP = 1.0;
    QVector<QVector<double>> local, localP;
    {
        // The block ends the progress object's life before the datasets are written.
        VELT_Progress progress("Vesta", "Calculating Vesta statistic...", "Cancel");
        switch (PrecalculateWeights(mWeightSetId, intervals, geography.timeFormat)) {
        case Precalculation::Canceled: VELT_AddToLog(QStringLiteral("Vesta canceled")); return false;
        case Precalculation::Failed: VELT_AddToLog(QStringLiteral("The method was canceled")); return false;
        case Precalculation::Done: break;
        }
        completed = CalculateVestaStatistic(neighbours, intervals, windows, mRuns, global, globalP, local, localP);
    }
    if (completed) {
        const int exposure = int(mExposure), latency = int(mLatency);
        const QString name = mStem + QStringLiteral(": Vesta (exp=%1, lat=%2)").arg(exposure).arg(latency);
        const int statistic =
            mList.AddNewOutputDataset(QStringLiteral(":Cohones"), mValues, geographyId, name, 1, 1, folder);
        const int pValues = mList.AddNewOutputDataset(QStringLiteral(":Cohones"), mValues, geographyId,
                                                      name + QStringLiteral(" P value"), 1, 1, folder);
        for (int id : { statistic, pValues })
            if (id >= 0 && mReport)
                mReport->datasetIds.append(id);
        StoreRows(statistic, intervals, local, neighbours.missing);
        StoreRows(pValues, intervals, localP, neighbours.missing);
        VELT_AddToLog(QStringLiteral("Global Vesta with latency duration=%1 years, exposure=%2 years: %3. P value: %4")
                          .arg(latency)
                          .arg(exposure)
                          .arg(QString::number(global, 'f', 6), QString::number(globalP, 'f', 6)));
    }
    static const RunLog log("Vesta", "Vesta");
    return log.KeepUnlessEmpty(mList);
}

bool VestaRun::CalculateVestaStatistic(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                       const QVector<Interval>& windows, int runs, double& global, double& globalP,
                                       QVector<QVector<double>>& local, QVector<QVector<double>>& localP)
{
    // Tables are indexed interval first, then object. The caller must pass at least one run, as
    // the observed total is divided by runs; ReadValues ensures it for Run.
    const int nt = intervals.size(), n = neighbours.objectCount;
    QVector<QVector<int>> counts(nt, QVector<int>(n, 0));
    AccumulateExposedNeighbors(neighbours, intervals, windows, false, local);
    localP = QVector<QVector<double>>(nt, QVector<double>(n, 0.0));
    double observed = 0.0;
    // The runs below add in this same order, per object and then over objects. Equal tables
    // therefore round to equal totals, and the comparison with the observed total sees a tie as a
    // tie.
    for (int f = 0; f < n; ++f) {
        double sum = 0.0;
        for (int q = 0; q < nt; ++q)
            sum += local[q][f];
        observed += sum;
    }
    int reached = 0;
    QVector<QVector<double>> m;
    for (int r = 0; r < runs; ++r) {
        AccumulateExposedNeighbors(neighbours, intervals, windows, true, m);
        double total = 0.0;
        for (int f = 0; f < n; ++f) {
            double sum = 0.0;
            for (int q = 0; q < nt; ++q) {
                // A tie counts against the observed value, which makes the local P value larger
                // rather than smaller.
                if (local[q][f] <= m[q][f])
                    ++counts[q][f];
                sum += m[q][f];
            }
            total += sum;
        }
        if (observed <= total)
            ++reached;
        if (!VELT_Progress::UpdateProgress(int(qint64(r) * 100 / runs), "Calculating Vesta statistic...")) {
            VELT_AddToLog(QStringLiteral("Vesta canceled"));
            return false;
        }
    }
    global = observed / runs;
    // The observed table counts as one more run, so P is never 0: with 999 runs, 49 of them at or
    // above the observed value give 50 / 1000 = 0.05.
    for (int q = 0; q < nt; ++q)
        for (int f = 0; f < n; ++f)
            localP[q][f] = (counts[q][f] + 1.0) / (runs + 1.0);
    // The smaller tail is taken, so an unusually low total stands out like a high one: if 990 of
    // 999 runs reach the observed total, the tail is 9 and P is 10 / 1000 = 0.01.
    const int tail = std::min(reached, runs - reached);
    globalP = (tail + 1.0) / (runs + 1.0);
    return true;
}
