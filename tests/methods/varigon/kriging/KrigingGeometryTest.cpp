// The small matrices of an anisotropic search and the test whether a time lies in a stamp, on
// hand-worked cases.

#include "KrigingGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Compares entry by entry with an absolute tolerance. Zero entries need it, because cos(M_PI / 2)
// comes out near 6e-17 rather than 0. The whole-number products of the callers are exact in
// double, so they pass the same tight limit.
void ExpectMatrix(const PT_RotationMatrix& m, double m11, double m12, double m21, double m22, const char* what)
{
    EXPECT_NEAR(m.m11, m11, 1e-15) << what;
    EXPECT_NEAR(m.m12, m12, 1e-15) << what;
    EXPECT_NEAR(m.m21, m21, 1e-15) << what;
    EXPECT_NEAR(m.m22, m22, 1e-15) << what;
}

// A stamp as stored, without the constructor's widening of a one-time stamp to [t, t].
TimeStamp Stored(qint64 start, qint64 end, bool startIncluded, bool endIncluded)
{
    TimeStamp stamp;
    stamp.startTime = start;
    stamp.endTime = end;
    stamp.inclusiveStart = startIncluded;
    stamp.inclusiveEnd = endIncluded;
    return stamp;
}

} // namespace

TEST(KrigingGeometry, RotationMatricesTurnPointsAnticlockwise)
{
    // This is cos(30°). Turning (1, 0) by M_PI / 6 gives (h, 0.5), and turning (0, 2) gives (-2 ·
    // 0.5, 2h) = (-1, 2h).
    const double h = std::sqrt(3.0) / 2;
    const struct
    {
        double angle;
        QPointF from, to;
    } cases[] = {
        { 0.0, { 3, -2 }, { 3, -2 } },         { M_PI / 2, { 1, 0 }, { 0, 1 } },   { M_PI / 2, { 0, 1 }, { -1, 0 } },
        { M_PI, { 2, 5 }, { -2, -5 } },        { -M_PI / 2, { 1, 0 }, { 0, -1 } }, { M_PI / 6, { 1, 0 }, { h, 0.5 } },
        { M_PI / 6, { 0, 2 }, { -1, 2 * h } },
    };
    for (const auto& c : cases) {
        // The quarter turns fix the sign convention: (1, 0) must land on (0, 1), while a clockwise
        // matrix would send it to (0, -1). The turn by M_PI alone could not tell the two apart.
        const QPointF p = RotationMatrix(c.angle).Apply(c.from);
        // The limit leaves little room for larger coordinates. At M_PI the sine is about 1.2e-16,
        // so the point (2, 5) already picks up an error near 6e-16 in x.
        EXPECT_NEAR(p.x(), c.to.x(), 1e-15) << c.angle;
        EXPECT_NEAR(p.y(), c.to.y(), 1e-15) << c.angle;
    }
}

TEST(KrigingGeometry, MultiplyRotationIsTheMatrixProductWithTheRightFactorFirst)
{
    // Halves x and keeps y. It does not commute with the quarter turn: turning first sends (1, 0)
    // to (0, 1), which the squeeze leaves alone, whereas squeezing first gives (0.5, 0) and then
    // (0, 0.5).
    const PT_RotationMatrix squeeze = PT_RotationMatrix { 0.5, 0, 0, 1 };
    const PT_RotationMatrix quarter = RotationMatrix(M_PI / 2);
    const struct
    {
        // Entries are listed row by row. The integer pair is given in both orders so that swapped
        // factors show up: m11 is 1·5 + 2·7 = 19 one way and 5·1 + 6·3 = 23 the other.
        PT_RotationMatrix left, right;
        double m11, m12, m21, m22;
        const char* what;
    } cases[] = {
        { PT_RotationMatrix { 1, 2, 3, 4 }, PT_RotationMatrix { 5, 6, 7, 8 }, 19, 22, 43, 50, "integers" },
        { PT_RotationMatrix { 5, 6, 7, 8 }, PT_RotationMatrix { 1, 2, 3, 4 }, 23, 34, 31, 46, "integers swapped" },
        { squeeze, quarter, 0, -0.5, 1, 0, "squeeze after the turn" },
        { quarter, squeeze, 0, -1, 0.5, 0, "turn after the squeeze" },
        { RotationMatrix(M_PI / 6), RotationMatrix(M_PI / 3), 0, -1, 1, 0, "two turns add up" },
        { RotationMatrix(0.7), RotationMatrix(-0.7), 1, 0, 0, 1, "a turn and its inverse" },
        { PT_RotationMatrix { 1, 0, 0, 1 }, PT_RotationMatrix { 2, -3, 4, 0.25 }, 2, -3, 4, 0.25, "identity" },
    };
    for (const auto& c : cases)
        ExpectMatrix(MultiplyRotation(c.left, c.right), c.m11, c.m12, c.m21, c.m22, c.what);

    // The search's ellipse matrix R(t) S R(-t) for t = pi/2 and ratio 0.5 squeezes y, not x.
    ExpectMatrix(MultiplyRotation(MultiplyRotation(quarter, squeeze), RotationMatrix(-M_PI / 2)), 1, 0, 0, 0.5,
                 "ellipse along y");
}

TEST(KrigingGeometry, TimeStampContainsCountsAnEndOnlyWhenTheStampIncludesIt)
{
    // The distance between these two limits does not fit in a qint64, so a containment test that
    // subtracted one end from the other would overflow. Comparing t with each end directly handles
    // these rows.
    const qint64 big = std::numeric_limits<qint64>::max();
    const qint64 small = std::numeric_limits<qint64>::min();
    const struct
    {
        // Times are whole numbers, so 11 and 19 are the first and last ones inside the open stamp
        // from 10 to 20. A stamp from 7 to 7 with neither end included holds nothing, not even 7.
        TimeStamp stamp;
        qint64 t;
        bool inside;
    } cases[] = {
        { TimeStamp(10, 20, true, false), 15, true },
        { TimeStamp(10, 20, true, false), 10, true },
        { TimeStamp(10, 20, true, false), 20, false },
        { TimeStamp(10, 20, false, true), 10, false },
        { TimeStamp(10, 20, false, true), 20, true },
        { TimeStamp(10, 20, false, false), 11, true },
        { TimeStamp(10, 20, false, false), 19, true },
        { TimeStamp(10, 20, true, true), 9, false },
        { TimeStamp(10, 20, true, true), 21, false },
        { TimeStamp(-20, -10, true, true), -15, true },
        { TimeStamp(-20, -10, true, true), 15, false },
        { TimeStamp(7, 7, true, true), 7, true },
        { Stored(7, 7, false, false), 7, false },
        // Either included end that equals t is enough.
        { Stored(7, 7, false, true), 7, true },
        { Stored(7, 7, true, false), 7, true },
        { TimeStamp(small, big, true, true), small, true },
        { TimeStamp(small, big, true, true), big, true },
        { TimeStamp(small, big, false, false), big, false },
        { TimeStamp(small, big, false, false), 0, true },
        { TimeStamp::Invalid, 0, false },
    };
    // A failure prints the start before its bracket: the stamp from 10 to 20 that includes only
    // its start, asked about 20, reads "10 [20) 20".
    for (const auto& c : cases)
        EXPECT_EQ(TimeStampContains(c.stamp, c.t), c.inside)
            << c.stamp.startTime << (c.stamp.inclusiveStart ? " [" : " (") << c.stamp.endTime
            << (c.stamp.inclusiveEnd ? "] " : ") ") << c.t;
}
