#pragma once
// The realization stacks of the neutral models: datasets of many realizations of a variable
// under a null hypothesis, made whole or not at all. A stack that fails or is cancelled part way
// is removed again, so that the project keeps nothing of a run that did not finish. Beside them,
// the steps that prepare an autocorrelated scheme: the normal scores of a dataset and a variogram
// model scaled to the population-weighted variance of rates.

#include "DataId.h"
#include "VariogramModelProps.h"

#include <QString>

class MDataset;
class MGeoData;
class VELT_ConstDataContainer;
class VELT_DataContainer;

class NeutralModelRealizations
{
public:
    // Complete spatial randomness: count realizations of independent standard normal values per
    // object (or pixel) over the geography's time bounds, drawn in order from the data library's
    // generator and tagged "Normal scores"; the mask dataset's missing objects stay missing in
    // every realization. The id of the announced stack, or -1.
    static int GenerateUncorrelated(MGeoData& destination, const DataId& mask, int count, const QString& name);

    // The standard normal quantile of (k - 0.5) / n for the k-th smallest of n valid values (k
    // from 1); equal values take increasing scores in object order. Missing and non-finite values
    // are missing in the output, which the caller sized like the input.
    static void CalculateNormalScores(const VELT_ConstDataContainer& input, VELT_DataContainer& output);
    // Whether the dataset's first common time with more than 10 values holds normal scores already.
    static bool HoldsNormalScores(const MDataset& dataset);
    // "<name> normal scores" beside the dataset (its folder "<path>/<id>"), one decimal slice per
    // common time of its first realization. Its id, or -1 when cancelled or not made (nothing is
    // left then).
    static int CreateNormalScoreDataset(MGeoData& geography, const DataId& dataset);

    // Each entry with its contributions divided by its sill, which becomes 1; power models (no sill)
    // stay as they are.
    static VariogramModelProps StandardizedToUnitSill(const VariogramModelProps& model);
    // The model's first entry at unit sill, scaled at each common time of the rate and population
    // datasets by the population-weighted variance of the rates there: W = sum w, S1 = sum w x,
    // S2 = sum w x^2 over the objects having both, variance S2 / W - (S1 / W)^2. No entries when
    // the datasets share no time or the model has none.
    static VariogramModelProps RescaleModelForPopulation(const VariogramModelProps& model, MGeoData& geography,
                                                         const DataId& rate, const DataId& population);
};
