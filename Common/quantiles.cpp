#include "quantiles.h"

#include <vector>

namespace {
// A run of consecutive positions of the value list.
struct Group
{
    int first;
    int last;
};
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
            groups.push_back(Group { i, i });
        else
            groups.back().last = i;
    }
    const int m = static_cast<int>(groups.size());
    const qint64 n = values.size();

    if (m <= classCount) {
        for (int g = 0; g < m; ++g)
            classes.insert(quantile(values[groups[g].first]), g);
        return m == classCount;
    }

    // Each value belongs to the class of its empirical distribution: the values up to position
    // j n / classCount fill the first j classes. Class j therefore ends with the last run that ends
    // at or before that position, yet takes at least one run and leaves one for each later class.
    // On distinct values every class holds the floor or the ceiling of n / classCount values.
    int firstRun = 0;
    for (int j = 1; j <= classCount; ++j) {
        int lastRun = m - 1;
        if (j < classCount) {
            const int latest = m - 1 - (classCount - j);
            lastRun = firstRun;
            while (lastRun < latest && qint64(groups[lastRun + 1].last + 1) * classCount <= qint64(j) * n)
                ++lastRun;
        }
        classes.insert(quantile(values[groups[firstRun].first], values[groups[lastRun].last]), j - 1);
        firstRun = lastRun + 1;
    }
    return true;
}
