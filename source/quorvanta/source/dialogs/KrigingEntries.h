#pragma once
// The geostatistics plug-in's simulation and kriging entries, resolved by name in the libraries of
// their methods. Their argument records, types and method ids are the ones the plug-in publishes
// and checks its exports against, so that a change on either side fails to compile instead of
// passing a misread record.

#include "varigon/KrigingArguments.h"
#include "varigon/SimulationArguments.h"
#include "varigon/VarigonEntryPoints.h"
#include "varigon/VarigonMethodIds.h"

class MethodsInterface;

struct KrigingEntries
{
    using Simulation = VarigonEntryPoint::SGS;
    using Kriging = VarigonEntryPoint::UniKriging;

    // Both entries when the simulation method is registered and both resolve; none otherwise.
    static KrigingEntries Resolve(const MethodsInterface* methods);
    bool Available() const { return simulation && kriging; }

    Simulation simulation = nullptr;
    Kriging kriging = nullptr;
};
