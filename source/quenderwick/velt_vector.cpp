/*
 * Implements vectors of doubles over an aligned shared buffer. Size changes build a new buffer and
 * assign it to storage, and the arithmetic operators go through one helper that checks the sizes
 * and applies the operation element by element.
 */
#include "velt_vector.h"

#include "velt_error.h"

velt_vector::velt_vector(int n) : storage(n, alignment) {}

velt_vector::velt_vector(int n, double value) : storage(n, value, alignment) {}

// Adds from the first element to the last; an empty vector gives 0.
double velt_vector::sum() const
{
    double total = 0.0;
    const double* elements = storage.data();
    for (int i = 0; i < storage.size(); ++i)
        total += elements[i];
    return total;
}

// The old elements are not carried over, even when the vector grows.
void velt_vector::resize(int n) { storage = sharedDataPtr<double>(n, alignment); }

void velt_vector::remove(int index)
{
    VELT_ASSERT(index >= 0 && index < size());
    sharedDataPtr<double> kept(size() - 1, alignment);
    const double* old = storage.data();
    double* fresh = kept.data();
    // k falls one behind i once the removed element is passed, closing the gap: removing index 1
    // from {5, 7, 9} leaves {5, 9}.
    for (int i = 0, k = 0; i < size(); ++i) {
        if (i != index)
            fresh[k++] = old[i];
    }
    storage = kept;
}

namespace {

template <typename Op>
velt_vector elementWise(const velt_vector& x, const velt_vector& y, Op op)
{
    VELT_ASSERT_MSG(x.size() == y.size(), "Inconsistent vector size");
    velt_vector result(x.size());
    double* out = result.data();
    for (int i = 0; i < x.size(); ++i)
        out[i] = op(x[i], y[i]);
    return result;
}

} // namespace

velt_vector operator*(const velt_vector& x, const velt_vector& y)
{
    return elementWise(x, y, [](double a, double b) { return a * b; });
}

// Divisors are not checked; a zero gives an infinity or NaN under IEEE arithmetic.
velt_vector operator/(const velt_vector& x, const velt_vector& y)
{
    return elementWise(x, y, [](double a, double b) { return a / b; });
}

velt_vector operator+(const velt_vector& x, const velt_vector& y)
{
    return elementWise(x, y, [](double a, double b) { return a + b; });
}

velt_vector operator-(const velt_vector& x, const velt_vector& y)
{
    return elementWise(x, y, [](double a, double b) { return a - b; });
}
