// Which pairs the empirical variogram takes and how it finishes its bins, on fixtures of a few
// points whose distances, directions and sums are worked by hand.

#include "VariogramReference.h"
#include "ProgramRandom.h"
#include "VariogramRasterWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>

using namespace VariogramReference;

namespace {

const double inf = std::numeric_limits<double>::infinity();

VariogramPairInput Line(const QVector<QPointF>& places, const QVector<double>& values)
{
    VariogramPairInput input;
    input.positions = places;
    input.values = values;
    input.present = QVector<bool>(values.size(), true);
    input.angles = { AllDirections() };
    return input;
}

// The class (from, to) holds the direction theta when the turn from `from` to theta, or to its
// opposite, is at most the class's width.
bool ClassHolds(const QPair<double, double>& angleClass, double theta)
{
    const double width = angleClass.second - angleClass.first;
    double g = theta - angleClass.first;
    double opposite = (theta < 0 ? theta + M_PI : theta - M_PI) - angleClass.first;
    g += g < 0 ? 2 * M_PI : 0;
    opposite += opposite < 0 ? 2 * M_PI : 0;
    return !(g > width && opposite > width);
}

// The counts, distance sums and squared-difference sums of a plain loop over all pairs i < j, every
// pair in every bin (closed at both ends) and class holding it; entry = class x bins + bin.
struct PlainSums
{
    PlainSums(const QVector<QPointF>& places, const QVector<double>& values, const VariogramBounds& bins,
              const VariogramBounds& classes)
    {
        const int nb = bins.size();
        counts = QVector<int>(nb * classes.size());
        distances = terms = QVector<double>(counts.size());
        for (int i = 0; i < places.size(); ++i)
            for (int j = i + 1; j < places.size(); ++j) {
                const double dx = places[j].x() - places[i].x();
                const double dy = places[j].y() - places[i].y();
                const double squared = dx * dx + dy * dy;
                const double theta = std::atan2(dy, dx);
                // The last bin's upper bound is the largest distance considered.
                if (squared > bins.last().second * bins.last().second)
                    continue;
                for (int c = 0; c < classes.size(); ++c) {
                    if (!ClassHolds(classes[c], theta))
                        continue;
                    for (int k = 0; k < nb; ++k)
                        if (squared >= bins[k].first * bins[k].first && squared <= bins[k].second * bins[k].second) {
                            const int entry = c * nb + k;
                            ++counts[entry];
                            distances[entry] += std::sqrt(squared);
                            terms[entry] += (values[j] - values[i]) * (values[j] - values[i]);
                        }
                }
            }
    }
    QVector<int> counts;
    QVector<double> distances, terms;
};

// The class sets the plain-loop comparisons run over: every direction, and four classes of 45 degrees.
const VariogramBounds ClassSets[] = {
    { AllDirections() },
    { Direction(0, 22.5), Direction(45, 22.5), Direction(90, 22.5), Direction(135, 22.5) },
};

VariogramPairInput Binned(const QVector<QPointF>& places, const QVector<double>& values, const VariogramBounds& bins,
                          const VariogramBounds& classes)
{
    VariogramPairInput input = Line(places, values);
    input.bins = bins;
    input.angles = classes;
    return input;
}

} // namespace

TEST(PairRules, OverlappingClosedBins)
{
    const struct
    {
        double distance;
        int first;
        int second;
    } cases[] = {
        { 7.0, 1, 1 }, { 10.0, 1, 1 }, { 15.0, 0, 1 }, { 15.0001, 0, 0 }, { 5.0, 1, 1 }, { 0.0, 1, 0 }, { 4.9, 1, 0 },
    };
    for (const auto& c : cases) {
        VariogramPairInput input = Line({ { 0, 0 }, { c.distance, 0 } }, { 1.0, 4.0 });
        input.bins = { { 0, 10 }, { 5, 15 } };
        const Outcome outcome = Compute(input);
        ASSERT_EQ(outcome.counts.size(), 2);
        EXPECT_EQ(outcome.counts.at(0), c.first) << c.distance;
        EXPECT_EQ(outcome.counts.at(1), c.second) << c.distance;
        for (int k = 0; k < 2; ++k)
            if (outcome.counts.at(k) == 1) {
                EXPECT_DOUBLE_EQ(outcome.values.at(k).first, c.distance);
                EXPECT_DOUBLE_EQ(outcome.values.at(k).second, 4.5); // (4 - 1)^2 / 2
            }
    }
}

