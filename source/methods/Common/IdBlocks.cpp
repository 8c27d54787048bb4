/*
 * Cuts the id range into consecutive blocks for parallel work and leaves out the missing ids.
 */
#include "IdBlocks.h"

#include <QThread>

#include <algorithm>

IdBlocks MakeIdBlocks(int objectCount, const VELT_MissingData& missing)
{
    // The division truncates, so a remainder adds blocks: 10 objects on 4 threads give size 2 and
    // 5 blocks.
    const int size = std::max(1, objectCount / std::max(1, QThread::idealThreadCount()));
    IdBlocks blocks;
    for (int start = 0; start < objectCount; start += size) {
        QVector<int> block;
        const int end = std::min(start + size, objectCount);
        for (int id = start; id < end; ++id)
            if (!missing.isMissing(id))
                block.append(id);
        blocks.append(block);
    }
    blocks.squeeze();
    return blocks;
}
