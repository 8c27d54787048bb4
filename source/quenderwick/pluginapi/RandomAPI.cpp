#include "RandomAPI.h"

#include "MersenneTwister.h"
#include "velt_error.h"

#include <QSet>

#include <climits>
#include <utility>

QVector<int> VELT_ShuffleIds(unsigned n)
{
    // Ids are ints; a count beyond their range cannot be shuffled.
    VELT_ASSERT(n <= static_cast<unsigned>(INT_MAX));
    const int count = static_cast<int>(n);
    QVector<int> ids(count);
    for (int i = 0; i < count; ++i)
        ids[i] = i;
    for (int i = 0; i + 1 < count; ++i)
        std::swap(ids[i], ids[RandomIndexFrom(i, count)]);
    return ids;
}

QVector<int> VELT_ShuffleIds(unsigned n, const VELT_MissingData& missing)
{
    if (missing.noneMissing())
        return VELT_ShuffleIds(n);
    VELT_ASSERT(n <= static_cast<unsigned>(INT_MAX));
    const int count = static_cast<int>(n);
    QVector<int> result(count);
    QVector<int> present;
    for (int i = 0; i < count; ++i) {
        result[i] = i;
        if (!missing.isMissing(i))
            present.append(i);
    }
    const int m = present.size();
    for (int k = 0; k + 1 < m; ++k) {
        const int c = RandomIndexFrom(k, m);
        std::swap(present[k], present[c]);
        std::swap(result[present[k]], result[present[c]]);
    }
    return result;
}

QVector<int> VELT_ChooseRandomIds(int n, const QVector<double>& weights)
{
    QVector<int> drawn;
    if (n > weights.size())
        return drawn;
    double weightSum = 0.0;
    for (double w : weights)
        weightSum += w;
    VELT_ASSERT(weightSum);
    QSet<int> taken;
    for (int draw = 0; draw < n; ++draw) {
        double target = weightSum * RandomU0(MersenneTwisterNext());
        int pick = -1;
        for (int i = 0; i < weights.size(); ++i) {
            if (taken.contains(i))
                continue;
            target -= weights[i];
            if (target <= 0.0) {
                pick = i;
                break;
            }
        }
        if (pick < 0)
            return drawn;
        drawn.append(pick);
        taken.insert(pick);
        weightSum -= weights[pick];
        if (weightSum < 0.0)
            return drawn;
    }
    return drawn;
}
