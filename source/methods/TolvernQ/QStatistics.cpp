#include "QStatistics.h"

#include "QMethodInfo.h"
#include "QProgress.h"
#include "QRandomizations.h"
#include "QTimes.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
// Stored randomizations beyond this need more memory than a desktop run should take.
constexpr double StoreLimitBytes = 3.0 * 1024 * 1024 * 1024;

bool Canceled()
{
    VELT_AddToLog(QStringLiteral("Tolvern' Q canceled"));
    return false;
}

double PValue(int count, int randomizations) { return (count + 1.0) / (randomizations + 1.0); }

QString Fixed(double value) { return QString::asprintf("%f", value); }

QString IntervalText(TimeFormat format, const Interval& interval)
{
    QString text;
    VELT_GetIntervalString(format, interval, text);
    return text;
}

// The persons' values of one row per case, missing for the non-cases.
QVector<double> PerPerson(int persons, const QVector<int>& cases, const QVector<double>& rowValues, double scale)
{
    QVector<double> values(persons, 0.0);
    for (int row = 0; row < cases.size(); ++row)
        values[cases[row]] = rowValues[row] / scale;
    return values;
}

bool StoreSlice(int datasetId, const Interval& interval, const QVector<double>& values,
                const VELT_MissingData& missing, bool replace)
{
    if (datasetId < 0)
        return true;
    VELT_DataContainer container(VELT_DataContainer::VectorDouble, values, missing);
    return VELT_AddDataValues(datasetId, 0, interval, container, replace, true);
}

// Up to three lines for the entries of lowest P, equal P values in their order: labels hold the
// text of each line and describe writes an entry's part of it.
template <typename Describe>
void LogMostSignificant(const char* const (&labels)[3], const QVector<double>& pValues, Describe describe)
{
    QVector<int> order(pValues.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pValues[a] < pValues[b]; });
    for (int i = 0; i < 3 && i < order.size(); ++i)
        VELT_AddToLog(describe(labels[i], order[i]));
    VELT_AddToLog(QString());
}

void LogMostSignificantCases(const QVector<int>& cases, const QVector<double>& pValues)
{
    static const char* const labels[] = { "Most significant Qi cluster: person %d. P value: %f",
                                          "Second most significant Qi cluster: person %d. P value: %f",
                                          "Third most significant Qi cluster: person %d. P value: %f" };
    LogMostSignificant(labels, pValues, [&](const char* label, int row) {
        return QString::asprintf(label, cases[row] + 1, pValues[row]);
    });
}

void LogMostSignificantIntervals(TimeFormat format, const QVector<Interval>& times, const QVector<double>& pValues)
{
    static const char* const labels[] = { "Most significant Qt interval: %s. P value: %f",
                                          "Second most significant Qt interval: %s. P value: %f",
                                          "Third most significant Qt interval: %s. P value: %f" };
    LogMostSignificant(labels, pValues, [&](const char* label, int l) {
        return QString::asprintf(label, IntervalText(format, times[l]).toUtf8().constData(), pValues[l]);
    });
}

void LogNumberTest(const char* what, int observed, const QVector<int>& distribution, double alpha)
{
    int reaching = 0;
    for (int number : distribution)
        reaching += number >= observed;
    const double p = (reaching + 1.0) / (distribution.size() + 1.0);
    const char* verdict = alpha >= p ? "was significant" : "was not significant";
    VELT_AddToLog(QString::asprintf("The number of significant %s(%d) %s (P=%f)", what, observed, verdict, p));
}

