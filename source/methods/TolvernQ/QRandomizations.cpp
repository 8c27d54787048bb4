/*
 * Computes the Q sums of one labelling in parallel and builds the randomization tests on them. A
 * sweep evaluates the kernel block by block, each block adding to sums of its own that are joined
 * afterwards in block order. The observed run is swept first; each permutation is then swept
 * against it, raises a counter wherever its value reaches the observed one, and can be kept in a
 * store. The counters give significance directly, while the store lets kept runs take the observed
 * run's place.
 */
#include "QRandomizations.h"

#include "RandomAPI.h"

#include <QtConcurrent>

#include <algorithm>
#include <numeric>

namespace {
// Cases per block of parallel work; fixed so that the sums' order never depends on the threads.
constexpr int BlockRows = 64;

// Rounds up, so a last partial block counts: 130 rows give (130 + 63) / 64 = 3 blocks, and 0 rows
// give none.
int BlockCount(int rows) { return (rows + BlockRows - 1) / BlockRows; }

void ForEachBlock(int blocks, const std::function<void(int)>& work)
{
    // One block is not worth waking the pool for.
    if (blocks == 1) {
        work(0);
        return;
    }
    // blockingMap works on a sequence, so the block numbers are laid out as one. It returns only
    // when every block is done, which lets work refer to the caller's locals.
    QVector<int> indices(blocks);
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&work](int block) { work(block); });
}

// The partial sums of one block of cases.
struct BlockSums
{
    QVector<double> qts;
    double global = 0.0;
};

// Evaluates every case of the blocks for one labelling; visit sees each row's values and sum.
template <typename Visit>
QSums Sweep(const QitKernel& kernel, const int* perm, Visit visit)
{
    const int rows = kernel.Rows();
    const int intervals = kernel.Intervals();
    const int blocks = BlockCount(rows);
    QVector<BlockSums> partial(blocks);
    QSums sums;
    // Sized before the blocks start, so that each thread writes only to the entries of its own
    // rows and no lock is needed.
    sums.qis.fill(0.0, rows);
    ForEachBlock(blocks, [&](int block) {
        BlockSums& own = partial[block];
        own.qts.fill(0.0, intervals);
        QVector<double> values(intervals);
        const int end = std::min(rows, (block + 1) * BlockRows);
        for (int row = block * BlockRows; row < end; ++row) {
            kernel.Row(row, perm, values.data());
            double sum = 0.0;
            double duration = 0.0;
            kernel.RowSums(values.constData(), sum, duration);
            sums.qis[row] = sum;
            own.global += sum;
            // An interval sum takes in only values of at least 1: the negative marks of cells that
            // do not apply stay out, as does a 0.5, while a 2.5 is added whole.
            for (int l = 0; l < intervals; ++l)
                if (values[l] >= 1.0)
                    own.qts[l] += values[l];
            // Runs on the block's thread, in no fixed order between blocks, so visit may write
            // only to what belongs to this row.
            visit(row, values.constData(), sum);
        }
    });
    sums.qts.fill(0.0, intervals);
    // Floating point addition depends on its order, so the blocks are joined one after another
    // here and not as they finish.
    for (const BlockSums& own : partial) {
        sums.global += own.global;
        for (int l = 0; l < intervals; ++l)
            sums.qts[l] += own.qts[l];
    }
    return sums;
}
} // namespace

PermutationSource::PermutationSource(const QVector<char>& isCase, bool weighted, const QVector<double>& caseWeights)
    : mIsCase(isCase), mWeighted(weighted), mWeights(caseWeights)
{
    for (int p = 0; p < isCase.size(); ++p)
        (isCase[p] ? mCases : mNonCases).append(p);
}

// Entry p of the result is the person whose label position p carries. Without weights it is a
// plain shuffle. With weights, take persons 0 to 3, cases 1 and 3 and drawn positions 0 and 2:
// perm[0] = 1 and perm[2] = 3, the non-cases 0 and 2 fill positions 1 and 3, and the result is {1,
// 0, 3, 2}.
QVector<int> PermutationSource::Next()
{
    const int persons = mIsCase.size();
    if (!mWeighted)
        return VELT_ShuffleIds(unsigned(persons));
    const QVector<int> chosen = VELT_ChooseRandomIds(mCases.size(), mWeights);
    QVector<int> perm(persons, -1);
    QVector<char> placed(persons, 0);
    for (int i = 0; i < chosen.size() && i < mCases.size(); ++i) {
        perm[chosen[i]] = mCases[i];
        placed[mCases[i]] = 1;
    }
    // Positions left take the non-cases in order, then any case a short draw did not place.
    QVector<int> rest = mNonCases;
    for (int c : mCases)
        if (!placed[c])
            rest.append(c);
    // As long as the drawn positions are distinct, rest holds exactly one id for each open
    // position.
    int next = 0;
    for (int p = 0; p < persons; ++p)
        if (perm[p] < 0)
            perm[p] = rest[next++];
    return perm;
}