TEST(PairRules, AngleClassesTakeADirectionAndItsOpposite)
{
    const double eighth = M_PI / 8;
    const struct
    {
        QPointF neighbour;
        QPair<double, double> angleClass;
        int count;
    } cases[] = {
        { { 3, 0 }, { -eighth, eighth }, 1 },                               // direction 0
        { { -3, 0 }, { -eighth, eighth }, 1 },                              // pi
        { { -3, -0.0 }, { -eighth, eighth }, 1 },                           // -pi
        { { 0, 3 }, { -eighth, eighth }, 0 },                               // pi / 2
        { { 3, -3 }, { 3 * M_PI / 4 - eighth, 3 * M_PI / 4 + eighth }, 1 }, // -pi/4, opposite of 3 pi / 4
        { { 3, 3 }, { 3 * M_PI / 4 - eighth, 3 * M_PI / 4 + eighth }, 0 },
        { { 0, -3 }, { M_PI / 4, 3 * M_PI / 4 }, 1 }, // -pi/2 by its opposite, at the class's middle
        { { 3, 3 }, { M_PI / 4, 3 * M_PI / 4 }, 1 },  // on the class's lower bound: closed
    };
    for (const auto& c : cases) {
        VariogramPairInput input = Line({ { 0, 0 }, c.neighbour }, { 0.0, 2.0 });
        input.bins = { { 0, 10 } };
        input.angles = { c.angleClass };
        EXPECT_EQ(Compute(input).counts.at(0), c.count) << c.neighbour.x() << "," << c.neighbour.y();
    }
}

TEST(PairRules, ExcludedKeysAreLeftOut)
{
    // Three points 1 apart on a line: pairs (0,1) and (1,2) at 1, (0,2) at 2.
    const struct
    {
        QSet<quint64> excluded;
        int nearCount;
        int farCount;
    } cases[] = {
        { {}, 2, 1 },
        { { VariogramPairKey(0, 2) }, 2, 0 },
        { { VariogramPairKey(2, 0) }, 2, 1 }, // the ego is always the lower index
        { { VariogramPairKey(0, 1), VariogramPairKey(1, 2) }, 0, 1 },
        { { (quint64(1) << 32) + 2 }, 1, 1 },
    };
    for (const auto& c : cases) {
        VariogramPairInput input = Line({ { 0, 0 }, { 1, 0 }, { 2, 0 } }, { 0, 1, 3 });
        input.bins = { { 0.5, 1.5 }, { 1.5, 2.5 } };
        input.excluded = c.excluded;
        const Outcome outcome = Compute(input);
        EXPECT_EQ(outcome.counts.at(0), c.nearCount);
        EXPECT_EQ(outcome.counts.at(1), c.farCount);
    }
}

TEST(PairRules, RasterExcludedKeysUsePixelIndices)
{
    // A 3 x 1 grid of cells 1 wide: pixels 0, 1, 2 in a row; pair (0, 2) at distance 2.
    VariogramPairInput input;
    input.columns = 3;
    input.rows = 1;
    input.values = { 0, 1, 3 };
    input.present = { true, true, true };
    input.pixelOffsets = true;
    VariogramRasterWindow::PixelOffsetTables(3, 1, 1.0, 1.0, input.offsetDistances, input.offsetAngles);
    input.searchExtents = VariogramRasterWindow::SearchExtents(3, 1.0, 1.0, 2.5);
    input.bins = { { 0.5, 1.5 }, { 1.5, 2.5 } };
    input.angles = { AllDirections() };
    EXPECT_EQ(Compute(input).counts, QVector<int>({ 2, 1 }));
    input.excluded = { VariogramPairKey(0, 2) };
    EXPECT_EQ(Compute(input).counts, QVector<int>({ 2, 0 }));
}

