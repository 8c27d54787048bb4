#include "VariogramStructureShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Type = VariogramBasicModel::ModelType;

} // namespace

// Each kind at h = 0, range / 2, range and 2 range, range 10 (a power structure's exponent 1.5),
// worked from the closed forms: spherical 1.5 s - 0.5 s^3 = 0.75 - 0.0625 at s = 1/2; cubic
// 7/4 - 8.75/8 + 3.5/32 - 0.75/128 = 0.759765625; exponential 1 - e^(-3 s): 1 - e^-1.5, 1 - e^-3,
// 1 - e^-6; Gaussian 1 - e^(-3 s^2): 1 - e^-0.75, 1 - e^-3, 1 - e^-12; power h^1.5 at
// h = 0.75, 1.5, 3: 0.75 sqrt(0.75), 1.5 sqrt(1.5), 3 sqrt(3).
TEST(VariogramStructureShape, ClosedFormsAtZeroHalfRangeRangeAndTwiceRange)
{
    struct Row
    {
        Type type;
        double range;
        double shares[4];
    };
    const Row rows[] = {
        { VariogramBasicModel::Nugget, 10, { 0, 1, 1, 1 } },
        { VariogramBasicModel::Spherical, 10, { 0, 0.6875, 1, 1 } },
        { VariogramBasicModel::Exponential, 10, { 0, 0.7768698398515702, 0.950212931632136, 0.9975212478233336 } },
        { VariogramBasicModel::Gaussian, 10, { 0, 0.5276334472589853, 0.950212931632136, 0.9999938557876467 } },
        { VariogramBasicModel::Power, 1.5, { 0, 0.649519052838329, 1.8371173070873836, 5.196152422706632 } },
        { VariogramBasicModel::Cubic, 10, { 0, 0.759765625, 1, 1 } },
    };
    const double lagsInRanges[4] = { 0, 0.5, 1, 2 };
    for (const Row& row : rows) {
        const VariogramBasicModel structure(row.type, 2, 0, row.range, row.range);
        for (int i = 0; i < 4; ++i) {
            const double h = lagsInRanges[i] * row.range;
            EXPECT_DOUBLE_EQ(row.shares[i], VariogramStructureShape(row.type, h, row.range))
                << "kind " << row.type << " h " << h;
            // The model's own value is its contribution times the shared shape.
            EXPECT_DOUBLE_EQ(2 * row.shares[i], structure.GetBasicModelValue(h, 0))
                << "kind " << row.type << " h " << h;
        }
    }
    // Compact kinds reach exactly 1 at their range; the others stay below it (1 - e^-30 at ten ranges).
    EXPECT_EQ(1.0, VariogramStructureShape(VariogramBasicModel::Spherical, 10, 10));
    EXPECT_EQ(1.0, VariogramStructureShape(VariogramBasicModel::Cubic, 10, 10));
    EXPECT_LT(VariogramStructureShape(VariogramBasicModel::Exponential, 100, 10), 1.0);
}

TEST(VariogramStructureShape, NuggetAtZeroLagAndUnknownKinds)
{
    // A nugget of negative contribution is +0 at lag 0, not -0.
    const double atZero = VariogramStructureValue(VariogramBasicModel::Nugget, -0.5, 0, 1);
    EXPECT_EQ(0.0, atZero);
    EXPECT_FALSE(std::signbit(atZero));
    EXPECT_EQ(-0.5, VariogramStructureValue(VariogramBasicModel::Nugget, -0.5, 1e-9, 1));
    EXPECT_TRUE(std::isnan(VariogramStructureShape(static_cast<Type>(9), 1, 1)));
}