class QStatisticsRun
{
public:
    explicit QStatisticsRun(QStatisticsInputs& in) : in(in) {}
    bool Run();
    ObservedQ Observe();

private:
    // The exposure restriction and the neighbours; false on cancel.
    bool Prepare(NeighbourTable& table);
    bool Exposed() const { return in.exposure.type != ExposureType::Continuous; }
    bool RestrictToExposure();
    bool CheckMemory(const QitKernel& kernel) const;
    bool StoreObserved(const QitKernel& kernel, const QRunResults& observed);
    bool Randomize(const QitKernel& kernel, const QRunResults& observed, QCounts& counts, StoredRuns& stored);
    bool StorePValues(const QitKernel& kernel, const QCounts& counts, SignificantNumbers& numbers);
    bool TestNumbers(const StoredRuns& stored, const QCounts& initial, const SignificantNumbers& observed);

    QStatisticsInputs& in;
    QVector<Interval> periods;
    QVector<char> isCase;
    int persons = 0;
    double normalizedGlobal = 0.0;
};

bool QStatisticsRun::RestrictToExposure()
{
    if (in.exposure.type == ExposureType::Continuous)
        return true;
    if (in.diagnosisDates.size() != persons)
        throw QCheckFailure("diagDates.size() == personCount");
    periods = ExposurePeriods(in.exposure, in.histories, in.diagnosisDates);
    QVector<Interval> exposureUnion;
    for (int i = 0; i < persons; ++i) {
        if (QTimes::IsValid(periods[i]))
            exposureUnion = VELT_MergeIntervals(exposureUnion, { periods[i] });
        else
            in.nonCases.setMissing(i);
    }
    in.times = VELT_IntervalIntersection(in.times, exposureUnion, false);
    return true;
}

bool QStatisticsRun::CheckMemory(const QitKernel& kernel) const
{
    const double cells = double(kernel.Rows()) * kernel.Intervals();
    double bytes = cells * (sizeof(double) + sizeof(int)) + double(kernel.Table().EntryCount()) * sizeof(int);
    if (in.testNumbers)
        bytes += StoredRuns::BytesNeeded(in.numberRandomizations + 1, kernel);
    if (bytes <= StoreLimitBytes)
        return true;
    const QString text =
        QStringLiteral("The Q statistics of %1 cases over %2 time intervals with %3 stored randomizations need "
                       "%4 MB, more than the %5 MB a run may take. Lower the number of randomizations for the "
                       "num(Q*) distributions, turn that test off or shorten the time range.")
            .arg(kernel.Rows())
            .arg(kernel.Intervals())
            .arg(in.testNumbers ? in.numberRandomizations + 1 : 0)
            .arg(qint64(bytes / 1048576.0))
            .arg(qint64(StoreLimitBytes / 1048576.0));
    VELT_ShowWarningDialog(QStringLiteral("Not enough memory"), text);
    VELT_AddToLog(text);
    return false;
}

bool QStatisticsRun::StoreObserved(const QitKernel& kernel, const QRunResults& observed)
{
    const QVector<int>& cases = kernel.Table().Cases();
    const int intervals = kernel.Intervals();
    if (in.outputs.qit >= 0) {
        for (int row = 0; row < cases.size(); ++row) {
            QVector<QPair<Interval, int>> pairs;
            for (int l = 0; l < intervals; ++l) {
                const double v = observed.qits[qint64(row) * intervals + l];
                if (v >= 0.0)
                    pairs.append({ in.times[l], int(std::trunc(v)) });
            }
            if (!pairs.isEmpty())
                VELT_AddDataValues(in.outputs.qit, 0, unsigned(cases[row]), pairs, true, false);
        }
        if (!VELT_RecalculateDataFrequencies(in.outputs.qit))
            return Canceled();
    }
    StoreSlice(in.outputs.qi, in.resultInterval,
               PerPerson(persons, cases, observed.sums.qis, double(in.timeUnit)), in.nonCases, true);
    if (in.outputs.qt >= 0) {
        for (int l = 0; l < intervals; ++l)
            StoreSlice(in.outputs.qt, in.times[l], QVector<double>(persons, observed.sums.qts[l]), in.nonCases, false);
        if (!VELT_RecalculateDataFrequencies(in.outputs.qt))
            return Canceled();
    }
    const QSums weighted = AggregateQits(kernel, observed.qits, true);
    // A case with no applicable time has no mean.
    VELT_MissingData meanMissing = in.nonCases;
    for (int row = 0; row < cases.size(); ++row)
        if (std::isnan(weighted.qis[row]))
            meanMissing.setMissing(cases[row]);
    StoreSlice(in.outputs.meanQi, in.resultInterval, PerPerson(persons, cases, weighted.qis, 1.0), meanMissing, true);
    normalizedGlobal = weighted.global;
    return true;
}