TEST(PairRules, SkipFactorOneOrLessUsesEveryPair)
{
    VariogramPairInput input = Points(QStringLiteral("meuse_points.txt"));
    input.secondValues.clear();
    input.bins = Bins(97.31, 15);
    input.angles = { AllDirections() };
    const Outcome all = Compute(input);
    for (const int skip : { 1, 0, -3 }) {
        input.skip = skip;
        const Outcome outcome = Compute(input);
        EXPECT_EQ(outcome.counts, all.counts) << skip;
        EXPECT_EQ(outcome.values, all.values) << skip;
    }
    // Thinning by 2 keeps about a quarter of the pairs, the same for the same seed.
    input.skip = 2;
    ProgramRandom::Seed(17);
    const Outcome first = Compute(input);
    ProgramRandom::Seed(17);
    const Outcome again = Compute(input);
    EXPECT_EQ(first.counts, again.counts);
    EXPECT_EQ(first.values, again.values);
    int kept = 0;
    int total = 0;
    for (int k = 0; k < all.counts.size(); ++k) {
        kept += first.counts.at(k);
        total += all.counts.at(k);
    }
    EXPECT_GT(kept, total / 8);
    EXPECT_LT(kept, total / 2);
}

TEST(PairRules, EntriesWithoutPairWeight)
{
    // Bins (0, 1.5) and (1.5, 2.5) over three points 1 apart; (5, 6) receives no pair.
    const struct
    {
        const char* name;
        int estimator;
        QVector<double> values;
        QVector<double> second;
        double bias;
        QVector<int> counts;
        QVector<QPair<double, double>> expected;
    } cases[] = {
        { "traditional", Traditional, { 0, 1, 3 }, {}, 0, { 2, 1, 0 }, { { 1, 1.25 }, { 2, 4.5 }, { 5.5, 0 } } },
        // (1 + 4) / 4 over the variance of 0, 1, 1, 3 (mean 1.25, squares 11 / 4): 1.25 / 1.1875; bin 1:
        // 9 / 2 over the variance of 0 and 3, 2.25.
        { "standardized",
          Standardized,
          { 0, 1, 3 },
          {},
          0,
          { 2, 1, 0 },
          { { 1, 1.25 / 1.1875 }, { 2, 2 }, { 5.5, 0 } } },
        { "standardized constant", Standardized, { 2, 2, 2 }, {}, 0, { 2, 1, 0 }, { { 1, 0 }, { 2, 0 }, { 5.5, 0 } } },
        // Residuals from means 0, 1, 1: residuals 0, 0, 2.
        { "residuals", Residuals, { 0, 1, 3 }, { 0, 1, 1 }, 0, { 2, 1, 0 }, { { 1, 1 }, { 2, 2 }, { 5.5, 0 } } },
        // Weights 2 x 1 and 1 x 3 in bin 0: (2 x 1 + 3 x 4) / (2 x 5) = 1.4; weight 2 x 3 in bin 1: 9 / 2.
        { "weighted", Weighted, { 0, 1, 3 }, { 2, 1, 3 }, 0, { 2, 1, 0 }, { { 1, 1.4 }, { 2, 4.5 }, { 5.5, 0 } } },
        { "weighted zero", Weighted, { 0, 1, 3 }, { 0, 0, 0 }, 0, { 2, 1, 0 }, { { 0.75, 0 }, { 2, 0 }, { 5.5, 0 } } },
        // w = 2/3 and 3/4 in bin 0: (2/3 x 1 - 0.1 + 3/4 x 4 - 0.1) / (2 x 17/12); bin 1: w = 6/5.
        { "poisson",
          Poisson,
          { 0, 1, 3 },
          { 2, 1, 3 },
          0.1,
          { 2, 1, 0 },
          { { 1, (2.0 / 3 + 3.0 - 0.2) / (17.0 / 6) }, { 2, (1.2 * 9 - 0.1) / 2.4 }, { 5.5, 0 } } },
        { "poisson large bias",
          Poisson,
          { 0, 1, 3 },
          { 2, 1, 3 },
          100,
          { 2, 1, 0 },
          { { 1, 0 }, { 2, 0 }, { 5.5, 0 } } },
        { "poisson no population",
          Poisson,
          { 0, 1, 3 },
          { 0, 0, 0 },
          0.1,
          { 2, 1, 0 },
          { { 0.75, 0 }, { 2, 0 }, { 5.5, 0 } } },
    };
    for (const auto& c : cases) {
        VariogramPairInput input = Line({ { 0, 0 }, { 1, 0 }, { 2, 0 } }, c.values);
        input.estimator = c.estimator;
        input.secondValues = c.second;
        input.bias = c.bias;
        input.bins = { { 0, 1.5 }, { 1.5, 2.5 }, { 5, 6 } };
        const Outcome outcome = Compute(input);
        EXPECT_TRUE(outcome.problem.isEmpty()) << c.name;
        EXPECT_EQ(outcome.counts, c.counts) << c.name;
        ASSERT_EQ(outcome.values.size(), 3) << c.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(outcome.values.at(k).first, c.expected.at(k).first) << c.name << " " << k;
            EXPECT_NEAR(outcome.values.at(k).second, c.expected.at(k).second, 1e-14) << c.name << " " << k;
        }
    }
}

