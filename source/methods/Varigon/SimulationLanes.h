#pragma once
// The realizations of one interval of a simulation, each on a visiting order of its own, a few
// side by side: while one realization waits for a stretch of its systems, or builds a grid level
// of its path alone, the pool plans the stretches of the others. Each realization draws its
// values in its own order from its own stream, so what it simulates does not depend on how many
// run beside it.

#include "SimulationPath.h"

#include <functional>

class SimulationLanes
{
public:
    // Realizations a run plans at once: enough to fill the pool while one of them waits.
    static constexpr int SideBySide = 2;

    struct Hooks
    {
        // Before realization r is planned: its visiting order.
        std::function<QVector<int>(int r)> begin;
        // Each planned stretch of r, from position first, in the order of the path; false stops
        // every realization.
        std::function<bool(int r, int first, const QVector<SimulationNode>& nodes)> stretch;
        // After r's last stretch; realizations end in the order of r.
        std::function<void(int r)> end;
    };

    // Realizations 0 .. count-1, `width` at a time, their systems built in stretches of
    // stretchSize nodes as SimulationPath::PlanAhead builds them (the arguments as the path
    // takes them). False when a hook stopped them; throws as the path does.
    static bool Run(const KrigingSettings& kSettings, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                    const SimulationPath::Settings& settings, const SimulationDataNeighbours* dataNeighbours,
                    int count, int width, int stretchSize, const Hooks& hooks);
};
