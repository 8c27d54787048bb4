/*
 * Builds and solves the kriging systems of a block of destinations that share one neighbourhood,
 * and writes each destination's estimate, variance and optional mean, trend and component results.
 * The matrix holds the neighbours' covariances, bordered by constraint rows in the types that have
 * them. It depends on the neighbours and not on the single destination, so it is factored once and
 * solved against a group of right-hand columns per destination. A system cache carries the
 * factored matrix from one block to the next, and one system can be shared between workers under a
 * lock held only while it is prepared. Ordinary kriging that asks for no extras first tries a
 * shorter way through a factor of the covariances alone. Matrix and right-hand sides must use the
 * same constraint scale, trend frame and drift scales, or the weights are wrong.
 */
#include "KrigingSystem.h"

#include "KrigingReport.h"
#include "MatrixAPI.h"
#include "PairLags.h"
#include "QuadLanes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Slots are addressed by a destination's position in its block, so `destinations` must be at least
// the block's size. With trend components, trendCount must cover the constant as well as the
// terms: two trend terms need 3.
KrigingOutput::KrigingOutput(int destinations, int trendCount, int structureCount)
    : estimates(destinations, 0.0), variances(destinations, 0.0), meanEstimates(destinations, 0.0),
      meanVariances(destinations, 0.0)
{
    // Each inner vector has storage of its own: copies of one would share it until the first
    // write, and workers writing their slots at once would each detach a copy of their own.
    for (QVector<QVector<double>>* inner : { &trendEstimates, &trendVariances })
        for (int t = 0; t < trendCount; ++t)
            inner->append(QVector<double>(destinations, 0.0));
    for (QVector<QVector<double>>* inner : { &componentEstimates, &componentVariances })
        for (int l = 0; l < structureCount; ++l)
            inner->append(QVector<double>(destinations, 0.0));
}

// Zeroes the values but keeps every vector's size, so one output can serve blocks of the same
// shape. It is needed before reuse: kriging a block only appends to `missing` and the report and
// only ever raises `singular`, and a missing destination's slots are left as they were.
void KrigingOutput::Clear()
{
    for (QVector<double>* values : { &estimates, &variances, &meanEstimates, &meanVariances })
        values->fill(0.0);
    for (QVector<QVector<double>>* inner :
         { &trendEstimates, &trendVariances, &componentEstimates, &componentVariances })
        for (QVector<double>& values : *inner)
            values.fill(0.0);
    missing.clear();
    singular = false;
    report.clear();
}

// The scale is the largest coordinate offset of a neighbour from the origin, so the neighbours'
// scaled coordinates lie in [-1, 1] and their squares and products stay comparable with the linear
// terms. Offsets (300, -40) and (-120, 500) give a scale of 500, and the first point becomes (0.6,
// -0.08).
TrendFrame TrendFrameOf(const KrigingSettings& kSettings, const QPointF& blockLocation, const QVector<int>& neighbors)
{
    TrendFrame frame;
    frame.origin = blockLocation;
    double reach = 0.0;
    for (int i : neighbors) {
        const QPointF& p = kSettings.srcPoints[i];
        reach = std::max({ reach, std::fabs(p.x() - blockLocation.x()), std::fabs(p.y() - blockLocation.y()) });
    }
    // Neighbours all at the block's location leave the trend rows 0 whatever the unit.
    if (reach > 0 && std::isfinite(reach))
        frame.scale = reach;
    return frame;
}

// Centres the frame on the neighbours' bounding box instead of the block, so that equal
// neighbourhoods give equal frames and one factored trend matrix can serve several blocks. The box
// does not depend on the neighbours' order.
TrendFrame NeighborhoodTrendFrame(const KrigingSettings& kSettings, const QVector<int>& neighbors)
{
    // The box starts from the first neighbour, so an empty neighbourhood has to leave before it is
    // read.
    if (neighbors.isEmpty())
        return TrendFrame();
    double left = kSettings.srcPoints[neighbors[0]].x(), right = left;
    double bottom = kSettings.srcPoints[neighbors[0]].y(), top = bottom;
    for (int i : neighbors) {
        const QPointF& p = kSettings.srcPoints[i];
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        bottom = std::min(bottom, p.y());
        top = std::max(top, p.y());
    }
    // Half the width is added to the lower edge: x from 100 to 400 gives 250.
    return TrendFrameOf(kSettings, QPointF(left + (right - left) / 2, bottom + (top - bottom) / 2), neighbors);
}

// Moving the origin turns x² into x² plus a multiple of x plus a constant, so the fitted trend is
// unchanged only when the lower terms are there to absorb the shift.
bool NeighborhoodTrendFrameApplies(const KrigingSettings& kSettings)
{
    // Trend components are coefficients reported relative to the frame's origin, so they would
    // change with it; they keep the block's own frame.
    if (kSettings.krigingType != TrendKriging || kSettings.trendComponents)
        return false;
    const QVector<int>& terms = kSettings.trendCoefficients;
    const bool x = terms.contains(0), y = terms.contains(1);
    // x² (code 2) needs x, y² (4) needs y and xy (3) needs both. Terms {0, 1, 3} pass, while {0,
    // 3} fails because shifting xy leaves a y term nothing absorbs.
    return (x || !terms.contains(2)) && (y || !terms.contains(4)) && ((x && y) || !terms.contains(3));
}

