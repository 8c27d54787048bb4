#pragma once
// Dense vector of doubles for the methods' linear algebra; copies share their elements until one writes.

#include "quenderwick_export.h"

#include "sharedDataPtr.h"

class QUENDERWICK_EXPORT velt_vector
{
public:
    velt_vector() = default;
    explicit velt_vector(int n);
    velt_vector(int n, double value);

    int size() const { return storage.size(); }
    const double* data() const { return storage.data(); }
    double* data() { return storage.data(); }
    double operator[](int i) const { return storage[i]; }
    double& operator[](int i) { return storage[i]; }

    // Added in index order.
    double sum() const;
    // n zeros; the old values are dropped.
    void resize(int n);
    // Drops the element at index (0 <= index < size).
    void remove(int index);

    bool operator==(const velt_vector& other) const { return storage == other.storage; }

private:
    static constexpr int alignment = 8;
    sharedDataPtr<double> storage;
};

// Element-wise; the sizes must agree ("Inconsistent vector size"). Division follows IEEE arithmetic.
QUENDERWICK_EXPORT velt_vector operator*(const velt_vector& x, const velt_vector& y);
QUENDERWICK_EXPORT velt_vector operator/(const velt_vector& x, const velt_vector& y);
QUENDERWICK_EXPORT velt_vector operator+(const velt_vector& x, const velt_vector& y);
QUENDERWICK_EXPORT velt_vector operator-(const velt_vector& x, const velt_vector& y);
