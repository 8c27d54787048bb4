#pragma once
// The realizations of one interval of a simulation that share one visiting order. A node's
// neighbours then are the same in every realization, so its system is built, factored and solved
// once for all of them; only the weighted sum of the earlier values and the deviate are drawn per
// realization. The order is planned a stretch at a time, the next stretch while the realizations
// draw the values of the one before, side by side on the pool, each in visiting order from a
// stream of its own: the systems in memory are those of two stretches, and what a realization
// draws does not depend on the number of threads.

#include "KrigingSettings.h"
#include "SimulationNode.h"
#include "SimulationPath.h"
#include "SimulationStream.h"

#include <QVector>

#include <functional>
#include <vector>

class SimulationSharedPath
{
public:
    struct Realization
    {
        SimulationStream stream;
        QVector<double> values;
        // 1 where no value has been drawn.
        QVector<char> missing;
    };

    // A realization of n destinations, none drawn yet, drawing from the stream.
    static Realization Start(const SimulationStream& stream, int n);

    // The node's value in one realization: its estimate from the data and the values drawn so far
    // plus sigma times the stream's next deviate. A value that is not finite leaves the
    // destination missing. A node without a value draws nothing.
    static void Draw(const KrigingSettings& kSettings, const SimulationNode& node, const QVector<int>& order,
                     SimulationStream& stream, QVector<double>& values, QVector<char>& missing);

    // The values of a stretch of nodes, in order, in every realization; realizations side by side
    // on the pool.
    static void DrawAll(const KrigingSettings& kSettings, const QVector<SimulationNode>& nodes,
                        const QVector<int>& order, std::vector<Realization>& realizations);

    struct Hooks
    {
        // Each planned stretch, from position first, before its values are drawn; false stops.
        std::function<bool(int first, const QVector<SimulationNode>& nodes)> planned;
        // When set, draws a stretch into realization r in place of DrawAll: for every r in turn,
        // on the calling thread.
        std::function<void(int r, const QVector<SimulationNode>& nodes)> draw;
    };

    // Plans the whole of the path in stretches of stretchSize and draws every stretch in every
    // realization. False when a hook stopped it; throws as the path does.
    static bool Run(const KrigingSettings& kSettings, SimulationPath& path, int stretchSize,
                    std::vector<Realization>& realizations, const Hooks& hooks);
};
