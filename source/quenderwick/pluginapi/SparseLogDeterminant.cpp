#include "SparseLogDeterminant.h"

#include "BlasThreading.h"
#include "velt_error.h"

#include <cholmod.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>

namespace {

// S's lower triangle in compressed columns, the diagonal first in every column whether S has a
// diagonal entry there or not, since I - rho S always has one.
struct LowerColumns
{
    std::vector<int> starts;
    std::vector<int> rows;
    std::vector<double> values;
};

[[noreturn]] void ThrowInput(const std::string& text)
{
    throw velt_error(text, GetCallStackText(1));
}

LowerColumns CompressLowerColumns(int n, const std::vector<SparseSymmetricEntry>& entries)
{
    std::vector<std::vector<std::pair<int, double>>> below(static_cast<std::size_t>(n));
    std::vector<double> diagonal(static_cast<std::size_t>(n), 0.0);
    for (const SparseSymmetricEntry& e : entries) {
        if (e.row < 0 || e.row >= n || e.column < 0 || e.column >= n)
            ThrowInput("A sparse matrix entry lies outside the matrix.");
        if (e.row < e.column)
            ThrowInput("A symmetric sparse matrix entry lies above the diagonal.");
        if (e.row == e.column)
            diagonal[static_cast<std::size_t>(e.row)] += e.value;
        else
            below[static_cast<std::size_t>(e.column)].emplace_back(e.row, e.value);
    }
    LowerColumns columns;
    columns.starts.reserve(static_cast<std::size_t>(n) + 1);
    columns.starts.push_back(0);
    for (int j = 0; j < n; ++j) {
        columns.rows.push_back(j);
        columns.values.push_back(diagonal[static_cast<std::size_t>(j)]);
        auto& column = below[static_cast<std::size_t>(j)];
        std::sort(column.begin(), column.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [row, value] : column) {
            if (columns.rows.back() == row) {
                columns.values.back() += value;
            } else {
                columns.rows.push_back(row);
                columns.values.push_back(value);
            }
        }
        columns.starts.push_back(static_cast<int>(columns.rows.size()));
    }
    return columns;
}

}  // namespace

// One CHOLMOD workspace per instance, so that instances in different threads share no state.
class SparseLogDeterminant::Factorisation
{
public:
    Factorisation(int n, const std::vector<SparseSymmetricEntry>& lowerEntries)
        : m_n(n)
    {
        if (n < 1)
            ThrowInput("A sparse matrix needs at least one row.");
        const LowerColumns columns = CompressLowerColumns(n, lowerEntries);
        m_values = columns.values;

        cholmod_start(&m_common);
        // Failures come back as results; nothing is printed.
        m_common.print = 0;
        m_common.error_handler = nullptr;
        m_common.nmethods = 1;
        m_common.method[0].ordering = CHOLMOD_AMD;
        try {
            Analyse(columns);
        } catch (...) {
            Release();
            throw;
        }
    }

    ~Factorisation() { Release(); }

    Factorisation(const Factorisation&) = delete;
    Factorisation& operator=(const Factorisation&) = delete;

    int Size() const { return m_n; }

    std::optional<double> LogDet(double rho)
    {
        if (!std::isfinite(rho))
            return std::nullopt;
        const int* starts = static_cast<const int*>(m_matrix->p);
        double* x = static_cast<double*>(m_matrix->x);
        for (int j = 0; j < m_n; ++j) {
            const int diagonal = starts[j];
            x[diagonal] = 1.0 - rho * m_values[static_cast<std::size_t>(diagonal)];
            for (int k = diagonal + 1; k < starts[j + 1]; ++k)
                x[k] = -rho * m_values[static_cast<std::size_t>(k)];
        }
        // The supernodal factorisation runs BLAS.
        BlasThreading::UseCallingThread();
        cholmod_factorize(m_matrix, m_factor, &m_common);
        if (m_common.status == CHOLMOD_OUT_OF_MEMORY)
            throw std::bad_alloc();
        if (m_common.status == CHOLMOD_NOT_POSDEF || m_factor->minor < m_factor->n)
            return std::nullopt;
        if (m_common.status < CHOLMOD_OK)
            throw velt_error("The sparse Cholesky factorisation failed.", GetCallStackText());
        return LogDetOfFactor();
    }

