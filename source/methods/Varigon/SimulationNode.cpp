#include "SimulationNode.h"

#include "KrigingReport.h"
#include "KrigingGeometry.h"
#include "KrigingSolver.h"
#include "KrigingSystem.h"
#include "PairLags.h"
#include "QuadLanes.h"

#include <QTextStream>

#include <cmath>
#include <stdexcept>

namespace {
const QLatin1String LineEnd("\r\n");

// The destination of the node's m-th earlier neighbour.
int EarlierDestination(const SimulationNode& node, const QVector<int>& destinationOfRank, int m)
{
    return node.earlierDestinations.size() == size_t(node.earlier.size()) ? node.earlierDestinations[size_t(m)]
                                                                          : destinationOfRank[node.earlier[m]];
}

QPointF NeighbourPoint(const KrigingSettings& k, const SimulationNode& node, const QVector<int>& destinationOfRank,
                       int i)
{
    const int nd = node.data.size();
    if (i < nd)
        return k.srcPoints.value(node.data[i]);
    if (node.earlierPlaces.size() == size_t(node.earlier.size()))
        return node.earlierPlaces[size_t(i - nd)];
    return k.destPoints.value(EarlierDestination(node, destinationOfRank, i - nd));
}

// The 4 x 4 block of doubles whose rows start at the four `across` (columns of the block) stored
// as columns at the four `down`: lane m of each row goes to the row m starts.
inline __attribute__((always_inline)) void TransposeBlock(const double* a0, const double* a1, const double* a2,
                                                          const double* a3, double* d0, double* d1, double* d2,
                                                          double* d3)
{
    Quad q0, q1, q2, q3;
    LoadQuad(q0, a0);
    LoadQuad(q1, a1);
    LoadQuad(q2, a2);
    LoadQuad(q3, a3);
    const Quad low01 = __builtin_shufflevector(q0, q1, 0, 4, 2, 6);
    const Quad high01 = __builtin_shufflevector(q0, q1, 1, 5, 3, 7);
    const Quad low23 = __builtin_shufflevector(q2, q3, 0, 4, 2, 6);
    const Quad high23 = __builtin_shufflevector(q2, q3, 1, 5, 3, 7);
    StoreQuad(d0, __builtin_shufflevector(low01, low23, 0, 1, 4, 5));
    StoreQuad(d1, __builtin_shufflevector(high01, high23, 0, 1, 4, 5));
    StoreQuad(d2, __builtin_shufflevector(low01, low23, 2, 3, 6, 7));
    StoreQuad(d3, __builtin_shufflevector(high01, high23, 2, 3, 6, 7));
}

// The pairs' covariances, laid out as SquaredPairLags lays out their lags, into both triangles of
// the n x n column-major matrix (with QuadSlack values after it), the diagonal the sill's
// substitute; whether every pair's covariance is at least 0. Column j's pairs are its rows above
// the diagonal; the rows below it are the same pairs read across the columns to its right, which
// are moved four by four as transposed blocks.
inline __attribute__((always_inline)) bool FillPairsBody(const double* values, int n, double sill, double* cov)
{
    // Where column j's pairs start.
    const auto start = [](int j) { return size_t(j) * size_t(j - 1) / 2; };
    for (int j = 0; j < n; ++j) {
        double* column = cov + size_t(j) * n;
        const double* pairs = values + start(j);
        // Rows from j on are written over below.
        for (int i = 0; i < j; i += 4) {
            Quad v;
            LoadQuad(v, pairs + i);
            StoreQuad(column + i, v);
        }
    }
    for (int r = 0; r < n; r += 4) {
        const int rows = std::min(4, n - r);
        for (int c = 0; c < r; c += 4) {
            if (rows == 4) {
                double* const down = cov + size_t(c) * n + r;
                TransposeBlock(values + start(r) + c, values + start(r + 1) + c, values + start(r + 2) + c,
                               values + start(r + 3) + c, down, down + n, down + 2 * n, down + 3 * n);
            } else {
                for (int m = 0; m < rows; ++m)
                    for (int l = 0; l < 4; ++l)
                        cov[size_t(c + l) * n + r + m] = values[start(r + m) + c + l];
            }
        }
        for (int m = 1; m < rows; ++m)
            for (int l = 0; l < m; ++l)
                cov[size_t(r + l) * n + r + m] = values[start(r + m) + r + l];
    }
    for (int j = 0; j < n; ++j)
        cov[size_t(j) * n + j] = sill;
    return AllAboveZero<false>(values, size_t(n) * size_t(n - 1) / 2);
}

__attribute__((target("avx"))) bool FillPairsWide(const double* values, int n, double sill, double* cov)
{
    return FillPairsBody(values, n, sill, cov);
}

bool FillPairsNarrow(const double* values, int n, double sill, double* cov)
{
    return FillPairsBody(values, n, sill, cov);
}

enum class FastFill { Filled, Invalid, Declined };

// PointCovariances for an isotropic model when no two neighbours share a place, as the lags alone
// show (an object twice on one side is at a lag of 0): then every pair off the diagonal takes the
// model's covariance at its lag and the diagonal the sill's substitute. Declined when some lag is
// not positive, for the general fill to decide.
FastFill DistinctPlaceCovariances(const KrigingSettings& k, const SimulationNode& node,
                                  const QVector<int>& destinationOfRank, std::vector<double>& cov,
                                  std::vector<double>& rhs, double& eigenvalueFloor)
{
    const KrigingModel& model = k.model;
    const int nd = node.data.size();
    const int n = nd + node.earlier.size();
    thread_local std::vector<double> x;
    thread_local std::vector<double> y;
    x.resize(size_t(n) + QuadSlack);
    y.resize(size_t(n) + QuadSlack);
    for (int i = 0; i < n; ++i) {
        const QPointF p = NeighbourPoint(k, node, destinationOfRank, i);
        x[size_t(i)] = p.x();
        y[size_t(i)] = p.y();
    }
    const QPointF& at = k.destPoints[node.destination];
    const size_t pairs = size_t(n) * size_t(n - 1) / 2;
    const size_t count = pairs + size_t(n);
    thread_local std::vector<double> lags;
    thread_local std::vector<double> values;
    lags.resize(count + QuadSlack);
    values.resize(count + QuadSlack);
    const bool wide = ProcessorHasAvx();
    const bool apart = SquaredPairLags(x.data(), y.data(), n, at.x(), at.y(), lags.data());
    if (!apart)
        return FastFill::Declined;
    model.CovariancesAtSquaredLags(lags.data(), values.data(), int(count));
    const double sill = model.SillSubstitute();
    bool valid = sill >= 0.0;
    valid &=
        wide ? FillPairsWide(values.data(), n, sill, cov.data()) : FillPairsNarrow(values.data(), n, sill, cov.data());
    const double* below = values.data() + pairs;
    for (int i = 0; i < n; ++i) {
        const bool itself = i >= nd && EarlierDestination(node, destinationOfRank, i - nd) == node.destination;
        const double c = itself ? sill : below[i];
        valid &= c >= 0.0;
        rhs[size_t(i)] = c;
    }
    if (!valid)
        return FastFill::Invalid;
    eigenvalueFloor = model.EigenvalueFloor();
    return FastFill::Filled;
}

// The covariances of the node's neighbours, data first, by columns, and of each with the node,
// when both sides are points: the cache's values, from places gathered once. eigenvalueFloor is
// the model's floor under the matrix's eigenvalues when no two neighbours are at a lag of 0, else 0.
bool PointCovariances(const KrigingSettings& k, const SimulationNode& node, const QVector<int>& destinationOfRank,
                      std::vector<double>& cov, std::vector<double>& rhs, double& eigenvalueFloor)
{
    const KrigingModel& model = k.model;
    const bool anisotropic = model.IsAnisotropic();
    if (!anisotropic) {
        const FastFill fast = DistinctPlaceCovariances(k, node, destinationOfRank, cov, rhs, eigenvalueFloor);
        if (fast != FastFill::Declined)
            return fast == FastFill::Filled;
    }
    const int nd = node.data.size();
    const int n = nd + node.earlier.size();
    thread_local std::vector<QPointF> places;
    thread_local std::vector<int> ids;
    places.resize(size_t(n));
    ids.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        places[size_t(i)] = NeighbourPoint(k, node, destinationOfRank, i);
        ids[size_t(i)] = i < nd ? node.data[i] : EarlierDestination(node, destinationOfRank, i - nd);
    }
    const QPointF& at = k.destPoints[node.destination];
    // Within one side an object with itself has the sill's substitute.
    const auto same = [&](int i, int j) { return (i < nd) == (j < nd) && ids[size_t(i)] == ids[size_t(j)]; };
    const auto itself = [&](int i) { return i >= nd && ids[size_t(i)] == node.destination; };
    // The pairs of the upper triangle by rows, then each neighbour with the node; an isotropic
    // model takes every squared lag first (PointDistance's own arithmetic) and their covariances
    // at once.
    thread_local std::vector<double> lags;
    thread_local std::vector<double> values;
    const size_t count = size_t(n) * size_t(n + 1) / 2 + size_t(n);
    lags.resize(count);
    values.resize(count);
    size_t m = 0;
    const auto pair = [&](const QPointF& p, const QPointF& q) {
        if (anisotropic)
            values[m] = model.Covariance(PointDistance(p, q), PointAngle(p, q));
        const double dx = q.x() - p.x();
        const double dy = q.y() - p.y();
        lags[m++] = dx * dx + dy * dy;
    };
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            pair(places[size_t(i)], places[size_t(j)]);
    for (int i = 0; i < n; ++i)
        pair(places[size_t(i)], at);
    if (!anisotropic)
        model.CovariancesAtSquaredLags(lags.data(), values.data(), int(count));
    m = 0;
    bool apart = true;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j, ++m) {
            const bool itsOwn = same(i, j);
            apart = apart && (j == i || (!itsOwn && lags[m] > 0.0));
            const double c = itsOwn ? model.SillSubstitute() : values[m];
            if (!(c >= 0.0))
                return false;
            cov[size_t(j) * n + i] = cov[size_t(i) * n + j] = c;
        }
    eigenvalueFloor = apart ? model.EigenvalueFloor() : 0.0;
    for (int i = 0; i < n; ++i, ++m) {
        const double c = itself(i) ? model.SillSubstitute() : values[m];
        if (!(c >= 0.0))
            return false;
        rhs[size_t(i)] = c;
    }
    return true;
}

