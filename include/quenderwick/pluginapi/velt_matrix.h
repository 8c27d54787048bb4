#pragma once
// Dense column-major matrix of doubles for the methods' linear algebra. Transposition only flips a
// flag; the stored array, its first dimension as leading dimension and the flag go to BLAS/LAPACK as is.

#include "quenderwick_export.h"

#include "sharedDataPtr.h"
#include "velt_diagonal_matrix.h"
#include "velt_vector.h"

class QUENDERWICK_EXPORT velt_matrix
{
public:
    velt_matrix() = default;
    velt_matrix(int rows, int cols);
    velt_matrix(int rows, int cols, double value);

    // The logical shape: the stored one, or its transpose when the flag is set.
    int rows() const { return flag ? second : first; }
    int cols() const { return flag ? first : second; }
    int firstDim() const { return first; }
    int secondDim() const { return second; }
    bool transposed() const { return flag; }

    void transpose() { flag = !flag; }
    // Rewrites a transposed matrix into plain column-major storage of the same logical matrix.
    void repose();

    const double* data() const { return storage.data(); }
    double* data() { return storage.data(); }

    // Logical element; throws "Matrix indices out of bounds" outside the shape.
    double operator()(int r, int c) const;
    double& operator()(int r, int c);

    // Same flags: byte comparison of the storage; different flags: element by element.
    bool operator==(const velt_matrix& other) const;

private:
    static constexpr int alignment = 16;
    int storedIndex(int r, int c) const;

    sharedDataPtr<double> storage;
    int first = 0;
    int second = 0;
    bool flag = false;
};

// A transposed view sharing A's storage.
QUENDERWICK_EXPORT velt_matrix operator~(const velt_matrix& a);

QUENDERWICK_EXPORT velt_matrix operator*(const velt_matrix& a, const velt_matrix& b);
QUENDERWICK_EXPORT velt_matrix operator*(const velt_diagonal_matrix& d1, const velt_diagonal_matrix& d2);
QUENDERWICK_EXPORT velt_matrix operator*(const velt_diagonal_matrix& d, const velt_matrix& a);
QUENDERWICK_EXPORT velt_matrix operator*(const velt_matrix& a, const velt_diagonal_matrix& d);
QUENDERWICK_EXPORT velt_vector operator*(const velt_matrix& a, const velt_vector& x);
QUENDERWICK_EXPORT velt_vector operator*(const velt_vector& x, const velt_matrix& a);
QUENDERWICK_EXPORT velt_vector operator*(const velt_diagonal_matrix& d, const velt_vector& x);
QUENDERWICK_EXPORT velt_vector operator*(const velt_vector& x, const velt_diagonal_matrix& d);
// Keeps A's dimensions and flag.
QUENDERWICK_EXPORT velt_matrix operator*(const velt_matrix& a, double s);
QUENDERWICK_EXPORT velt_matrix operator*(double s, const velt_matrix& a);
QUENDERWICK_EXPORT velt_matrix operator+(const velt_matrix& a, const velt_matrix& b);
QUENDERWICK_EXPORT velt_matrix operator-(const velt_matrix& a, const velt_matrix& b);
QUENDERWICK_EXPORT velt_matrix operator-(const velt_matrix& a, const velt_diagonal_matrix& d);
QUENDERWICK_EXPORT velt_matrix operator-(const velt_diagonal_matrix& d, const velt_matrix& a);