TEST(PairRules, EveryPairWithinReachCountsOnceInEveryBinAndClassHoldingIt)
{
    // Points on a grid of unit steps, some of them doubled, so that many pairs lie exactly on a bin
    // bound or share a place; the figures are those of a plain loop over all pairs i < j. The bins
    // ascend by their lower bounds, as the scan needs, and the last one's upper bound is the reach.
    std::mt19937 random(29);
    std::uniform_int_distribution<int> coordinate(0, 40);
    QVector<QPointF> places;
    QVector<double> values;
    for (int i = 0; i < 260; ++i) {
        places.append(i % 13 == 5 ? places.at(i - 1) : QPointF(coordinate(random), coordinate(random)));
        values.append(std::uniform_real_distribution<double>(-2, 9)(random));
    }
    const VariogramBounds binSets[] = {
        Bins(5, 8),
        { { 0, 10 }, { 5, 15 }, { 10, 20 } },
        { { 0, 0.001 }, { 0.0005, 1 }, { 0.001, 2 }, { 0.002, 30 } }, // narrow bins below a wide one
        { { 0, 20 }, { 10, 20 }, { 15, 25 } },                        // equal upper bounds
        { { 0, 30 }, { 5, 10 }, { 5, 12 } },                          // upper bounds not ascending; reach 12
    };
    for (const VariogramBounds& bins : binSets)
        for (const VariogramBounds& classes : ClassSets) {
            const int nb = bins.size();
            const PlainSums plain(places, values, bins, classes);
            const QVector<int>& counts = plain.counts;
            const QVector<double>& distances = plain.distances;
            const QVector<double>& terms = plain.terms;
            const Outcome outcome = Compute(Binned(places, values, bins, classes));
            EXPECT_EQ(outcome.counts, counts) << nb << " bins, " << classes.size() << " classes";
            for (int e = 0; e < counts.size() && outcome.values.size() == counts.size(); ++e) {
                if (counts[e] == 0)
                    continue;
                EXPECT_NEAR(outcome.values[e].first, distances[e] / counts[e], 1e-12 * distances[e] / counts[e]) << e;
                EXPECT_NEAR(outcome.values[e].second, terms[e] / (2 * counts[e]), 1e-12 * terms[e] / counts[e]) << e;
            }
        }
}

TEST(PairRules, PairsBesideABoundTakeTheBinsOfThePlainComparison)
{
    // Lags of 0.333731, whose bounds no double holds exactly. At every bound b, pairs 1e-7 and one
    // step of the doubles below it, on it, and one step and 1e-7 above it, each pair in a row of its
    // own (rows 10 apart, beyond the reach), along the x-axis and turned by 30 degrees. The lags
    // join end to end, or leave the gaps of a tolerance written to six digits (2 x 0.166865 is 1e-6
    // short of the lag), where a pair counts in no lag; the tables must give the plain loop's bins.
    const double lag = 0.333731;
    QVector<QPointF> places;
    QVector<double> values;
    double row = 0;
    for (int k = 1; k <= 10; ++k) {
        const double b = k * lag;
        for (const double d : { b - 1e-7, std::nextafter(b, -inf), b, std::nextafter(b, inf), b + 1e-7 })
            for (const double turn : { 0.0, M_PI / 6 }) {
                places.append(QPointF(0, row));
                places.append(QPointF(d * std::cos(turn), row + d * std::sin(turn)));
                values.append(0.5 * k);
                values.append(k + turn);
                row += 10;
            }
    }
    VariogramBounds gapped;
    for (int k = 0; k < 10; ++k)
        gapped.append({ k * lag, k * lag + 2 * 0.166865 });
    for (const VariogramBounds& bins : { Bins(lag, 10), gapped })
        for (const VariogramBounds& classes : ClassSets) {
            const PlainSums plain(places, values, bins, classes);
            const Outcome outcome = Compute(Binned(places, values, bins, classes));
            EXPECT_EQ(outcome.counts, plain.counts)
                << (bins == gapped ? "gapped" : "joined") << ", " << classes.size() << " classes";
        }
}