// Trend terms in coordinates divided by the node's own (a coordinate of exactly 0 divides by 1),
// so that the node's own X and Y are 1 or 0.
double ScaledTerm(int code, const QPointF& node, const QPointF& p)
{
    const double x = p.x() * (node.x() != 0.0 ? 1.0 / node.x() : 1.0);
    const double y = p.y() * (node.y() != 0.0 ? 1.0 / node.y() : 1.0);
    switch (code) {
    case 0: return x;
    case 1: return y;
    case 2: return x * x;
    case 3: return x * y;
    case 4: return y * y;
    default: return 0.0;
    }
}

// The number of unbiasedness rows of the type.
int BorderCount(const KrigingSettings& k)
{
    switch (k.krigingType) {
    case SimpleKriging:
    case LocalMeanKriging: return 0;
    case OrdinaryKriging: return 1;
    case TrendKriging: return 1 + k.trendCoefficients.size();
    case ExternalDriftKriging: return 1 + k.destDriftData.size();
    default: throw std::logic_error("Invalid estimation type");
    }
}

// Solves the n x n column-major matrix against b into x, with the calling thread's own
// factorization, whose buffers serve every node the thread solves; eigenvalueFloor as the
// factorization takes it.
bool Solve(const double* a, int n, const double* b, bool positiveDefinite, std::vector<double>& x,
           double eigenvalueFloor)
{
    thread_local KrigingFactorization f;
    x.assign(b, b + n);
    return f.FactorAndSolve(a, n, positiveDefinite, x.data(), eigenvalueFloor);
}

