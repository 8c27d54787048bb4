#pragma once
// Poisson smoothing and noise filtering: each fits a variogram model to a dataset and kriges the
// dataset onto its own geography with fixed settings, Poisson smoothing with the population behind
// each rate and the neighbours of a weight set, noise filtering component by component.

#include "varigon/KrigingArguments.h"
#include "PluginAPI.h"

#include <QString>
#include <QVector>

struct PoissonSmoothingInputs
{
    static constexpr int Count = 8;
    // False, with a log line, when fewer values came than the method has parameters.
    bool Read(const QVector<MethodParameter>& values);

    int rateDatasetId = -1;
    int populationDatasetId = -1;
    qint64 startTime = 0;
    qint64 endTime = 0;
    int weightSetId = -1;
    int unitsMultiplier = 1;
    bool arealDeconvolution = false;
    QString modelName;
};

struct NoiseFilteringInputs
{
    static constexpr int Count = 5;
    bool Read(const QVector<MethodParameter>& values);

    int datasetId = -1;
    int neighbours = 24;
    qint64 startTime = 0;
    qint64 endTime = 0;
    QString modelName;
};

// What each method asks of the kriging run, with the model it fitted.
KrigingArguments PoissonSmoothingArguments(const PoissonSmoothingInputs& inputs, const GeoProps& geography,
                                           int modelId);
KrigingArguments NoiseFilteringArguments(const NoiseFilteringInputs& inputs, const GeoProps& geography, int modelId);

// [start, end] with both ends included: the period the methods fit and smooth over.
Interval ClosedInterval(qint64 start, qint64 end);

// Half the diagonal of the geography's box: every object reaches every other.
double SmoothingSearchRadius(const GeoProps& geography);

// Whether a structure other than the nugget has no contribution or no range at some time: such a
// model cannot be kriged with.
bool HasDegenerateStructure(const VariogramModelProps& model);

bool RunPoissonSmoothing(const QVector<MethodParameter>& values, MethodReport* report);
// Poisson smoothing's kriging with the model it fitted; the kriging run's result.
bool SmoothRatesWithModel(const PoissonSmoothingInputs& inputs, const GeoProps& geography,
                          const VariogramModelProps& model, MethodReport* report);
bool RunNoiseFiltering(const QVector<MethodParameter>& values, MethodReport* report);