    Statistics GetStatistics() const
    {
        Statistics statistics;
        statistics.factorEntries = m_factorEntries;
        statistics.bytesInUse = m_common.memory_inuse;
        return statistics;
    }

private:
    void Analyse(const LowerColumns& columns)
    {
        const std::size_t n = static_cast<std::size_t>(m_n);
        // Lower triangle stored (stype -1), columns sorted and packed.
        m_matrix = cholmod_allocate_sparse(n, n, columns.rows.size(), 1, 1, -1, CHOLMOD_REAL, &m_common);
        if (!m_matrix)
            throw std::bad_alloc();
        std::copy(columns.starts.begin(), columns.starts.end(), static_cast<int*>(m_matrix->p));
        std::copy(columns.rows.begin(), columns.rows.end(), static_cast<int*>(m_matrix->i));
        std::fill_n(static_cast<double*>(m_matrix->x), columns.rows.size(), 0.0);
        m_factor = cholmod_analyze(m_matrix, &m_common);
        if (!m_factor)
            throw std::bad_alloc();
        m_factorEntries = m_common.lnz;
    }

    // log det = sum of log D_j for a simplicial L D L', twice the sum of log L_jj for L L'. A pivot
    // D_j <= 0 means an indefinite matrix, which the L D L' form factorises without complaint.
    std::optional<double> LogDetOfFactor() const
    {
        const double* x = static_cast<const double*>(m_factor->x);
        double sum = 0.0;
        if (m_factor->is_super) {
            const int* super = static_cast<const int*>(m_factor->super);
            const int* rowStarts = static_cast<const int*>(m_factor->pi);
            const int* valueStarts = static_cast<const int*>(m_factor->px);
            for (std::size_t s = 0; s < m_factor->nsuper; ++s) {
                const int columnCount = super[s + 1] - super[s];
                const int rowCount = rowStarts[s + 1] - rowStarts[s];
                for (int jj = 0; jj < columnCount; ++jj)
                    sum += std::log(x[valueStarts[s] + jj * rowCount + jj]);
            }
            return 2.0 * sum;
        }
        const int* starts = static_cast<const int*>(m_factor->p);
        for (int j = 0; j < m_n; ++j) {
            const double pivot = x[starts[j]];
            if (!(pivot > 0.0))
                return std::nullopt;
            sum += std::log(pivot);
        }
        return m_factor->is_ll ? 2.0 * sum : sum;
    }

    void Release()
    {
        cholmod_free_factor(&m_factor, &m_common);
        cholmod_free_sparse(&m_matrix, &m_common);
        cholmod_finish(&m_common);
    }

    int m_n = 0;
    cholmod_common m_common;
    // I - rho S: the pattern is fixed, the values are refilled for every rho.
    cholmod_sparse* m_matrix = nullptr;
    cholmod_factor* m_factor = nullptr;
    // S's values in the slots of m_matrix.
    std::vector<double> m_values;
    double m_factorEntries = 0.0;
};

SparseLogDeterminant::SparseLogDeterminant(int n, const std::vector<SparseSymmetricEntry>& lowerEntries)
    : m_factorisation(std::make_unique<Factorisation>(n, lowerEntries))
{
}

SparseLogDeterminant::~SparseLogDeterminant() = default;
SparseLogDeterminant::SparseLogDeterminant(SparseLogDeterminant&&) noexcept = default;
SparseLogDeterminant& SparseLogDeterminant::operator=(SparseLogDeterminant&&) noexcept = default;

int SparseLogDeterminant::Size() const
{
    return m_factorisation->Size();
}

std::optional<double> SparseLogDeterminant::LogDet(double rho)
{
    return m_factorisation->LogDet(rho);
}

SparseLogDeterminant::Statistics SparseLogDeterminant::GetStatistics() const
{
    return m_factorisation->GetStatistics();
}