// Evaluates one term in the frame's scaled coordinates. The same function serves the matrix rows
// and the right-hand side, which must be given the same frame.
double TrendTerm(int code, const TrendFrame& frame, const QPointF& point)
{
    const double x = (point.x() - frame.origin.x()) / frame.scale;
    const double y = (point.y() - frame.origin.y()) / frame.scale;
    switch (code) {
    case 0: return x;
    case 1: return y;
    case 2: return x * x;
    case 3: return x * y;
    case 4: return y * y;
    default: throw std::logic_error("Invalid trend term");
    }
}

// The power of the frame's scale contained in a term, used to bring its coefficient back to
// coordinate units. Codes are not checked here; TrendTerm throws on an unknown one.
int TrendTermDegree(int code) { return code < 2 ? 1 : 2; }

// The factor put on the constraint rows so that their entries are of the covariances' size, which
// helps the conditioning. It leaves the weights alone because both sides carry it: s times the sum
// of the weights equals s still says that they sum to 1. Only the multipliers change, by 1/s.
double ConstraintScale(const KrigingSettings& kSettings)
{
    const double sill = kSettings.model.Sill();
    return sill < 0 ? kSettings.model.SillSubstitute() : sill;
}

bool FillKrigingMatrix(const QVector<int>& neighbors, KrigingCovarianceCache& cache, velt_matrix& krigingMatrix,
                       NeighborCovariances* kept)
{
    const int n = neighbors.size();
    // The matrix may be larger than the neighbourhood, since constraint rows follow the
    // covariances; a smaller one would be written past its end.
    if (krigingMatrix.rows() < n)
        throw std::logic_error("krigingMatrix.rows() >= nNeighbors");
    if (krigingMatrix.cols() < n)
        throw std::logic_error("krigingMatrix.cols() >= nNeighbors");
    // The fill writes straight into the storage, column by column with rows() as the stride, so a
    // transposed matrix must be turned back first.
    if (krigingMatrix.transposed())
        krigingMatrix.repose();
    // Without a caller's store the covariances go through a temporary one, and no pairs are
    // carried over to the next neighbourhood.
    NeighborCovariances once;
    return (kept ? *kept : once).Fill(neighbors, cache, krigingMatrix.data(), size_t(krigingMatrix.rows()));
}

bool FillKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                       int destination, velt_vector& krigingVector)
{
    if (krigingVector.size() < neighbors.size())
        throw std::logic_error("krigingVector.size() >= nNeighbors");
    return FillKrigingVector(kSettings, neighbors, cache, destination, krigingVector.data());
}

// Writes the first n values of `v` only; constraint entries after them belong to the caller. False
// means the destination cannot be kriged from these neighbours.
bool FillKrigingVector(const KrigingSettings& kSettings, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                       int destination, double* v)
{
    const int n = neighbors.size();
    // When sources and destinations are the same geography, a destination's index is also a source
    // index, and the covariance is looked up between two sources.
    if (kSettings.srcGeoProps.id == kSettings.destGeoProps.id) {
        for (int k = 0; k < n; ++k)
            v[k] = cache.SourceCovariance(neighbors[k], destination);
    } else {
        cache.SourceDestinationCovariances(neighbors.constData(), n, destination, v);
    }
    // Written as a negated comparison so that NaN is refused along with negative covariances;
    // `v[k] < 0` would let NaN through.
    for (int k = 0; k < n; ++k)
        if (!(v[k] >= 0))
            return false;
    return true;
}

namespace {
double SourceValue(const VELT_ConstDataContainer& data, int index) { return data.value(index); }

// The population adjustment of rate kriging, on the neighbours' diagonal.
void AdjustForPopulation(const KrigingSettings& k, const QVector<int>& neighbors, velt_matrix& m)
{
    // Any other setting leaves the diagonal as it is. Only the n covariance entries are touched,
    // so it makes no difference whether the constraint rows are already in place.
    if (k.populationAdjustment != 1 && k.populationAdjustment != 2)
        return;
    // With a denominator of 1000, a mean rate of 0.002 and a population of 5000, the first
    // adjustment adds 1e6 * 0.002 / 5000 = 0.4 to the diagonal. A smaller population adds more, so
    // that neighbour gets less weight.
    const double d2 = k.populationDenominator * k.populationDenominator;
    const double rate = k.meanRate;
    for (int i = 0; i < neighbors.size(); ++i) {
        const double p = SourceValue(k.populationData, neighbors[i]);
        if (k.populationAdjustment == 1)
            m(i, i) += d2 * rate / p;
        else
            // The rate's binomial variance in the data's units, per D like the Poisson one.
            m(i, i) = (1.0 - 1.0 / p) * m(i, i) + d2 * rate * (1.0 - rate) / p;
    }
}

// Row and column n state that the weights sum to 1. The corner is not written and stays 0 from the
// matrix's initial fill.
void AddUnbiasedness(int n, double s, velt_matrix& m)
{
    for (int k = 0; k < n; ++k) {
        m(n, k) = s;
        m(k, n) = s;
    }
}

bool Prepared(const QVector<int>& neighbors, KrigingCovarianceCache& cache, int size, velt_matrix& m,
              NeighborCovariances* kept)
{
    // The zero fill matters: the builders write the constraint borders but not the block where
    // constraint rows and columns cross, which must be 0.
    m = velt_matrix(size, size, 0.0);
    return FillKrigingMatrix(neighbors, cache, m, kept);
}
} // namespace

