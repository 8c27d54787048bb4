#include "SparseCholesky.h"

#include "BlasThreading.h"
#include "PoolLoop.h"
#include "velt_error.h"

#include <QThreadPool>
#include <QVector>

#include <cblas.h>
#include <cholmod.h>
#include <dlfcn.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <queue>
#include <string>

namespace {

[[noreturn]] void ThrowInput(const std::string& text) { throw velt_error(text, GetCallStackText(1)); }

// The pattern's lower triangle in compressed columns, the diagonal first in every column, rows
// ascending after it.
struct LowerColumns
{
    std::vector<int> starts;
    std::vector<int> rows;
};

LowerColumns CompressLowerColumns(int n, const std::vector<SparseSymmetricEntry>& entries)
{
    std::vector<std::vector<int>> below(static_cast<std::size_t>(n));
    for (const SparseSymmetricEntry& e : entries) {
        if (e.row < 0 || e.row >= n || e.column < 0 || e.column >= n)
            ThrowInput("A sparse matrix entry lies outside the matrix.");
        if (e.row < e.column)
            ThrowInput("A symmetric sparse matrix entry lies above the diagonal.");
        if (e.row != e.column)
            below[static_cast<std::size_t>(e.column)].push_back(e.row);
    }
    LowerColumns columns;
    columns.starts.reserve(static_cast<std::size_t>(n) + 1);
    columns.starts.push_back(0);
    for (int j = 0; j < n; ++j) {
        columns.rows.push_back(j);
        auto& column = below[static_cast<std::size_t>(j)];
        std::sort(column.begin(), column.end());
        column.erase(std::unique(column.begin(), column.end()), column.end());
        columns.rows.insert(columns.rows.end(), column.begin(), column.end());
        columns.starts.push_back(static_cast<int>(columns.rows.size()));
    }
    return columns;
}

// CHOLMOD's supernodal factorisation opens OpenMP teams of its own for its copies. Here they run in
// the calling thread: the program's threads are the pool's, and the team's threads spin between
// regions, taking cores from the rest (on a busy machine most of the time went to their waits).
// No OpenMP team is active at level 0 then; nothing else in the program uses OpenMP.
void RunOpenMPInCallingThread()
{
    using SetMaxActiveLevels = void (*)(int);
    static const auto set = reinterpret_cast<SetMaxActiveLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set)
        set(0);
}

// Below this many multiplications a supernode's selected inverse is taken by plain loops.
constexpr double SmallSupernodeWork = 20000.0;

} // namespace

// One CHOLMOD workspace per instance, so that instances in different threads share no state.
class SparseCholesky::Factorisation
{
public:
    Factorisation(int n, const std::vector<SparseSymmetricEntry>& lowerPattern) : m_n(n)
    {
        if (n < 1)
            ThrowInput("A sparse matrix needs at least one row.");
        const LowerColumns columns = CompressLowerColumns(n, lowerPattern);
        m_starts = columns.starts;
        m_rows = columns.rows;
        m_places.reserve(m_rows.size());
        for (int j = 0; j < n; ++j)
            for (int k = m_starts[static_cast<std::size_t>(j)]; k < m_starts[static_cast<std::size_t>(j) + 1]; ++k)
                m_places.emplace_back(m_rows[static_cast<std::size_t>(k)], j);

        cholmod_start(&m_common);
        // Failures come back as results; nothing is printed.
        m_common.print = 0;
        m_common.error_handler = nullptr;
        m_common.nmethods = 1;
        m_common.method[0].ordering = CHOLMOD_AMD;
        RunOpenMPInCallingThread();
        try {
            Analyse();
        } catch (...) {
            Release();
            throw;
        }
    }

    ~Factorisation() { Release(); }

    Factorisation(const Factorisation&) = delete;
    Factorisation& operator=(const Factorisation&) = delete;

