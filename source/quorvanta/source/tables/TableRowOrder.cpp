/*
 * Sorts object indexes by reading each value once into a key array and comparing the keys.
 * ByValues picks the key type from the container's data type; Order does the same work for each of
 * them.
 */
#include "tables/TableRowOrder.h"

#include "VELT_ConstDataContainer.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Stable sort of the present objects by their keys; the missing ones keep object order and go
// after them (ascending) or before them (descending).
template <class Key, class Read>
std::vector<int> Order(const VELT_ConstDataContainer& values, bool ascending, Read read)
{
    const int n = values.count();
    std::vector<int> present;
    std::vector<int> missing;
    std::vector<Key> keys(size_t(std::max(n, 0)));
    present.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        if (values.isMissing(i)) {
            missing.push_back(i);
            continue;
        }
        // Missing objects keep a default key that is not compared, since they are not in the
        // present list.
        keys[size_t(i)] = read(i);
        present.push_back(i);
    }
    // For the values 5, missing, 3, 5, ascending gives 2, 0, 3, 1 and descending gives 1, 0, 3, 2.
    // Descending swaps the operands instead of reversing the result, which would turn equal values
    // out of object order.
    if (ascending)
        std::stable_sort(present.begin(), present.end(),
                         [&keys](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    else
        std::stable_sort(present.begin(), present.end(),
                         [&keys](int a, int b) { return keys[size_t(b)] < keys[size_t(a)]; });
    std::vector<int> order;
    order.reserve(size_t(std::max(n, 0)));
    if (!ascending)
        order.insert(order.end(), missing.begin(), missing.end());
    order.insert(order.end(), present.begin(), present.end());
    if (ascending)
        order.insert(order.end(), missing.begin(), missing.end());
    return order;
}

// Doubles in a total order: a NaN that carries no missing mark sorts after every number.
struct DecimalKey
{
    double value = 0;
    bool operator<(const DecimalKey& other) const
    {
        // Plain < on doubles with NaN among them is not the strict weak ordering that stable_sort
        // requires. Here NaN equals NaN and is greater than any number, so descending puts it
        // right after the missing values.
        if (std::isnan(value))
            return false;
        return std::isnan(other.value) || value < other.value;
    }
};

} // namespace

std::vector<int> TableRowOrder::ByValues(const VELT_ConstDataContainer& values, bool ascending)
{
    if (values.isStringData())
        return Order<QString>(values, ascending, [&values](int i) { return values.strvalue(i); });
    // Integers are compared in their own type, because a double cannot tell all values above 2^53
    // apart.
    if (values.isUnsignedIntegerData())
        return Order<quint64>(values, ascending, [&values](int i) { return values.uintvalue(i); });
    if (values.isIntegerData())
        return Order<qint64>(values, ascending, [&values](int i) { return values.intvalue(i); });
    return Order<DecimalKey>(values, ascending, [&values](int i) { return DecimalKey { values.value(i) }; });
}
