#pragma once
// The geostatistics plug-in's simulation and kriging entries, resolved by name in the libraries of
// their methods. Their argument records and signatures are the plug-in's own headers, so that a
// change on either side fails to compile instead of passing a misread record.

#include "../../../methods/Varigon/SimulationArguments.h"
#include "../../../methods/Varigon/VarigonExports.h"

class MethodsInterface;

struct KrigingEntries
{
    using Simulation = decltype(&SGS);
    using Kriging = decltype(&UniKriging);

    // The sequential Gaussian simulation's method and the univariate kriging's.
    static constexpr int SimulationMethod = 810;
    static constexpr int KrigingMethod = 800;

    // Both entries when the simulation method is registered and both resolve; none otherwise.
    static KrigingEntries Resolve(const MethodsInterface* methods);
    bool Available() const { return simulation && kriging; }

    Simulation simulation = nullptr;
    Kriging kriging = nullptr;
};