    int Size() const { return m_n; }
    const std::vector<std::pair<int, int>>& Places() const { return m_places; }

    std::ptrdiff_t IndexOf(int row, int column) const
    {
        if (row < column)
            std::swap(row, column);
        if (column < 0 || row >= m_n)
            return -1;
        const auto first = m_rows.begin() + m_starts[static_cast<std::size_t>(column)];
        const auto last = m_rows.begin() + m_starts[static_cast<std::size_t>(column) + 1];
        if (row == column)
            return first - m_rows.begin();
        const auto at = std::lower_bound(first + 1, last, row);
        return at != last && *at == row ? at - m_rows.begin() : -1;
    }

    bool Factorise(const std::vector<double>& values)
    {
        if (values.size() != m_places.size())
            ThrowInput("A sparse matrix's values do not fit its pattern.");
        if (!std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); }))
            return false;
        std::copy(values.begin(), values.end(), static_cast<double*>(m_matrix->x));
        m_factored = false;
        // The supernodal factorisation runs BLAS.
        BlasThreading::UseCallingThread();
        RunOpenMPInCallingThread();
        cholmod_factorize(m_matrix, m_factor, &m_common);
        if (m_common.status == CHOLMOD_OUT_OF_MEMORY)
            throw std::bad_alloc();
        if (m_common.status == CHOLMOD_NOT_POSDEF || m_factor->minor < m_factor->n)
            return false;
        if (m_common.status < CHOLMOD_OK)
            throw velt_error("The sparse Cholesky factorisation failed.", GetCallStackText());
        m_factored = PivotsArePositive();
        return m_factored;
    }

    double LogDet() const
    {
        RequireFactor();
        double sum = 0.0;
        ForEachPivot([&](double pivot) { sum += std::log(pivot); });
        return m_factor->is_super || m_factor->is_ll ? 2.0 * sum : sum;
    }

    void Solve(double* b, int columns) const
    {
        RequireFactor();
        if (columns < 1)
            return;
        cholmod_dense right {};
        right.nrow = static_cast<std::size_t>(m_n);
        right.ncol = static_cast<std::size_t>(columns);
        right.nzmax = right.nrow * right.ncol;
        right.d = right.nrow;
        right.x = b;
        right.xtype = CHOLMOD_REAL;
        right.dtype = CHOLMOD_DOUBLE;
        cholmod_dense* solution = cholmod_solve(CHOLMOD_A, m_factor, &right, &m_common);
        if (!solution)
            throw std::bad_alloc();
        std::copy_n(static_cast<const double*>(solution->x), right.nzmax, b);
        cholmod_free_dense(&solution, &m_common);
    }

    std::vector<double> InverseAtPlaces()
    {
        RequireFactor();
        // A simplicial factor's arrays may move between factorisations; a supernodal one's layout
        // is fixed by the analysis.
        if (m_columns.empty() || !m_factor->is_super)
            MapColumns();
        if (m_factor->is_super)
            SelectInverseBySupernodes();
        else
            SelectInverse();
        std::vector<double> entries(m_placeSlots.size());
        for (std::size_t k = 0; k < m_placeSlots.size(); ++k)
            entries[k] = m_inverse[m_placeSlots[k]];
        return entries;
    }

    double FactorEntries() const { return m_factorEntries; }
    std::size_t BytesInUse() const { return m_common.memory_inuse; }

