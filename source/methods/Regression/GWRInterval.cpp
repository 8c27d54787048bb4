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
