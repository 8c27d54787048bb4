#include "quantiles.h"

#include "velt_error.h"

#include <vector>

namespace
{
// A run of consecutive positions of the value list.
struct Group
{
    int first;
    int last;
    int count;
};

void Fuse(std::vector<Group>& groups, size_t i)
{
    groups[i].last = groups[i + 1].last;
    groups[i].count += groups[i + 1].count;
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i) + 1);
}
} // namespace

bool CalculateQuantileClasses(const QList<double>& values, QMap<quantile, int>& classes, int classCount)
{
    if (values.isEmpty() || classCount < 1)
        return false;
    for (int i = 1; i < values.size(); ++i)
        if (values[i] < values[i - 1])
            return false;
    classes.clear();

    // Runs of equal values; a NaN never equals the start of a run, so it always starts one.
    std::vector<Group> groups;
    for (int i = 0; i < values.size(); ++i) {
        if (groups.empty() || !(values[i] == values[groups.back().first]))
            groups.push_back(Group { i, i, 1 });
        else {
            groups.back().last = i;
            ++groups.back().count;
        }
    }
    const int m = static_cast<int>(groups.size());
    const int n = values.size();

    if (m <= classCount) {
        for (int g = 0; g < m; ++g)
            classes.insert(quantile(values[groups[g].first]), g);
        return m == classCount;
    }

    int toFuse = m - classCount;
    const int average = n / classCount;
    int smallCount = 0;
    int smallSum = 0;
    for (const Group& group : groups) {
        if (group.count < average) {
            ++smallCount;
            smallSum += group.count;
        }
    }
    // With no room left for small groups no group counts as small below.
    const int divisor = classCount - m + smallCount;
    const int target = divisor > 0 ? static_cast<int>(smallSum / static_cast<double>(divisor) + 1.0) : 1;

    for (size_t i = 0; i < groups.size() && toFuse > 0; ++i) {
        if (groups[i].count >= target)
            continue;
        while (toFuse > 0 && i + 1 < groups.size() && groups[i].count + groups[i + 1].count < target) {
            Fuse(groups, i);
            --toFuse;
        }
        if (toFuse > 0 && i + 1 < groups.size()
            && static_cast<double>(groups[i + 1].count) / static_cast<double>(groups[i].count) < 0.2) {
            Fuse(groups, i);
            --toFuse;
        }
    }

    while (toFuse > 0) {
        int fuseB = -1;
        int smallest = 0;
        for (size_t j = 0; j + 1 < groups.size(); ++j) {
            const int sum = groups[j].count + groups[j + 1].count;
            if (fuseB < 0 || sum < smallest) {
                fuseB = static_cast<int>(j);
                smallest = sum;
            }
        }
        VELT_ASSERT(fuseB>=0);
        Fuse(groups, static_cast<size_t>(fuseB));
        --toFuse;
    }

    for (size_t g = 0; g < groups.size(); ++g)
        classes.insert(quantile(values[groups[g].first], values[groups[g].last]), static_cast<int>(g));
    return true;
}