private:
    void RequireFactor() const
    {
        if (!m_factored)
            throw velt_error("No positive definite sparse matrix has been factorised.", GetCallStackText());
    }

    void Analyse()
    {
        const std::size_t n = static_cast<std::size_t>(m_n);
        // Lower triangle stored (stype -1), columns sorted and packed.
        m_matrix = cholmod_allocate_sparse(n, n, m_rows.size(), 1, 1, -1, CHOLMOD_REAL, &m_common);
        if (!m_matrix)
            throw std::bad_alloc();
        std::copy(m_starts.begin(), m_starts.end(), static_cast<int*>(m_matrix->p));
        std::copy(m_rows.begin(), m_rows.end(), static_cast<int*>(m_matrix->i));
        std::fill_n(static_cast<double*>(m_matrix->x), m_rows.size(), 0.0);
        m_factor = cholmod_analyze(m_matrix, &m_common);
        if (!m_factor)
            throw std::bad_alloc();
        m_factorEntries = m_common.lnz;
    }

    // Calls f with each pivot: L_jj of L L', D_j of a simplicial L D L'.
    template <typename F>
    void ForEachPivot(F f) const
    {
        const double* x = static_cast<const double*>(m_factor->x);
        if (m_factor->is_super) {
            const int* super = static_cast<const int*>(m_factor->super);
            const int* rowStarts = static_cast<const int*>(m_factor->pi);
            const int* valueStarts = static_cast<const int*>(m_factor->px);
            for (std::size_t s = 0; s < m_factor->nsuper; ++s) {
                const int columnCount = super[s + 1] - super[s];
                const int rowCount = rowStarts[s + 1] - rowStarts[s];
                for (int jj = 0; jj < columnCount; ++jj)
                    f(x[valueStarts[s] + jj * rowCount + jj]);
            }
            return;
        }
        const int* starts = static_cast<const int*>(m_factor->p);
        for (int j = 0; j < m_n; ++j)
            f(x[starts[j]]);
    }

    // An L D L' form factorises an indefinite matrix without complaint; a pivot D_j <= 0 tells.
    bool PivotsArePositive() const
    {
        bool positive = true;
        ForEachPivot([&](double pivot) { positive = positive && pivot > 0.0; });
        return positive;
    }

    // Column j of the factor from its diagonal down, in either of CHOLMOD's layouts: the rows,
    // the offset of the diagonal in the value array, and the entry count.
    struct Column
    {
        const int* rows = nullptr;
        std::size_t offset = 0;
        int count = 0;
    };

    void MapColumns()
    {
        m_columns.assign(static_cast<std::size_t>(m_n), Column());
        if (m_factor->is_super) {
            const int* super = static_cast<const int*>(m_factor->super);
            const int* rowStarts = static_cast<const int*>(m_factor->pi);
            const int* valueStarts = static_cast<const int*>(m_factor->px);
            const int* rows = static_cast<const int*>(m_factor->s);
            m_supernodeOf.assign(static_cast<std::size_t>(m_n), 0);
            for (std::size_t s = 0; s < m_factor->nsuper; ++s) {
                const int rowCount = rowStarts[s + 1] - rowStarts[s];
                for (int jj = 0; jj < super[s + 1] - super[s]; ++jj) {
                    m_supernodeOf[static_cast<std::size_t>(super[s] + jj)] = static_cast<int>(s);
                    Column& column = m_columns[static_cast<std::size_t>(super[s] + jj)];
                    column.rows = rows + rowStarts[s] + jj;
                    column.offset =
                        static_cast<std::size_t>(valueStarts[s]) + static_cast<std::size_t>(jj) * rowCount + jj;
                    column.count = rowCount - jj;
                }
            }
            SplitSupernodeTree();
        } else {
            const int* starts = static_cast<const int*>(m_factor->p);
            const int* counts = static_cast<const int*>(m_factor->nz);
            const int* rows = static_cast<const int*>(m_factor->i);
            for (int j = 0; j < m_n; ++j) {
                Column& column = m_columns[static_cast<std::size_t>(j)];
                column.rows = rows + starts[j];
                column.offset = static_cast<std::size_t>(starts[j]);
                column.count = counts[j];
            }
        }
        // The pattern's place (a, b) is entry (p_a, p_b) of the permuted matrix the factor is of.
        const int* perm = static_cast<const int*>(m_factor->Perm);
        std::vector<int> inversePerm(static_cast<std::size_t>(m_n));
        for (int k = 0; k < m_n; ++k)
            inversePerm[static_cast<std::size_t>(perm[k])] = k;
        std::vector<std::vector<std::pair<int, std::size_t>>> wanted(static_cast<std::size_t>(m_n));
        for (std::size_t k = 0; k < m_places.size(); ++k) {
            const int p = inversePerm[static_cast<std::size_t>(m_places[k].first)];
            const int q = inversePerm[static_cast<std::size_t>(m_places[k].second)];
            wanted[static_cast<std::size_t>(std::min(p, q))].emplace_back(std::max(p, q), k);
        }
        m_placeSlots.assign(m_places.size(), 0);
        std::vector<int> slotOfRow(static_cast<std::size_t>(m_n), -1);
        for (int j = 0; j < m_n; ++j) {
            const Column& column = m_columns[static_cast<std::size_t>(j)];
            for (int e = 0; e < column.count; ++e)
                slotOfRow[static_cast<std::size_t>(column.rows[e])] = e;
            for (const auto& [row, place] : wanted[static_cast<std::size_t>(j)]) {
                const int e = slotOfRow[static_cast<std::size_t>(row)];
                if (e < 0)
                    throw velt_error("A matrix entry lies outside its Cholesky factor.", GetCallStackText());
                m_placeSlots[place] = column.offset + static_cast<std::size_t>(e);
            }
            for (int e = 0; e < column.count; ++e)
                slotOfRow[static_cast<std::size_t>(column.rows[e])] = -1;
        }
        m_rowSlot.assign(static_cast<std::size_t>(m_n), -1);
    }

    // The same by dense blocks, from the last supernode back. For a supernode's columns J and the
    // rows R below them, with Y = L_RJ L_JJ^-1:
    //   Z_RJ = -Z_RR Y,    Z_JJ = L_JJ^-T L_JJ^-1 - Y' Z_RJ,
    // where Z_RR lies in the blocks of later supernodes (R is in the pattern of each of its columns).
    // A supernode needs only its ancestors: the top of the tree goes first in the calling thread,
    // then the subtrees below it on the pool, each in a thread of its own.
    void SelectInverseBySupernodes()
    {
        // Every block's lower triangle is written before it is read, so nothing is cleared first.
        m_inverse.resize(m_factor->xsize);
        BlasThreading::UseCallingThread();
        SupernodeWork work;
        for (int sn : m_treeTop)
            SelectSupernode(sn, work);
        // This may itself run in a task of the pool (the sums of several inverses take them side
        // by side), so the loop is one the calling thread takes part in.
        RunPoolLoopOver(m_subtrees, [&](const Subtree& subtree) {
            BlasThreading::UseCallingThread();
            RunOpenMPInCallingThread();
            SupernodeWork work;
            for (int sn = subtree.root; sn > subtree.root - subtree.size; --sn)
                SelectSupernode(sn, work);
        });
    }

    // A thread's buffers for SelectSupernode.
    struct SupernodeWork
    {
        std::vector<double> inverseJJ, Y, ZRR, ZRJ;
        std::vector<int> rowSlot;
    };

    void SelectSupernode(int sn, SupernodeWork& work)
    {
        const int* super = static_cast<const int*>(m_factor->super);
        const int* rowStarts = static_cast<const int*>(m_factor->pi);
        const int* valueStarts = static_cast<const int*>(m_factor->px);
        const int* allRows = static_cast<const int*>(m_factor->s);
        const double* x = static_cast<const double*>(m_factor->x);
        const int first = super[sn], k = super[sn + 1] - first;
        const int height = rowStarts[sn + 1] - rowStarts[sn], m = height - k;
        const int* rows = allRows + rowStarts[sn];
        const double* L = x + valueStarts[sn];
        double* Z = m_inverse.data() + valueStarts[sn];
        // OpenBLAS takes a lock and a buffer on every call, which costs more than the arithmetic
        // of the many small supernodes and holds the pool's threads up on one another.
        if (double(m) * m * k + 2.0 * m * k * k + double(k) * k * k < SmallSupernodeWork) {
            if (m > 0)
                GatherBelow(rows + k, m, work);
            SelectSmallSupernode(L, height, k, m, work, Z);
            return;
        }
        std::vector<double>& inverseJJ = work.inverseJJ;
        // L_JJ^-T L_JJ^-1, lower triangle.
        inverseJJ.resize(static_cast<std::size_t>(k) * k);
        for (int j = 0; j < k; ++j)
            for (int i = j; i < k; ++i)
                inverseJJ[static_cast<std::size_t>(j) * k + i] = L[static_cast<std::size_t>(j) * height + i];
        if (LAPACKE_dtrtri(LAPACK_COL_MAJOR, 'L', 'N', k, inverseJJ.data(), k) != 0)
            throw velt_error("A Cholesky factor has a zero pivot.", GetCallStackText());
        if (m > 0) {
            work.Y.resize(static_cast<std::size_t>(m) * k);
            for (int j = 0; j < k; ++j)
                std::copy_n(L + static_cast<std::size_t>(j) * height + k, m,
                            work.Y.data() + static_cast<std::size_t>(j) * m);
            cblas_dtrmm(CblasColMajor, CblasRight, CblasLower, CblasNoTrans, CblasNonUnit, m, k, 1.0, inverseJJ.data(),
                        k, work.Y.data(), m);
            GatherBelow(rows + k, m, work);
            work.ZRJ.resize(static_cast<std::size_t>(m) * k);
            cblas_dsymm(CblasColMajor, CblasLeft, CblasLower, m, k, -1.0, work.ZRR.data(), m, work.Y.data(), m, 0.0,
                        work.ZRJ.data(), m);
            for (int j = 0; j < k; ++j)
                std::copy_n(work.ZRJ.data() + static_cast<std::size_t>(j) * m, m,
                            Z + static_cast<std::size_t>(j) * height + k);
        }
        if (LAPACKE_dlauum(LAPACK_COL_MAJOR, 'L', k, inverseJJ.data(), k) != 0)
            throw velt_error("A Cholesky factor has a zero pivot.", GetCallStackText());
        if (m > 0)
            cblas_dgemm(CblasColMajor, CblasTrans, CblasNoTrans, k, k, m, -1.0, work.Y.data(), m, work.ZRJ.data(), m,
                        1.0, inverseJJ.data(), k);
        for (int j = 0; j < k; ++j)
            for (int i = j; i < k; ++i)
                Z[static_cast<std::size_t>(j) * height + i] = inverseJJ[static_cast<std::size_t>(j) * k + i];
    }

    // SelectSupernode's algebra by plain loops, with Z_RR gathered into work.ZRR.
    static void SelectSmallSupernode(const double* L, int height, int k, int m, SupernodeWork& work, double* Z)
    {
        const auto at = [](std::vector<double>& v, int row, int column, int rows) -> double& {
            return v[static_cast<std::size_t>(column) * rows + row];
        };
        const auto l = [&](int row, int column) { return L[static_cast<std::size_t>(column) * height + row]; };
        // X = L_JJ^-1 by forward substitution, column by column.
        std::vector<double>& X = work.inverseJJ;
        X.assign(static_cast<std::size_t>(k) * k, 0.0);
        for (int j = 0; j < k; ++j) {
            at(X, j, j, k) = 1.0 / l(j, j);
            for (int i = j + 1; i < k; ++i) {
                double sum = 0.0;
                for (int p = j; p < i; ++p)
                    sum += l(i, p) * at(X, p, j, k);
                at(X, i, j, k) = -sum / l(i, i);
            }
        }
        // Y = L_RJ X, then Z_RJ = -Z_RR Y from Z_RR's lower triangle.
        std::vector<double>& Y = work.Y;
        std::vector<double>& ZRJ = work.ZRJ;
        Y.assign(static_cast<std::size_t>(m) * k, 0.0);
        ZRJ.assign(static_cast<std::size_t>(m) * k, 0.0);
        for (int j = 0; j < k; ++j)
            for (int p = j; p < k; ++p) {
                const double xpj = at(X, p, j, k);
                for (int a = 0; a < m; ++a)
                    at(Y, a, j, m) += l(k + a, p) * xpj;
            }
        for (int j = 0; j < k; ++j)
            for (int b = 0; b < m; ++b) {
                const double yb = at(Y, b, j, m);
                double sum = at(work.ZRR, b, b, m) * yb;
                for (int a = b + 1; a < m; ++a) {
                    const double zab = at(work.ZRR, a, b, m);
                    at(ZRJ, a, j, m) -= zab * yb;
                    sum += zab * at(Y, a, j, m);
                }
                at(ZRJ, b, j, m) -= sum;
            }
        // Z_JJ = X'X - Y' Z_RJ, lower triangle.
        for (int j = 0; j < k; ++j)
            for (int i = j; i < k; ++i) {
                double sum = 0.0;
                for (int p = i; p < k; ++p)
                    sum += at(X, p, i, k) * at(X, p, j, k);
                for (int a = 0; a < m; ++a)
                    sum -= at(Y, a, i, m) * at(ZRJ, a, j, m);
                Z[static_cast<std::size_t>(j) * height + i] = sum;
            }
        for (int j = 0; j < k; ++j)
            for (int a = 0; a < m; ++a)
                Z[static_cast<std::size_t>(j) * height + k + a] = at(ZRJ, a, j, m);
    }

    // Z at rows x rows (ascending, all past the current supernode) into the lower triangle of the
    // m x m block work.ZRR, from the supernodes that hold their columns.
    void GatherBelow(const int* rows, int m, SupernodeWork& work)
    {
        const int* super = static_cast<const int*>(m_factor->super);
        const int* rowStarts = static_cast<const int*>(m_factor->pi);
        const int* valueStarts = static_cast<const int*>(m_factor->px);
        const int* allRows = static_cast<const int*>(m_factor->s);
        std::vector<double>& block = work.ZRR;
        std::vector<int>& rowSlot = work.rowSlot;
        rowSlot.resize(static_cast<std::size_t>(m_n), -1);
        block.resize(static_cast<std::size_t>(m) * m);
        int current = -1;
        const auto forget = [&] {
            if (current < 0)
                return;
            for (int e = rowStarts[current]; e < rowStarts[current + 1]; ++e)
                rowSlot[static_cast<std::size_t>(allRows[e])] = -1;
        };
        for (int b = 0; b < m; ++b) {
            const int column = rows[b];
            const int t = m_supernodeOf[static_cast<std::size_t>(column)];
            if (t != current) {
                forget();
                current = t;
                for (int e = rowStarts[t]; e < rowStarts[t + 1]; ++e)
                    rowSlot[static_cast<std::size_t>(allRows[e])] = e - rowStarts[t];
            }
            const int height = rowStarts[t + 1] - rowStarts[t];
            const double* Zt = m_inverse.data() + valueStarts[t] + static_cast<std::size_t>(column - super[t]) * height;
            for (int a = b; a < m; ++a) {
                const int slot = rowSlot[static_cast<std::size_t>(rows[a])];
                if (slot < 0) {
                    forget();
                    throw velt_error("A matrix entry lies outside its Cholesky factor.", GetCallStackText());
                }
                block[static_cast<std::size_t>(b) * m + a] = Zt[slot];
            }
        }
        forget();
    }

    // The supernodes' tree (CHOLMOD numbers them in postorder, so a subtree is the run of numbers
    // up to its root) cut into a top, taken in order from the roots down, and subtrees below it
    // small enough to share among the pool's threads.
    void SplitSupernodeTree()
    {
        const int* super = static_cast<const int*>(m_factor->super);
        const int* rowStarts = static_cast<const int*>(m_factor->pi);
        const int* allRows = static_cast<const int*>(m_factor->s);
        const int count = static_cast<int>(m_factor->nsuper);
        std::vector<int> parent(static_cast<std::size_t>(count), -1), size(static_cast<std::size_t>(count), 1);
        std::vector<double> work(static_cast<std::size_t>(count), 0.0);
        std::vector<std::vector<int>> children(static_cast<std::size_t>(count));
        std::vector<int> roots;
        for (int sn = 0; sn < count; ++sn) {
            const double k = super[sn + 1] - super[sn], m = rowStarts[sn + 1] - rowStarts[sn] - k;
            work[static_cast<std::size_t>(sn)] += m * m * k + 2.0 * m * k * k + k * k * k;
            if (m > 0) {
                const int up = m_supernodeOf[static_cast<std::size_t>(allRows[rowStarts[sn] + static_cast<int>(k)])];
                parent[static_cast<std::size_t>(sn)] = up;
                children[static_cast<std::size_t>(up)].push_back(sn);
                work[static_cast<std::size_t>(up)] += work[static_cast<std::size_t>(sn)];
                size[static_cast<std::size_t>(up)] += size[static_cast<std::size_t>(sn)];
            } else {
                roots.push_back(sn);
            }
        }
        double total = 0.0;
        for (int root : roots)
            total += work[static_cast<std::size_t>(root)];
        const int threads = std::max(1, QThreadPool::globalInstance()->maxThreadCount());
        const double share = total / (4.0 * threads);
        // Open the largest subtree while it is more than a share, its root joining the top.
        const auto lighter = [&](int a, int b) {
            return work[static_cast<std::size_t>(a)] < work[static_cast<std::size_t>(b)];
        };
        std::priority_queue<int, std::vector<int>, decltype(lighter)> open(lighter, roots);
        m_treeTop.clear();
        while (!open.empty() && threads > 1 && work[static_cast<std::size_t>(open.top())] > share) {
            const int sn = open.top();
            open.pop();
            m_treeTop.push_back(sn);
            for (int child : children[static_cast<std::size_t>(sn)])
                open.push(child);
        }
        // Parents before children.
        std::sort(m_treeTop.begin(), m_treeTop.end(), std::greater<int>());
        m_subtrees.clear();
        for (; !open.empty(); open.pop())
            m_subtrees.push_back({ open.top(), size[static_cast<std::size_t>(open.top())] });
    }

    // The entries of Z = (L L')^-1 (or (L D L')^-1) on the factor's pattern, from the last column
    // back: Z_ij = delta_ij / L_jj^2 - sum over m > j of Z_im L_mj / L_jj. Every Z_im the sum takes
    // lies on the pattern, since the rows below the diagonal of a column are in the pattern of
    // each earlier of them.
    void SelectInverse()
    {
        const double* x = static_cast<const double*>(m_factor->x);
        // A simplicial factor holds nzmax values, a supernodal one xsize.
        m_inverse.assign(m_factor->is_super ? m_factor->xsize : m_factor->nzmax, 0.0);
        const bool unitLower = !m_factor->is_super && !m_factor->is_ll;
        std::vector<double> scaled, sums;
        for (int j = m_n - 1; j >= 0; --j) {
            const Column& column = m_columns[static_cast<std::size_t>(j)];
            const double* l = x + column.offset;
            const int count = column.count;
            const double pivotInverse = unitLower ? 1.0 / l[0] : 1.0 / (l[0] * l[0]);
            scaled.assign(static_cast<std::size_t>(count), 0.0);
            sums.assign(static_cast<std::size_t>(count), 0.0);
            for (int a = 1; a < count; ++a) {
                scaled[static_cast<std::size_t>(a)] = unitLower ? l[a] : l[a] / l[0];
                m_rowSlot[static_cast<std::size_t>(column.rows[a])] = a;
            }
            for (int a = 1; a < count; ++a) {
                const Column& other = m_columns[static_cast<std::size_t>(column.rows[a])];
                const double* z = m_inverse.data() + other.offset;
                const double la = scaled[static_cast<std::size_t>(a)];
                sums[static_cast<std::size_t>(a)] += z[0] * la;
                for (int b = 1; b < other.count; ++b) {
                    const int slot = m_rowSlot[static_cast<std::size_t>(other.rows[b])];
                    if (slot < 0)
                        continue;
                    sums[static_cast<std::size_t>(slot)] += z[b] * la;
                    sums[static_cast<std::size_t>(a)] += z[b] * scaled[static_cast<std::size_t>(slot)];
                }
            }
            double* zj = m_inverse.data() + column.offset;
            double diagonal = pivotInverse;
            for (int a = 1; a < count; ++a) {
                zj[a] = -sums[static_cast<std::size_t>(a)];
                diagonal += scaled[static_cast<std::size_t>(a)] * sums[static_cast<std::size_t>(a)];
                m_rowSlot[static_cast<std::size_t>(column.rows[a])] = -1;
            }
            zj[0] = diagonal;
        }
    }

    void Release()
    {
        cholmod_free_factor(&m_factor, &m_common);
        cholmod_free_sparse(&m_matrix, &m_common);
        cholmod_finish(&m_common);
    }

    int m_n = 0;
    // The pattern in compressed lower columns, and its places in that order.
    std::vector<int> m_starts, m_rows;
    std::vector<std::pair<int, int>> m_places;
    mutable cholmod_common m_common;
    // The matrix being factorised: the pattern is fixed, the values are refilled each time.
    cholmod_sparse* m_matrix = nullptr;
    cholmod_factor* m_factor = nullptr;
    bool m_factored = false;
    double m_factorEntries = 0.0;
    // The inverse on the factor's pattern, laid out as the factor's values, and the slot in it of
    // each place of the pattern.
    std::vector<Column> m_columns;
    std::vector<std::size_t> m_placeSlots;
    std::vector<int> m_rowSlot, m_supernodeOf;
    // Runs of the supernodes' tree: its top, roots first, and the subtrees below it.
    struct Subtree
    {
        int root = 0;
        int size = 0;
    };
    std::vector<int> m_treeTop;
    QVector<Subtree> m_subtrees;
    std::vector<double> m_inverse;
};