// Works in double because the product can exceed an int. One run of 200 rows and 300 intervals
// takes 60000 floats and 501 doubles, the 1 being the global sum: 240000 + 4008 = 244008 bytes.
double StoredRuns::BytesNeeded(int count, const QitKernel& kernel)
{
    return double(count)
           * (double(kernel.Rows()) * kernel.Intervals() * sizeof(float)
              + (double(kernel.Rows()) + kernel.Intervals() + 1) * sizeof(double));
}

// Has to come before the first sweep that stores a run. The Qi and Qt vectors start empty because
// a sweep assigns them whole; the Qit floats are written in place and need their full size now.
void StoredRuns::Reset(int count, const QitKernel& kernel)
{
    mCount = count;
    mRows = kernel.Rows();
    mIntervals = kernel.Intervals();
    mQits.reset(new float[size_t(count) * size_t(mRows) * size_t(mIntervals)]);
    mQis.fill(QVector<double>(), count);
    mQts.fill(QVector<double>(), count);
    mGlobal.fill(0.0, count);
}

// Only references are kept, so the kernel and the observed results must outlive this object.
RandomizedSweeps::RandomizedSweeps(const QitKernel& kernel, const QRunResults& observed)
    : mKernel(kernel), mObserved(observed)
{
}

// Cells without an observed value get -1, which Run and CountSignificant skip and
// NumberDistributions reads as its mask.
QCounts RandomizedSweeps::InitialCounts() const
{
    QCounts counts;
    counts.qit.resize(mObserved.qits.size());
    for (int i = 0; i < counts.qit.size(); ++i)
        counts.qit[i] = mObserved.qits[i] >= 0.0 ? 0 : -1;
    counts.qi.fill(0, mKernel.Rows());
    counts.qt.fill(0, mKernel.Intervals());
    return counts;
}

// The row counters and kept floats are written from the sweep's threads, each row by the one block
// that holds it. The interval and global counters wait until the sweep has returned, since their
// sums are complete only then.
void RandomizedSweeps::Run(const QVector<int>& perm, QCounts& counts, StoredRuns* store, int slot) const
{
    const int intervals = mKernel.Intervals();
    float* kept = store ? store->Qits(slot) : nullptr;
    const QSums sums = Sweep(mKernel, perm.constData(), [&](int row, const double* values, double sum) {
        const qint64 base = qint64(row) * intervals;
        for (int l = 0; l < intervals; ++l) {
            // A cell marked -1 must not be raised, or it would pass for a count of 0.
            if (counts.qit[base + l] >= 0 && Reaches(values[l], mObserved.qits[base + l]))
                ++counts.qit[base + l];
            if (kept)
                kept[base + l] = float(values[l]);
        }
        if (Reaches(sum, mObserved.sums.qis[row]))
            ++counts.qi[row];
    });
    for (int l = 0; l < intervals; ++l)
        if (Reaches(sums.qts[l], mObserved.sums.qts[l]))
            ++counts.qt[l];
    if (Reaches(sums.global, mObserved.sums.global))
        ++counts.global;
    if (store) {
        store->Qis(slot) = sums.qis;
        store->Qts(slot) = sums.qts;
        store->Global(slot) = sums.global;
    }
}

QRunResults ObservedRun(const QitKernel& kernel)
{
    QRunResults results;
    const int intervals = kernel.Intervals();
    results.qits.resize(qint64(kernel.Rows()) * intervals);
    results.sums = Sweep(kernel, nullptr, [&](int row, const double* values, double) {
        std::copy(values, values + intervals, results.qits.data() + qint64(row) * intervals);
    });
    return results;
}

namespace {
bool Significant(int count, int randomizations, double alpha)
{
    return alpha >= (count + 1.0) / (randomizations + 1.0);
}
} // namespace

SignificantNumbers CountSignificant(const QCounts& counts, int randomizations, double alpha, bool withCombinations)
{
    SignificantNumbers numbers;
    const int rows = counts.qi.size();
    const int intervals = counts.qt.size();
    // Worked out before the rows, because each significant cell looks up the flag of its interval.
    QVector<char> qtSignificant(intervals);
    for (int l = 0; l < intervals; ++l) {
        qtSignificant[l] = Significant(counts.qt[l], randomizations, alpha);
        numbers.qt += qtSignificant[l];
    }
    for (int row = 0; row < rows; ++row) {
        const bool qi = Significant(counts.qi[row], randomizations, alpha);
        numbers.qi += qi;
        for (int l = 0; l < intervals; ++l) {
            const int c = counts.qit[qint64(row) * intervals + l];
            if (c < 0 || !Significant(c, randomizations, alpha))
                continue;
            ++numbers.qit;
            if (withCombinations) {
                numbers.qitInQi += qi;
                numbers.qitInQt += qtSignificant[l];
                numbers.qitInBoth += qi && qtSignificant[l];
            }
        }
    }
    return numbers;
}