// No constraint rows: the matrix is n x n and can be positive definite, which lets the
// factorization try Cholesky. Local mean kriging uses it too.
bool BuildSimpleKrigingMatrix(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                              velt_matrix& m, NeighborCovariances* kept)
{
    if (!Prepared(neighbors, cache, neighbors.size(), m, kept))
        return false;
    AdjustForPopulation(k, neighbors, m);
    return true;
}

// For three neighbours this is a 4 x 4 matrix: covariances in the leading 3 x 3, the constraint
// scale along the last row and column, and 0 in the corner.
bool BuildOrdinaryKrigingMatrix(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                                velt_matrix& m, NeighborCovariances* kept)
{
    const int n = neighbors.size();
    if (!Prepared(neighbors, cache, n + 1, m, kept))
        return false;
    AddUnbiasedness(n, ConstraintScale(k), m);
    AdjustForPopulation(k, neighbors, m);
    return true;
}

// Row n holds the sum constraint and row n + 1 + t the term t, in the order of trendCoefficients.
// BuildTrendKrigingVector relies on the same order and must be given the same frame.
bool BuildTrendKrigingMatrix(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                             const TrendFrame& frame, velt_matrix& m, NeighborCovariances* kept)
{
    const int n = neighbors.size();
    const int terms = k.trendCoefficients.size();
    if (!Prepared(neighbors, cache, n + 1 + terms, m, kept))
        return false;
    const double s = ConstraintScale(k);
    AddUnbiasedness(n, s, m);
    for (int i = 0; i < n; ++i) {
        const QPointF& p = k.srcPoints[neighbors[i]];
        for (int t = 0; t < terms; ++t) {
            // With a constraint scale of 2 and a scaled x of 0.6, the x term's entry is 1.2 and
            // the x² term's is 2 * 0.36 = 0.72.
            const double value = s * TrendTerm(k.trendCoefficients[t], frame, p);
            m(n + 1 + t, i) = value;
            m(i, n + 1 + t) = value;
        }
    }
    AdjustForPopulation(k, neighbors, m);
    return true;
}

// One factor per drift, chosen so that the drift at the given destination becomes plus or minus
// the constraint scale, whatever units it came in. With a scale of 2 and a drift of 50 the factor
// is 0.04, and a neighbour's drift of 75 enters the matrix as 3.
QVector<double> DriftScales(const KrigingSettings& k, int destination)
{
    const double s = ConstraintScale(k);
    QVector<double> scales;
    for (const VELT_ConstDataContainer& drift : k.destDriftData) {
        // A destination of -1, a missing drift or a drift of 0 falls back to the plain constraint
        // scale, which avoids dividing by zero.
        const double g = destination >= 0 && !drift.isMissing(destination) ? SourceValue(drift, destination) : 0.0;
        scales.append(g != 0 ? s / std::fabs(g) : s);
    }
    return scales;
}

// Drift rows follow the sum constraint, each multiplied by its factor from DriftScales. The
// right-hand sides must use the same factors: the matrix serves the whole block, not only the
// destination that set them.
bool BuildDriftKrigingMatrix(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                             const QVector<double>& driftScales, velt_matrix& m, NeighborCovariances* kept)
{
    const int n = neighbors.size();
    const int drifts = k.srcDriftData.size();
    if (!Prepared(neighbors, cache, n + 1 + drifts, m, kept))
        return false;
    AddUnbiasedness(n, ConstraintScale(k), m);
    for (int t = 0; t < drifts; ++t)
        for (int i = 0; i < n; ++i) {
            const double value = SourceValue(k.srcDriftData[t], neighbors[i]) * driftScales.value(t, 1.0);
            m(n + 1 + t, i) = value;
            m(i, n + 1 + t) = value;
        }
    AdjustForPopulation(k, neighbors, m);
    return true;
}

bool BuildSimpleKrigingVector(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                              int destination, velt_vector& v)
{
    v = velt_vector(neighbors.size(), 0.0);
    return FillKrigingVector(k, neighbors, cache, destination, v);
}

bool BuildOrdinaryKrigingVector(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                                int destination, velt_vector& v)
{
    const int n = neighbors.size();
    v = velt_vector(n + 1, 0.0);
    // The right side of the sum constraint, on the matrix's scale. It sits behind the n
    // covariances, which the fill below does not reach.
    v[n] = ConstraintScale(k);
    return FillKrigingVector(k, neighbors, cache, destination, v);
}

bool BuildTrendKrigingVector(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                             int destination, const TrendFrame& frame, velt_vector& v)
{
    const int n = neighbors.size();
    const int terms = k.trendCoefficients.size();
    const double s = ConstraintScale(k);
    v = velt_vector(n + 1 + terms, 0.0);
    v[n] = s;
    // The terms at the destination itself: in areal kriging it need not lie at the block's location.
    const QPointF at = destination < k.destPoints.size() ? k.destPoints[destination] : frame.origin;
    // Requires the weights to reproduce each trend term at the destination, term by term in the
    // order of the matrix rows.
    for (int t = 0; t < terms; ++t)
        v[n + 1 + t] = s * TrendTerm(k.trendCoefficients[t], frame, at);
    return FillKrigingVector(k, neighbors, cache, destination, v);
}