double Drift(const VELT_ConstDataContainer& data, int index) { return data.value(index); }

// The share of the node's variance that simple kriging's weights x explain.
double SimpleKrigingExplained(const double* x, const SimulationNode& node)
{
    double explained = 0.0;
    for (size_t i = 0; i < node.rhs.size(); ++i)
        explained += x[i] * node.rhs[i];
    return explained;
}

// The node solved with the weights, drawn from the point variance less what is explained.
void Conclude(const KrigingSettings& k, const std::vector<double>& weights, double explained, double pointVariance,
              bool fallback, SimulationNode& node)
{
    double variance = pointVariance - explained;
    if (k.krigingType == LocalMeanKriging && k.destLocalMeanVarianceData.isValid())
        variance += k.destLocalMeanVarianceData.value(node.destination);
    node.weights = weights;
    node.negativeVariance = variance < 0.0;
    node.sigma = node.negativeVariance ? 0.0 : std::sqrt(variance);
    node.outcome = fallback ? SimulationNode::Outcome::SimpleFallback : SimulationNode::Outcome::Solved;
}
} // namespace

double SimulationPointVariance(const KrigingSettings& k, int destination)
{
    if (k.destSupport == 2) {
        const Discretization points = k.destDiscretization.value(destination);
        return points.isEmpty() ? -1.0 : KrigingCovarianceCache::SupportVariance(k.model, points);
    }
    if (k.destSupport == 1)
        return k.destCellVariance;
    return ConstraintScale(k);
}

