// The randomization side of the Q statistics: the numbers of significant statistics ranked over
// the stored runs against the pairwise comparison of every stored run with every other, results
// that do not depend on the number of threads, and P values at their bounds.

#include "QStatFixture.h"

#include "QRandomizations.h"
#include "QTimes.h"
#include "PoolSizes.h"

#include <QThreadPool>

namespace {
// Persons at pseudo-random places of a 40 x 40 square, each with two residences that change at
// one of a hundred times; every third person a case.
QVector<ResidenceRow> ScatteredPersons(int count)
{
    QVector<ResidenceRow> rows;
    quint32 state = 12345;
    const auto next = [&state](int modulo) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % quint32(modulo));
    };
    const qint64 day = 86400;
    const qint64 start = VELT_ConstructTime(DateOnly, 2000, 1, 1, 0, 0, 0);
    for (int p = 0; p < count; ++p) {
        const qint64 move = start + (100 + 30 * next(100)) * day;
        const qint64 end = start + 4000 * day;
        rows.append({ p, double(next(40)), double(next(40)), start, move });
        rows.append({ p, double(next(40)), double(next(40)), move, end });
    }
    return rows;
}

// The numbers of one stored run playing the observed run against all others, comparing run by run
// as the definition reads.
SignificantNumbers Pairwise(const StoredRuns& stored, const QCounts& initial, int a, double alpha)
{
    const int runs = stored.Count();
    const int rows = initial.qi.size();
    const int intervals = initial.qt.size();
    QCounts counts = initial;
    counts.qi.fill(0);
    counts.qt.fill(0);
    for (int i = 0; i < runs; ++i) {
        if (i == a)
            continue;
        for (int row = 0; row < rows; ++row) {
            counts.qi[row] += Reaches(stored.Qis(i)[row], stored.Qis(a)[row]);
            for (int l = 0; l < intervals; ++l) {
                const qint64 entry = qint64(row) * intervals + l;
                if (initial.qit[entry] >= 0)
                    counts.qit[entry] += stored.Qits(i)[entry] >= stored.Qits(a)[entry];
            }
        }
        for (int l = 0; l < intervals; ++l)
            counts.qt[l] += Reaches(stored.Qts(i)[l], stored.Qts(a)[l]);
    }
    return CountSignificant(counts, runs - 1, alpha, true);
}
} // namespace

class SignificanceTest : public QStatTest
{
protected:
    QParameters Scattered(int persons)
    {
        const int geography = Residences(ScatteredPersons(persons));
        QVector<qint64> status;
        for (int p = 0; p < persons; ++p)
            status.append(p % 3 == 0);
        QParameters p;
        p.caseDataset = IntegerDataset(geography, status, QStringLiteral("case"));
        p.start = mStart;
        p.end = mEnd;
        return p;
    }
};

TEST_F(SignificanceTest, RankedNumbersEqualThePairwiseComparisons)
{
    const QParameters p = Scattered(90);
    VELT_Progress progress("Q", "Calculating Q statistics...", "Cancel");
    TolvernQRun run(p.Values(), &report);
    ASSERT_TRUE(run.Prepare());
    QStatisticsInputs inputs = run.Inputs();
    QVector<char> isCase(inputs.histories.size());
    for (int i = 0; i < isCase.size(); ++i)
        isCase[i] = !inputs.nonCases.isMissing(i);
    const QVector<IntervalEvents> events = inputs.events;
    NeighbourTable table;
    ASSERT_TRUE(table.Build(events, inputs.times, isCase.size(), isCase, false, {}, inputs.neighbours, nullptr));
    const QitKernel kernel(table, inputs.times, isCase, false, {});
    const QRunResults observed = ObservedRun(kernel);
    const RandomizedSweeps sweeps(kernel, observed);
    const QCounts initial = sweeps.InitialCounts();
    PermutationSource source(isCase, false, {});
    StoredRuns stored;
    const int runs = 20;
    stored.Reset(runs, kernel);
    QCounts counts = initial;
    for (int j = 0; j < runs; ++j)
        sweeps.Run(source.Next(), counts, &stored, j);
    // Below 1 / 20 no run can be significant; at 0.99 all but the least can.
    for (double alpha : { 0.01, 0.05, 0.2, 0.5, 0.99 }) {
        const QVector<SignificantNumbers> ranked = NumberDistributions(stored, initial, alpha, nullptr);
        ASSERT_EQ(runs - 1, ranked.size());
        int somethingSignificant = 0;
        for (int a = 0; a < runs - 1; ++a) {
            const SignificantNumbers expected = Pairwise(stored, initial, a, alpha);
            EXPECT_EQ(expected.qi, ranked[a].qi) << alpha << " run " << a;
            EXPECT_EQ(expected.qt, ranked[a].qt) << alpha << " run " << a;
            EXPECT_EQ(expected.qit, ranked[a].qit) << alpha << " run " << a;
            EXPECT_EQ(expected.qitInQi, ranked[a].qitInQi) << alpha << " run " << a;
            EXPECT_EQ(expected.qitInQt, ranked[a].qitInQt) << alpha << " run " << a;
            EXPECT_EQ(expected.qitInBoth, ranked[a].qitInBoth) << alpha << " run " << a;
            somethingSignificant += ranked[a].qit + ranked[a].qi + ranked[a].qt;
        }
        if (alpha >= 1.0 / runs)
            EXPECT_GT(somethingSignificant, 0) << alpha;
    }
}