// Reads the destination's drift values without testing for missing ones, so the caller must check
// the destination first, as KrigeDestinationBlock does through destChecker.
bool BuildDriftKrigingVector(const KrigingSettings& k, const QVector<int>& neighbors, KrigingCovarianceCache& cache,
                             int destination, const QVector<double>& driftScales, velt_vector& v)
{
    const int n = neighbors.size();
    const int drifts = k.destDriftData.size();
    v = velt_vector(n + 1 + drifts, 0.0);
    v[n] = ConstraintScale(k);
    for (int t = 0; t < drifts; ++t)
        v[n + 1 + t] = SourceValue(k.destDriftData[t], destination) * driftScales.value(t, 1.0);
    return FillKrigingVector(k, neighbors, cache, destination, v);
}

// The variance simple kriging would give with the same neighbours: the destination's variance
// minus c'C⁻¹c, with no multiplier terms. Simple and local mean kriging already hold those
// weights; the other types need a second solve. False means that solve failed.
bool SimpleKrigingVariance(int krigingType, const velt_matrix& krigingMatrix, const velt_vector& rhs,
                           const velt_vector& weights, double destinationVariance, int n, double localMeanVariance,
                           double& variance)
{
    if (krigingType == SimpleKriging || krigingType == LocalMeanKriging) {
        double sum = 0.0;
        // Without neighbours the sum stays 0 and the destination's own variance remains.
        if (krigingMatrix.rows() > 0)
            for (int i = 0; i < rhs.size(); ++i)
                sum += weights[i] * rhs[i];
        variance = destinationVariance - sum + (krigingType == LocalMeanKriging ? localMeanVariance : 0.0);
        return true;
    }
    if (n == 0) {
        variance = destinationVariance;
        return true;
    }
    // The weights passed in obey the constraints, so they do not fit here. The leading n x n block
    // is taken out without its borders and solved against the covariances alone; it keeps any
    // population adjustment on its diagonal.
    velt_matrix block(n, n, 0.0);
    velt_vector c(n, 0.0);
    for (int i = 0; i < n; ++i) {
        c[i] = rhs[i];
        for (int j = 0; j < n; ++j)
            block(i, j) = krigingMatrix(i, j);
    }
    velt_vector x;
    if (!VELT_SolveMatrixEquation(block, c, x, false))
        return false;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += x[i] * c[i];
    variance = destinationVariance - sum;
    return true;
}

