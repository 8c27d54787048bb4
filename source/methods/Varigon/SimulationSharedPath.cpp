/*
 * Draws many realizations along one visiting order, so that each kriging system is built once and
 * used by all. Run keeps one stretch queued ahead while the current one is drawn, either through
 * the caller's hook or by DrawAll on the thread pool. Within a realization the nodes are drawn
 * strictly in order, since later estimates read earlier values.
 */
#include "SimulationSharedPath.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>

SimulationSharedPath::Realization SimulationSharedPath::Start(const SimulationStream& stream, int n)
{
    return Realization { stream, QVector<double>(n, 0.0), QVector<char>(n, 1) };
}

void SimulationSharedPath::Draw(const KrigingSettings& k, const SimulationNode& node, const QVector<int>& order,
                                SimulationStream& stream, QVector<double>& values, QVector<char>& missing)
{
    if (!node.HasValue())
        return;
    const double estimate = SimulationNodeEstimate(k, node, order, values);
    // The deviate is taken even when the result turns out not finite; the place then stays
    // missing.
    const double value = estimate + node.sigma * stream.Normal();
    if (std::isfinite(value)) {
        values[node.destination] = value;
        missing[node.destination] = 0;
    }
}

void SimulationSharedPath::DrawAll(const KrigingSettings& k, const QVector<SimulationNode>& nodes,
                                   const QVector<int>& order, std::vector<Realization>& realizations)
{
    const auto draw = [&](Realization& r) {
        for (const SimulationNode& node : nodes)
            Draw(k, node, order, r.stream, r.values, r.missing);
    };
    // A realization alone is drawn where it is: the pool would only add its hand-over.
    if (realizations.size() == 1)
        draw(realizations.front());
    else if (!realizations.empty())
        QtConcurrent::blockingMap(realizations, draw);
}

bool SimulationSharedPath::Run(const KrigingSettings& k, SimulationPath& path, int stretchSize,
                               std::vector<Realization>& realizations, const Hooks& hooks)
{
    const int n = path.Size();
    stretchSize = std::max(stretchSize, 1);
    if (n > 0)
        path.PlanAhead(0, std::min(n, stretchSize));
    for (int first = 0; first < n; first += stretchSize) {
        const int last = std::min(n, first + stretchSize);
        const QVector<SimulationNode>& nodes = path.TakePlan();
        // Queued before the drawing starts, so the two overlap. The nodes just taken stay valid
        // until the next TakePlan.
        if (last < n)
            path.PlanAhead(last, std::min(n, last + stretchSize));
        if (hooks.planned && !hooks.planned(first, nodes))
            return false;
        if (hooks.draw) {
            for (int r = 0; r < int(realizations.size()); ++r)
                hooks.draw(r, nodes);
        } else {
            DrawAll(k, nodes, path.Order(), realizations);
        }
    }
    return true;
}
