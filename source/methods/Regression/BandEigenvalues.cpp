#include "BandEigenvalues.h"

#include "TridiagonalEigenvalues.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

extern "C" void dlarfg_(const int* n, double* alpha, double* x, const int* incx, double* tau);

namespace {

// The chase's blocks are a band wide (tens of rows): its reflections run on vectors of four, built
// once for the processors with AVX2 and FMA and once without, the one at hand chosen at run time.
using Lanes = double __attribute__((vector_size(32)));

// C := H C H with H = I - tau v v', on the lower triangle of the symmetric m x m block C of leading
// dimension ldc, in the steps of LAPACK's dlarfy: w = C v, w += -tau/2 (w'v) v, C -= tau (v w' + w v').
inline __attribute__((always_inline)) void ReflectBody(int m, const double* v, double tau, double* c, int ldc,
                                                       double* w)
{
    std::fill(w, w + m, 0.0);
    for (int j = 0; j < m; ++j) {
        const double* column = c + std::size_t(j) * std::size_t(ldc);
        const double vj = v[j];
        Lanes partial {};
        int i = j + 1;
        for (; i + 4 <= m; i += 4) {
            Lanes a, x, y;
            std::memcpy(&a, column + i, sizeof a);
            std::memcpy(&x, v + i, sizeof x);
            std::memcpy(&y, w + i, sizeof y);
            y += a * vj;
            partial += a * x;
            std::memcpy(w + i, &y, sizeof y);
        }
        double sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);
        for (; i < m; ++i) {
            w[i] += column[i] * vj;
            sum += column[i] * v[i];
        }
        w[j] += column[j] * vj + sum;
    }
    double dot = 0.0;
    for (int i = 0; i < m; ++i)
        dot += w[i] * v[i];
    const double alpha = -0.5 * tau * dot;
    for (int i = 0; i < m; ++i)
        w[i] += alpha * v[i];
    for (int j = 0; j < m; ++j) {
        double* column = c + std::size_t(j) * std::size_t(ldc);
        const double tv = tau * v[j], tw = tau * w[j];
        int i = j;
        for (; i + 4 <= m; i += 4) {
            Lanes a, x, y;
            std::memcpy(&a, column + i, sizeof a);
            std::memcpy(&x, v + i, sizeof x);
            std::memcpy(&y, w + i, sizeof y);
            a -= x * tw + y * tv;
            std::memcpy(column + i, &a, sizeof a);
        }
        for (; i < m; ++i)
            column[i] -= v[i] * tw + w[i] * tv;
    }
}

// y[i] += s x[i] for i < m.
inline __attribute__((always_inline)) void AddScaled(int m, double s, const double* x, double* y)
{
    int i = 0;
    for (; i + 4 <= m; i += 4) {
        Lanes a, b;
        std::memcpy(&a, x + i, sizeof a);
        std::memcpy(&b, y + i, sizeof b);
        b += a * s;
        std::memcpy(y + i, &b, sizeof b);
    }
    for (; i < m; ++i)
        y[i] += x[i] * s;
}

// C := C H for the m x n block C and H = I - tau v v' (v of length n): w = C v, C -= tau w v'.
inline __attribute__((always_inline)) void RightBody(int m, int n, const double* v, double tau, double* c, int ldc,
                                                     double* w)
{
    std::fill(w, w + m, 0.0);
    for (int j = 0; j < n; ++j)
        AddScaled(m, v[j], c + std::size_t(j) * std::size_t(ldc), w);
    for (int j = 0; j < n; ++j)
        AddScaled(m, -tau * v[j], w, c + std::size_t(j) * std::size_t(ldc));
}

// C := H C for the m x n block C and H = I - tau v v' (v of length m): w = C'v, C -= tau v w'.
inline __attribute__((always_inline)) void LeftBody(int m, int n, const double* v, double tau, double* c, int ldc)
{
    for (int j = 0; j < n; ++j) {
        double* column = c + std::size_t(j) * std::size_t(ldc);
        Lanes partial {};
        int i = 0;
        for (; i + 4 <= m; i += 4) {
            Lanes a, x;
            std::memcpy(&a, column + i, sizeof a);
            std::memcpy(&x, v + i, sizeof x);
            partial += a * x;
        }
        double sum = (partial[0] + partial[1]) + (partial[2] + partial[3]);
        for (; i < m; ++i)
            sum += column[i] * v[i];
        AddScaled(m, -tau * sum, v, column);
    }
}

// The three reflections a chase takes, built for the processor at hand.
struct Reflections
{
    void (*symmetric)(int m, const double* v, double tau, double* c, int ldc, double* w);
    void (*right)(int m, int n, const double* v, double tau, double* c, int ldc, double* w);
    void (*left)(int m, int n, const double* v, double tau, double* c, int ldc);
};