TEST(PairRules, EgosWithoutValueOrPlaceAreMissingAndNeverPair)
{
    // Object 1 has no value, object 2 no place, object 4 lies beyond the list of places.
    VariogramPairInput input = Line({ { 0, 0 }, { 1, 0 }, { inf, inf }, { 3, 0 } }, { 0, 5, 7, 2, 9 });
    input.present[1] = false;
    input.bins = { { 0, 10 } };
    const Outcome outcome = Compute(input);
    EXPECT_EQ(outcome.counts.at(0), 1); // (0, 3) only
    EXPECT_DOUBLE_EQ(outcome.values.at(0).second, 2.0);
    EXPECT_EQ(outcome.missing.missingIds(), QSet<int>({ 1, 2, 4 }));
}

TEST(PairRules, ResultsDoNotDependOnTheThreads)
{
    VariogramPairInput points = Points(QStringLiteral("meuse_points.txt"));
    points.estimator = Residuals;
    points.bins = Bins(97.31, 15);
    points.angles = { AllDirections(), Direction(0, 22.5), Direction(45, 22.5), Direction(90, 22.5) };
    VariogramPairInput raster;
    raster.columns = 70;
    raster.rows = 50;
    std::mt19937 random(5);
    for (int i = 0; i < raster.columns * raster.rows; ++i) {
        raster.values.append(std::uniform_real_distribution<double>(0, 100)(random));
        raster.present.append(i % 17 != 3);
    }
    raster.pixelOffsets = true;
    VariogramRasterWindow::PixelOffsetTables(70, 50, 2.0, 3.0, raster.offsetDistances, raster.offsetAngles);
    raster.bins = Bins(3.7, 12);
    raster.searchExtents = VariogramRasterWindow::SearchExtents(70, 2.0, 3.0, raster.bins.last().second);
    raster.angles = points.angles;
    for (VariogramPairInput* input : { &points, &raster }) {
        input->threads = 1;
        const Outcome one = Compute(*input);
        for (const int threads : { 2, 8 }) {
            input->threads = threads;
            const Outcome many = Compute(*input);
            EXPECT_EQ(many.counts, one.counts) << threads;
            ASSERT_EQ(many.values.size(), one.values.size());
            for (int e = 0; e < one.values.size(); ++e) {
                // Bit for bit: the same additions in the same order.
                EXPECT_EQ(std::memcmp(&many.values.at(e), &one.values.at(e), sizeof(one.values.at(e))), 0) << e;
            }
        }
    }
}