namespace {
// The most values, a run's own included, that may reach the run's value for it to be significant
// among all the runs.
int MostReaching(int runs, double alpha)
{
    // With 100 runs and alpha 0.05 the loop stops at 5, as 5 / 100 still passes and 6 / 100 does
    // not.
    int count = 0;
    while (count < runs && Significant(count, runs - 1, alpha))
        ++count;
    return count;
}

// For each of the first players of the values (one per stored run), whether it is significant
// against all the others: at most `most` values, its own included, reach it. Reaching grows with
// the reaching value, so that holds exactly when the value next after the `most` largest does not
// reach it; a selection finds that value without sorting them all.
template <typename T, typename ReachFn>
void MarkSignificant(const QVector<T>& values, int players, int most, ReachFn reaches, char* marks, QVector<T>& scratch)
{
    const int runs = values.size();
    // Both ends are settled without a selection: at 0 nobody can be significant, since a value
    // reaches itself, and from runs upward everybody is. With most equal to runs, the index below
    // would be -1.
    if (most == 0 || most >= runs) {
        std::fill(marks, marks + players, char(most >= runs));
        return;
    }
    scratch.resize(runs);
    std::copy(values.begin(), values.end(), scratch.begin());
    // With 100 runs and most = 5 this is index 94 in ascending order, the sixth largest value.
    const auto next = scratch.begin() + (runs - 1 - most);
    std::nth_element(scratch.begin(), next, scratch.end());
    const T bar = *next;
    for (int a = 0; a < players; ++a)
        marks[a] = !reaches(bar, values[a]);
}
} // namespace

QVector<SignificantNumbers> NumberDistributions(const StoredRuns& stored, const QCounts& initial, double alpha,
                                                const std::function<bool(int, int)>& progress)
{
    const int runs = stored.Count();
    // The last stored run serves only as an opponent, so each player meets exactly this many other
    // runs.
    const int players = runs - 1;
    const int rows = initial.qi.size();
    const int intervals = initial.qt.size();
    if (players < 1)
        return {};
    const auto reachesDouble = [](double r, double o) { return Reaches(r, o); };
    // Floats carry some seven digits, so rounding to them usually removes differences in a
    // double's last bits; they are compared without a tolerance.
    const auto reachesFloat = [](float r, float o) { return r >= o; };
    const int most = MostReaching(runs, alpha);

    // Per player and interval, whether its Qt is significant.
    QVector<char> qtMarks(qint64(players) * intervals);
    {
        QVector<double> values(runs);
        QVector<double> scratch;
        QVector<char> marks(players);
        for (int l = 0; l < intervals; ++l) {
            for (int i = 0; i < runs; ++i)
                values[i] = stored.Qts(i)[l];
            MarkSignificant(values, players, most, reachesDouble, marks.data(), scratch);
            for (int a = 0; a < players; ++a)
                qtMarks[qint64(a) * intervals + l] = marks[a];
        }
    }
    const int blocks = BlockCount(rows);
    QVector<QVector<SignificantNumbers>> partial(blocks, QVector<SignificantNumbers>(players));
    ForEachBlock(blocks, [&](int block) {
        QVector<SignificantNumbers>& numbers = partial[block];
        QVector<double> qiValues(runs);
        QVector<float> qitValues(runs);
        QVector<double> qiScratch;
        QVector<float> qitScratch;
        QVector<char> qiMarks(players);
        QVector<char> marks(players);
        const int end = std::min(rows, (block + 1) * BlockRows);
        for (int row = block * BlockRows; row < end; ++row) {
            for (int i = 0; i < runs; ++i)
                qiValues[i] = stored.Qis(i)[row];
            MarkSignificant(qiValues, players, most, reachesDouble, qiMarks.data(), qiScratch);
            for (int a = 0; a < players; ++a)
                numbers[a].qi += qiMarks[a];
            for (int l = 0; l < intervals; ++l) {
                const qint64 entry = qint64(row) * intervals + l;
                // Which cells apply was settled by the observed run and holds for each player.
                if (initial.qit[entry] < 0)
                    continue;
                for (int i = 0; i < runs; ++i)
                    qitValues[i] = stored.Qits(i)[entry];
                MarkSignificant(qitValues, players, most, reachesFloat, marks.data(), qitScratch);
                for (int a = 0; a < players; ++a) {
                    if (!marks[a])
                        continue;
                    const bool qt = qtMarks[qint64(a) * intervals + l];
                    ++numbers[a].qit;
                    numbers[a].qitInQi += qiMarks[a];
                    numbers[a].qitInQt += qt;
                    numbers[a].qitInBoth += qiMarks[a] && qt;
                }
            }
        }
    });
    // The Qt numbers are added here, once per player, because an interval belongs to no single
    // block of rows.
    QVector<SignificantNumbers> numbers(players);
    for (int a = 0; a < players; ++a) {
        for (int l = 0; l < intervals; ++l)
            numbers[a].qt += qtMarks[qint64(a) * intervals + l];
        for (const QVector<SignificantNumbers>& own : partial) {
            numbers[a].qi += own[a].qi;
            numbers[a].qit += own[a].qit;
            numbers[a].qitInQi += own[a].qitInQi;
            numbers[a].qitInQt += own[a].qitInQt;
            numbers[a].qitInBoth += own[a].qitInBoth;
        }
    }
    if (progress && !progress(players, players))
        return {};
    return numbers;
}