namespace {
// The first destination of the block that can be kriged, whose drift values scale the drift rows.
int FirstUsable(const KrigingSettings& k, const QVector<int>& destinations)
{
    // Returns -1 when no destination qualifies, which DriftScales accepts.
    for (int v : destinations)
        if (k.destChecker.checkId(v))
            return v;
    return -1;
}

void MarkAll(const QVector<int>& destinations, KrigingOutput& output)
{
    for (int v : destinations)
        output.missing.append(v);
}

// Neighbours are compared in order, because the matrix rows follow that order. The trend frame and
// the model are not compared: a system built in a block's own frame must not be kept, and a cache
// must stay with one set of settings.
bool SameSystem(const KrigingSystemCache& c, int type, const QVector<int>& neighbors, const QVector<double>& scales)
{
    return c.krigingType == type && c.neighbors == neighbors && c.driftScales == scales;
}

// Column c of a plain column-major matrix of the given rows.
const double* ColumnOf(const velt_matrix& a, int c, int rows) { return a.data() + size_t(c) * rows; }

// Reads raw column-major storage, so neither matrix may be transposed.
double ColumnDot(const velt_matrix& a, int ca, const velt_matrix& b, int cb, int rows)
{
    const double* x = ColumnOf(a, ca, rows);
    const double* y = ColumnOf(b, cb, rows);
    double sum = 0.0;
    for (int i = 0; i < rows; ++i)
        sum += x[i] * y[i];
    return sum;
}

velt_vector Column(const velt_matrix& a, int c)
{
    velt_vector v(a.rows(), 0.0);
    for (int i = 0; i < a.rows(); ++i)
        v[i] = a(i, c);
    return v;
}

// The destination's variance and those of the first `structures` structures; false for a block
// without discretization points.
bool DestinationVariances(const KrigingSettings& k, int v, int structures, double& cvv,
                          QVector<double>& structureVariances)
{
    // Each areal destination has its own shape and therefore its own variance, computed from its
    // discretization points; -1 asks for the whole model instead of one structure. Other
    // destinations share the values in the settings.
    if (k.destSupport == 2) {
        const Discretization points = k.destDiscretization.value(v);
        if (points.isEmpty())
            return false;
        cvv = KrigingCovarianceCache::SupportVariance(k.model, points, -1);
        for (int l = 0; l < structures; ++l)
            structureVariances.append(KrigingCovarianceCache::SupportVariance(k.model, points, l));
    } else {
        cvv = k.destVariance;
        structureVariances = k.destStructureVariances;
    }
    return true;
}

// Whether an ordinary kriging system may go through its covariances' factor: an estimate and a
// variance alone per destination, of point sources, under a model whose floor under the
// covariances' eigenvalues holds for neighbours at distinct places.
bool CovarianceFactorMayApply(const KrigingSettings& k)
{
    // Mean, component and report output need the full system, and a population adjustment changes
    // the diagonal that the floor was derived for. Destination support is not restricted, since it
    // enters only through the right-hand side and the destination's variance.
    return k.krigingType == OrdinaryKriging && !k.estimateMean && !k.spatialComponents && !k.writeMatrixReport
           && !k.useSKVariance && k.populationAdjustment != 1 && k.populationAdjustment != 2 && k.srcSupport == 0
           && k.model.EigenvalueFloor() > 0.0;
}

// Whether every two neighbours lie apart, by the squared lag PointDistance takes the root of: two
// at one place would take the sill's covariance, nugget and all, and leave the floor.
bool AtDistinctPlaces(const KrigingSettings& k, const QVector<int>& neighbors, std::vector<double>& places)
{
    const int n = neighbors.size();
    // The buffer holds x, y and then the lags, each with QuadSlack spare values for reads and
    // writes in fours. Ten places need 45 pair lags plus 10 for the last point.
    const size_t stride = size_t(n) + QuadSlack;
    const size_t lags = size_t(n) * size_t(n - 1) / 2 + size_t(n) + QuadSlack;
    // Kept from one neighbourhood to the next: what the quads read past the places falls in
    // lanes the kernel writes over or never looks at.
    places.resize(2 * stride + lags);
    double* const x = places.data();
    double* const y = x + stride;
    for (int i = 0; i < n; ++i) {
        const QPointF& p = k.srcPoints[neighbors[i]];
        x[i] = p.x();
        y[i] = p.y();
    }
    // The lags with a last point, here the first place, are not looked at.
    return SquaredPairLags(x, y, n, x[0], y[0], y + stride);
}

// Whether the system's covariances' factor stands for the neighbours, factored when they are new.
bool CovarianceFactorStands(const KrigingSettings& k, KrigingCovarianceCache& cache, const QVector<int>& neighbors,
                            KrigingSystemCache& system, KrigingSystemCache& own)
{
    // A refusal is remembered like a success, so blocks with the same neighbours do not repeat a
    // failed attempt. The four-iterator comparison also covers lengths, so a shorter list cannot
    // match as a prefix. For a shared system the caller holds its lock.
    if (system.factorTried
        && std::equal(neighbors.cbegin(), neighbors.cend(), system.factorNeighbors.cbegin(),
                      system.factorNeighbors.cend()))
        return system.factorStands;
    system.factorTried = true;
    // Counted on the worker's own cache even when the system is shared.
    ++own.factored;
    system.factorNeighbors.assign(neighbors.cbegin(), neighbors.cend());
    // Stays false until the factorization succeeds, so every early return below leaves the right
    // verdict behind.
    system.factorStands = false;
    const int n = neighbors.size();
    if (n == 0 || !AtDistinctPlaces(k, neighbors, system.factorPlaces))
        return false;
    system.factorCovariances.resize(size_t(n) * n);
    double* const covariances = system.factorCovariances.data();
    if (!system.covariances.Fill(neighbors, cache, covariances, size_t(n)))
        return false;
    // The source values are built into the factor, which is why Krige later needs only the
    // covariance vector. A kept factor is therefore valid for this source data only.
    system.factorValues.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        system.factorValues[size_t(i)] = SourceValue(k.srcData, neighbors[i]);
    system.factorStands =
        system.factor.Factor(covariances, system.factorValues.data(), n, ConstraintScale(k), k.model.EigenvalueFloor());
    return system.factorStands;
}

// The block's ordinary kriging through the covariances' factor, when it stands; false, nothing
// written, when the general system must decide.
// The block's ordinary kriging through a covariance factor that stands for its neighbours, with
// the worker's own buffers.
void KrigeThroughCovarianceFactor(const KrigingSettings& k, KrigingCovarianceCache& cache,
                                  const QVector<int>& destinations, const QVector<int>& neighbors,
                                  const KrigingSystemCache& system, KrigingSystemCache& own, KrigingOutput& output)
{
    const size_t n = size_t(neighbors.size());
    // The first half is the right-hand side, the second scratch space for the solve. Both belong
    // to the worker, so several workers can read one shared factor at the same time.
    own.factorRightHandSide.resize(2 * n);
    double* const c = own.factorRightHandSide.data();
    double* const scratch = c + n;
    QVector<double> unused;
    for (int j = 0; j < destinations.size(); ++j) {
        const int v = destinations[j];
        double cvv = 0.0;
        double estimate = 0.0;
        double variance = 0.0;
        // A failure here concerns one destination; the others in the block are still kriged.
        if (!k.destChecker.checkId(v) || !FillKrigingVector(k, neighbors, cache, v, c)
            || !DestinationVariances(k, v, 0, cvv, unused)) {
            output.missing.append(v);
            continue;
        }
        system.factor.Krige(c, cvv, estimate, variance, scratch);
        if (variance < 0)
            variance = 0.0;
        if (!std::isfinite(estimate) || !std::isfinite(variance)) {
            output.missing.append(v);
            continue;
        }
        output.estimates[j] = estimate;
        output.variances[j] = variance;
    }
}

// The system every source's neighbourhood shares, held under its lock, when the neighbours are
// every source and no other neighbourhood took it first; null otherwise, and for the systems that
// change from one block to the next with the same neighbours (drift scales, a trend in the
// block's own frame).
KrigingSystemCache* SharedSystemFor(const KrigingSettings& k, KrigingSystemCache* reuse, const QVector<int>& neighbors,
                                    std::unique_lock<std::mutex>& lock)
{
    // On success the lock is handed back still held, and the caller releases it once the system is
    // prepared.
    EverySourceSystem* shared = reuse ? reuse->everySource : nullptr;
    if (!shared || neighbors.size() != shared->sources || neighbors.isEmpty() || k.krigingType == ExternalDriftKriging
        || (k.krigingType == TrendKriging && !NeighborhoodTrendFrameApplies(k)))
        return nullptr;
    lock = std::unique_lock<std::mutex>(shared->mutex);
    if (!shared->taken) {
        // The first neighbourhood to arrive claims the system for good. A kriging type of -1
        // matches no real type, so the matrix is sure to be built.
        shared->taken = true;
        shared->system.neighbors = neighbors;
        shared->system.krigingType = -1;
    } else if (shared->system.neighbors != neighbors) {
        // The same sources in another order also end here, since the rows would not line up; the
        // worker then uses its own system.
        lock.unlock();
        return nullptr;
    }
    return &shared->system;
}
} // namespace

