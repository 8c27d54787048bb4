/*
 * Computes log det(I - rho S) and its derivative in rho for a sparse symmetric S. The pattern and
 * S's values are set up once in the constructor; after that, LogDet and Evaluate refill the
 * shifted values and refactorise on each call before they read a result. The public class only
 * forwards to the Factorisation it owns.
 */
#include "SparseLogDeterminant.h"

#include <cmath>

class SparseLogDeterminant::Factorisation
{
public:
    Factorisation(int n, const std::vector<SparseSymmetricEntry>& lowerEntries)
        : m_cholesky(n, lowerEntries), m_values(m_cholesky.Places().size(), 0.0), m_shifted(m_values.size())
    {
        // Entries that repeat a position add up: 0.1 and 0.3 at the same place are stored as 0.4.
        for (const SparseSymmetricEntry& e : lowerEntries)
            m_values[static_cast<std::size_t>(m_cholesky.IndexOf(e.row, e.column))] += e.value;
    }

    int Size() const { return m_cholesky.Size(); }

    std::optional<double> LogDet(double rho)
    {
        if (!Factorise(rho))
            return std::nullopt;
        return m_cholesky.LogDet();
    }

    // The derivative of log det(I - rho S) is -tr(Z S), with Z the inverse of I - rho S. For a 2x2
    // S with 0.4 off a zero diagonal and rho = 0.5, Z has 0.2 / 0.96 = 0.2083 off the diagonal, so
    // the trace is 2 * 0.4 * 0.2083 = 0.1667 and the derivative -0.1667.
    std::optional<Evaluation> Evaluate(double rho)
    {
        if (!Factorise(rho))
            return std::nullopt;
        // tr(Z S) over both triangles: the places off the diagonal count twice.
        const std::vector<double> inverse = m_cholesky.InverseAtPlaces();
        const auto& places = m_cholesky.Places();
        double trace = 0.0;
        for (std::size_t k = 0; k < places.size(); ++k)
            trace += (places[k].first == places[k].second ? 1.0 : 2.0) * m_values[k] * inverse[k];
        return Evaluation { m_cholesky.LogDet(), -trace };
    }

    Statistics GetStatistics() const
    {
        Statistics statistics;
        statistics.factorEntries = m_cholesky.FactorEntries();
        statistics.bytesInUse = m_cholesky.BytesInUse();
        return statistics;
    }

private:
    // Factorises I - rho S; false when rho is not finite or the matrix is not positive definite.
    bool Factorise(double rho)
    {
        if (!std::isfinite(rho))
            return false;
        const auto& places = m_cholesky.Places();
        for (std::size_t k = 0; k < places.size(); ++k)
            m_shifted[k] = (places[k].first == places[k].second ? 1.0 : 0.0) - rho * m_values[k];
        return m_cholesky.Factorise(m_shifted);
    }

    // Must stay declared ahead of the vectors, whose initialisers take their size from its places.
    SparseCholesky m_cholesky;
    // S's values at the places of the pattern, and I - rho S's.
    std::vector<double> m_values, m_shifted;
};

SparseLogDeterminant::SparseLogDeterminant(int n, const std::vector<SparseSymmetricEntry>& lowerEntries)
    : m_factorisation(std::make_unique<Factorisation>(n, lowerEntries))
{
}

// Defaulted here because unique_ptr needs the complete Factorisation type to delete it.
SparseLogDeterminant::~SparseLogDeterminant() = default;
// A moved-from object holds no Factorisation, so it may only be destroyed or assigned to.
SparseLogDeterminant::SparseLogDeterminant(SparseLogDeterminant&&) noexcept = default;
SparseLogDeterminant& SparseLogDeterminant::operator=(SparseLogDeterminant&&) noexcept = default;

int SparseLogDeterminant::Size() const { return m_factorisation->Size(); }

std::optional<double> SparseLogDeterminant::LogDet(double rho) { return m_factorisation->LogDet(rho); }

std::optional<SparseLogDeterminant::Evaluation> SparseLogDeterminant::Evaluate(double rho)
{
    return m_factorisation->Evaluate(rho);
}

SparseLogDeterminant::Statistics SparseLogDeterminant::GetStatistics() const
{
    return m_factorisation->GetStatistics();
}
