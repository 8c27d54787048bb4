// The pick grid of graph points: nearest point and points inside a rectangle, markers' reach
// counted, against a plain search over every point.

#include "plots/PickGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// Plain-search answer for the nearest point. A point counts when it lies within rx across and ry
// up, edges included, and distance is measured in units of those reaches, so axes of very
// different scale weigh alike. Gives -1 when nothing is in reach.
int NearestByHand(const std::vector<double>& x, const std::vector<double>& y, double px, double py, double rx,
                  double ry)
{
    int best = -1;
    double bestDistance = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - px, dy = y[i] - py;
        if (std::abs(dx) > rx || std::abs(dy) > ry)
            continue;
        const double distance = dx * dx / (rx * rx) + dy * dy / (ry * ry);
        // The <= lets a later point at equal distance replace an earlier one, so the highest index
        // wins a tie.
        if (best < 0 || distance <= bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}

// Grows the rectangle by the reach on each side, edges included. It needs a normalized rectangle,
// and its indexes ascend, the order the comparison with the grid expects.
std::vector<int> InsideByHand(const std::vector<double>& x, const std::vector<double>& y, const QRectF& rect, double rx,
                              double ry)
{
    std::vector<int> found;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] >= rect.left() - rx && x[i] <= rect.right() + rx && y[i] >= rect.top() - ry
            && y[i] <= rect.bottom() + ry)
            found.push_back(int(i));
    return found;
}

TEST(PickGrid, SmallCases)
{
    const std::vector<double> x = { 0, 1, 2, 2, 10 };
    const std::vector<double> y = { 0, 1, 2, 2, -5 };
    PickGrid grid;
    grid.Build(&x, &y);
    struct Case
    {
        double px, py, rx, ry;
        int nearest;
    };
    // At (0.6, 0.6) the first point is 0.6 away, beyond the reach of 0.5, and the second only 0.4.
    // From x = -3, a reach of 2.9 misses the first point and 3 just touches it.
    const Case cases[] = {
        { 0, 0, 0.1, 0.1, 0 },
        { 0.6, 0.6, 0.5, 0.5, 1 },
        { 0.5, 0.5, 0.4, 0.4, -1 },
        // Two points at one place: the one drawn last, on top.
        { 2, 2, 0.1, 0.1, 3 },
        { 10.05, -5.05, 0.1, 0.1, 4 },
        { 100, 100, 1, 1, -1 },
        { -3, 0, 2.9, 1, -1 },
        { -3, 0, 3, 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.nearest, grid.Nearest(c.px, c.py, c.rx, c.ry)) << c.px << ", " << c.py;
    EXPECT_EQ(std::vector<int>({ 1, 2, 3 }), grid.Inside(QRectF(QPointF(0.5, 0.5), QPointF(3, 3)), 0, 0));
    // A reach of 0.5 moves the near corner to (0, 0), exactly onto the first point.
    EXPECT_EQ(std::vector<int>({ 0, 1, 2, 3 }), grid.Inside(QRectF(QPointF(0.5, 0.5), QPointF(3, 3)), 0.5, 0.5));
    // A rectangle dragged from its far corner.
    EXPECT_EQ(std::vector<int>({ 4 }), grid.Inside(QRectF(QPointF(11, -4), QPointF(9, -6)), 0, 0));
    EXPECT_TRUE(grid.Inside(QRectF(QPointF(20, 20), QPointF(30, 30)), 1, 1).empty());
}

TEST(PickGrid, PointsAllAtOnePlaceOrNone)
{
    const std::vector<double> same(7, 3.0);
    PickGrid grid;
    // One vector serves as both coordinates: seven points at (3, 3), with no extent on either
    // axis.
    grid.Build(&same, &same);
    EXPECT_EQ(6, grid.Nearest(3, 3, 0.01, 0.01));
    EXPECT_EQ(7u, grid.Inside(QRectF(2, 2, 2, 2), 0, 0).size());
    const std::vector<double> none;
    PickGrid empty;
    empty.Build(&none, &none);
    EXPECT_EQ(-1, empty.Nearest(0, 0, 1, 1));
    EXPECT_TRUE(empty.Inside(QRectF(-1, -1, 2, 2), 1, 1).empty());
}

TEST(PickGrid, AgreesWithASearchOverEveryPoint)
{
    std::mt19937 random(5489);
    std::uniform_real_distribution<double> across(-50, 150);
    std::normal_distribution<double> up(1e6, 1e3);
    std::vector<double> x, y;
    for (int i = 0; i < 20000; ++i) {
        x.push_back(across(random));
        y.push_back(up(random));
    }
    PickGrid grid;
    grid.Build(&x, &y);
    for (int k = 0; k < 300; ++k) {
        const double px = across(random), py = up(random);
        // rx runs from 0.05 to 6.05 and ry from 1 to 201.
        const double rx = 0.05 + k % 7, ry = 1 + k % 11 * 20;
        EXPECT_EQ(NearestByHand(x, y, px, py, rx, ry), grid.Nearest(px, py, rx, ry)) << k;
        const QRectF rect(QPointF(px, py), QPointF(across(random), up(random)));
        // The random corners may come reversed; only the plain search gets them normalized.
        EXPECT_EQ(InsideByHand(x, y, rect.normalized(), rx, ry), grid.Inside(rect, rx, ry)) << k;
    }
}

} // namespace
