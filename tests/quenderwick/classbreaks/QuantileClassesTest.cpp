#include "quantiles.h"
#include "velt_error.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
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

// Worked by hand from the fusing rules: target from the small groups, the sweep, then the smallest
// adjacent pairs.
TEST(QuantileClasses, WorkedExamples)
{
    struct Case { QList<double> values; int classCount; bool result; Pairs classes; };
    const Case cases[] = {
        { { 1, 1, 1, 2, 3, 3, 4, 5, 5, 5 }, 3, true, { { 1, 2 }, { 3, 4 }, { 5, 5 } } },
        { { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }, 5, true, { { 1, 2 }, { 3, 4 }, { 5, 6 }, { 7, 8 }, { 9, 10 } } },
        { { 1, 1, 2 }, 3, false, { { 1, 1 }, { 2, 2 } } },
        { { 1, 2, 3 }, 3, true, { { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        // The 2 joins the 1s by the target rule (target 52), then the 3 by the 0.2 rule.
        { Repeat({ { 1, 50 }, { 2, 1 }, { 3, 1 }, { 4, 50 } }), 2, true, { { 1, 3 }, { 4, 4 } } },
        { Repeat({ { 1, 9 }, { 2, 1 }, { 3, 1 } }), 2, true, { { 1, 1 }, { 2, 3 } } },
        // Only one small group and no room for it: target 1, nothing fuses in the sweep, then the
        // cheapest adjacent pair (10 + 1) is fused.
        { Repeat({ { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 1 } }), 3, true, { { 1, 1 }, { 2, 2 }, { 3, 4 } } },
        // Three equal pair sums: the first pair fuses.
        { Repeat({ { 1, 10 }, { 2, 10 }, { 3, 10 }, { 4, 10 } }), 3, true, { { 1, 2 }, { 3, 3 }, { 4, 4 } } },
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
    EXPECT_EQ(0, classes.value(quantile(1.5), -1));
    EXPECT_EQ(1, classes.value(quantile(3), -1));
    EXPECT_EQ(2, classes.value(quantile(5), -1));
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
