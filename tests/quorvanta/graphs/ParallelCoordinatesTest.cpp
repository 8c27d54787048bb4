// Geometry of a parallel-coordinate plot by closed form: axes at j / (n - 1), values at their share
// of their dataset's range, equal values halfway, and the polylines that missing or unbounded values
// drop.

#include "plots/ParallelCoordinates.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(ParallelCoordinates, AxesStandAtEqualDistances)
{
    const ParallelCoordinates two({ 0, 0 }, { 1, 1 });
    EXPECT_EQ(0.0, two.AxisX(0));
    EXPECT_EQ(1.0, two.AxisX(1));
    const ParallelCoordinates three({ 0, 0, 0 }, { 1, 1, 1 });
    EXPECT_EQ(0.5, three.AxisX(1));
    const ParallelCoordinates five({ 0, 0, 0, 0, 0 }, { 1, 1, 1, 1, 1 });
    const double expected[] = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    for (int axis = 0; axis < 5; ++axis)
        EXPECT_EQ(expected[axis], five.AxisX(axis)) << axis;
}

TEST(ParallelCoordinates, PolylinesCrossEachAxisAtTheValuesShareOfItsRange)
{
    // Ranges [10, 30], [-1, 1] and the constant 7.
    const ParallelCoordinates plot({ 10, -1, 7 }, { 30, 1, 7 });
    struct Case
    {
        const char* what;
        QVector<double> values;
        bool drawn;
        QVector<QPointF> expected;
    };
    const Case cases[] = {
        { "a quarter, the top, a constant halfway", { 15, 1, 7 }, true, { { 0, 0.25 }, { 0.5, 1.0 }, { 1, 0.5 } } },
        { "the bottoms", { 10, -1, 7 }, true, { { 0, 0 }, { 0.5, 0 }, { 1, 0.5 } } },
        { "a missing value drops the polyline", { 15, NaN, 7 }, false, {} },
        { "an infinite value lands nowhere", { Infinity, 0, 7 }, false, {} },
        { "a value for each axis is needed", { 15, 0 }, false, {} },
    };
    for (const Case& c : cases) {
        QVector<QPointF> polyline;
        EXPECT_EQ(c.drawn, plot.Polyline(c.values, polyline)) << c.what;
        EXPECT_EQ(c.expected, polyline) << c.what;
    }
}

} // namespace