void SolveSimulationNode(const KrigingSettings& k, KrigingCovarianceCache& cache, const QVector<int>& destinationOfRank,
                         bool writeMatrix, SimulationNode& node)
{
    const int nd = node.data.size();
    const int n = nd + node.earlier.size();
    int border = BorderCount(k);
    node.outcome = SimulationNode::Outcome::Failed;
    node.negativeVariance = false;
    node.hasDataEstimate = false;
    node.weights.clear();
    node.rhs.assign(size_t(n), 0.0);
    const bool fallback = border > 0 && n < border;
    if (fallback)
        border = 0;
    const int d = node.destination;

    // The neighbour covariances, data first, then earlier nodes, by columns, in the calling
    // thread's own buffers.
    // Every entry is written below; the point fill writes a little past the last.
    thread_local std::vector<double> cov;
    cov.resize(size_t(n) * n + QuadSlack);
    double eigenvalueFloor = 0.0;
    if (k.srcSupport == 0 && k.destSupport == 0) {
        if (!PointCovariances(k, node, destinationOfRank, cov, node.rhs, eigenvalueFloor))
            return;
    } else {
        const auto earlier = [&](int m) { return EarlierDestination(node, destinationOfRank, m); };
        for (int i = 0; i < n; ++i)
            for (int j = i; j < n; ++j) {
                double c;
                if (i < nd && j < nd)
                    c = cache.SourceCovariance(node.data[i], node.data[j]);
                else if (i < nd)
                    c = cache.SourceDestinationCovariance(node.data[i], earlier(j - nd));
                else
                    c = cache.DestinationCovariance(earlier(i - nd), earlier(j - nd));
                if (!(c >= 0.0))
                    return;
                cov[size_t(j) * n + i] = cov[size_t(i) * n + j] = c;
            }
        for (int i = 0; i < n; ++i) {
            const double c = i < nd ? cache.SourceDestinationCovariance(node.data[i], d)
                                    : cache.DestinationCovariance(earlier(i - nd), d);
            if (!(c >= 0.0))
                return;
            node.rhs[size_t(i)] = c;
        }
    }
    const double pointVariance = SimulationPointVariance(k, d);
    if (pointVariance < 0.0)
        return;

    const int size = n + border;
    // Without unbiasedness rows the system is the covariances themselves.
    thread_local std::vector<double> bordered;
    thread_local std::vector<double> b;
    const double* system = cov.data();
    b.assign(node.rhs.begin(), node.rhs.end());
    if (border > 0) {
        bordered.assign(size_t(size) * size, 0.0);
        double* const entries = bordered.data();
        const auto at = [entries, size](int r, int c) -> double& { return entries[size_t(c) * size + r]; };
        b.resize(size_t(size), 0.0);
        for (int j = 0; j < n; ++j)
            std::copy(cov.begin() + ptrdiff_t(j) * n, cov.begin() + ptrdiff_t(j + 1) * n,
                      bordered.begin() + ptrdiff_t(j) * size);
        const double c = k.krigingType == TrendKriging ? ConstraintScale(k) : 1.0;
        for (int i = 0; i < n; ++i)
            at(i, n) = at(n, i) = c;
        b[size_t(n)] = c;
        for (int q = 0; q + 1 < border; ++q) {
            for (int i = 0; i < n; ++i) {
                double f;
                if (k.krigingType == TrendKriging)
                    f = c
                        * ScaledTerm(k.trendCoefficients[q], node.point, NeighbourPoint(k, node, destinationOfRank, i));
                else
                    f = i < nd ? Drift(k.srcDriftData[q], node.data[i])
                               : Drift(k.destDriftData[q], EarlierDestination(node, destinationOfRank, i - nd));
                at(i, n + 1 + q) = at(n + 1 + q, i) = f;
            }
            // The trend terms evaluated at the node itself: 0 on an axis, 1 elsewhere.
            b[size_t(n + 1 + q)] = k.krigingType == TrendKriging
                                       ? c * ScaledTerm(k.trendCoefficients[q], node.point, node.point)
                                       : Drift(k.destDriftData[q], d);
        }
        system = bordered.data();
    }

    thread_local std::vector<double> w;
    w.clear();
    const bool solved = size == 0 || Solve(system, size, b.data(), border == 0, w, border == 0 ? eigenvalueFloor : 0.0);
    if (writeMatrix && size > 0) {
        velt_matrix a(size, size, 0.0);
        std::copy(system, system + size_t(size) * size, a.data());
        node.matrixText.clear();
        const int id = d;
        WriteKrigingMatrixText(k, solved, a, 1, &id, node.matrixText);
    }
    if (!solved)
        return;
    w.resize(size_t(n));
    // The variance drawn from: the simple-kriging variance of the same neighbours.
    if (border == 0) {
        Conclude(k, w, SimpleKrigingExplained(w.data(), node), pointVariance, fallback, node);
        return;
    }
    thread_local std::vector<double> x;
    if (!Solve(cov.data(), n, node.rhs.data(), true, x, eigenvalueFloor))
        return;
    Conclude(k, w, SimpleKrigingExplained(x.data(), node), pointVariance, fallback, node);
}

