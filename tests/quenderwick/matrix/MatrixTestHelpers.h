#pragma once
// Builders and checks shared by the dense matrix tests.

#include "velt_error.h"
#include "velt_matrix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

// A plain (untransposed) matrix from its rows.
inline velt_matrix MatrixFromRows(std::initializer_list<std::initializer_list<double>> rows)
{
    const int r = static_cast<int>(rows.size());
    const int c = r ? static_cast<int>(rows.begin()->size()) : 0;
    velt_matrix m(r, c);
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            m(i, j++) = v;
        ++i;
    }
    return m;
}

inline velt_vector VectorOf(std::initializer_list<double> values)
{
    velt_vector v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values)
        v[i++] = x;
    return v;
}

// The same logical matrix held transposed: stored as M' with the flag set.
inline velt_matrix TransposedStorageOf(const velt_matrix& m)
{
    velt_matrix stored(m.cols(), m.rows());
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            stored(j, i) = m(i, j);
    return ~stored;
}

inline void ExpectMatrixNear(const velt_matrix& expected, const velt_matrix& actual, double tolerance)
{
    ASSERT_EQ(expected.rows(), actual.rows());
    ASSERT_EQ(expected.cols(), actual.cols());
    for (int i = 0; i < expected.rows(); ++i)
        for (int j = 0; j < expected.cols(); ++j)
            EXPECT_NEAR(expected(i, j), actual(i, j), tolerance) << "element (" << i << ", " << j << ")";
}

// Runs the call and checks that it throws velt_error whose message holds the text.
template <typename Call>
void ExpectVeltError(Call call, const std::string& text)
{
    try {
        call();
        ADD_FAILURE() << "no velt_error, expected \"" << text << "\"";
    } catch (const velt_error& error) {
        EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
    }
}
