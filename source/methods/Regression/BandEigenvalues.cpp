#include "BandEigenvalues.h"

#include "TridiagonalEigenvalues.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

extern "C" void dsb2st_kernels_(const char* uplo, const int* wantz, const int* ttype, const int* st, const int* ed,
                                const int* sweep, const int* n, const int* nb, const int* ib, double* a, const int* lda,
                                double* v, double* tau, const int* ldvt, double* work, std::size_t uploLength);

namespace {

// Sweep s's task t (both from 1) changes the band where sweep s - 1's tasks up to t + 2 have been.
constexpr int Lag = 2;
constexpr int TasksPerStep = Lag + 1;
// Two sweeps per group keep a thread's part of the band apart from the next thread's, where wider
// groups would make the next group wait longer to start; a task takes microseconds, and beyond four
// threads their handoffs cost more than they gain.
constexpr int GroupSweeps = 2;
constexpr int MostThreads = 4;
constexpr int BusyRounds = 200;

class BulgeChase
{
public:
    BulgeChase(int n, int kd, const double* lowerBand, int ldab)
        : mN(n)
        , mKd(kd)
        , mLda(2 * kd + 1)
        , mA(std::size_t(mLda) * std::size_t(n), 0.0)
        , mDone(new std::atomic<int>[std::size_t(n) + 1])
    {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i <= kd; ++i)
                mA[std::size_t(j) * mLda + i] = lowerBand[std::size_t(j) * ldab + i];
        for (int s = 0; s <= n; ++s)
            mDone[s].store(0, std::memory_order_relaxed);
    }

    void Run(int threads)
    {
        const int sweeps = mN - 1;
        threads = std::max(1, std::min({ threads, sweeps, MostThreads }));
        std::vector<std::thread> workers;
        for (int w = 1; w < threads; ++w)
            workers.emplace_back([this, w, threads, sweeps] { Sweeps(w, threads, sweeps); });
        Sweeps(0, threads, sweeps);
        for (std::thread& worker : workers)
            worker.join();
    }

    void Tridiagonal(std::vector<double>& d, std::vector<double>& e) const
    {
        d.resize(std::size_t(mN));
        e.resize(std::size_t(std::max(mN - 1, 0)));
        for (int j = 0; j < mN; ++j) {
            d[std::size_t(j)] = mA[std::size_t(j) * mLda];
            if (j + 1 < mN)
                e[std::size_t(j)] = mA[std::size_t(j) * mLda + 1];
        }
    }

private:
    // Groups of consecutive sweeps go round the threads; a thread runs the sweeps of its group in
    // LAPACK's own wavefront, so that the part of the band they work on stays in its cache, and only
    // the group's first sweep waits for another thread.
    void Sweeps(int worker, int threads, int sweeps)
    {
        // A sweep's reflectors pass only from one of its tasks to the next, so each thread keeps
        // its own.
        Buffers buffers;
        buffers.work.assign(4 * std::size_t(mKd) + 16, 0.0);
        buffers.tau.assign(2 * std::size_t(mN) + 2, 0.0);
        buffers.v.assign(2 * std::size_t(mN) + 2 * std::size_t(mKd) + 2, 0.0);
        for (int first = worker * GroupSweeps + 1; first <= sweeps; first += threads * GroupSweeps)
            Group(first, std::min(sweeps, first + GroupSweeps - 1), buffers);
    }

    // At each step i every running sweep of the group takes its next task, the earliest sweep
    // first, and sweep s joins at step s: its task t then follows task t + 3 of the sweep before.
    // Tasks take microseconds: a short busy wait first, then the processor is given up.
    void WaitFor(int sweep, int task) const
    {
        for (int round = 0; mDone[sweep].load(std::memory_order_acquire) < task; ++round)
            if (round < BusyRounds)
                Pause();
            else
                std::this_thread::yield();
    }

    static void Pause()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    struct Buffers
    {
        std::vector<double> work, tau, v;
    };

    void Group(int first, int last, Buffers& buffers)
    {
        int running = first;
        for (int step = first; running <= last; ++step)
            for (int part = 1; part <= TasksPerStep && running <= last; ++part)
                for (int sweep = running; sweep <= std::min(step, last); ++sweep) {
                    const int task = (step - sweep) * TasksPerStep + part;
                    if (sweep == first && sweep > 1)
                        WaitFor(sweep - 1, task + Lag);
                    if (Task(sweep, task, buffers)) {
                        mDone[sweep].store(INT_MAX, std::memory_order_release);
                        ++running;
                    } else {
                        mDone[sweep].store(task, std::memory_order_release);
                    }
                }
    }

    // Task t of a sweep in LAPACK's numbering: the first (type 1) starts the bulge at the sweep's
    // column, then types 2 and 3 alternate, each a kd further on. True for the sweep's last task.
    bool Task(int sweep, int task, Buffers& buffers)
    {
        const int wantz = 0, ib = 16, ldvt = mKd + ib;
        const int type = task == 1 ? 1 : task % 2 + 2;
        int column = 0, last = 0;
        if (type == 2) {
            column = task / 2 * mKd + sweep;
            last = column;
        } else {
            column = (task + 1) / 2 * mKd + sweep;
        }
        const int start = column - mKd + 1;
        const int end = std::min(column, mN);
        if (type != 2 && start >= end - 1 && end == mN)
            last = mN;
        dsb2st_kernels_("L", &wantz, &type, &start, &end, &sweep, &mN, &mKd, &ib, mA.data(), &mLda, buffers.v.data(),
                        buffers.tau.data(), &ldvt, buffers.work.data(), 1);
        return last >= mN - 1;
    }

    const int mN, mKd, mLda;
    std::vector<double> mA;
    std::unique_ptr<std::atomic<int>[]> mDone;
};

} // namespace

bool SymmetricBandEigenvalues(int n, int kd, const double* lowerBand, int ldab, double* eigenvalues, int threads,
                              int spectrumThreads)
{
    if (n <= 0)
        return true;
    kd = std::min(kd, n - 1);
    std::vector<double> d(static_cast<std::size_t>(n), 0.0);
    std::vector<double> e(static_cast<std::size_t>(std::max(n - 1, 0)), 0.0);
    if (kd <= 1) {
        for (int j = 0; j < n; ++j) {
            d[std::size_t(j)] = lowerBand[std::size_t(j) * ldab];
            if (kd == 1 && j + 1 < n)
                e[std::size_t(j)] = lowerBand[std::size_t(j) * ldab + 1];
        }
    } else {
        BulgeChase chase(n, kd, lowerBand, ldab);
        chase.Run(threads);
        chase.Tridiagonal(d, e);
    }
    return TridiagonalEigenvalues(n, d.data(), e.data(), eigenvalues, spectrumThreads);
}
