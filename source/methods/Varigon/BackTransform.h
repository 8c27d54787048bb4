#pragma once
// The way back from transformed data (normal scores, natural or decimal logarithms) to the data's
// own scale. Normal scores go back through a table from cumulative probability to value, built from
// a reference dataset, with power or hyperbolic models beyond its ends; an estimate and its
// variance go back as the mean and variance of a fixed set of quantiles of their distribution.

#include "PluginAPI.h"

#include <QMap>
#include <QString>
#include <QVector>

using CumProb2ValMap = QMap<double, double>;

struct BackTransformSettings
{
    double minValue = 0.0;
    double maxValue = 0.0;
    bool useLowerTail = false;
    double lowerTailExponent = 1.0;
    bool useUpperTail = false;
    // 0 power model, any other hyperbolic.
    int upperTailType = 0;
    double upperTailExponent = 1.0;
};

// Every present value (with a present, positive weight, when weights are given) at its
// cumulative probability, the running weight share less half its own. A weight of 0 would hold
// no share: last, its value would sit at probability 1, where the upper tail divides by 1 - p.
CumProb2ValMap BuildCumProb2ValMap(const VELT_ConstDataContainer& reference, const VELT_ConstDataContainer& weights);

// Throws std::logic_error "!_isnan(value)" for NaN; the map must hold at least one entry.
double BackTransformValue(double score, const BackTransformSettings& settings, const CumProb2ValMap& map);
QVector<double> BackTransformValues(const QVector<double>& scores, const BackTransformSettings& settings,
                                    const CumProb2ValMap& map);

// The 1000 standard normal quantiles of 0.0005, 0.0015, ... 0.9995.
QVector<double> BackTransformQuantiles();

// Mean and variance (divided by the count) of the quantiles of N(estimate, variance) carried
// through the method: "Normal score", "e^x" or "10^x"; any other name throws std::logic_error
// "Invalid back-transform method".
void BackTransformEstimate(double estimate, double variance, const QVector<double>& quantiles,
                           const CumProb2ValMap& map, const QString& method, const BackTransformSettings& settings,
                           double& mean, double& outVariance);
