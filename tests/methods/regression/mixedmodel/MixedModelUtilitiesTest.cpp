// The shared mixed-model routines on hand-worked matrices: tied solves over variance groups,
// log-determinants, and the repair of covariance matrices, including a singular one.

#include "MixedModelUtilities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds a square matrix whose order is the number of rows, so each row must hold at least that
// many values.
velt_matrix MatrixOfRows(const QVector<QVector<double>>& rows)
{
    velt_matrix m(rows.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows.size(); ++j)
            m(i, j) = rows[i][j];
    return m;
}

// Unknowns in one group share a value, so their equations are summed: M over each pair of groups
// and v over each group. In the "blocks" case the pair {1, 2} gives 2 + 1 + 1 + 4 = 8 on the left
// and 9 + 9 = 18 on the right. x goes in empty and must come back with one value per column, not
// per group.
TEST(GroupedSystem, TiedUnknownsSolveTheCollapsedEquations)
{
    struct Case
    {
        const char* name;
        QVector<QVector<double>> M;
        QVector<double> v;
        QVector<QVector<int>> groups;
        QVector<double> x; // worked by hand
    };
    const Case cases[] = {
        // Groups of one: the plain solve; 2x = 4, 4y = 2.
        { "diagonal", { { 2, 0 }, { 0, 4 } }, { 4, 2 }, { { 0 }, { 1 } }, { 2, 0.5 } },
        // One group over both: (2 + 1 + 1 + 3) t = 7 + 7.
        { "one group", { { 2, 1 }, { 1, 3 } }, { 7, 7 }, { { 0, 1 } }, { 2, 2 } },
        // Blocks {0} and {1, 2}: [2, 2; 2, 8] (a, b) = (6, 18) gives a = 1, b = 2.
        { "blocks", { { 2, 1, 1 }, { 1, 2, 1 }, { 1, 1, 4 } }, { 6, 9, 9 }, { { 0 }, { 1, 2 } }, { 1, 2, 2 } },
        // A group's list places its value; a column in no group stays 0.
        { "placed", { { 3, 0 }, { 0, 5 } }, { 6, 10 }, { { 1 } }, { 0, 2 } },
    };
    for (const Case& c : cases) {
        velt_vector v(c.v.size()), x;
        for (int i = 0; i < c.v.size(); ++i)
            v[i] = c.v[i];
        ASSERT_TRUE(SolveGroupedSystem(MatrixOfRows(c.M), v, c.groups, x)) << c.name;
        ASSERT_EQ(x.size(), c.x.size()) << c.name;
        for (int i = 0; i < x.size(); ++i)
            EXPECT_NEAR(x[i], c.x[i], 1e-13) << c.name << " " << i;
    }
    // Marker values: a failed solve must leave x as it was.
    velt_vector x(2, 9.0);
    velt_vector v(2, 1.0);
    // Neither unknown is zero in the matrix, but tied together they collapse to 1 - 1 - 1 + 1 = 0,
    // which has no solution for a right side of 2.
    EXPECT_FALSE(SolveGroupedSystem(MatrixOfRows({ { 1, -1 }, { -1, 1 } }), v, { { 0, 1 } }, x));
    EXPECT_EQ(x[0], 9.0);
}

// Singular values carry no sign, so the result is the logarithm of the absolute determinant:
// diag(2, -3) has determinant -6 and gives ln 3 + ln 2 = ln 6. The values are expected in
// descending order, whatever their order in the matrix.
TEST(LogDeterminant, SumsTheLogarithmsOfTheSingularValues)
{
    struct Case
    {
        QVector<QVector<double>> A;
        double logdet;
        QVector<double> values;
    };
    const Case cases[] = {
        { { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }, 0.0, { 1, 1, 1 } },
        { { { 2, 0 }, { 0, -3 } }, std::log(6.0), { 3, 2 } },
        // [[2, 1], [1, 2]]: eigenvalues 3 and 1.
        { { { 2, 1 }, { 1, 2 } }, std::log(3.0), { 3, 1 } },
    };
    for (const Case& c : cases) {
        QVector<double> values;
        // Starts away from 0, so that the identity's result of 0 has to be written to pass.
        double logdet = -1.0;
        ASSERT_TRUE(LogDeterminantBySVD(MatrixOfRows(c.A), values, logdet));
        EXPECT_NEAR(logdet, c.logdet, 1e-14);
        ASSERT_EQ(values.size(), c.values.size());
        for (int i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.values[i], 1e-14);
    }
    QVector<double> values;
    double logdet = 5.0;
    // A singular value of 0 has no logarithm; the call must fail and leave logdet at its marker.
    EXPECT_FALSE(LogDeterminantBySVD(MatrixOfRows({ { 1, 0 }, { 0, 0 } }), values, logdet));
    EXPECT_EQ(logdet, 5.0);
}

