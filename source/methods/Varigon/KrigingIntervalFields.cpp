/*
 * Derives the destination variance and the mean rate from fields that the caller has already set
 * for the interval: the model, the cell variances, the data and srcChecker.
 */
#include "KrigingIntervalFields.h"

#include <algorithm>
#include <limits>

void SetDestinationVariances(KrigingSettings& k)
{
    if (k.destSupport == 0) {
        k.destVariance = k.model.HasNoSill() ? k.model.SillSubstitute() : k.model.Sill();
        k.destStructureVariances.clear();
        if (k.spatialComponents)
            for (int i = 0; i < k.model.StructureCount(); ++i)
                k.destStructureVariances.append(k.model.StructureSill(i));
    } else if (k.destSupport == 1) {
        k.destVariance = k.destCellVariance;
        k.destStructureVariances = k.spatialComponents ? k.destCellStructureVariances : QVector<double>();
    }
}

void SetMeanRate(KrigingSettings& k)
{
    double sum = 0.0;
    double total = 0.0;
    const int count = std::min(k.srcData.count(), k.populationData.count());
    for (int i = 0; i < count; ++i) {
        if (k.srcData.isMissing(i) || k.populationData.isMissing(i))
            continue;
        const double population = k.populationData.value(i);
        // The negated test also catches a NaN population.
        if (!(population > 0)) {
            k.srcChecker.setMissing(i);
            continue;
        }
        // A value of 50 per 100000 in a population of 200000 adds 100 cases to sum, so large
        // populations weigh more in the rate.
        sum += k.srcData.value(i) / k.populationDenominator * population;
        total += population;
    }
    k.meanRate = total > 0 ? sum / total : std::numeric_limits<double>::quiet_NaN();
}
