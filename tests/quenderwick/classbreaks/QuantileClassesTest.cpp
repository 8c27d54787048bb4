#include "quantiles.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
QList<double> Repeat(std::initializer_list<std::pair<double, int>> runs)
{
    QList<double> values;
    for (const auto& run : runs)
        for (int i = 0; i < run.second; ++i)
            values.append(run.first);
    return values;
}

// The classes as (lower, upper) pairs in class-number order.
QList<QPair<double, double>> Classes(const QMap<quantile, int>& classes)
{
    QList<QPair<double, double>> list;
    int expected = 0;
    for (auto it = classes.cbegin(); it != classes.cend(); ++it, ++expected) {
        EXPECT_EQ(expected, it.value());
        list.append(qMakePair(it.key().lower, it.key().upper));
    }
    return list;
}

using Pairs = QList<QPair<double, double>>;
} // namespace

// Worked by hand: class j ends with the last run of equal values that ends at or before position
// j n / classCount, taking at least one run and leaving one for each later class.
TEST(QuantileClasses, WorkedExamples)
{
    struct Case
    {
        QList<double> values;
        int classCount;
        bool result;
        Pairs classes;
    };
    const Case cases[] = {
        // Runs end at 3, 4, 6, 7, 10; the cuts at 10/3 and 20/3 fall after the 1s and the 3s.
        { { 1, 1, 1, 2, 3, 3, 4, 5, 5, 5 }, 3, true, { { 1, 1 }, { 2, 3 }, { 4, 5 } } },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 5, true, { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, { 9, 10 } } },
        { { 1, 1, 2 }, 3, false, { { 1, 1 }, { 2, 2 } } },
        { { 1, 2, 3 }, 3, true, { { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        // 102 values: the half falls exactly after the 2.
        { Repeat({ { 1, 50 }, { 2, 1 }, { 3, 1 }, { 4, 50 } }), 2, true, { { 1, 2 }, { 3, 4 } } },
        // No run ends by 5.5: the first class still takes the 1s.
        { Repeat({ { 1, 9 }, { 2, 1 }, { 3, 1 } }), 2, true, { { 1, 1 }, { 2, 3 } } },
        { Repeat({ { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 1 } }), 3, true, { { 1, 1 }, { 2, 2 }, { 3, 4 } } },
        // Cuts at 13.3 and 26.7 fall after the 1s and the 2s.
        { Repeat({ { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 10 } }), 3, true, { { 1, 1 }, { 2, 2 }, { 3, 4 } } },
        // A long run past the second cut: the middle class still gets it, one run is left for the last.
        { Repeat({ { 1, 5 }, { 2, 20 }, { 3, 5 } }), 3, true, { { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { { 5 }, 1, true, { { 5, 5 } } },
        { { 1, 2, 3, 4 }, 1, true, { { 1, 4 } } },
    };
    for (const Case& c : cases) {
        QMap<quantile, int> classes;
        classes.insert(quantile(-100), 9);
        EXPECT_EQ(c.result, CalculateQuantileClasses(c.values, classes, c.classCount)) << c.values.size();
        EXPECT_EQ(c.classes, Classes(classes)) << c.values.size();
    }
}

TEST(QuantileClasses, RefusedListsLeaveTheClassesUntouched)
{
    const QList<double> refused[] = { { 2, 1 }, {}, { 1, 3, 2, 4 } };
    for (const QList<double>& values : refused) {
        QMap<quantile, int> classes;
        classes.insert(quantile(7), 0);
        EXPECT_FALSE(CalculateQuantileClasses(values, classes, 2));
        ASSERT_EQ(1, classes.size());
        EXPECT_EQ(7, classes.firstKey().lower);
    }
    QMap<quantile, int> classes;
    classes.insert(quantile(7), 0);
    EXPECT_FALSE(CalculateQuantileClasses({ 1, 2 }, classes, 0));
    EXPECT_EQ(1, classes.size());
}

TEST(QuantileClasses, AValueFindsItsClass)
{
    QMap<quantile, int> classes;
    ASSERT_TRUE(CalculateQuantileClasses({ 1, 1, 1, 2, 3, 3, 4, 5, 5, 5 }, classes, 3));
    EXPECT_EQ(0, classes.value(quantile(1), -1));
    EXPECT_EQ(1, classes.value(quantile(2.5), -1));
    EXPECT_EQ(2, classes.value(quantile(5), -1));
    // Between two classes and beyond the last, no class.
    EXPECT_EQ(-1, classes.value(quantile(3.5), -1));
    EXPECT_EQ(-1, classes.value(quantile(6), -1));
    EXPECT_TRUE(quantile(1, 2) < quantile(3, 4));
    EXPECT_FALSE(quantile(1, 3) < quantile(3, 4));
}

TEST(QuantileClasses, EqualValuesNeverSplitAndEveryValueIsCovered)
{
    // Invariants on many lists: classes are contiguous, cover all values and keep runs whole.
    for (int classCount = 1; classCount <= 7; ++classCount) {
        for (int seed = 0; seed < 20; ++seed) {
            QList<double> values;
            for (int i = 0; i < 60; ++i)
                values.append(std::floor(std::pow((i * 37 + seed * 11) % 61, 1.5) / 40.0));
            std::sort(values.begin(), values.end());
            QMap<quantile, int> classes;
            const bool full = CalculateQuantileClasses(values, classes, classCount);
            const QList<QPair<double, double>> list = Classes(classes);
            EXPECT_EQ(full, list.size() == classCount);
            EXPECT_EQ(values.front(), list.front().first);
            EXPECT_EQ(values.back(), list.back().second);
            for (int i = 1; i < list.size(); ++i)
                EXPECT_LT(list[i - 1].second, list[i].first);
            for (double v : values)
                EXPECT_TRUE(classes.contains(quantile(v)));
        }
    }
}

TEST(QuantileClasses, DistinctValuesFillEachClassWithTheFloorOrCeilingOfTheirShare)
{
    // n distinct values in k classes: class j (from 1) holds positions floor((j - 1) n / k) + 1 ..
    // floor(j n / k), so it has floor(n / k) or ceil(n / k) values.
    for (const int n : { 7, 23, 37, 49, 50, 100 }) {
        QList<double> values;
        for (int i = 0; i < n; ++i)
            values.append(std::sqrt(3.0 * i) - 2.0);
        for (int k = 1; k <= 12 && k <= n; ++k) {
            SCOPED_TRACE(testing::Message() << n << " values, " << k << " classes");
            QMap<quantile, int> classes;
            ASSERT_TRUE(CalculateQuantileClasses(values, classes, k));
            const QList<QPair<double, double>> list = Classes(classes);
            ASSERT_EQ(k, list.size());
            for (int j = 1; j <= k; ++j) {
                const int first = (j - 1) * n / k;
                const int last = j * n / k - 1;
                EXPECT_EQ(values[first], list[j - 1].first) << j;
                EXPECT_EQ(values[last], list[j - 1].second) << j;
                const int size = last - first + 1;
                EXPECT_TRUE(size == n / k || size == (n + k - 1) / k) << j << ": " << size;
            }
        }
    }
}