__attribute__((target("avx2,fma"))) void SymmetricWide(int m, const double* v, double tau, double* c, int ldc,
                                                       double* w)
{
    ReflectBody(m, v, tau, c, ldc, w);
}
__attribute__((target("avx2,fma"))) void RightWide(int m, int n, const double* v, double tau, double* c, int ldc,
                                                   double* w)
{
    RightBody(m, n, v, tau, c, ldc, w);
}
__attribute__((target("avx2,fma"))) void LeftWide(int m, int n, const double* v, double tau, double* c, int ldc)
{
    LeftBody(m, n, v, tau, c, ldc);
}
void SymmetricNarrow(int m, const double* v, double tau, double* c, int ldc, double* w)
{
    ReflectBody(m, v, tau, c, ldc, w);
}
void RightNarrow(int m, int n, const double* v, double tau, double* c, int ldc, double* w)
{
    RightBody(m, n, v, tau, c, ldc, w);
}
void LeftNarrow(int m, int n, const double* v, double tau, double* c, int ldc) { LeftBody(m, n, v, tau, c, ldc); }

Reflections ChooseReflections()
{
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
        return { SymmetricWide, RightWide, LeftWide };
    return { SymmetricNarrow, RightNarrow, LeftNarrow };
}

// Sweep s's task t (both from 1) changes the band where sweep s - 1's tasks up to t + 2 have been.
constexpr int Lag = 2;
constexpr int TasksPerStep = Lag + 1;
// Two sweeps per group keep a thread's part of the band apart from the next thread's, where wider
// groups would make the next group wait longer to start. A task takes microseconds: beyond four
// threads one that is not running stalls the others more than the added threads gain whenever
// the machine has other work.
constexpr int GroupSweeps = 2;
constexpr int MostThreads = 4;
constexpr int BusyRounds = 200;

class BulgeChase
{
public:
    BulgeChase(int n, int kd, const double* lowerBand, int ldab)
        : mN(n), mKd(kd), mLda(2 * kd + 1), mA(std::size_t(mLda) * std::size_t(n), 0.0),
          mDone(new std::atomic<int>[std::size_t(n) + 1])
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
    // The steps are those of LAPACK's dsb2st_kernels on the lower band, positions from 1 as there;
    // the reflections are applied here, where BLAS calls on such small blocks cost more than their
    // arithmetic.
    bool Task(int sweep, int task, Buffers& buffers)
    {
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
        const int one = 1, ld = mLda - 1;
        const auto at = [&](int row, int col) -> double& {
            return mA[std::size_t(col - 1) * std::size_t(mLda) + std::size_t(row - 1)];
        };
        double* v = buffers.v.data();
        double* tau = buffers.tau.data();
        double* work = buffers.work.data();
        int position = (sweep - 1) % 2 * mN + start;
        if (type == 1) {
            const int length = end - start + 1;
            v[position - 1] = 1.0;
            for (int i = 1; i < length; ++i) {
                v[position - 1 + i] = at(2 + i, start - 1);
                at(2 + i, start - 1) = 0.0;
            }
            dlarfg_(&length, &at(2, start - 1), &v[position], &one, &tau[position - 1]);
            if (tau[position - 1] != 0.0)
                mReflections.symmetric(length, &v[position - 1], tau[position - 1], &at(1, start), ld, work);
        } else if (type == 3) {
            const int length = end - start + 1;
            if (tau[position - 1] != 0.0)
                mReflections.symmetric(length, &v[position - 1], tau[position - 1], &at(1, start), ld, work);
        } else {
            const int first = end + 1, lastRow = std::min(end + mKd, mN), width = end - start + 1;
            const int length = lastRow - first + 1;
            if (length > 0) {
                if (tau[position - 1] != 0.0)
                    mReflections.right(length, width, &v[position - 1], tau[position - 1], &at(1 + mKd, start), ld,
                                       work);
                position = (sweep - 1) % 2 * mN + first;
                v[position - 1] = 1.0;
                for (int i = 1; i < length; ++i) {
                    v[position - 1 + i] = at(1 + mKd + i, start);
                    at(1 + mKd + i, start) = 0.0;
                }
                dlarfg_(&length, &at(1 + mKd, start), &v[position], &one, &tau[position - 1]);
                if (tau[position - 1] != 0.0)
                    mReflections.left(length, width - 1, &v[position - 1], tau[position - 1], &at(mKd, start + 1), ld);
            }
        }
        return last >= mN - 1;
    }

    const int mN, mKd, mLda;
    std::vector<double> mA;
    std::unique_ptr<std::atomic<int>[]> mDone;
    const Reflections mReflections = ChooseReflections();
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
