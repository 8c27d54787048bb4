#pragma once
// The filtered dataset of noise filtering, made from an ordinary factorial kriging of a dataset
// onto its own geography: at each object the kriged mean plus every kriged component but the
// nugget's, which is the ordinary kriging estimate of the signal without the measurement noise.
// The kriging's own datasets are removed again, whatever the outcome.

#include "PluginAPI.h"
#include "SmoothingMethods.h"

#include <QMap>
#include <QVector>

// The kriging datasets the filter is summed from, found by name among a run's datasets: the
// kriged mean and, by structure index from 0, the component estimates.
struct FilterComponents
{
    static FilterComponents Find(const QVector<int>& datasetIds);
    bool IsComplete() const { return mean >= 0; }

    int mean = -1;
    QMap<int, int> components;
};

// Whether each structure of the model in force at time t is a nugget (its type, not its place);
// empty when no time of the model holds t.
QVector<bool> NuggetStructures(const VariogramModelProps& model, qint64 t);

// Kriges the inputs' dataset with the fitted model, sums the signal's components into the filtered
// dataset and removes the kriging's datasets. True when the filtered dataset holds values; false
// after the kriging failed (it reports why) or with a warning and a log line.
bool FilterNoiseWithModel(const NoiseFilteringInputs& inputs, const QVector<MethodParameter>& values,
                          const GeoProps& geography, const VariogramModelProps& model, MethodReport* report);
