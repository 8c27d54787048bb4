/*
 * Seeds the random streams, shuffles ids through IdShuffler and draws weighted ids without
 * repeats.
 */
#include "RandomAPI.h"

#include "IdShuffler.h"
#include "MersenneTwister.h"
#include "velt_error.h"

#include <QSet>

void VELT_SetRandomSeed(int seed) { SeedRandomStreams(static_cast<quint32>(seed)); }

QVector<int> VELT_ShuffleIds(unsigned n) { return VELT_ShuffleIds(n, VELT_MissingData()); }

QVector<int> VELT_ShuffleIds(unsigned n, const VELT_MissingData& missing)
{
    const IdShuffler shuffler(n, missing);
    return shuffler.Arrange(shuffler.Draw());
}

QVector<int> VELT_ChooseRandomIds(int n, const QVector<double>& weights)
{
    QVector<int> drawn;
    // Each index can be drawn only once, so asking for more than there are gives an empty list.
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
            // Each untaken weight is subtracted until the target reaches zero. Weights 1, 3, 6 and
            // a target of 3.5 leave 2.5, then -0.5, so index 1 is picked and the sum drops to 7.
            target -= weights[i];
            if (target <= 0.0) {
                pick = i;
                break;
            }
        }
        // Rounding can leave a small positive target after the last weight; the ids drawn so far
        // are then returned, fewer than n.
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
