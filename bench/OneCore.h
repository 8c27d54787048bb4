#pragma once
// Our side and a single-threaded peer's of a benchmark on one processor, for a ratio beside the
// pooled one: the pooled ratio (..._8t, or ..._<n>t on n threads) says what a user's machine
// gives, the one-core ratio (..._1core) what the code costs against a peer that computes on one.
// While a OneCorePin lives, every thread of the process is held to one processor, the same one for
// the whole run (threads started meanwhile, and peers started by popen or system, inherit it), and
// the pool and OpenBLAS to one thread; a peer's own OpenBLAS, which finds one processor, starts no
// more. A pinned process cannot move off a busy processor, so our processor seconds are given
// beside the wall seconds: their gap is the share other programs took of that processor.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QStringList>
#include <QThreadPool>

#include <dlfcn.h>
#include <sched.h>

#include <chrono>
#include <string>
#include <time.h>

namespace one_core {

// Gives every thread of this process the processor set; false when one of them refused it.
inline bool SetEveryThreadsAffinity(const cpu_set_t& set)
{
    bool all = sched_setaffinity(0, sizeof set, &set) == 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks)
        all = sched_setaffinity(pid_t(task.toInt()), sizeof set, &set) == 0 && all;
    return all;
}

// OpenBLAS's thread count, when OpenBLAS is the BLAS linked in; -1 otherwise.
inline int BlasThreads()
{
    using GetThreads = int (*)();
    const auto get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
    return get ? get() : -1;
}

inline void SetBlasThreads(int threads)
{
    using SetThreads = void (*)(int);
    if (const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads")))
        set(threads);
}

// The processor time of every thread of this process so far (not of a peer's).
inline double ProcessorSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// The processor every pin of this run takes: the first one this thread was on and may use, so
// that a peer timed once for several benchmarks ran where each of ours did.
inline int Processor(const cpu_set_t& allowed)
{
    static const int processor = [&allowed] {
        int chosen = sched_getcpu();
        if (chosen < 0 || !CPU_ISSET(chosen, &allowed))
            for (chosen = 0; chosen < CPU_SETSIZE && !CPU_ISSET(chosen, &allowed); ++chosen) {
            }
        return chosen;
    }();
    return processor;
}

} // namespace one_core

struct OneCoreRun
{
    // Negative when the process could not be pinned.
    double seconds = -1;
    double processorSeconds = -1;
};

// Holds the process to one processor and one pool thread while it lives, then puts back the
// processors, the pool's and OpenBLAS's thread counts it found.
class OneCorePin
{
public:
    OneCorePin()
        : pool_(QThreadPool::globalInstance()), poolThreads_(pool_->maxThreadCount()),
          blasThreads_(one_core::BlasThreads())
    {
        CPU_ZERO(&before_);
        if (sched_getaffinity(0, sizeof before_, &before_) != 0)
            return;
        const int processor = one_core::Processor(before_);
        if (processor >= CPU_SETSIZE || !CPU_ISSET(processor, &before_))
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        pinned_ = one_core::SetEveryThreadsAffinity(one);
        pool_->setMaxThreadCount(1);
        one_core::SetBlasThreads(1);
    }

    ~OneCorePin()
    {
        if (blasThreads_ > 0)
            one_core::SetBlasThreads(blasThreads_);
        pool_->setMaxThreadCount(poolThreads_);
        if (CPU_COUNT(&before_) > 0)
            one_core::SetEveryThreadsAffinity(before_);
    }

    OneCorePin(const OneCorePin&) = delete;
    OneCorePin& operator=(const OneCorePin&) = delete;

    // False when a thread of the process refused the processor: then nothing timed here counts.
    bool Pinned() const { return pinned_; }

    // One call of run, timed; negative seconds when the process is not pinned.
    template <typename Run>
    OneCoreRun Time(Run&& run) const
    {
        OneCoreRun timed;
        if (!pinned_)
            return timed;
        const double processorStart = one_core::ProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        run();
        timed.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        timed.processorSeconds = one_core::ProcessorSeconds() - processorStart;
        return timed;
    }

private:
    QThreadPool* pool_;
    int poolThreads_;
    int blasThreads_;
    cpu_set_t before_;
    bool pinned_ = false;
};

// The pooled ratio's counter name: ratio_<threads>t.
inline std::string PooledRatio(const std::string& ratio, int threads)
{
    return ratio + '_' + std::to_string(threads) + 't';
}

// Our one-core seconds (wall and processor) under ours_1core_s and ours_1core_cpu_s; nothing when
// the run could not be pinned.
inline void ReportOursOnOneCore(benchmark::State& state, const OneCoreRun& ours)
{
    if (ours.seconds <= 0)
        return;
    state.counters["ours_1core_s"] = ours.seconds;
    state.counters["ours_1core_cpu_s"] = ours.processorSeconds;
}

// The peer's seconds on one core over ours under ratio_1core, the peer's taken for the same work as
// ours (scaled by the caller when the peer did less); nothing when either did not run.
inline void ReportOneCoreRatio(benchmark::State& state, const std::string& ratio, double peerSeconds,
                               const OneCoreRun& ours)
{
    if (ours.seconds <= 0 || peerSeconds <= 0)
        return;
    state.counters[ratio + "_1core"] = peerSeconds / ours.seconds;
}
