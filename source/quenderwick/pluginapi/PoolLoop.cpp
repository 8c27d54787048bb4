#include "PoolLoop.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// What the caller and its helpers share; helpers hold it, so a late one outlives the loop safely.
struct Loop
{
    std::atomic<int> next { 0 };
    std::atomic<bool> failed { false };
    int count = 0;
    // Read only by a worker counted in busy, or by the caller, while the caller waits.
    const std::function<void(int)>* work = nullptr;
    std::mutex lock;
    std::condition_variable idle;
    int busy = 0;
    bool closed = false;
    std::exception_ptr failure;
};

void Drain(Loop& loop)
{
    while (!loop.failed.load(std::memory_order_relaxed)) {
        const int i = loop.next.fetch_add(1, std::memory_order_relaxed);
        if (i >= loop.count)
            return;
        try {
            (*loop.work)(i);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(loop.lock);
            if (!loop.failure)
                loop.failure = std::current_exception();
            loop.failed.store(true, std::memory_order_relaxed);
        }
    }
}

} // namespace

void RunPoolLoop(int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    const auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->work = &work;
    QThreadPool* const pool = QThreadPool::globalInstance();
    const int helpers = std::min(count - 1, pool->maxThreadCount());
    {
        // The helpers' first lock orders what the caller wrote before them.
        const std::lock_guard<std::mutex> hold(loop->lock);
    }
    for (int h = 0; h < helpers; ++h)
        pool->start([loop] {
            {
                const std::lock_guard<std::mutex> hold(loop->lock);
                if (loop->closed)
                    return;
                ++loop->busy;
            }
            Drain(*loop);
            const std::lock_guard<std::mutex> hold(loop->lock);
            if (--loop->busy == 0)
                loop->idle.notify_all();
        });
    Drain(*loop);
    std::unique_lock<std::mutex> hold(loop->lock);
    loop->closed = true;
    loop->idle.wait(hold, [&] { return loop->busy == 0; });
    loop->work = nullptr;
    if (loop->failure)
        std::rethrow_exception(loop->failure);
}