TEST_F(SignificanceTest, ResultsDoNotDependOnTheThreadCount)
{
    // 210 persons give 70 cases, two blocks of work for the threads.
    const QParameters base = Scattered(210);
    QParameters p = base;
    p.randomizations = 39;
    p.testNumbers = true;
    p.numberRandomizations = 19;
    QThreadPool* pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QVector<QStringList> logs;
    QVector<QVector<double>> pValues;
    for (int count : PoolSizes()) {
        const PoolSizeScope size(count);
        VELT_SetRandomSeed(77);
        recorder.log.clear();
        ASSERT_TRUE(RunQ(p)) << count;
        QStringList lines;
        for (const QString& line : recorder.log)
            if (line.contains(QLatin1String("significant")) || line.startsWith(QLatin1String("Global")))
                lines << line;
        logs.append(lines);
        QVector<double> values;
        const int qiP = Result(QStringLiteral("Qi P value (k=5)"));
        for (int person = 0; person < 210; person += 3)
            values.append(Value(qiP, person, mStart));
        pValues.append(values);
    }
    pool->setMaxThreadCount(threads);
    // Three cluster lines, three interval lines, the global line and six number lines.
    EXPECT_EQ(13, logs[0].size()) << logs[0].join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_EQ(logs[0], logs[2]);
    EXPECT_EQ(pValues[0], pValues[1]);
    EXPECT_EQ(pValues[0], pValues[2]);
}

TEST_F(SignificanceTest, PValuesAtTheirBounds)
{
    // A case with nobody within range keeps Qit 0 under every relabelling: every run reaches it.
    const int geography = Residences({ { 0, 0, 0, 0, 100 }, { 1, 50, 0, 0, 100 }, { 2, 100, 0, 0, 100 } });
    QParameters p;
    p.caseDataset = IntegerDataset(geography, { 1, 0, 1 }, QStringLiteral("case"));
    p.start = mStart;
    p.end = mEnd;
    p.kNearest = false;
    p.range = 10;
    p.randomizations = 9;
    p.testNumbers = true;
    p.numberRandomizations = 1;
    ASSERT_TRUE(RunQ(p));
    EXPECT_EQ(1.0, Value(Result(QStringLiteral("Qi P value (r=10.000000)")), 0, 0));
    EXPECT_EQ(1.0, globals[0][1]);
    // With two stored runs each number's P value is 1/2 or 2/2; nothing is significant here.
    EXPECT_TRUE(LogHas(QStringLiteral("The number of significant Qi statistics(0) was not significant (P=1.000000)")));
    EXPECT_TRUE(LogHas(QStringLiteral("Most significant Qi cluster: person 1. P value: 1.000000")));
    EXPECT_TRUE(LogHas(QStringLiteral("Second most significant Qi cluster: person 3. P value: 1.000000")));
    EXPECT_FALSE(LogHas(QStringLiteral("Third most significant Qi cluster")));
}