SparseCholesky::SparseCholesky(int n, const std::vector<SparseSymmetricEntry>& lowerPattern)
    : m_factorisation(std::make_unique<Factorisation>(n, lowerPattern))
{
}

SparseCholesky::~SparseCholesky() = default;
SparseCholesky::SparseCholesky(SparseCholesky&&) noexcept = default;
SparseCholesky& SparseCholesky::operator=(SparseCholesky&&) noexcept = default;

int SparseCholesky::Size() const { return m_factorisation->Size(); }

const std::vector<std::pair<int, int>>& SparseCholesky::Places() const { return m_factorisation->Places(); }

std::ptrdiff_t SparseCholesky::IndexOf(int row, int column) const { return m_factorisation->IndexOf(row, column); }

bool SparseCholesky::Factorise(const std::vector<double>& values) { return m_factorisation->Factorise(values); }

double SparseCholesky::LogDet() const { return m_factorisation->LogDet(); }

void SparseCholesky::Solve(double* b, int columns) const { m_factorisation->Solve(b, columns); }

std::vector<double> SparseCholesky::InverseAtPlaces() { return m_factorisation->InverseAtPlaces(); }

double SparseCholesky::FactorEntries() const { return m_factorisation->FactorEntries(); }

std::size_t SparseCholesky::BytesInUse() const { return m_factorisation->BytesInUse(); }