void SolveSimulationNodes(const KrigingSettings& k, KrigingCovarianceCache& cache,
                          const QVector<int>& destinationOfRank, bool writeMatrix, SimulationNode& first,
                          SimulationNode& second)
{
    SimulationNode* const nodes[2] = { &first, &second };
    const int n = first.data.size() + first.earlier.size();
    const auto alone = [&] {
        for (SimulationNode* node : nodes)
            SolveSimulationNode(k, cache, destinationOfRank, writeMatrix, *node);
    };
    // Only systems of points of one size without unbiasedness rows, whose covariances the
    // distinct-place fill gives, are solved side by side.
    if (writeMatrix || k.srcSupport != 0 || k.destSupport != 0 || BorderCount(k) != 0 || k.model.IsAnisotropic()
        || n == 0 || second.data.size() + second.earlier.size() != n) {
        alone();
        return;
    }
    thread_local std::vector<double> cov[2];
    thread_local std::vector<double> w[2];
    double floors[2];
    double pointVariances[2];
    for (int c = 0; c < 2; ++c) {
        SimulationNode& node = *nodes[c];
        node.outcome = SimulationNode::Outcome::Failed;
        node.negativeVariance = false;
        node.hasDataEstimate = false;
        node.weights.clear();
        node.rhs.assign(size_t(n), 0.0);
        cov[c].resize(size_t(n) * n + QuadSlack);
        pointVariances[c] = SimulationPointVariance(k, node.destination);
        if (DistinctPlaceCovariances(k, node, destinationOfRank, cov[c], node.rhs, floors[c]) != FastFill::Filled
            || pointVariances[c] < 0.0) {
            alone();
            return;
        }
        w[c].assign(node.rhs.begin(), node.rhs.end());
    }
    double* const systems[2] = { cov[0].data(), cov[1].data() };
    double* const solutions[2] = { w[0].data(), w[1].data() };
    if (!FactorAndSolveFlooredPair(systems, n, solutions, floors)) {
        alone();
        return;
    }
    for (int c = 0; c < 2; ++c)
        Conclude(k, w[c], SimpleKrigingExplained(w[c].data(), *nodes[c]), pointVariances[c], false, *nodes[c]);
}

double SimulationNodeDataEstimate(const KrigingSettings& k, const SimulationNode& node)
{
    const int nd = node.data.size();
    const bool localMeans = k.krigingType == LocalMeanKriging;
    double estimate = 0.0;
    for (int i = 0; i < nd; ++i) {
        const int a = node.data[i];
        const double z = k.srcData.value(a) - (localMeans ? k.srcLocalMeanData.value(a) : 0.0);
        estimate += node.weights[size_t(i)] * z;
    }
    return estimate;
}

std::vector<double> SimulationDataScores(const KrigingSettings& k)
{
    const bool localMeans = k.krigingType == LocalMeanKriging;
    std::vector<double> scores(size_t(std::max(k.srcData.count(), 0)), std::nan(""));
    try {
        for (int a = 0; a < int(scores.size()); ++a)
            if (!k.srcData.isMissing(a) && !(localMeans && k.srcLocalMeanData.isMissing(a)))
                scores[size_t(a)] = k.srcData.value(a) - (localMeans ? k.srcLocalMeanData.value(a) : 0.0);
    } catch (const std::exception&) {
        // A container that cannot be read as numbers: the rest stay NaN.
    }
    return scores;
}

