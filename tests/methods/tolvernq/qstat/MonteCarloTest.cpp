// Monte Carlo P values of 9,999 randomizations on seven persons against exact P values: id
// shufflings against the permutation P values that tests/data/qstat/reference.R enumerates over all
// 7! relabellings, and case-weight draws against those that reference_weights.R enumerates over all
// ordered draws of the case positions with their probabilities. Each within four binomial standard
// errors (plus the 1/(n + 1) of the estimate's added observed run).

#include "QStatFixture.h"

#include "QTimes.h"

namespace {
constexpr int Runs = 9999;

void ExpectNearExact(double exact, double ours, const std::string& what)
{
    const double se = std::sqrt(exact * (1 - exact) / Runs);
    EXPECT_LE(std::fabs(ours - exact), 4 * se + 1.0 / (Runs + 1)) << what << ": " << ours << " against " << exact;
}

Interval IntervalOf(const QStringList& row)
{
    return QTimes::Make(qint64(row[3].toDouble()), qint64(row[4].toDouble()), row[5] == QLatin1String("1"),
                        row[6] == QLatin1String("1"));
}
} // namespace

class MonteCarloTest : public QStatTest
{
protected:
    int SevenPersons()
    {
        QVector<ResidenceRow> rows;
        for (const ResidenceRow& row : BaltimResidences())
            if (row.person < 7)
                rows.append(row);
        return Residences(rows);
    }

    QParameters SevenPersonRun(int geography)
    {
        QVector<qint64> status;
        for (const QStringList& row : QStatRows(QStringLiteral("status7.csv")))
            status.append(row[1].toLongLong());
        QParameters p;
        p.caseDataset = IntegerDataset(geography, status, QStringLiteral("case"));
        p.start = mStart;
        p.end = mEnd;
        p.k = 2;
        p.randomizations = Runs;
        return p;
    }

    // Every P value of the run against the exact ones of the file.
    void ExpectExactPValues(const QString& exactFile)
    {
        const int qiP = Result(QStringLiteral("Qi P value (k=2)"));
        const int qtP = Result(QStringLiteral("Qt P value (k=2)"));
        const int qitP = Result(QStringLiteral("Qit P value (k=2)"));
        ASSERT_GE(qiP, 0);
        ASSERT_GE(qtP, 0);
        ASSERT_GE(qitP, 0);
        int checked = 0;
        for (const QStringList& row : QStatRows(exactFile)) {
            const QString& kind = row[1];
            const int person = row[2].toInt();
            const double exact = row[7].toDouble();
            if (kind == QLatin1String("qi")) {
                ExpectNearExact(exact, Value(qiP, person, mStart), "Qi P of person " + std::to_string(person));
            } else if (kind == QLatin1String("qt")) {
                const Interval interval = IntervalOf(row);
                ExpectNearExact(exact, Value(qtP, 0, QTimes::TimePoint(interval)),
                                "Qt P at " + std::to_string(interval.startTime));
            } else if (kind == QLatin1String("qit")) {
                QMap<Interval, double> series;
                ASSERT_TRUE(VELT_GetTimeSeriesData(qitP, 0, unsigned(person), series));
                const Interval interval = IntervalOf(row);
                ASSERT_TRUE(series.contains(interval)) << person << " " << interval.startTime;
                ExpectNearExact(exact, series.value(interval),
                                "Qit P of person " + std::to_string(person) + " at "
                                    + std::to_string(interval.startTime));
            } else if (kind == QLatin1String("global")) {
                ASSERT_TRUE(globals.contains(0));
                ExpectNearExact(exact, globals[0][1], "global Q P");
            }
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
};

TEST_F(MonteCarloTest, ShufflingsConvergeOnTheExactPermutationPValues)
{
    const QParameters p = SevenPersonRun(SevenPersons());
    ASSERT_TRUE(RunQ(p));
    ExpectExactPValues(QStringLiteral("exact7.csv"));
}

// The weights move the P values far from the shufflings' (person 0's Qi P from 0.13 to 0.41), and
// person 6, weighing 0, never takes a case label.
TEST_F(MonteCarloTest, CaseWeightDrawsConvergeOnTheExactWeightedPValues)
{
    const int geography = SevenPersons();
    QParameters p = SevenPersonRun(geography);
    QVector<double> weights;
    for (const QStringList& row : QStatRows(QStringLiteral("weights7.csv")))
        weights.append(row[1].toDouble());
    ASSERT_EQ(7, weights.size());
    p.caseWeighted = true;
    p.weightDataset = DecimalDataset(geography, weights, QStringLiteral("weight"));
    ASSERT_TRUE(RunQ(p));
    ExpectExactPValues(QStringLiteral("exact7_weights.csv"));
}
