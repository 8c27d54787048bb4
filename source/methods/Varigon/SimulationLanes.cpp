#include "SimulationLanes.h"

#include <algorithm>
#include <deque>
#include <memory>

namespace {
// One realization's path and how far it is planned and drawn, in stretches.
struct Lane
{
    int realization;
    std::unique_ptr<SimulationPath> path;
    int queued = 0;
    int taken = 0;
};
} // namespace

bool SimulationLanes::Run(const KrigingSettings& k, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                          const SimulationPath::Settings& settings, const SimulationDataNeighbours* dataNeighbours,
                          int count, int width, int stretchSize, const Hooks& hooks)
{
    const int n = k.destPoints.size();
    width = std::max(width, 1);
    stretchSize = std::max(stretchSize, 1);
    const int stretches = (n + stretchSize - 1) / stretchSize;
    // In the order of their realizations; the first `width` are drawn.
    std::deque<Lane> lanes;
    int next = 0;
    const auto queue = [&](Lane& lane) {
        while (lane.queued < stretches && lane.queued - lane.taken < Ahead) {
            const int first = lane.queued * stretchSize;
            lane.path->PlanAhead(first, std::min(n, first + stretchSize));
            ++lane.queued;
        }
    };
    // Keeps `width` paths planning: a lane that has queued its last stretch leaves the pool to
    // the next realization's path while its own stretches are drawn.
    const auto begin = [&] {
        for (;;) {
            const int planning = int(
                std::count_if(lanes.cbegin(), lanes.cend(), [&](const Lane& lane) { return lane.queued < stretches; }));
            if (next >= count || planning >= width || int(lanes.size()) >= 2 * width)
                return;
            const int r = next++;
            lanes.push_back(
                { r, std::make_unique<SimulationPath>(k, dataSearch, cache, settings, hooks.begin(r), dataNeighbours),
                  0, 0 });
            queue(lanes.back());
        }
    };
    begin();
    while (!lanes.empty()) {
        // One stretch of each lane drawn, in the order of their realizations.
        const int drawn = std::min(width, int(lanes.size()));
        for (int i = 0; i < drawn; ++i) {
            Lane& lane = lanes[size_t(i)];
            if (lane.taken == stretches)
                continue;
            const int first = lane.taken * stretchSize;
            const QVector<SimulationNode>& nodes = lane.path->TakePlan();
            ++lane.taken;
            queue(lane);
            begin();
            if (!hooks.stretch(lane.realization, first, nodes))
                return false;
        }
        while (!lanes.empty() && lanes.front().taken == stretches) {
            const int r = lanes.front().realization;
            lanes.pop_front();
            hooks.end(r);
            begin();
        }
    }
    return true;
}