TEST(CovarianceRepair, EigenvaluesBecomeTheirAbsoluteValues)
{
    struct Case
    {
        const char* name;
        QVector<QVector<double>> A;
        QVector<QVector<double>> repaired;
    };
    const Case cases[] = {
        { "negative pivot", { { 1, 0 }, { 0, -2 } }, { { 1, 0 }, { 0, 2 } } },
        { "definite kept", { { 4, 1 }, { 1, 3 } }, { { 4, 1 }, { 1, 3 } } },
        // A zero variance: the LDL' form divides by the zero pivot, the eigen form keeps it.
        { "zero variance", { { 0, 0 }, { 0, 2 } }, { { 0, 0 }, { 0, 2 } } },
        // [[1, 2], [2, 1]] = Q diag(3, -1) Q' with Q = [1, 1; 1, -1] / sqrt 2: |.| = [[2, 1], [1, 2]].
        { "indefinite", { { 1, 2 }, { 2, 1 } }, { { 2, 1 }, { 1, 2 } } },
    };
    for (const Case& c : cases) {
        velt_matrix A = MatrixOfRows(c.A);
        // Works in place. A matrix that is already definite must come back the same within
        // rounding, so repairing twice does no harm.
        ASSERT_TRUE(ForceNonNegativeDefinite(A));
        for (int i = 0; i < c.A.size(); ++i)
            for (int j = 0; j < c.A.size(); ++j)
                EXPECT_NEAR(A(i, j), c.repaired[i][j], 1e-14) << c.name << " " << i << " " << j;
    }
}

TEST(CovarianceRepair, LdlFactorsReproduceTheMatrix)
{
    const velt_matrix A = MatrixOfRows({ { 4, 2, -2 }, { 2, 5, 1 }, { -2, 1, 6 } });
    velt_matrix L;
    velt_diagonal_matrix D;
    ASSERT_TRUE(LDLDecomposition(A, L, D));
    // By hand: D = (4, 4, 4), L = [1; 0.5 1; -0.5 0.5 1].
    const double d[] = { 4, 4, 4 };
    // Traced for element (2, 1) of A: -0.5 * 4 * 0.5 + 0.5 * 4 = 1. The loop compares the lower
    // triangle with its unit diagonal and leaves what L holds above it unchecked.
    const double l[3][3] = { { 1, 0, 0 }, { 0.5, 1, 0 }, { -0.5, 0.5, 1 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(D(i), d[i], 1e-14);
        for (int j = 0; j <= i; ++j)
            EXPECT_NEAR(L(i, j), l[i][j], 1e-14);
    }
}

TEST(AddVector, FillsColumnByColumnOrTheDiagonal)
{
    velt_vector v(4);
    for (int i = 0; i < 4; ++i)
        v[i] = i + 1;
    velt_matrix M(2, 2);
    // Element k of v goes to row k % 2, column k / 2, times the factor: v[1] = 2 becomes M(1, 0) =
    // 4 and v[2] = 3 becomes M(0, 1) = 6.
    AddVectorToMatrix(v, false, 2, M, 2.0);
    EXPECT_EQ(M(0, 0), 2.0);
    EXPECT_EQ(M(1, 0), 4.0);
    EXPECT_EQ(M(0, 1), 6.0);
    EXPECT_EQ(M(1, 1), 8.0);
    velt_matrix D(2, 2);
    // In diagonal form just the first two of the four values are used, and the off-diagonal
    // elements keep their 0.
    AddVectorToMatrix(v, true, 2, D, 1.0);
    EXPECT_EQ(D(0, 0), 1.0);
    EXPECT_EQ(D(1, 1), 2.0);
    EXPECT_EQ(D(0, 1), 0.0);
}

} // namespace
