#pragma once
// Runs a piece of pooled work on pools of one thread, two threads and the pool's own size, putting
// the pool's size back after each run, so that a test can expect the same result from each.

#include <QByteArray>
#include <QThreadPool>
#include <QVector>

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// Sets the global pool's size for the life of the object and then puts the old size back.
class PoolSizeScope
{
public:
    explicit PoolSizeScope(int threads) : mOld(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(threads);
    }
    ~PoolSizeScope() { QThreadPool::globalInstance()->setMaxThreadCount(mOld); }
    PoolSizeScope(const PoolSizeScope&) = delete;
    PoolSizeScope& operator=(const PoolSizeScope&) = delete;

private:
    int mOld;
};

// One thread, two threads and the pool's present size (on a small machine the last repeats one of
// the others).
inline std::vector<int> PoolSizes() { return { 1, 2, QThreadPool::globalInstance()->maxThreadCount() }; }

// The body's result on each of PoolSizes(), in that order. The body is called with the pool's size
// when it takes an int.
template <class Body>
auto ResultsOnPoolSizes(Body body)
{
    auto run = [&body](int threads) {
        if constexpr (std::is_invocable_v<Body&, int>)
            return body(threads);
        else
            return body();
    };
    using Result = std::decay_t<decltype(run(1))>;
    std::vector<Result> results;
    for (int threads : PoolSizes()) {
        SCOPED_TRACE(testing::Message() << "a pool of " << threads << " threads");
        PoolSizeScope size(threads);
        results.push_back(run(threads));
    }
    return results;
}

// Expects the body's result to be the same on every pool size and gives the one on a single thread.
template <class Body>
auto ExpectSameOnPoolSizes(Body body)
{
    const std::vector<int> sizes = PoolSizes();
    auto results = ResultsOnPoolSizes(body);
    for (std::size_t k = 1; k < results.size(); ++k)
        EXPECT_EQ(results[k], results[0])
            << "a pool of " << sizes[k] << " threads gives another result than a pool of " << sizes[0];
    return results.front();
}

// The values' bytes, so that results with missing (NaN) values compare equal when they are the same.
inline QByteArray BitsOf(const QVector<double>& values)
{
    return QByteArray(reinterpret_cast<const char*>(values.constData()), int(values.size() * sizeof(double)));
}
