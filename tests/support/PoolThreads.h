#pragma once
// Gives Qt's global thread pool a number of threads for a scope, and puts back the number it found.

#include <QThreadPool>

class PoolThreads
{
public:
    explicit PoolThreads(int threads) : mBefore(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolThreads() { QThreadPool::globalInstance()->setMaxThreadCount(mBefore); }
    PoolThreads(const PoolThreads&) = delete;
    PoolThreads& operator=(const PoolThreads&) = delete;

private:
    const int mBefore;
};
