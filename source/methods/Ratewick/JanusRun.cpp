/*
 * Runs the Janus statistic over a grid of exposure and latency pairs and stores two datasets for
 * each pair. Run first has ReadValues check the parameters, then opens the setting, reads dates
 * and weights, and precalculates the weight set. For each pair it builds the windows and calls
 * CalculateJanusStatistic, which compares the observed overlaps with those of relabelled runs.
 * Durations are held in seconds from ReadValues on and turned back into years for names and log
 * lines. The new datasets gather in mList, which decides the result at the end.
 */
#include "JanusRun.h"

#include "ClusterRunInputs.h"
#include "ExposureRunSupport.h"
#include "PositionalParameters.h"
#include "RunLog.h"

#include <cmath>

namespace {
// A year of 365 days in seconds; leap days are not counted, so a window of many years drifts from
// the calendar by some days.
constexpr double Year = 31536000.0;

QVector<QVector<double>> Zeros(int rows, int columns)
{
    return QVector<QVector<double>>(rows, QVector<double>(columns, 0.0));
}
} // namespace

// The values are held by reference, so they have to outlive the run; the report may be null.
JanusRun::JanusRun(const QVector<MethodParameter>& values, MethodReport* report) : mValues(values), mReport(report) {}

bool JanusRun::ReadValues()
{
    const QString title = QStringLiteral("Method warning");
    const PositionalParameters p(mValues);
    if (!p.CheckCount(ValueCount, PositionalParameters::CountRule::AtLeast, QStringLiteral("Janus"),
                      PositionalParameters::Refusal::WarnAndLog))
        return false;
    mDatesId = p.Int(0);
    mUseWeights = p.IsYes(1);
    mWeightsId = p.Int(2);
    mExposureFrom = p.Decimal(3) * Year;
    mExposureTo = p.Decimal(4) * Year;
    mLatencyFrom = p.Decimal(6) * Year;
    mLatencyTo = p.Decimal(7) * Year;
    mRuns = p.Int(9);
    mWeightSetId = p.Int(10);
    mStem = p.Text(11);
    // Steps are whole years of at least 1 and at most a thousand, so that the grid advances and its
    // seconds stay far within 64 bits.
    const qint64 exposureStep = p.Integer(5), latencyStep = p.Integer(8);
    // This test has to come before the grid is counted, since the steps are divisors there and a
    // step of 0 would also keep the loops in Run from advancing.
    if (exposureStep < 1 || latencyStep < 1 || exposureStep > 1000 || latencyStep > 1000)
        return RefuseValues(title, QStringLiteral("Janus: the exposure and latency steps must be whole years from 1 "
                                                  "to 1000"));
    mExposureStep = exposureStep * qint64(Year);
    mLatencyStep = latencyStep * qint64(Year);
    // NaN and infinity are refused before the bounds are converted to integers. A million years is
    // about 3.2e13 seconds, which a double holds exactly to the second.
    for (double bound : { mExposureFrom, mExposureTo, mLatencyFrom, mLatencyTo })
        if (!std::isfinite(bound) || std::fabs(bound) > 1000000 * Year)
            return RefuseValues(title, QStringLiteral("Janus: the exposure and latency bounds must be numbers of "
                                                      "years up to a million"));
    // Both ends of the range count: 5 to 20 years in steps of 5 gives 15 / 5 + 1 = 4 exposures. A
    // range whose end lies below its start gives 0, and the run then has no pairs. The bounds
    // above keep each count near two million at most, so the product fits in 64 bits.
    const qint64 exposures =
        mExposureTo >= mExposureFrom ? qint64((mExposureTo - mExposureFrom) / mExposureStep) + 1 : 0;
    const qint64 latencies = mLatencyTo >= mLatencyFrom ? qint64((mLatencyTo - mLatencyFrom) / mLatencyStep) + 1 : 0;
    if (exposures * latencies > MaximumPairs)
        return RefuseValues(title, QStringLiteral("Janus: the grid of exposures and latencies holds more than %1 "
                                                  "pairs")
                                       .arg(MaximumPairs));
    if (mRuns < 0)
        return RefuseValues(title, QStringLiteral("Janus: the number of randomizations can't be negative"));
    if (VELT_GetGeographyId(mDatesId) < 0)
        return RefuseValues(title, QStringLiteral("Janus: the dates dataset does not exist"));
    return true;
}

