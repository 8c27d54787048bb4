#include "GWRInterval.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {

struct Block
{
    int begin;
    int end;
};

} // namespace

LocalValues FitAtLocation(const GWRInterval& interval, const QPointF& location, int ownId, double bandwidth,
                          const VariableRows& variables)
{
    const GWRModelLayout& layout = *interval.layout;
    NeighbourSet set;
    LocalDesign design;
    if (!FindNeighbours(interval.tree, location, ownId, ownId >= 0, interval.rule, set)
        || !interval.rows->Local(set.ids, design))
        return LocalValues(layout.sourceColumns.size(), layout.variableCount);
    const double b = interval.kernel == GWRKernel::BisquareAdaptive ? set.farthest : bandwidth;
    QVector<double> weights(design.X.rows());
    for (int r = 0; r < weights.size(); ++r)
        weights[r] = KernelWeight(interval.kernel, set.squaredDistances[design.positions[r]], b);
    return FitLocation(layout, design, weights,
                       variables && layout.variableCount > 0 ? variables(design) : QVector<QVector<double>>());
}

bool RunInWaves(int count, const std::function<void(int)>& work, const std::function<bool(int done)>& poll)
{
    const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
    constexpr int BlockSize = 64;
    const int wave = BlockSize * threads * 4;
    for (int start = 0; start < count; start += wave) {
        QVector<Block> blocks;
        const int stop = std::min(count, start + wave);
        for (int b = start; b < stop; b += BlockSize)
            blocks.append({ b, std::min(stop, b + BlockSize) });
        QtConcurrent::blockingMap(blocks, [&work](const Block& block) {
            for (int i = block.begin; i < block.end; ++i)
                work(i);
        });
        if (!poll(stop))
            return false;
    }
    return true;
}
