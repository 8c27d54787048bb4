/*
 * Tests CalculateJenksBreaks on worked lists, against an exhaustive search on small random data,
 * and for progress, cancellation and long input. For the random data, BestStarts prices divisions
 * with ClassCost and returns class starts, which the test turns into breaks by averaging the
 * values on either side of each start. The callbacks are plain functions, so those that count keep
 * their state in namespace variables that a test sets before the call.
 */
#include "JenksBreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {
// Within-class sum of squared deviations by the two-pass definition: mean first, then deviations.
double ClassCost(const std::vector<double>& v, size_t first, size_t end)
{
    double mean = 0;
    for (size_t i = first; i < end; ++i)
        mean += v[i];
    // The range must not be empty, or this is 0/0 and the cost becomes NaN; BestStarts keeps to
    // that by giving each class at least one value.
    mean /= static_cast<double>(end - first);
    double cost = 0;
    for (size_t i = first; i < end; ++i)
        cost += (v[i] - mean) * (v[i] - mean);
    return cost;
}

// Exhaustive search over every choice of class starts; returns the starts of the cheapest division.
std::vector<size_t> BestStarts(const std::vector<double>& v, int classes)
{
    std::vector<size_t> starts, best;
    double bestCost = 1e300;
    // Places `left` more classes from index `from` on; `cost` is the sum for the classes already
    // closed. A std::function lets the lambda call itself.
    std::function<void(size_t, int, double)> search = [&](size_t from, int left, double cost) {
        if (left == 1) {
            const double total = cost + ClassCost(v, from, v.size());
            // The strict comparison keeps the first division found on a tie, the one with the
            // lowest starts.
            if (total < bestCost) {
                bestCost = total;
                best = starts;
            }
            return;
        }
        // Leaves a value for each later class: with 4 values and 3 classes the second class can
        // start at 1 or 2 only.
        for (size_t next = from + 1; next + left - 1 <= v.size(); ++next) {
            starts.push_back(next);
            search(next, left - 1, cost + ClassCost(v, from, next));
            starts.pop_back();
        }
    };
    search(0, classes, 0.0);
    return best;
}

int calls = 0;
int lastPercent = -1;
bool monotonic = true;
bool CountingProgress(int percent, const char* text)
{
    ++calls;
    // Once false it stays false, so one bad report among many still shows at the end; equal
    // percentages are accepted.
    monotonic =
        monotonic && percent >= lastPercent && percent <= 100 && std::string(text) == "Creating Jenks classes...";
    lastPercent = percent;
    return true;
}

bool CancelAtOnce(int, const char*) { return false; }

int cancelAfter = 0;
// With cancelAfter at 20, the first 19 calls return true and the twentieth cancels.
bool CancelLater(int, const char*) { return --cancelAfter > 0; }
} // namespace

TEST(JenksBreaks, WorkedExamples)
{
    struct Case
    {
        int breakCount;
        QVector<double> values;
        QList<double> breaks;
    };
    const Case cases[] = {
        // Two clear groups: the break is the mean of 3 and 10.
        { 3, { 1, 2, 3, 10, 11, 12 }, { 1, 6.5, 12 } },
        { 4, { 1, 2, 3, 10, 11, 12, 20, 21 }, { 1, 6.5, 16, 21 } },
        { 2, { 5, 7, 100 }, { 5, 100 } },
        { 1, { 5, 7, 100 }, { 5, 100 } },
        // More classes than values: every division costs 0 and the lowest split wins, so breaks repeat.
        { 5, { 1, 2, 3 }, { 1, 1.5, 1.5, 2.5, 3 } },
        { 3, { 4, 4, 4, 4 }, { 4, 4, 4 } },
        { 3, { 7 }, { 7, 7, 7 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.breaks, CalculateJenksBreaks(c.breakCount, c.values)) << c.breakCount;
    EXPECT_TRUE(CalculateJenksBreaks(3, QVector<double>()).isEmpty());
}

TEST(JenksBreaks, MatchesAnExhaustiveSearchOnRandomData)
{
    std::mt19937 random(113);
    std::uniform_real_distribution<double> value(-50.0, 50.0);
    for (int trial = 0; trial < 60; ++trial) {
        // Sizes run from 4 to 12 and classes from 2 to 4, so a division always exists and the
        // search stays short.
        const int n = 4 + trial % 9;
        const int classes = 2 + trial % 3;
        std::vector<double> v(n);
        for (double& x : v)
            x = value(random);
        std::sort(v.begin(), v.end());
        const std::vector<size_t> starts = BestStarts(v, classes);
        const QList<double> breaks = CalculateJenksBreaks(classes + 1, QVector<double>(v.begin(), v.end()));
        ASSERT_EQ(classes + 1, breaks.size());
        EXPECT_EQ(v.front(), breaks.front());
        EXPECT_EQ(v.back(), breaks.back());
        for (int b = 0; b + 1 < classes; ++b)
            EXPECT_EQ((v[starts[b] - 1] + v[starts[b]]) / 2, breaks[b + 1]) << "trial " << trial;
    }
}

TEST(JenksBreaks, ProgressAndCancel)
{
    QVector<double> values;
    for (int i = 0; i < 300; ++i)
        values.append(i * i % 97);
    std::sort(values.begin(), values.end());

    calls = 0;
    // A leftover 100 from an earlier run would make the first report look like a step back.
    lastPercent = -1;
    monotonic = true;
    const QList<double> breaks = CalculateJenksBreaks(6, values, &CountingProgress);
    EXPECT_EQ(6, breaks.size());
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(100, lastPercent);
    EXPECT_GT(calls, 10);
    EXPECT_LE(calls, 102);
    EXPECT_EQ(breaks, CalculateJenksBreaks(6, values));

    EXPECT_TRUE(CalculateJenksBreaks(6, values, &CancelAtOnce).isEmpty());
    // The run must report at least 20 times, or it would finish and return its breaks.
    cancelAfter = 20;
    EXPECT_TRUE(CalculateJenksBreaks(6, values, &CancelLater).isEmpty());
}

TEST(JenksBreaks, LargeListsNeedNoSquareTable)
{
    // 10000 values would need 800 MB for a full cost table; here memory stays linear.
    QVector<double> values;
    for (int i = 0; i < 10000; ++i)
        values.append(i < 5000 ? i % 10 : 1000 + i % 10);
    std::sort(values.begin(), values.end());
    const QList<double> breaks = CalculateJenksBreaks(3, values);
    ASSERT_EQ(3, breaks.size());
    EXPECT_EQ(504.5, breaks[1]); // between the groups 0..9 and 1000..1009
}
