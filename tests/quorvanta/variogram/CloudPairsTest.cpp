// The pairs of the variogram cloud: meuse log(zinc) against gstat's cloud pair by pair
// (tests/data/variogram/variogram_cloud.R), hand-worked fixtures for the range, the direction window
// on both sides of the axis and the band, the thinning ranks, and the outcomes that leave no pairs.

#include "../../variograms/computations/VariogramReference.h"
#include "variogram/VariogramCloudPairs.h"

#include <gtest/gtest.h>

#include <random>

using namespace VariogramReference;

namespace {

VariogramCloudInput Meuse(double range)
{
    const VariogramPairInput points = Points(QStringLiteral("meuse_points.txt"));
    VariogramCloudInput input;
    input.positions = points.positions;
    input.values = points.values;
    input.present = points.present;
    input.range = range;
    return input;
}

VariogramCloudInput Line(double range, double angle, double tolerance, double bandwidth = 0)
{
    // Objects 0, 1, 2 with values 1, 2, 4 at (0, 0), (1, 0), (3, 0).
    VariogramCloudInput input;
    input.positions = { { 0, 0 }, { 1, 0 }, { 3, 0 } };
    input.values = { 1, 2, 4 };
    input.present = { true, true, true };
    input.range = range;
    input.angle = angle;
    input.tolerance = tolerance;
    input.bandwidth = bandwidth;
    return input;
}

std::vector<VariogramCloudPair> Pairs(const VariogramCloudInput& input, int threads = 0)
{
    VariogramCloudInput copy = input;
    copy.threads = threads;
    std::vector<VariogramCloudPair> pairs;
    EXPECT_EQ(VariogramCloudPairs::Run(copy, nullptr, pairs), VariogramCloudPairs::Built);
    return pairs;
}

QString Text(const std::vector<VariogramCloudPair>& pairs)
{
    QStringList parts;
    for (const VariogramCloudPair& p : pairs)
        parts << QStringLiteral("%1-%2 (%3, %4)").arg(p.first).arg(p.second).arg(p.distance).arg(p.semivariance);
    return parts.join(QStringLiteral(", "));
}

} // namespace

TEST(CloudPairs, MeuseAsGstatsCloudPairByPair)
{
    struct Case
    {
        const char* name;
        double range, angle, tolerance, bandwidth;
    };
    const Case cases[] = {
        { "all500", 500, 0, 90, 0 },
        { "dir45", 500, 45, 22.5, 0 },
        { "band110", 800, 110, 25, 100 },
    };
    for (const Case& c : cases) {
        QVector<QStringList> expected;
        for (const QStringList& row : Rows(QStringLiteral("meuse_cloud.txt")))
            if (row.at(0) == QLatin1String(c.name))
                expected.append(row);
        ASSERT_FALSE(expected.isEmpty()) << c.name;
        VariogramCloudInput input = Meuse(c.range);
        input.angle = c.angle;
        input.tolerance = c.tolerance;
        input.bandwidth = c.bandwidth;
        const std::vector<VariogramCloudPair> pairs = Pairs(input);
        ASSERT_EQ(int(pairs.size()), expected.size()) << c.name;
        for (int i = 0; i < expected.size(); ++i) {
            const QStringList& row = expected.at(i);
            const VariogramCloudPair& p = pairs[size_t(i)];
            ASSERT_EQ(p.first, row.at(1).toInt()) << c.name << " pair " << i;
            ASSERT_EQ(p.second, row.at(2).toInt()) << c.name << " pair " << i;
            EXPECT_NEAR(p.distance, row.at(3).toDouble(), 1e-12) << c.name << " pair " << i;
            EXPECT_NEAR(p.semivariance, row.at(4).toDouble(), 1e-12) << c.name << " pair " << i;
        }
    }
}