TEST(PairRules, RasterByOffsetsEqualsRasterByPixelCentres)
{
    // 40 x 30 cells of 2 by 3 with a few missing pixels; pixel centres from the top-left corner (5, 100).
    const int columns = 40;
    const int rows = 30;
    VariogramPairInput byOffsets;
    byOffsets.columns = columns;
    byOffsets.rows = rows;
    std::mt19937 random(11);
    for (int i = 0; i < columns * rows; ++i) {
        byOffsets.values.append(std::uniform_real_distribution<double>(-3, 8)(random));
        byOffsets.present.append(i % 23 != 7);
    }
    byOffsets.bins = Bins(7.31, 9);
    byOffsets.angles = { AllDirections() };
    for (int theta : { 0, 45, 90, 135 })
        byOffsets.angles.append(Direction(theta, 22.5));
    VariogramPairInput byCentres = byOffsets;
    byOffsets.pixelOffsets = true;
    VariogramRasterWindow::PixelOffsetTables(columns, rows, 2.0, 3.0, byOffsets.offsetDistances,
                                             byOffsets.offsetAngles);
    byOffsets.searchExtents = VariogramRasterWindow::SearchExtents(columns, 2.0, 3.0, byOffsets.bins.last().second);
    for (int i = 0; i < columns * rows; ++i)
        byCentres.positions.append(QPointF(5 + (i % columns + 0.5) * 2.0, 100 - (i / columns + 0.5) * 3.0));
    const Outcome offsets = Compute(byOffsets);
    const Outcome centres = Compute(byCentres);
    EXPECT_EQ(offsets.counts, centres.counts);
    EXPECT_EQ(offsets.missing.missingIds(), centres.missing.missingIds());
    for (int e = 0; e < centres.values.size(); ++e) {
        // The offset tables hold floats.
        EXPECT_NEAR(offsets.values.at(e).first, centres.values.at(e).first, 1e-6 * centres.values.at(e).first) << e;
        EXPECT_NEAR(offsets.values.at(e).second, centres.values.at(e).second, 1e-9 * centres.values.at(e).second) << e;
    }
    int pairs = 0;
    for (int count : centres.counts)
        pairs += count;
    EXPECT_GT(pairs, 100000);
}

TEST(PairRules, CancelEndsWithTheFiguresSoFar)
{
    class StopAt : public VariogramProgress
    {
    public:
        bool Continue(int) override { return ++calls < 2; }
        int calls = 0;
    } progress;
    VariogramPairInput input = Points(QStringLiteral("meuse_points.txt"));
    input.secondValues.clear();
    input.bins = Bins(97.31, 15);
    input.angles = { AllDirections() };
    input.threads = 1;
    const Outcome all = Compute(input);
    const Outcome stopped = Compute(input, &progress);
    EXPECT_FALSE(stopped.completed);
    EXPECT_EQ(progress.calls, 2);
    ASSERT_EQ(stopped.counts.size(), 15);
    ASSERT_EQ(stopped.values.size(), 15);
    int some = 0;
    int total = 0;
    for (int k = 0; k < 15; ++k) {
        EXPECT_LE(stopped.counts.at(k), all.counts.at(k));
        some += stopped.counts.at(k);
        total += all.counts.at(k);
    }
    EXPECT_GT(some, 0);
    EXPECT_LT(some, total);
}

