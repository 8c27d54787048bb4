/*
 * Runs the same loop on the caller and count - 1 pool threads, then waits for them.
 */
#include "VariogramWorkers.h"

#include <QSemaphore>
#include <QThreadPool>

void VariogramWorkers::Run(int threads, const std::function<void(bool onCaller)>& loop)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    const int count = threads > 0 ? threads : pool->maxThreadCount();
    QSemaphore finished;
    for (int t = 1; t < count; ++t)
        pool->start([&]() {
            loop(false);
            finished.release();
        });
    loop(true);
    // With count 4 it waits for three releases.
    finished.acquire(count > 1 ? count - 1 : 0);
}