TEST(CloudPairs, RangeDirectionAndBandOnHandWorkedPoints)
{
    struct Case
    {
        double range, angle, tolerance, bandwidth;
        const char* pairs;
    };
    // The pair at a distance equal to the range counts; a direction window takes a pair whichever
    // way along its axis the direction points; 90 degrees and more is every direction.
    const Case cases[] = {
        { 2, 0, 90, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 3, 0, 90, 0, "0-1 (1, 0.5), 0-2 (3, 4.5), 1-2 (2, 2)" },
        { 1.5, 0, 90, 0, "0-1 (1, 0.5)" },
        { 2, 0, 10, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, 180, 10, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, -175, 10, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, 360, 1, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, 90, 10, 0, "" },
        { 2, 90, 89.9, 0, "" },
        { 2, 90, 90, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, 45, 45, 0, "0-1 (1, 0.5), 1-2 (2, 2)" },
        { 2, 45, 44.9, 0, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(Pairs(Line(c.range, c.angle, c.tolerance, c.bandwidth))), QString::fromLatin1(c.pairs))
            << c.range << " " << c.angle << " " << c.tolerance;

    // A band round the line through the first object in the direction.
    VariogramCloudInput band;
    band.positions = { { 0, 0 }, { 3, 3 }, { 2, 0 } };
    band.values = { 0, 1, 2 };
    band.present = { true, true, true };
    band.range = 10;
    band.angle = 45;
    band.tolerance = 60;
    band.bandwidth = 1.5;
    // Offsets from the 45 degree line through the first object: (3, 3) lies on it, (2, 0) is
    // 2 / sqrt 2 = 1.414 off, and (2, 0) from (3, 3) is |-1 + 3| / sqrt 2 = 1.414 off; the three axes
    // are 0, 45 and 26.6 degrees from the direction, within 60.
    EXPECT_EQ(Pairs(band).size(), 3u);
    band.bandwidth = 1.4;
    EXPECT_EQ(Text(Pairs(band)), QStringLiteral("0-1 (4.24264, 0.5)"));
    // At 90 degrees the band is the horizontal offset.
    band.angle = 90;
    band.tolerance = 80;
    band.bandwidth = 1.5;
    EXPECT_EQ(Text(Pairs(band)), QStringLiteral("1-2 (3.16228, 0.5)"));
}

TEST(CloudPairs, ObjectsWithoutValueOrPlaceTakeNoPart)
{
    VariogramCloudInput input = Line(10, 0, 90);
    input.positions.append(QPointF(HUGE_VAL, HUGE_VAL));
    input.values.append(5);
    input.present.append(true);
    input.positions.append(QPointF(2, 0));
    input.values.append(std::nan(""));
    input.present.append(true);
    input.positions.append(QPointF(2, 0));
    input.values.append(7);
    input.present.append(false);
    input.present[1] = false;
    EXPECT_EQ(Text(Pairs(input)), QStringLiteral("0-2 (3, 4.5)"));
    // Fewer positions than values: the objects beyond the list have no place. One object makes an
    // empty cloud, none makes no cloud.
    input.positions.resize(1);
    EXPECT_EQ(Text(Pairs(input)), QString());
    input.positions.clear();
    std::vector<VariogramCloudPair> pairs;
    EXPECT_EQ(VariogramCloudPairs::Run(input, nullptr, pairs), VariogramCloudPairs::NoObjects);
    EXPECT_TRUE(pairs.empty());
}

TEST(CloudPairs, ThinningKeepsEveryKthRankByDistanceAndDifferenceAndTheLastOfEach)
{
    EXPECT_EQ(VariogramCloudPairs::ThinningStep(0), 1);
    EXPECT_EQ(VariogramCloudPairs::ThinningStep(150000), 1);
    EXPECT_EQ(VariogramCloudPairs::ThinningStep(199999), 1);
    EXPECT_EQ(VariogramCloudPairs::ThinningStep(250000), 2);
    EXPECT_EQ(VariogramCloudPairs::ThinningStep(1000000), 10);
    // Candidates 0..5; by distance the ranks are 3 0 5 1 4 2, by difference 2 4 1 5 0 3.
    const std::vector<double> distances = { 1, 3, 5, 0, 4, 2 };
    const std::vector<double> differences = { 4, 2, 0, 5, 1, 3 };
    // k = 2: ranks 0, 2, 4 and the last: by distance 3, 5, 4, 2; by difference 2, 1, 0, 3.
    EXPECT_EQ(VariogramCloudPairs::Thin(distances, differences, 2), (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    // k = 3: ranks 0, 3 and the last: by distance 3, 1, 2; by difference 2, 5, 3.
    EXPECT_EQ(VariogramCloudPairs::Thin(distances, differences, 3), (std::vector<int> { 1, 2, 3, 5 }));
    // k = 10: rank 0 and the last: by distance 3, 2; by difference 2, 3.
    EXPECT_EQ(VariogramCloudPairs::Thin(distances, differences, 10), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(VariogramCloudPairs::Thin({}, {}, 4), std::vector<int>());
}

TEST(CloudPairs, ThinnedCloudOfManyPairsIsTheSameForAnyThreadCount)
{
    // 3000 points in a square of 100 with a range of 30: about 3000^2 / 2 * 0.22 pairs, above
    // 200,000, so the cloud is thinned.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> place(0, 100), value(0, 10);
    VariogramCloudInput input;
    for (int i = 0; i < 3000; ++i) {
        input.positions.append(QPointF(place(random), place(random)));
        input.values.append(value(random));
        input.present.append(true);
    }
    input.range = 30;
    qint64 total = 0;
    std::vector<VariogramCloudPair> one;
    input.threads = 1;
    ASSERT_EQ(VariogramCloudPairs::Run(input, nullptr, one, &total), VariogramCloudPairs::Built);
    EXPECT_GT(total, 200000);
    EXPECT_LT(qint64(one.size()), total / 2 + 2 * 3000);
    for (int threads : { 2, 8 }) {
        const std::vector<VariogramCloudPair> many = Pairs(input, threads);
        ASSERT_EQ(many.size(), one.size()) << threads;
        for (size_t i = 0; i < one.size(); ++i) {
            ASSERT_EQ(many[i].first, one[i].first) << i;
            ASSERT_EQ(many[i].second, one[i].second) << i;
            ASSERT_EQ(many[i].semivariance, one[i].semivariance) << i;
        }
    }
    // Ego then neighbour, the lower index first.
    for (size_t i = 1; i < one.size(); ++i) {
        ASSERT_LT(one[i].first, one[i].second);
        ASSERT_TRUE(one[i - 1].first < one[i].first
                    || (one[i - 1].first == one[i].first && one[i - 1].second < one[i].second))
            << i;
    }
}

TEST(CloudPairs, OutcomesThatLeaveNoPairs)
{
    VariogramCloudInput constant = Line(0, 0, 90);
    constant.positions = { { 0, 0 }, { 0, 0 }, { 3, 0 } };
    constant.values = { 2, 2, 2 };
    // A range of 0 still takes objects at the same place, a constant dataset gives semivariance 0.
    EXPECT_EQ(Text(Pairs(constant)), QStringLiteral("0-1 (0, 0)"));

    struct Case
    {
        const char* what;
        int stopAt;
        qint64 budget;
        VariogramCloudPairs::Outcome outcome;
    };
    const Case cases[] = {
        { "cancel while counting", 1, qint64(1) << 30, VariogramCloudPairs::Cancelled },
        { "cancel while pairing", 51, qint64(1) << 30, VariogramCloudPairs::Cancelled },
        { "memory budget", 1000, 100, VariogramCloudPairs::OutOfMemory },
    };
    for (const Case& c : cases) {
        VariogramCloudInput input = Meuse(500);
        input.memoryBudget = c.budget;
        StopAt progress(c.stopAt);
        std::vector<VariogramCloudPair> pairs = { { 1, 2, 3, 4 } };
        EXPECT_EQ(VariogramCloudPairs::Run(input, &progress, pairs), c.outcome) << c.what;
        EXPECT_TRUE(pairs.empty()) << c.what;
    }
}
