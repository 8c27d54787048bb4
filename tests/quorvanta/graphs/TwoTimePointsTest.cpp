// Points of a scatterplot of one dataset at two times: the objects valid at both times, their
// statistics against R's cor on the complete cases, and no plot when no object is valid at both.

#include "ReferenceRecords.h"
#include "plots/ScatterStatistics.h"
#include "plots/TwoTimePoints.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The tests feed pairs of value lists, indexed by object, to the pairing code and check which
// objects survive, with which coordinates. Surviving points then go through ScatterStatistics to
// be held against reference records, or through Extent to give the plot's rectangle. Missing
// values are written as NaN, and an infinite value rules an object out just as a missing one does.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(TwoTimePoints, ObjectsValidAtBothTimesAndTheirStatisticsMatchR)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("twotime.out"));
    const std::vector<double>& first = records.values["first"];
    const std::vector<double>& second = records.values["second"];
    ASSERT_EQ(49u, first.size());
    const QList<QStringList> pairs = records.Named("pairs");
    const QList<QStringList> statistics = records.Named("statistics");
    ASSERT_EQ(1, pairs.size());
    ASSERT_EQ(1, statistics.size());

    const QVector<TwoTimePoint> points = TwoTimePoints::Pair(first, second);
    // Field 1 of the record is the number of pairs and the object indices follow from field 2. A
    // wrong count must stop the test here, before the loop indexes the record by point.
    ASSERT_EQ(pairs[0][1].toInt(), points.size());
    ScatterStatistics scatter;
    for (int i = 0; i < points.size(); ++i) {
        EXPECT_EQ(pairs[0][2 + i].toInt(), points[i].object) << i;
        // Exact equality, since pairing only carries values over. NaN never equals itself, so a
        // missing value let through would fail here too.
        EXPECT_EQ(first[size_t(points[i].object)], points[i].x);
        EXPECT_EQ(second[size_t(points[i].object)], points[i].y);
        scatter.Add(points[i].x, points[i].y);
    }
    const ScatterSummary summary = scatter.Summarize();
    const QStringList& expected = statistics[0];
    EXPECT_EQ(expected[1].toLongLong(), summary.count);
    // The order must match the record's fields 2 to 7, which the loop reads by position.
    const double actual[] = { summary.meanX, summary.sdX, summary.meanY, summary.sdY, summary.r, summary.rho };
    for (int k = 0; k < 6; ++k)
        EXPECT_PRED3(NearRelative, actual[k], expected[2 + k].toDouble(), 1e-12) << k;
}

TEST(TwoTimePoints, NoObjectValidAtBothTimesGivesNoPlot)
{
    struct Case
    {
        const char* what;
        std::vector<double> first, second;
    };
    // In the first case every object has a value at one time only, so neither list is empty and
    // yet no pair remains.
    const Case cases[] = {
        { "missing at alternate times", { 1, NaN, 3 }, { NaN, 2, NaN } },
        { "all missing", { NaN, NaN }, { NaN, NaN } },
        { "no objects", {}, {} },
        { "infinite at one time", { Infinity, 2 }, { 1, -Infinity } },
    };
    for (const Case& c : cases) {
        const QVector<TwoTimePoint> points = TwoTimePoints::Pair(c.first, c.second);
        EXPECT_TRUE(points.isEmpty()) << c.what;
        EXPECT_TRUE(TwoTimePoints::Extent(points).isNull()) << c.what;
    }
    EXPECT_EQ(QStringLiteral("The scatterplot could not be created.  One or both datasets are empty or contain no "
                             "valid values."),
              TwoTimePoints::FailureText());
}

TEST(TwoTimePoints, ExtentSpansTheExtremes)
{
    // Object 2 has no first value, so it is dropped and its second value, 0, must not pull the
    // lower edge down. The rest give x from -1 to 5 and y from 4 to 10: a corner at (-1, 4) and 6
    // each way.
    const QVector<TwoTimePoint> points = TwoTimePoints::Pair({ 2, 5, NaN, -1 }, { 10, 4, 0, 7 });
    ASSERT_EQ(3, points.size());
    EXPECT_EQ(QRectF(-1, 4, 6, 6), TwoTimePoints::Extent(points));
}

} // namespace
