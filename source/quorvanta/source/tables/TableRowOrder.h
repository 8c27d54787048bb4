#pragma once
// The row order of a table sorted by one dataset: object indexes ordered by value, missing values
// last when ascending and first when descending, equal values in object order. Sorting is stable
// over object order, so the result never depends on the order the rows were shown in before.

#include <vector>

class VELT_ConstDataContainer;

class TableRowOrder
{
public:
    // Every object index of the container, in the sorted order.
    static std::vector<int> ByValues(const VELT_ConstDataContainer& values, bool ascending);
};