bool QStatisticsRun::Randomize(const QitKernel& kernel, const QRunResults& observed, QCounts& counts,
                               StoredRuns& stored)
{
    const int n = in.randomizations;
    const int kept = in.testNumbers ? in.numberRandomizations + 1 : 0;
    PermutationSource source(isCase, in.caseWeighted, in.caseWeights);
    const RandomizedSweeps sweeps(kernel, observed);
    counts = sweeps.InitialCounts();
    VELT_Progress::SetProgressText("Generating randomizations...");
    if (kept > 0) {
        stored.Reset(kept, kernel);
        // Kept runs past the P values' randomizations are counted nowhere.
        QCounts uncounted = kept > n ? sweeps.InitialCounts() : QCounts();
        QProgress progress;
        for (int j = 0; j < kept; ++j) {
            if (!progress.Report(j, kept))
                return Canceled();
            sweeps.Run(source.Next(), j < n ? counts : uncounted, &stored, j);
        }
    }
    VELT_Progress::SetProgressText("Calculating randomized Q statistic...");
    QProgress progress;
    for (int j = std::min(n, kept); j < n; ++j) {
        if (!progress.Report(j, n))
            return Canceled();
        sweeps.Run(source.Next(), counts, nullptr, 0);
    }
    return true;
}

bool QStatisticsRun::StorePValues(const QitKernel& kernel, const QCounts& counts, SignificantNumbers& numbers)
{
    const QVector<int>& cases = kernel.Table().Cases();
    const int intervals = kernel.Intervals();
    const int n = in.randomizations;
    numbers = CountSignificant(counts, n, in.alpha, in.testNumbers);

    QVector<double> qiP(cases.size());
    for (int row = 0; row < cases.size(); ++row)
        qiP[row] = PValue(counts.qi[row], n);
    StoreSlice(in.outputs.qiP, in.resultInterval, PerPerson(persons, cases, qiP, 1.0), in.nonCases, true);
    LogMostSignificantCases(cases, qiP);

    QVector<double> qtP(intervals);
    for (int l = 0; l < intervals; ++l) {
        qtP[l] = PValue(counts.qt[l], n);
        StoreSlice(in.outputs.qtP, in.times[l], QVector<double>(persons, qtP[l]), in.nonCases, true);
    }
    if (!qtP.isEmpty())
        LogMostSignificantIntervals(in.timeFormat, in.times, qtP);

    if (in.outputs.qitP >= 0) {
        for (int row = 0; row < cases.size(); ++row) {
            QVector<QPair<Interval, double>> pairs;
            for (int l = 0; l < intervals; ++l) {
                const int c = counts.qit[qint64(row) * intervals + l];
                if (c >= 0)
                    pairs.append({ in.times[l], PValue(c, n) });
            }
            if (!pairs.isEmpty())
                VELT_AddDataValues(in.outputs.qitP, 0, unsigned(cases[row]), pairs, true, false);
        }
        if (!VELT_RecalculateDataFrequencies(in.outputs.qitP))
            return Canceled();
    }
    return true;
}