TEST(PairRules, EveryEstimatorSumsEachPairOnceAsAPlainLoopDoes)
{
    // Points, half at random, half on a lattice of 10 (some doubled), so that pairs lie exactly on
    // bin bounds (lattice distance 50 is bound 2 x 25) and on class bounds (0, 45 and 90 degrees);
    // a second set adds one far point, which leaves the reach a small part of the extent. The
    // figures are those of a loop over all pairs i < j, each weighed from i towards j.
    std::mt19937 random(41);
    std::uniform_real_distribution<double> real(0, 500);
    std::uniform_int_distribution<int> step(0, 50);
    std::uniform_real_distribution<double> level(-3, 6);
    std::uniform_real_distribution<double> population(0.5, 4);
    QVector<QPointF> places;
    QVector<double> values, seconds;
    for (int i = 0; i < 600; ++i) {
        if (i % 17 == 9)
            places.append(places.at(i - 1));
        else if (i % 2)
            places.append(QPointF(10.0 * step(random), 10.0 * step(random)));
        else
            places.append(QPointF(real(random), real(random)));
        values.append(level(random));
        seconds.append(population(random));
    }
    QVector<QPointF> farther = places;
    farther[300] = QPointF(3e6, -2e6);
    const VariogramBounds binSets[] = {
        Bins(25, 12),
        { { 0, 100 }, { 50, 150 }, { 100, 200 } }, // overlapping, lower bounds ascending
        Bins(7, 3),                                // a reach of 21 over an extent of 500
    };
    const VariogramBounds classSets[] = {
        { AllDirections() },
        { Direction(0, 22.5), Direction(45, 22.5), Direction(90, 22.5), Direction(135, 22.5) },
        { { 0, M_PI / 4 }, { M_PI / 4, M_PI / 2 }, { -M_PI / 2, 0 } }, // bounds on lattice directions
        { Direction(30, 40), Direction(60, 40), AllDirections() },     // overlapping classes
        { { -M_PI, -M_PI / 2 }, { 2.5, 3.5 }, { 3.3, 3.6 } },          // bounds at and past pi
    };
    const struct
    {
        int estimator;
        double bias;
    } estimators[] = { { Traditional, 0 }, { Standardized, 0 }, { Residuals, 0 }, { Weighted, 0 }, { Poisson, 0.05 } };
    // Each estimator in turn, so that every one meets several bins and classes.
    int turn = 0;
    for (const QVector<QPointF>* positions : { &places, &farther })
        for (const VariogramBounds& bins : binSets)
            for (const VariogramBounds& classes : classSets) {
                const auto& estimator = estimators[turn++ % 5];
                const int nb = bins.size();
                const int entries = nb * classes.size();
                QVector<int> counts(entries);
                QVector<double> terms(entries), weights(entries), distances(entries), sums(entries), squares(entries);
                const double reach = bins.last().second;
                for (int i = 0; i < positions->size(); ++i)
                    for (int j = i + 1; j < positions->size(); ++j) {
                        const double dx = positions->at(j).x() - positions->at(i).x();
                        const double dy = positions->at(j).y() - positions->at(i).y();
                        const double squared = dx * dx + dy * dy;
                        if (squared > reach * reach)
                            continue;
                        const double theta = std::atan2(dy, dx);
                        const double dz = values[j] - values[i];
                        double w = 1.0;
                        double t = dz * dz;
                        if (estimator.estimator == Residuals) {
                            const double dr = (values[j] - seconds[j]) - (values[i] - seconds[i]);
                            t = dr * dr;
                        } else if (estimator.estimator == Weighted) {
                            w = seconds[i] * seconds[j];
                            t = w * dz * dz;
                        } else if (estimator.estimator == Poisson) {
                            w = seconds[i] * seconds[j] / (seconds[i] + seconds[j]);
                            t = w * dz * dz - estimator.bias;
                        }
                        for (int c = 0; c < classes.size(); ++c) {
                            if (!ClassHolds(classes[c], theta))
                                continue;
                            for (int k = 0; k < nb; ++k) {
                                if (squared < bins[k].first * bins[k].first
                                    || squared > bins[k].second * bins[k].second)
                                    continue;
                                const int e = c * nb + k;
                                ++counts[e];
                                terms[e] += t;
                                weights[e] += w;
                                distances[e] += std::sqrt(squared);
                                sums[e] += values[i] + values[j];
                                squares[e] += values[i] * values[i] + values[j] * values[j];
                            }
                        }
                    }
                VariogramPairInput input = Line(*positions, values);
                input.secondValues = seconds;
                input.estimator = estimator.estimator;
                input.bias = estimator.bias;
                input.bins = bins;
                input.angles = classes;
                const Outcome outcome = Compute(input);
                const QString name = QStringLiteral("%1 places, %2 bins, %3 classes, estimator %4")
                                         .arg(positions == &places ? "near" : "far")
                                         .arg(nb)
                                         .arg(classes.size())
                                         .arg(estimator.estimator);
                ASSERT_EQ(outcome.counts, counts) << name.toStdString();
                for (int e = 0; e < entries; ++e) {
                    if (counts[e] == 0)
                        continue;
                    double gamma = std::max(0.0, terms[e] / (2 * weights[e]));
                    if (estimator.estimator == Standardized) {
                        const double mean = sums[e] / (2 * weights[e]);
                        gamma /= squares[e] / (2 * weights[e]) - mean * mean;
                    }
                    EXPECT_NEAR(outcome.values[e].first, distances[e] / counts[e], 1e-12 * distances[e] / counts[e])
                        << name.toStdString() << " entry " << e;
                    EXPECT_NEAR(outcome.values[e].second, gamma, 1e-10 * (gamma + 1e-3))
                        << name.toStdString() << " entry " << e;
                }
            }
}