double SimulationNodeDataEstimate(const KrigingSettings& k, const SimulationNode& node,
                                  const std::vector<double>& scores)
{
    const int nd = node.data.size();
    double estimate = 0.0;
    for (int i = 0; i < nd; ++i) {
        const int a = node.data[i];
        const double z = size_t(a) < scores.size() ? scores[size_t(a)] : std::nan("");
        if (std::isnan(z))
            return SimulationNodeDataEstimate(k, node);
        estimate += node.weights[size_t(i)] * z;
    }
    return estimate;
}

double SimulationNodeEstimate(const KrigingSettings& k, const SimulationNode& node,
                              const QVector<int>& destinationOfRank, const QVector<double>& values)
{
    const int nd = node.data.size();
    const bool localMeans = k.krigingType == LocalMeanKriging;
    double estimate = node.hasDataEstimate ? node.dataEstimate : SimulationNodeDataEstimate(k, node);
    for (int m = 0; m < node.earlier.size(); ++m) {
        const int b = EarlierDestination(node, destinationOfRank, m);
        const double s = values[b] - (localMeans ? k.destLocalMeanData.value(b) : 0.0);
        estimate += node.weights[size_t(nd + m)] * s;
    }
    if (localMeans)
        estimate += k.destLocalMeanData.value(node.destination);
    return estimate;
}

bool RescaleModelToUnitSill(VariogramModelAtTProps& model)
{
    double sill = 0.0;
    for (const VariogramBasicModelProps& s : model.structures) {
        if (s.modelType == 4)
            return false;
        sill += s.sill;
    }
    if (!(sill > 0.0))
        return false;
    for (VariogramBasicModelProps& s : model.structures)
        s.sill /= sill;
    return true;
}

QString SimulationNodeDataText(const KrigingSettings& k, const SimulationNode& node,
                               const QVector<int>& destinationOfRank, const QVector<double>& values)
{
    const auto number = [](double v) { return QString::number(v, 'g', 6); };
    const int t = k.krigingType;
    QString text;
    text += QStringLiteral("Data for destination object, %1 at (%2, %3):")
                .arg(node.destination)
                .arg(number(node.point.x()), number(node.point.y()));
    text += LineEnd;
    text += QLatin1String("\t\t\t\tR.H.S.\tkriging\tdataset");
    if (t == LocalMeanKriging)
        text += QLatin1String("\tLocal");
    if (t == ExternalDriftKriging)
        for (int q = 0; q < k.srcDriftData.size(); ++q)
            text += QStringLiteral("\tDrift %1").arg(q + 1);
    text += LineEnd;
    text += QLatin1String("\tId\tx\ty\tvector\tweights\tvalue");
    if (t == LocalMeanKriging)
        text += QLatin1String("\tmean");
    if (t == ExternalDriftKriging)
        for (int q = 0; q < k.srcDriftData.size(); ++q)
            text += QLatin1String("\tvalue");
    text += LineEnd;
    const int nd = node.data.size();
    const auto row = [&](int id, const QPointF& p, int i, double value, double localMean,
                         const QVector<VELT_ConstDataContainer>& drifts) {
        text += QStringLiteral("\t%1\t%2\t%3\t%4\t%5\t%6\t")
                    .arg(id)
                    .arg(number(p.x()), number(p.y()), number(node.rhs.at(size_t(i))),
                         number(node.weights.at(size_t(i))), number(value));
        if (t == LocalMeanKriging)
            text += number(localMean) + QLatin1Char('\t');
        if (t == ExternalDriftKriging)
            for (const VELT_ConstDataContainer& drift : drifts)
                text += number(drift.value(id)) + QLatin1Char('\t');
        text += LineEnd;
    };
    for (int i = 0; i < nd; ++i) {
        const int a = node.data[i];
        row(a, k.srcPoints.value(a), i, k.srcData.value(a), t == LocalMeanKriging ? k.srcLocalMeanData.value(a) : 0.0,
            k.srcDriftData);
    }
    text += QLatin1String("simulated neighbors");
    text += LineEnd;
    for (int m = 0; m < node.earlier.size(); ++m) {
        const int b = EarlierDestination(node, destinationOfRank, m);
        row(b, k.destPoints.value(b), nd + m, values[b], t == LocalMeanKriging ? k.destLocalMeanData.value(b) : 0.0,
            k.destDriftData);
    }
    text += LineEnd;
    return text;
}
