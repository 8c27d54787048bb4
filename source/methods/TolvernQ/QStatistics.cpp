/*
 * Runs a complete Q or Qf analysis, from the inputs to stored datasets and log lines. It narrows
 * the times to the exposure periods and, for Qf, to the focus objects' observations, then builds
 * the neighbour table and a kernel over it. The observed results are computed and stored, the
 * randomizations are counted against them, and the counts become P values; kept randomizations
 * feed an optional test of how many statistics are significant. A second entry stops after the
 * observed results and returns them. Both work on their own copy of the inputs, which the
 * narrowing changes.
 */
#include "QStatistics.h"

#include "QMethodInfo.h"
#include "QProgress.h"
#include "QRandomizations.h"
#include "QTimes.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <numeric>

const QNames QStatisticNames = { "Q", "Qi", "Qt", "Qit", "person" };
const QNames QfStatisticNames = { "Qf", "Qfi", "Qft", "Qfit", "focus object" };

namespace {
// Stored randomizations beyond this need more memory than a desktop run should take.
constexpr double StoreLimitBytes = 3.0 * 1024 * 1024 * 1024;

// The observed value counts as one of the outcomes, so P is never 0: a count of 0 over 999
// randomizations gives 1 / 1000 = 0.001.
double PValue(int count, int randomizations) { return (count + 1.0) / (randomizations + 1.0); }

QString Fixed(double value) { return QString::asprintf("%f", value); }

QString Text(const char* text) { return QString::fromUtf8(text); }

QString IntervalText(TimeFormat format, const Interval& interval)
{
    QString text;
    VELT_GetIntervalString(format, interval, text);
    return text;
}

// The objects' values from one row per object, 0 for objects without a row.
QVector<double> PerObject(int objects, const QVector<int>& rowIds, const QVector<double>& rowValues, double scale)
{
    QVector<double> values(objects, 0.0);
    for (int row = 0; row < rowIds.size(); ++row)
        values[rowIds[row]] = rowValues[row] / scale;
    return values;
}

// A negative dataset id means that the output is not wanted and counts as success, so a caller can
// pass an id untested.
bool StoreSlice(int datasetId, const Interval& interval, const QVector<double>& values, const VELT_MissingData& missing,
                bool replace)
{
    if (datasetId < 0)
        return true;
    VELT_DataContainer container(VELT_DataContainer::VectorDouble, values, missing);
    return VELT_AddDataValues(datasetId, 0, interval, container, replace, true);
}

// The indices of up to three lowest P values, equal values in their order.
QVector<int> LowestThree(const QVector<double>& pValues)
{
    QVector<int> order(pValues.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so that equal P values keep the order of their rows or intervals: 0.02, 0.01, 0.02,
    // 0.5 gives the indices 1, 0, 2.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return pValues[a] < pValues[b]; });
    order.resize(std::min(3, order.size()));
    return order;
}

const char* const Ranks[] = { "Most", "Second most", "Third most" };

// The share of kept runs whose number is at least the observed one is treated as a P value: 4 of
// 99 runs give (4 + 1) / (99 + 1) = 0.05, which is significant at alpha 0.05.
void LogNumberTest(const QString& what, int observed, const QVector<int>& distribution, double alpha)
{
    int reaching = 0;
    for (int number : distribution)
        reaching += number >= observed;
    const double p = (reaching + 1.0) / (distribution.size() + 1.0);
    VELT_AddToLog(
        QStringLiteral("The number of significant %1(%2) %3 (P=%4)")
            .arg(what)
            .arg(observed)
            .arg(alpha >= p ? QStringLiteral("was significant") : QStringLiteral("was not significant"), Fixed(p)));
}

// One analysis from start to end. Prepare fills the periods, labels and object counts that the
// later steps read, so it comes first; it also narrows the inputs in place, so an object serves
// for one run.
class QStatisticsRun
{
public:
    // Keeps references to the inputs and their names, so both must outlive the run and the names
    // pointer must not be null.
    explicit QStatisticsRun(QStatisticsInputs& in) : in(in), names(*in.names) {}
    bool Run();
    ObservedQ Observe();

private:
    bool Focus() const { return in.focusGeographyId >= 0; }
    bool Exposed() const { return in.exposure.type != ExposureType::Continuous; }
    bool Canceled() const;
    // The exposure restriction and the neighbours; false on cancel or when no time is left.
    bool Prepare(NeighbourTable& table);
    bool RestrictToExposure();
    bool RestrictToFocusTimes();
    QitKernel Kernel(const NeighbourTable& table) const;
    bool CheckMemory(const QitKernel& kernel) const;
    bool StoreObserved(const QitKernel& kernel, const QRunResults& observed);
    bool Randomize(const QitKernel& kernel, const QRunResults& observed, QCounts& counts, StoredRuns& stored);
    bool StorePValues(const QitKernel& kernel, const QCounts& counts, SignificantNumbers& numbers);
    bool TestNumbers(const StoredRuns& stored, const QCounts& initial, const SignificantNumbers& observed);

    QStatisticsInputs& in;
    const QNames& names;
    QVector<Interval> periods;
    QVector<char> isCase;
    int persons = 0;
    // The objects results are stored for: the persons, or the focus objects.
    int objects = 0;
    // Their missing marks in the per-object results.
    VELT_MissingData missing;
    // Set by StoreObserved and logged by Run after the P values.
    double normalizedGlobal = 0.0;
};

// Not a query: it logs the cancel and returns false, so that a step can log and give up in one
// statement.
bool QStatisticsRun::Canceled() const
{
    VELT_AddToLog(QStringLiteral("Tolvern' %1 canceled").arg(Text(names.method)));
    return false;
}

// A person without a valid period is marked as a non-case, so this must run before Prepare derives
// isCase. The periods that are left are merged, and the times are cut to their union.
bool QStatisticsRun::RestrictToExposure()
{
    if (!Exposed())
        return true;
    // Dates are matched to persons by index, so a differing count ends the run with an exception.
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
    // Q keeps every time when nobody has a period; the focus statistics keep none.
    in.times = VELT_IntervalIntersection(in.times, exposureUnion, Focus());
    return true;
}

// Cuts the times, already narrowed by the exposure, to those at which some focus object was
// observed. When nothing is left it warns and returns false, before the neighbour table is built.
bool QStatisticsRun::RestrictToFocusTimes()
{
    if (!Focus())
        return true;
    QVector<Interval> focusUnion;
    for (int f = 0; f < objects; ++f) {
        QVector<Interval> observations;
        VELT_GetObservationTimes(in.focusGeographyId, unsigned(f), observations);
        if (!observations.isEmpty())
            focusUnion = VELT_MergeIntervals(focusUnion, observations);
    }
    in.times = VELT_IntervalIntersection(in.times, focusUnion, true);
    if (!in.times.isEmpty())
        return true;
    const QString text = QStringLiteral("Warning: No overlap was found between the focus objects and the "
                                        "individuals' exposure periods.");
    VELT_ShowWarningDialog(QStringLiteral("No overlapping intervals"), text);
    VELT_AddToLog(text);
    return false;
}

bool QStatisticsRun::Prepare(NeighbourTable& table)
{
    // Both counts have to be set before the two restrictions, which loop over them.
    persons = in.histories.size();
    objects = Focus() ? int(VELT_GetGeographyProperties(in.focusGeographyId).objectCount) : persons;
    RestrictToExposure();
    if (!RestrictToFocusTimes())
        return false;
    VELT_Progress::SetProgressText(Focus() ? "Calculating Qf statistics..." : "Calculating Q statistics...");
    isCase.fill(0, persons);
    for (int i = 0; i < persons; ++i)
        isCase[i] = !in.nonCases.isMissing(i);
    // For Q these are the non-cases' marks, by now including persons without an exposure period;
    // for Qf the marks are sized by the focus objects instead.
    missing = Focus() ? VELT_MissingData(MissingData::Vector, objects) : in.nonCases;
    QProgress sweepProgress;
    const auto progress = [&](int l, int count) { return sweepProgress.Report(l, count); };
    if (!Focus())
        return table.Build(in.events, in.times, persons, isCase, Exposed(), periods, in.neighbours, progress);
    // Every focus object is a centre wherever it has a location; nobody is left out of its neighbours.
    // The locations are read here, before the sweeps share out over the threads.
    QVector<int> focusObjects(objects);
    std::iota(focusObjects.begin(), focusObjects.end(), 0);
    QHash<qint64, QVector<NeighbourTable::Focal>> focusAt;
    for (const Interval& interval : in.times) {
        const qint64 t = QTimes::TimePoint(interval);
        QVector<NeighbourTable::Focal>& located = focusAt[t];
        // Two intervals can share a time point; clearing keeps the focus objects from being listed
        // twice.
        located.clear();
        for (int f = 0; f < objects; ++f) {
            QPointF location;
            if (VELT_GetPointVertex(in.focusGeographyId, unsigned(f), t, location))
                located.append({ f, location, -1 });
        }
    }
    const NeighbourTable::FocalsAt focalsAt =
        [&](qint64 t, const QVector<PersonLocation>&, QVector<NeighbourTable::Focal>& focals) {
        // value() gives an empty list for an unknown time and does not insert, unlike operator[],
        // so threads can read the hash at the same time.
        focals += focusAt.value(t);
    };
    return table.Build(in.events, in.times, focusObjects, focalsAt, in.neighbours, progress);
}

QitKernel QStatisticsRun::Kernel(const NeighbourTable& table) const
{
    return QitKernel(table, in.times, isCase, Exposed(), periods, !Focus());
}

// Estimates in double, as the products can exceed an int. Each cell takes a double for the
// observed value and an int for its counter, so 200 rows by 300 intervals need 60000 * 12 = 720000
// bytes, plus an int per table entry and the kept runs.
bool QStatisticsRun::CheckMemory(const QitKernel& kernel) const
{
    const double cells = double(kernel.Rows()) * kernel.Intervals();
    double bytes = cells * (sizeof(double) + sizeof(int)) + double(kernel.Table().EntryCount()) * sizeof(int);
    if (in.testNumbers)
        bytes += StoredRuns::BytesNeeded(in.numberRandomizations + 1, kernel);
    if (bytes <= StoreLimitBytes)
        return true;
    const QString text =
        QStringLiteral("The %1 statistics of %2 %3s over %4 time intervals with %5 stored randomizations need "
                       "%6 MB, more than the %7 MB a run may take. Lower the number of randomizations for the "
                       "num(Q*) distributions, turn that test off or shorten the time range.")
            .arg(Text(names.method))
            .arg(kernel.Rows())
            .arg(Focus() ? QStringLiteral("focus object") : QStringLiteral("case"))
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
    const QVector<int>& rows = kernel.Table().Cases();
    const int intervals = kernel.Intervals();
    if (in.outputs.qit >= 0) {
        for (int row = 0; row < rows.size(); ++row) {
            QVector<QPair<Interval, int>> pairs;
            for (int l = 0; l < intervals; ++l) {
                const double v = observed.qits[qint64(row) * intervals + l];
                // Negative cells do not apply and get no entry. A value is cut to a whole number
                // for the dataset, 2.7 to 2, while the sums are taken from the uncut values.
                if (v >= 0.0)
                    pairs.append({ in.times[l], int(std::trunc(v)) });
            }
            if (!pairs.isEmpty())
                VELT_AddDataValues(in.outputs.qit, 0, unsigned(rows[row]), pairs, true, false);
        }
        // Done once for the whole dataset, after the last row is written; a false return is
        // handled as a cancel.
        if (!VELT_RecalculateDataFrequencies(in.outputs.qit))
            return Canceled();
    }
    // The division by the time unit happens only on the way out; the sums stay in raw time for
    // comparison with the randomized ones.
    StoreSlice(in.outputs.qi, in.resultInterval, PerObject(objects, rows, observed.sums.qis, double(in.timeUnit)),
               missing, true);
    if (in.outputs.qt >= 0) {
        // Qt belongs to the interval, so each object gets the same value.
        for (int l = 0; l < intervals; ++l)
            StoreSlice(in.outputs.qt, in.times[l], QVector<double>(objects, observed.sums.qts[l]), missing, false);
        if (!VELT_RecalculateDataFrequencies(in.outputs.qt))
            return Canceled();
    }
    const QSums weighted = AggregateQits(kernel, observed.qits, true);
    // An object with no applicable time has no mean.
    VELT_MissingData meanMissing = missing;
    for (int row = 0; row < rows.size(); ++row)
        if (std::isnan(weighted.qis[row]))
            meanMissing.setMissing(rows[row]);
    StoreSlice(in.outputs.meanQi, in.resultInterval, PerObject(objects, rows, weighted.qis, 1.0), meanMissing, true);
    normalizedGlobal = weighted.global;
    return true;
}

// The draws come from one source in sequence, and the first n are counted whether or not runs are
// kept. With n = 999 and 99 runs asked for the test, 100 are kept and counted, then 899 more are
// only counted; with n = 49, runs 49 to 99 are kept but not counted.
bool QStatisticsRun::Randomize(const QitKernel& kernel, const QRunResults& observed, QCounts& counts,
                               StoredRuns& stored)
{
    const int n = in.randomizations;
    // One extra run, so that each run playing the observed one still has numberRandomizations
    // others to meet.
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
    // Starts past the kept runs, which are counted already; nothing is left to do when kept is at
    // least n.
    for (int j = std::min(n, kept); j < n; ++j) {
        if (!progress.Report(j, n))
            return Canceled();
        sweeps.Run(source.Next(), counts, nullptr, 0);
    }
    return true;
}

bool QStatisticsRun::StorePValues(const QitKernel& kernel, const QCounts& counts, SignificantNumbers& numbers)
{
    const QVector<int>& rows = kernel.Table().Cases();
    const int intervals = kernel.Intervals();
    const int n = in.randomizations;
    numbers = CountSignificant(counts, n, in.alpha, in.testNumbers);

    QVector<double> qiP(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        qiP[row] = PValue(counts.qi[row], n);
    StoreSlice(in.outputs.qiP, in.resultInterval, PerObject(objects, rows, qiP, 1.0), missing, true);
    const QVector<int> lowestRows = LowestThree(qiP);
    // Object ids count from 0 inside and from 1 in the log.
    for (int i = 0; i < lowestRows.size(); ++i)
        VELT_AddToLog(QStringLiteral("%1 significant %2 cluster: %3 %4. P value: %5")
                          .arg(Text(Ranks[i]), Text(names.local), Text(names.object))
                          .arg(rows[lowestRows[i]] + 1)
                          .arg(Fixed(qiP[lowestRows[i]])));
    VELT_AddToLog(QString());

    QVector<double> qtP(intervals);
    for (int l = 0; l < intervals; ++l) {
        qtP[l] = PValue(counts.qt[l], n);
        StoreSlice(in.outputs.qtP, in.times[l], QVector<double>(objects, qtP[l]), missing, true);
    }
    if (!qtP.isEmpty()) {
        const QVector<int> lowest = LowestThree(qtP);
        for (int i = 0; i < lowest.size(); ++i)
            VELT_AddToLog(QStringLiteral("%1 significant %2 interval: %3. P value: %4")
                              .arg(Text(Ranks[i]), Text(names.temporal),
                                   IntervalText(in.timeFormat, in.times[lowest[i]]), Fixed(qtP[lowest[i]])));
        VELT_AddToLog(QString());
    }

    if (in.outputs.qitP >= 0) {
        for (int row = 0; row < rows.size(); ++row) {
            QVector<QPair<Interval, double>> pairs;
            for (int l = 0; l < intervals; ++l) {
                const int c = counts.qit[qint64(row) * intervals + l];
                // A count of -1 would come out as P = 0, so cells that do not apply are left out.
                if (c >= 0)
                    pairs.append({ in.times[l], PValue(c, n) });
            }
            if (!pairs.isEmpty())
                VELT_AddDataValues(in.outputs.qitP, 0, unsigned(rows[row]), pairs, true, false);
        }
        if (!VELT_RecalculateDataFrequencies(in.outputs.qitP))
            return Canceled();
    }
    return true;
}

bool QStatisticsRun::TestNumbers(const StoredRuns& stored, const QCounts& initial, const SignificantNumbers& observed)
{
    VELT_Progress::SetProgressText("Calculating num(Q*) distributions...");
    const QVector<SignificantNumbers> runs = NumberDistributions(stored, initial, in.alpha, [](int done, int total) {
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
    const QString local = Text(names.local);
    const QString temporal = Text(names.temporal);
    const QString pointwise = Text(names.pointwise);
    LogNumberTest(local + QStringLiteral(" statistics"), observed.qi, column(&SignificantNumbers::qi), in.alpha);
    LogNumberTest(temporal + QStringLiteral(" statistics"), observed.qt, column(&SignificantNumbers::qt), in.alpha);
    LogNumberTest(pointwise + QStringLiteral(" statistics"), observed.qit, column(&SignificantNumbers::qit), in.alpha);
    // arg fills the lowest marker left, so %2 stays open for the calls below; local then gives
    // "Qit's which were also part of significant Qi's".
    const QString part = QStringLiteral("%1's which were also part of significant %2's").arg(pointwise);
    LogNumberTest(part.arg(local), observed.qitInQi, column(&SignificantNumbers::qitInQi), in.alpha);
    LogNumberTest(part.arg(temporal), observed.qitInQt, column(&SignificantNumbers::qitInQt), in.alpha);
    LogNumberTest(part.arg(local + QStringLiteral("'s and ") + temporal), observed.qitInBoth,
                  column(&SignificantNumbers::qitInBoth), in.alpha);
    return true;
}

// A step that returns false ends the run, and nothing here takes back what earlier steps have
// stored. Memory is checked once the table's size is known but before the matrix of observed
// values is allocated.
bool QStatisticsRun::Run()
{
    NeighbourTable table;
    if (!Prepare(table))
        return Canceled();
    const QitKernel kernel = Kernel(table);
    if (!CheckMemory(kernel))
        return false;
    const QRunResults observed = ObservedRun(kernel);
    if (!StoreObserved(kernel, observed))
        return false;

    QCounts counts;
    StoredRuns stored;
    if (!Randomize(kernel, observed, counts, stored))
        return false;
    // The counters have been raised by now, so a fresh set supplies the marks of cells that do not
    // apply.
    const QCounts initial = RandomizedSweeps(kernel, observed).InitialCounts();
    SignificantNumbers numbers;
    if (!StorePValues(kernel, counts, numbers))
        return false;

    const double globalP = PValue(counts.global, in.randomizations);
    VELT_AddToLog(QStringLiteral("Global %1: %2 %3. P value: %4")
                      .arg(Text(names.method), Fixed(observed.sums.global / double(in.timeUnit)),
                           TimeUnitText(in.timeFormat), Fixed(globalP)));
    VELT_AddToLog(QStringLiteral("Normalized global %1: %2 cases.").arg(Text(names.method), Fixed(normalizedGlobal)));
    // The report gets the global sum in raw time, while the log line above divides it by the time
    // unit.
    if (in.report && in.report->globalResults)
        in.report->globalResults->insert(0, { observed.sums.global, globalP });
    if (!in.testNumbers)
        return true;
    return TestNumbers(stored, initial, numbers);
}

// Shares the preparation and the observed sweep with Run, but stores no datasets and draws no
// randomizations. The sums go out in raw time, not divided by the time unit. If Prepare fails, the
// result is returned as constructed.
ObservedQ QStatisticsRun::Observe()
{
    ObservedQ result;
    NeighbourTable table;
    if (!Prepare(table))
        return result;
    const QitKernel kernel = Kernel(table);
    const QRunResults observed = ObservedRun(kernel);
    const QSums weighted = AggregateQits(kernel, observed.qits, true);
    // Copied after Prepare, so these are the narrowed times, one for each column of qits.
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

ObservedQ ObservedQStatistics(QStatisticsInputs inputs) { return QStatisticsRun(inputs).Observe(); }

bool CalculateQStatistics(QStatisticsInputs inputs) { return QStatisticsRun(inputs).Run(); }