bool QStatisticsRun::TestNumbers(const StoredRuns& stored, const QCounts& initial, const SignificantNumbers& observed)
{
    VELT_Progress::SetProgressText("Calculating num(Q*) distributions...");
    QCounts mask = initial;
    const QVector<SignificantNumbers> runs = NumberDistributions(stored, mask, in.alpha, [](int done, int total) {
        return VELT_Progress::UpdateProgress(total > 0 ? 100 * done / total : 0, nullptr);
    });
    if (runs.isEmpty())
        return Canceled();
    const auto column = [&](int SignificantNumbers::*member) {
        QVector<int> values;
        for (const SignificantNumbers& run : runs)
            values.append(run.*member);
        return values;
    };
    LogNumberTest("Qi statistics", observed.qi, column(&SignificantNumbers::qi), in.alpha);
    LogNumberTest("Qt statistics", observed.qt, column(&SignificantNumbers::qt), in.alpha);
    LogNumberTest("Qit statistics", observed.qit, column(&SignificantNumbers::qit), in.alpha);
    LogNumberTest("Qit's which were also part of significant Qi's", observed.qitInQi,
                  column(&SignificantNumbers::qitInQi), in.alpha);
    LogNumberTest("Qit's which were also part of significant Qt's", observed.qitInQt,
                  column(&SignificantNumbers::qitInQt), in.alpha);
    LogNumberTest("Qit's which were also part of significant Qi's and Qt's", observed.qitInBoth,
                  column(&SignificantNumbers::qitInBoth), in.alpha);
    return true;
}

bool QStatisticsRun::Prepare(NeighbourTable& table)
{
    persons = in.histories.size();
    RestrictToExposure();
    VELT_Progress::SetProgressText("Calculating Q statistics...");
    isCase.fill(0, persons);
    for (int i = 0; i < persons; ++i)
        isCase[i] = !in.nonCases.isMissing(i);
    QProgress sweepProgress;
    return table.Build(in.events, in.times, persons, isCase, Exposed(), periods, in.neighbours,
                       [&](int l, int count) { return sweepProgress.Report(l, count); });
}

bool QStatisticsRun::Run()
{
    NeighbourTable table;
    if (!Prepare(table))
        return Canceled();
    const QitKernel kernel(table, in.times, isCase, Exposed(), periods);
    if (!CheckMemory(kernel))
        return false;
    const QRunResults observed = ObservedRun(kernel);
    if (!StoreObserved(kernel, observed))
        return false;

    QCounts counts;
    StoredRuns stored;
    if (!Randomize(kernel, observed, counts, stored))
        return false;
    const QCounts initial = RandomizedSweeps(kernel, observed).InitialCounts();
    SignificantNumbers numbers;
    if (!StorePValues(kernel, counts, numbers))
        return false;

    const double globalP = PValue(counts.global, in.randomizations);
    VELT_AddToLog(QStringLiteral("Global Q: %1 %2. P value: %3")
                      .arg(Fixed(observed.sums.global / double(in.timeUnit)), TimeUnitText(in.timeFormat),
                           Fixed(globalP)));
    VELT_AddToLog(QStringLiteral("Normalized global Q: %1 cases.").arg(Fixed(normalizedGlobal)));
    if (in.report && in.report->globalResults)
        in.report->globalResults->insert(0, { observed.sums.global, globalP });
    if (!in.testNumbers)
        return true;
    return TestNumbers(stored, initial, numbers);
}

ObservedQ QStatisticsRun::Observe()
{
    ObservedQ result;
    NeighbourTable table;
    if (!Prepare(table))
        return result;
    const QitKernel kernel(table, in.times, isCase, Exposed(), periods);
    const QRunResults observed = ObservedRun(kernel);
    const QSums weighted = AggregateQits(kernel, observed.qits, true);
    result.times = in.times;
    result.cases = table.Cases();
    result.qits = observed.qits;
    result.qis = observed.sums.qis;
    result.meanQis = weighted.qis;
    result.qts = observed.sums.qts;
    result.global = observed.sums.global;
    result.normalizedGlobal = weighted.global;
    return result;
}
} // namespace

ObservedQ ObservedQStatistics(QStatisticsInputs inputs)
{
    return QStatisticsRun(inputs).Observe();
}

bool CalculateQStatistics(QStatisticsInputs inputs)
{
    return QStatisticsRun(inputs).Run();
}
