#pragma once
// The spatially autocorrelated neutral models: an unconditional sequential Gaussian simulation of
// a variogram model over the destination (with local means or not), or, where population sizes
// vary, a P-field: a simulated field of normal scores spread by the Poisson kriging standard
// deviation of the rates around their mean. The run removes every dataset it made on the way, and
// the stack too when a step fails or is cancelled.

#include "DataId.h"
#include "GeoProps.h"
#include "Interval.h"
#include "VariogramModelProps.h"
#include "dialogs/KrigingEntries.h"

#include <QString>

struct AutocorrelatedScheme
{
    int destination = -1;
    int mask = -1;
    QString name;
    int realizations = 0;
    // The model as chosen or fitted; at unit sill for the simulation unless local means are used.
    VariogramModelProps model;
    // Local means of the destination, or -1.
    int localMeans = -1;
    // The population case: rates krigged with the population sizes; -1 otherwise.
    int rates = -1;
    int populations = -1;
    int denominator = 0;
    // 1 discretization by centroids, 3 by random points.
    int support = 1;
    double radius = 0;
    Interval interval;
    QString folder;
    int seed = 0;

    bool PopulationCase() const { return populations >= 0; }
};

class AutocorrelatedRealizations
{
public:
    // The stack's id, or -1 after a failure or cancel (the entries report their own).
    static int Generate(const KrigingEntries& entries, const AutocorrelatedScheme& scheme);

    // The entries' argument records of the scheme, as the plug-in reads them.
    static SimulationArguments SimulationOf(const AutocorrelatedScheme& scheme);
    static KrigingArguments KrigingOf(const AutocorrelatedScheme& scheme);

    // P-field realization j at each time of the variance times the kriging standard deviation plus
    // the local mean (or the population-weighted mean of the rates there), as a stack of the
    // destination. Missing wherever the field, the variance or the local mean is. The id, or -1.
    static int GeneratePFieldRealizations(const AutocorrelatedScheme& scheme, int pField, int variance);
};
