#pragma once
// A parallel loop on Qt's global thread pool that may run inside a task of the same pool: the
// calling thread takes items itself, and waits only for items that a thread is already working
// on, never for a task queued behind others. A QtConcurrent map waited for inside a pooled task
// waits for threads the waiting tasks hold; on a small pool none is left and the wait never ends.

#include "quenderwick_export.h"

#include <functional>
#include <iterator>

// Calls work(i) once for every i in 0 .. count - 1 on the calling thread and on as many of the
// pool's threads as come free while items are left, and returns once every call has returned. A
// helper the pool starts after the last item was taken returns at once. After a call throws, no
// further item is begun; the first exception is rethrown here once the calls under way are done.
QUENDERWICK_EXPORT void RunPoolLoop(int count, const std::function<void(int)>& work);

// RunPoolLoop over the elements of a random-access sequence, as QtConcurrent::blockingMap takes them.
template <typename Sequence, typename Work>
void RunPoolLoopOver(Sequence& items, const Work& work)
{
    const auto first = std::begin(items);
    RunPoolLoop(static_cast<int>(std::distance(first, std::end(items))), [&](int i) { work(first[i]); });
}
