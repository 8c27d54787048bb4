#pragma once
// Square diagonal matrix kept as its diagonal; copies share the diagonal until one writes.

#include "quenderwick_export.h"

#include "sharedDataPtr.h"

class QUENDERWICK_EXPORT velt_diagonal_matrix
{
public:
    velt_diagonal_matrix() = default;
    explicit velt_diagonal_matrix(int n);
    velt_diagonal_matrix(int n, double value);

    int rows() const { return storage.size(); }
    int cols() const { return storage.size(); }
    double operator()(int i) const { return storage[i]; }
    double& operator()(int i) { return storage[i]; }

private:
    static constexpr int alignment = 8;
    sharedDataPtr<double> storage;
};
