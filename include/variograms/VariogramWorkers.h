#pragma once
// Runs one work loop on several threads of the global pool and on the calling thread, and returns
// when every copy has ended. The copies share their work through the caller's own counters; the
// calling thread's copy may report progress between its pieces.

#include <functional>

class VariogramWorkers
{
public:
    // threads <= 0 takes the pool's size. The loop receives true on the calling thread.
    static void Run(int threads, const std::function<void(bool onCaller)>& loop);
};