// Kriges every destination of a block from one neighbourhood. Results go to slot j, the position
// in `destinations`, while `missing` collects the destinations' own indices. False means the whole
// block failed, and every destination is marked missing; `singular` is raised only when the matrix
// was refused, not when its covariances could not be filled. True still allows single destinations
// to be missing.
bool KrigeDestinationBlock(const KrigingSettings& k, KrigingCovarianceCache& cache, const QVector<int>& destinations,
                           const QPointF& blockLocation, const QVector<int>& neighbors, KrigingOutput& output,
                           KrigingSystemCache* reuse)
{
    const int type = k.krigingType;
    if (type < SimpleKriging || type > ExternalDriftKriging)
        throw std::logic_error("Invalid kriging type");
    // The worker's own system, or the one shared by every destination when the neighbours are
    // every source; the lock is held while the shared one is being prepared.
    std::unique_lock<std::mutex> sharedLock;
    KrigingSystemCache* const shared = SharedSystemFor(k, reuse, neighbors, sharedLock);
    // Null only when `reuse` is null, because a shared system is reached through it. This is what
    // allows `*reuse` to be dereferenced below.
    KrigingSystemCache* const prepared = shared ? shared : reuse;
    // A refused covariance factor falls through to the general system with the shared lock still
    // held, as the matrix may have to be built there too.
    if (prepared && CovarianceFactorMayApply(k) && CovarianceFactorStands(k, cache, neighbors, *prepared, *reuse)) {
        if (sharedLock.owns_lock())
            sharedLock.unlock();
        KrigeThroughCovarianceFactor(k, cache, destinations, neighbors, *prepared, *reuse, output);
        return true;
    }
    const int n = neighbors.size();
    const int Y = destinations.size();
    const double s = ConstraintScale(k);
    const bool neighborhoodFrame = NeighborhoodTrendFrameApplies(k);
    const TrendFrame frame =
        neighborhoodFrame ? NeighborhoodTrendFrame(k, neighbors) : TrendFrameOf(k, blockLocation, neighbors);
    const QVector<double> driftScales =
        type == ExternalDriftKriging ? DriftScales(k, FirstUsable(k, destinations)) : QVector<double>();

    // The matrix, or the one of the last block when it is the same system.
    KrigingSystemCache local;
    // A trend matrix in the block's own frame goes into the local system, because SameSystem does
    // not see the frame and would match it for a block at another location.
    KrigingSystemCache& system = prepared && (type != TrendKriging || neighborhoodFrame) ? *prepared : local;
    if (!SameSystem(system, type, neighbors, driftScales)) {
        bool built = false;
        // The covariances do not depend on the trend's frame: every type takes pairs over.
        NeighborCovariances* kept = prepared ? &prepared->covariances : nullptr;
        switch (type) {
        case 0:
        case 3: built = BuildSimpleKrigingMatrix(k, neighbors, cache, system.matrix, kept); break;
        case 1: built = BuildOrdinaryKrigingMatrix(k, neighbors, cache, system.matrix, kept); break;
        case 2: built = BuildTrendKrigingMatrix(k, neighbors, cache, frame, system.matrix, kept); break;
        case 4: built = BuildDriftKrigingMatrix(k, neighbors, cache, driftScales, system.matrix, kept); break;
        }
        if (reuse)
            ++reuse->factored;
        // The key is recorded even when the factorization refuses the matrix, so the next block
        // with this system finds `solvable` false without factoring again.
        system.krigingType = type;
        system.neighbors = neighbors;
        system.driftScales = driftScales;
        // The bordered matrices have zeros on the diagonal and cannot be positive definite, so
        // Cholesky is offered only to the two types without constraints.
        system.solvable =
            built && system.factorization.Factor(system.matrix, type == SimpleKriging || type == LocalMeanKriging);
        if (!built) {
            // Drops the key so that a half-filled matrix is never taken for a prepared one.
            system.krigingType = -1;
            MarkAll(destinations, output);
            return false;
        }
    }
    // From here on the system is only read, so other workers may use it at the same time.
    if (sharedLock.owns_lock())
        sharedLock.unlock();
    const velt_matrix& matrix = system.matrix;
    const int rows = matrix.rows();

    const int a = k.estimateMean ? 1 : 0;
    const int T = k.trendComponents && (type == TrendKriging || type == ExternalDriftKriging)
                      ? 1 + (type == TrendKriging ? k.trendCoefficients.size() : k.destDriftData.size())
                      : 0;
    const int S = k.spatialComponents ? k.model.StructureCount() : 0;
    // Columns per destination, in this order: the estimate, the mean, the trend coefficients and
    // the spatial components. Ordinary kriging with a mean and two structures has m = 1 + 1 + 0 +
    // 2 = 4, so destination j = 2 starts at column 8 and its components are in columns 10 and 11.
    const int m = 1 + a + T + S;
    velt_matrix rhs(rows, m * Y, 0.0);
    double* R = rhs.data();
    auto at = [&](int row, int column) -> double& { return R[row + size_t(column) * rows]; };
    // Destinations that cannot be filled keep their columns so that positions stay regular. Those
    // columns are solved with the rest, and this flag keeps their results from being used.
    QVector<bool> built(Y, false);
    for (int j = 0; j < Y; ++j) {
        const int v = destinations[j];
        if (!k.destChecker.checkId(v))
            continue;
        velt_vector main;
        bool filled = false;
        switch (type) {
        case 0:
        case 3: filled = BuildSimpleKrigingVector(k, neighbors, cache, v, main); break;
        case 1: filled = BuildOrdinaryKrigingVector(k, neighbors, cache, v, main); break;
        case 2: filled = BuildTrendKrigingVector(k, neighbors, cache, v, frame, main); break;
        case 4: filled = BuildDriftKrigingVector(k, neighbors, cache, v, driftScales, main); break;
        }
        if (!filled)
            continue;
        const int base = j * m;
        for (int i = 0; i < rows; ++i)
            at(i, base) = main[i];
        if (a) {
            if (type == ExternalDriftKriging && main.size() != n + 1 + k.destDriftData.size())
                throw std::logic_error("trendComponentVector.size() == nNeighbors+1+kSettings.destDriftData.size()");
            if (type == TrendKriging && main.size() != n + 1 + k.trendCoefficients.size())
                throw std::logic_error(
                    "trendComponentVector.size() == nNeighbors+1+kSettings.trendCoefficients.size()");
            // The mean's column repeats the constraint entries but leaves the covariances 0, so
            // its weights estimate the trend at the destination without the correlated residual.
            // Without constraints the column stays 0.
            for (int i = n; i < rows; ++i)
                at(i, base + 1) = main[i];
            if (type == TrendKriging || type == ExternalDriftKriging)
                at(n, base + 1) = s;
        }
        // A single s in constraint row n + t asks for weights that give 1 for that term and 0 for
        // the others; applied to the data they yield the term's coefficient. t = 0 is the
        // constant.
        for (int t = 0; t < T; ++t)
            at(n + t, base + 1 + a + t) = s;
        // One unusable component covariance makes the whole destination missing, its main estimate
        // included.
        bool componentsFilled = true;
        for (int l = 0; l < S && componentsFilled; ++l)
            for (int i = 0; i < n; ++i) {
                // A component has no mean of its own: every constraint entry of its column stays 0.
                const double c = cache.SourceDestinationCovariance(neighbors[i], v, l);
                if (!(c >= 0)) {
                    componentsFilled = false;
                    break;
                }
                at(i, base + 1 + a + T + l) = c;
            }
        built[j] = componentsFilled;
    }

    velt_matrix solution;
    const bool solved = system.solvable && system.factorization.Solve(rhs, solution);
    // ColumnOf and ColumnDot read the raw storage and need it column-major.
    if (solved && solution.transposed())
        solution.repose();
    // Written before the failure return, so that a singular system is reported as well, with an
    // empty solution.
    if (k.writeMatrixReport)
        WriteKrigingMatrixReport(k, solved, neighbors, matrix, rhs, solved ? solution : velt_matrix(), destinations,
                                 output.report);
    if (!solved) {
        output.singular = true;
        MarkAll(destinations, output);
        return false;
    }

    QVector<double> z(n);
    QVector<double> localMeans(type == LocalMeanKriging ? n : 0);
    for (int i = 0; i < n; ++i) {
        z[i] = SourceValue(k.srcData, neighbors[i]);
        if (type == LocalMeanKriging)
            localMeans[i] = SourceValue(k.srcLocalMeanData, neighbors[i]);
    }
    // Without variance data for the local means their contribution stays 0.
    const bool localMeanVariances = type == LocalMeanKriging && k.destLocalMeanVarianceData.isValid();

    for (int j = 0; j < Y; ++j) {
        const int v = destinations[j];
        const int base = j * m;
        if (!built[j]) {
            output.missing.append(v);
            continue;
        }
        double cvv = 0.0;
        QVector<double> structureVariances;
        if (!DestinationVariances(k, v, S, cvv, structureVariances)) {
            output.missing.append(v);
            continue;
        }
        double localMean = 0.0;
        double localMeanVariance = 0.0;
        // Local mean kriging works on residuals and cannot finish without the destination's mean,
        // nor without its variance when that data is supplied.
        if (type == LocalMeanKriging) {
            if (!k.destLocalMeanData.isValid() || k.destLocalMeanData.isMissing(v)
                || (localMeanVariances && k.destLocalMeanVarianceData.isMissing(v))) {
                output.missing.append(v);
                continue;
            }
            localMean = SourceValue(k.destLocalMeanData, v);
            if (localMeanVariances)
                localMeanVariance = SourceValue(k.destLocalMeanVarianceData, v);
        }

        double estimate = 0.0;
        double weightSum = 0.0;
        const double* weights = ColumnOf(solution, base, rows);
        // Sums over the n data weights only; entries from n on are multipliers. Local mean kriging
        // weighs the residuals from each neighbour's mean and adds the destination's mean
        // afterwards.
        for (int i = 0; i < n; ++i) {
            const double w = weights[i];
            weightSum += w;
            estimate += w * (type == LocalMeanKriging ? z[i] - localMeans[i] : z[i]);
        }
        // The weight the neighbours leave over goes to the global mean. Weights 0.5 and 0.3 on
        // values 10 and 20 with a mean of 12 give 11 + 0.2 * 12 = 13.4.
        if (type == SimpleKriging)
            estimate += (1.0 - weightSum) * k.globalMean;
        else if (type == LocalMeanKriging)
            estimate += localMean;
        if (!std::isfinite(estimate)) {
            output.missing.append(v);
            continue;
        }

        double variance = 0.0;
        if (k.useSKVariance) {
            if (!SimpleKrigingVariance(type, matrix, Column(rhs, base), Column(solution, base), cvv, n,
                                       localMeanVariance, variance)) {
                output.missing.append(v);
                continue;
            }
            // Puts the variance of normal scores relative to the model's sill: 0.3 under a sill of
            // 1.2 becomes 0.25.
            if ((type == SimpleKriging || (type == LocalMeanKriging && !localMeanVariances))
                && k.transformName == QLatin1String("Normal score"))
                variance /= k.model.Sill();
        } else {
            // The product runs over all rows, so it takes in the multiplier terms along with the
            // covariances. The constraint scale cancels, as each multiplier carries 1/s and its
            // right-hand entry s.
            variance = cvv - ColumnDot(solution, base, rhs, base, rows) + localMeanVariance;
        }
        if (k.writeMatrixReport)
            WriteKrigingWeightsReport(QStringLiteral("Kriging weights and vector"), k, v, k.destPoints.value(v),
                                      neighbors, Column(rhs, base), Column(solution, base), output.report);
        // Rounding can push a variance near 0 below it. NaN passes this test and is caught by the
        // next one.
        if (variance < 0)
            variance = 0.0;
        if (!std::isfinite(variance)) {
            output.missing.append(v);
            continue;
        }
        // Nothing has been stored up to here, so a destination marked missing leaves its slots
        // untouched.
        output.estimates[j] = estimate;
        output.variances[j] = variance;

        if (a) {
            const int c = base + 1;
            double mean = 0.0;
            // With a given mean there is nothing to estimate: the mean is copied, and its variance
            // is 0.
            if (type == SimpleKriging)
                mean = k.globalMean;
            else if (type == LocalMeanKriging)
                mean = localMean;
            else
                for (int i = 0; i < n; ++i)
                    mean += solution(i, c) * z[i];
            output.meanEstimates[j] = mean;
            // The variance of the mean's own estimator: minus the constraint terms of its column.
            output.meanVariances[j] =
                type == SimpleKriging || type == LocalMeanKriging ? 0.0 : -ColumnDot(solution, c, rhs, c, rows);
        }
        for (int t = 0; t < T; ++t) {
            const int c = base + 1 + a + t;
            double coefficient = 0.0;
            for (int i = 0; i < n; ++i)
                coefficient += solution(i, c) * z[i];
            // The covariance entries of this column are 0, so only the multiplier term counts, and
            // its negative is the estimator's variance.
            double coefficientVariance = -ColumnDot(solution, c, rhs, c, rows);
            // From the block's frame to the units of the coordinates or of the drift.
            double unit = 1.0;
            // A coefficient of x² found under a frame scale of 500 is divided by 500² = 250000,
            // and its variance by the square of that. The constant (t = 0) needs no conversion and
            // refers to the frame's origin.
            if (t > 0 && type == TrendKriging)
                unit = 1.0 / std::pow(frame.scale, TrendTermDegree(k.trendCoefficients[t - 1]));
            else if (t > 0 && type == ExternalDriftKriging)
                unit = driftScales.value(t - 1, s) / s;
            output.trendEstimates[t][j] = coefficient * unit;
            output.trendVariances[t][j] = coefficientVariance * unit * unit;
        }
        for (int l = 0; l < S; ++l) {
            const int c = base + 1 + a + T + l;
            double component = 0.0;
            for (int i = 0; i < n; ++i) {
                // The column's zero constraint entries make the weights sum to 0 in the
                // constrained types, so the raw values can be used; the other two types subtract
                // the known mean instead.
                const double w = solution(i, c);
                if (type == SimpleKriging)
                    component += w * (z[i] - k.globalMean);
                else if (type == LocalMeanKriging)
                    component += w * (z[i] - localMeans[i]);
                else
                    component += w * z[i];
            }
            // The mean is added back whole to each component, not divided among them.
            if (type == SimpleKriging)
                component += k.globalMean;
            else if (type == LocalMeanKriging)
                component += localMean;
            output.componentEstimates[l][j] = component;
            output.componentVariances[l][j] = structureVariances.value(l) - ColumnDot(solution, c, rhs, c, rows);
            if (k.writeMatrixReport)
                WriteKrigingWeightsReport(QStringLiteral("Spatial component %1").arg(l + 1), k, v,
                                          k.destPoints.value(v), neighbors, Column(rhs, c), Column(solution, c),
                                          output.report);
        }
    }
    return true;
}
