#include "SimulationLanes.h"

#include <algorithm>
#include <memory>
#include <vector>

bool SimulationLanes::Run(const KrigingSettings& k, const SearchSettings& dataSearch, KrigingCovarianceCache& cache,
                          const SimulationPath::Settings& settings, const SimulationDataNeighbours* dataNeighbours,
                          int count, int width, int stretchSize, const Hooks& hooks)
{
    const int n = k.destPoints.size();
    width = std::max(width, 1);
    stretchSize = std::max(stretchSize, 1);
    struct Lane
    {
        int realization;
        std::unique_ptr<SimulationPath> path;
    };
    for (int group = 0; group < count; group += width) {
        // A lane's path waits, as it goes, for the stretch it is still planning.
        std::vector<Lane> lanes;
        for (int r = group; r < std::min(count, group + width); ++r) {
            lanes.push_back({ r, std::make_unique<SimulationPath>(k, dataSearch, cache, settings, hooks.begin(r),
                                                                  dataNeighbours) });
            if (n > 0)
                lanes.back().path->PlanAhead(0, std::min(n, stretchSize));
        }
        for (int first = 0; first < n; first += stretchSize) {
            const int last = std::min(n, first + stretchSize);
            for (Lane& lane : lanes) {
                const QVector<SimulationNode>& nodes = lane.path->TakePlan();
                if (last < n)
                    lane.path->PlanAhead(last, std::min(n, last + stretchSize));
                if (!hooks.stretch(lane.realization, first, nodes))
                    return false;
            }
        }
        for (const Lane& lane : lanes)
            hooks.end(lane.realization);
    }
    return true;
}