bool JanusRun::Run()
{
    if (!ReadValues())
        return false;
    ExposureSetting setting;
    if (!setting.Open(mDatesId, mWeightSetId, mUseWeights, QStringLiteral("Janus")))
        return false;
    const int geographyId = setting.geographyId;
    const GeoProps& geography = setting.geography;
    const QString& folder = setting.folder;
    const QVector<Interval>& intervals = setting.objectTimes;
    // The windows are built from YYYYMMDD dates, so they can only be compared with intervals of a
    // geography of dates.
    if (geography.timeFormat != DateOnly)
        return RefuseValues(QStringLiteral("Method warning"),
                            QStringLiteral("Janus: the dates dataset must belong to a geography of dates"));

    ExposureNeighbours& neighbours = setting.neighbours;
    // Dates and weights are read once, at the start of the first interval, and serve for all
    // intervals. Both reads add to the same missing set, which has to be complete before the first
    // window is built.
    const qint64 first = intervals.first().startTime;
    const QVector<qint64> dates = EventValues(mDatesId, first, neighbours.objectCount, neighbours.missing);
    ReadObjectWeights(neighbours, mWeightsId, first);

    {
        VELT_Progress progress("Janus", "Calculating Janus statistic...", "Cancel");
        const Precalculation weights = PrecalculateWeights(mWeightSetId, intervals, geography.timeFormat);
        if (weights != Precalculation::Done) {
            VELT_AddToLog(QStringLiteral("The method was canceled"));
            return false;
        }
        bool canceled = false;
        // The break below leaves only the latency loop, so the flag is tested here to end the
        // exposure loop as well.
        for (double e = mExposureFrom; e <= mExposureTo && !canceled; e += double(mExposureStep)) {
            for (double l = mLatencyFrom; l <= mLatencyTo; l += double(mLatencyStep)) {
                // Whole years for the names and messages; the windows are built from e and l
                // themselves.
                const int exposureYears = int(e / Year), latencyYears = int(l / Year);
                const QVector<Interval> windows = GetExposureWindows(dates, neighbours.missing, e, l);
                double global = 0.0, globalP = 1.0;
                QVector<QVector<double>> local, localP;
                // A cancel drops the current pair before its datasets are made, while the pairs
                // already finished stay in mList.
                if (!CalculateJanusStatistic(neighbours, intervals, windows, mRuns, global, globalP, local, localP,
                                             latencyYears, exposureYears)) {
                    canceled = true;
                    break;
                }
                const QString name =
                    mStem + QStringLiteral(": Janus (exp=%1, lat=%2)").arg(exposureYears).arg(latencyYears);
                const int statistic =
                    mList.AddNewOutputDataset(QStringLiteral(":Bollocks"), mValues, geographyId, name, 1, 1, folder);
                const int pValues = mList.AddNewOutputDataset(QStringLiteral(":Bollocks"), mValues, geographyId,
                                                              name + QStringLiteral(" P value"), 1, 1, folder);
                // Only datasets that were really created are reported; StoreRows passes over a
                // negative id on its own.
                for (int id : { statistic, pValues })
                    if (id >= 0 && mReport)
                        mReport->datasetIds.append(id);
                StoreRows(statistic, intervals, local, neighbours.missing);
                StoreRows(pValues, intervals, localP, neighbours.missing);
                VELT_AddToLog(QStringLiteral("Global Janus with latency duration=%1 years, exposure=%2 years: %3. P "
                                             "value: %4")
                                  .arg(latencyYears)
                                  .arg(exposureYears)
                                  .arg(QString::number(global / Year, 'f', 6), QString::number(globalP, 'f', 6)));
            }
        }
    }
    static const RunLog log("Janus", "Janus");
    return log.KeepUnlessEmpty(mList);
}

bool JanusRun::CalculateJanusStatistic(const ExposureNeighbours& neighbours, const QVector<Interval>& intervals,
                                       const QVector<Interval>& windows, int runs, double& global, double& globalP,
                                       QVector<QVector<double>>& local, QVector<QVector<double>>& localP,
                                       int latencyYears, int exposureYears)
{
    // The matrices are indexed by interval first and object second, as Accumulate lays them out.
    const int nt = intervals.size(), n = neighbours.objectCount;
    QVector<QVector<int>> counts(nt, QVector<int>(n, 0));
    local = Zeros(nt, n);
    localP = Zeros(nt, n);
    QVector<QVector<double>> m;
    AccumulateOverlapDurations(neighbours, intervals, windows, false, m);
    global = 0.0;
    for (int f = 0; f < n; ++f) {
        double sum = 0.0;
        for (int q = 0; q < nt; ++q) {
            // The local statistic is the running total up to and including the interval: overlaps
            // 3, 0, 2 give 3, 3, 5. The intervals therefore have to be taken in ascending order.
            local[q][f] = m[q][f] + (q > 0 ? local[q - 1][f] : 0.0);
            sum += m[q][f];
        }
        // Summing by object first and then over the objects is repeated in the runs below, so that
        // equal overlaps give equal doubles and ties are recognised.
        global += sum;
    }
    int reached = 0;
    const QByteArray text = QStringLiteral("Calculating Janus statistic with\nlatency = %1, exposure = %2")
                                .arg(latencyYears)
                                .arg(exposureYears)
                                .toUtf8();
    for (int r = 0; r < runs; ++r) {
        // The kernel replaces the contents of m on each call, so the matrix can be reused from run
        // to run.
        AccumulateOverlapDurations(neighbours, intervals, windows, true, m);
        double total = 0.0;
        for (int f = 0; f < n; ++f) {
            double running = 0.0, sum = 0.0;
            for (int q = 0; q < nt; ++q) {
                running += m[q][f];
                // A tie counts as reached, which makes the P value larger rather than smaller. An
                // object with total 0 is reached in every run if no weight is negative, and ends
                // with P = 1.
                if (local[q][f] <= running)
                    ++counts[q][f];
                sum += m[q][f];
            }
            total += sum;
        }
        if (global <= total)
            ++reached;
        // The 64-bit product keeps large run numbers from overflowing. On a cancel localP still
        // holds zeros and globalP is not set, so the caller must not use the results.
        if (!VELT_Progress::UpdateProgress(int(qint64(r) * 100 / runs), text.constData())) {
            VELT_AddToLog(QStringLiteral("Janus canceled"));
            return false;
        }
    }
    // The observed arrangement counts as one more run: 49 of 999 runs reached gives 50 / 1000 =
    // 0.05. P is thus never 0, and with no runs at all it is 1.
    for (int q = 0; q < nt; ++q)
        for (int f = 0; f < n; ++f)
            localP[q][f] = (counts[q][f] + 1.0) / (runs + 1.0);
    globalP = (reached + 1.0) / (runs + 1.0);
    return true;
}
