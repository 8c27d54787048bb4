#pragma once
// The figures the R scripts of tests/data/qstat write: per object (a case or a focus object) its
// local statistic, mean and pointwise values by interval, per interval the temporal statistic,
// and the global and normalised global values of each scenario.

#include "QStatFixture.h"
#include "QStatistics.h"

// An interval as the script writes it.
inline QString Key(qint64 start, qint64 end, bool closedStart, bool closedEnd)
{
    return QStringLiteral("%1 %2 %3 %4").arg(start).arg(end).arg(closedStart).arg(closedEnd);
}
inline QString Key(const Interval& interval)
{
    return Key(interval.startTime, interval.endTime, interval.inclusiveStart, interval.inclusiveEnd);
}

struct Expected
{
    QMap<int, double> qi;
    QMap<int, double> meanQi;
    // person -> interval -> Qit
    QMap<int, QMap<QString, double>> qit;
    QMap<QString, double> qt;
    QStringList intervals;
    double global = 0;
    double normalized = 0;
};

inline Expected ReadExpected(const QString& file, const QString& scenario)
{
    Expected expected;
    for (const QStringList& row : QStatRows(file)) {
        if (row[0] != scenario)
            continue;
        const QString& kind = row[1];
        const int person = row[2].toInt();
        const double value = row[7].toDouble();
        const QString key = row[3] == QLatin1String("NA")
                                ? QString()
                                : Key(qint64(row[3].toDouble()), qint64(row[4].toDouble()),
                                      row[5] == QLatin1String("1"), row[6] == QLatin1String("1"));
        if (kind == QLatin1String("qi"))
            expected.qi[person] = value;
        else if (kind == QLatin1String("meanqi"))
            expected.meanQi[person] = value;
        else if (kind == QLatin1String("qit"))
            expected.qit[person][key] = value;
        else if (kind == QLatin1String("qt")) {
            expected.qt[key] = value;
            expected.intervals << key;
        } else if (kind == QLatin1String("global"))
            expected.global = value;
        else if (kind == QLatin1String("normalized"))
            expected.normalized = value;
    }
    return expected;
}

inline void ExpectClose(double expected, double actual, const std::string& what)
{
    EXPECT_LE(std::fabs(actual - expected), 1e-12 * std::max(1.0, std::fabs(expected)))
        << what << ": " << actual << " against " << expected;
}

// The intervals, the objects with rows, every pointwise value (-1 where the script has none), the
// local and mean values in case-seconds and cases, the temporal values and the global ones.
inline void ExpectScriptsObservedStatistics(const Expected& expected, const ObservedQ& observed)
{
    QStringList intervals;
    for (const Interval& interval : observed.times)
        intervals << Key(interval);
    ASSERT_EQ(expected.intervals, intervals);
    ASSERT_EQ(expected.qi.keys().toVector(), observed.cases);
    const int count = observed.times.size();
    for (int row = 0; row < observed.cases.size(); ++row) {
        const int object = observed.cases[row];
        const std::string name = "object " + std::to_string(object);
        const QMap<QString, double>& values = expected.qit[object];
        for (int l = 0; l < count; ++l) {
            const double value = observed.qits[row * count + l];
            const std::string what = "pointwise value of " + name + " at " + intervals[l].toStdString();
            if (values.contains(intervals[l]))
                ExpectClose(values[intervals[l]], value, what);
            else
                EXPECT_EQ(-1.0, value) << what;
        }
        ExpectClose(expected.qi[object] * 31536000, observed.qis[row], "local value of " + name);
        ExpectClose(expected.meanQi[object], observed.meanQis[row], "mean local value of " + name);
    }
    for (int l = 0; l < count; ++l)
        ExpectClose(expected.qt[intervals[l]], observed.qts[l], "temporal value at " + intervals[l].toStdString());
    ExpectClose(expected.global, observed.global, "global value");
    ExpectClose(expected.normalized, observed.normalizedGlobal, "normalized global value");
}

// Per object the local and mean values stored at time t and the pointwise values truncated to
// whole numbers, stored for the intervals in which they apply.
inline void ExpectScriptsObjectDatasets(const Expected& expected, int local, int mean, int pointwise, qint64 t)
{
    for (auto it = expected.qi.begin(); it != expected.qi.end(); ++it) {
        const std::string name = "object " + std::to_string(it.key());
        ExpectClose(it.value(), QStatTest::Value(local, it.key(), t), "local dataset, " + name);
        ExpectClose(expected.meanQi[it.key()], QStatTest::Value(mean, it.key(), t), "mean dataset, " + name);
        QMap<Interval, int> series;
        ASSERT_TRUE(VELT_GetTimeSeriesData(pointwise, 0, unsigned(it.key()), series)) << name;
        const QMap<QString, double>& values = expected.qit[it.key()];
        ASSERT_EQ(values.size(), series.size()) << name;
        for (auto s = series.begin(); s != series.end(); ++s) {
            // A one-point interval is stored closed at both ends, as its analysis interval is.
            const QString key = Key(s.key());
            ASSERT_TRUE(values.contains(key)) << name << " " << key.toStdString();
            EXPECT_EQ(int(std::trunc(values[key])), s.value()) << name << " " << key.toStdString();
        }
    }
}
