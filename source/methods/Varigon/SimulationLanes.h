#pragma once
// The realizations of one interval of a simulation, each on a visiting order of its own, a few
// side by side: while one realization waits for a stretch of its systems, the pool plans the
// stretches of the others. Each lane plans a few stretches ahead of what is drawn, and the next
// realization's path is begun as soon as a lane has queued its last stretch, so that the pool
// does not wait for the hand-over between stretches nor for the last draws of a realization.
// Each realization draws its values in its own order from its own stream, so what it simulates
// does not depend on how many run beside it.

#include "SimulationPath.h"

#include <functional>

class SimulationLanes
{
public:
    // Realizations a run draws at once: enough to fill the pool while one of them waits.
    static constexpr int SideBySide = 2;
    // Stretches a lane plans ahead of the one being drawn.
    static constexpr int Ahead = 2;

    struct Hooks
    {
        // Before realization r is planned: its visiting order. It may come before the
        // realizations before r have ended.
        std::function<QVector<int>(int r)> begin;
        // Each planned stretch of r, from position first, in the order of the path; false stops
        // every realization. No stretch of r comes before realization r - width has ended.
        std::function<bool(int r, int first, const QVector<SimulationNode>& nodes)> stretch;
        // After r's last stretch; realizations end in the order of r.
        std::function<void(int r)> end;
    };

    // Realizations 0 .. count-1, drawn `width` at a time, their systems built in stretches of
    // stretchSize nodes as SimulationPath::PlanAhead builds them (the arguments as the path
    // takes them). At most twice `width` paths are held at once. False when a hook stopped them;
    // throws as the path does.
    static bool Run(const KrigingSettings& kSettings, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                    const SimulationPath::Settings& settings, const SimulationDataNeighbours* dataNeighbours, int count,
                    int width, int stretchSize, const Hooks& hooks);
};
