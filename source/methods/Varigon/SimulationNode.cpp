#include "SimulationNode.h"

#include "KrigingReport.h"
#include "KrigingSolver.h"
#include "KrigingSystem.h"

#include <QTextStream>

#include <cmath>
#include <stdexcept>

namespace
{
const QLatin1String LineEnd("\r\n");

QPointF NeighbourPoint(const KrigingSettings& k, const SimulationNode& node, const QVector<int>& destinationOfRank,
                       int i)
{
    const int nd = node.data.size();
    return i < nd ? k.srcPoints.value(node.data[i]) : k.destPoints.value(destinationOfRank[node.earlier[i - nd]]);
}

// Trend terms in coordinates divided by the node's own (a coordinate of exactly 0 divides by 1),
// so that the node's own X and Y are 1 or 0.
double ScaledTerm(int code, const QPointF& node, const QPointF& p)
{
    const double x = p.x() * (node.x() != 0.0 ? 1.0 / node.x() : 1.0);
    const double y = p.y() * (node.y() != 0.0 ? 1.0 / node.y() : 1.0);
    switch (code) {
    case 0:
        return x;
    case 1:
        return y;
    case 2:
        return x * x;
    case 3:
        return x * y;
    case 4:
        return y * y;
    default:
        return 0.0;
    }
}

// The number of unbiasedness rows of the type.
int BorderCount(const KrigingSettings& k)
{
    switch (k.krigingType) {
    case 0:
    case 3:
        return 0;
    case 1:
        return 1;
    case 2:
        return 1 + k.trendCoefficients.size();
    case 4:
        return 1 + k.destDriftData.size();
    default:
        throw std::logic_error("Invalid estimation type");
    }
}

bool Solve(const velt_matrix& a, const std::vector<double>& b, bool positiveDefinite, std::vector<double>& x)
{
    KrigingFactorization f;
    if (!f.Factor(a, positiveDefinite))
        return false;
    velt_matrix column(int(b.size()), 1, 0.0);
    for (size_t i = 0; i < b.size(); ++i)
        column(int(i), 0) = b[i];
    velt_matrix solution;
    if (!f.Solve(column, solution))
        return false;
    x.resize(b.size());
    for (size_t i = 0; i < b.size(); ++i)
        x[i] = solution(int(i), 0);
    return true;
}

double Drift(const VELT_ConstDataContainer& data, int index) { return data.value(index); }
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

void SolveSimulationNode(const KrigingSettings& k, KrigingCovarianceCache& cache,
                         const QVector<int>& destinationOfRank, bool writeMatrix, SimulationNode& node)
{
    const int nd = node.data.size();
    const int n = nd + node.earlier.size();
    int border = BorderCount(k);
    node.outcome = SimulationNode::Outcome::Failed;
    node.negativeVariance = false;
    node.weights.clear();
    node.rhs.assign(size_t(n), 0.0);
    const bool fallback = border > 0 && n < border;
    if (fallback)
        border = 0;
    const int d = node.destination;

    // The neighbour covariances, data first, then earlier nodes, by columns. Filled through the
    // plain storage: an element reference of a matrix checks its sharing on every call.
    velt_matrix covariances(n, n, 0.0);
    double* const cov = covariances.data();
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) {
            double c;
            if (i < nd && j < nd)
                c = cache.SourceCovariance(node.data[i], node.data[j]);
            else if (i < nd)
                c = cache.SourceDestinationCovariance(node.data[i], destinationOfRank[node.earlier[j - nd]]);
            else
                c = cache.DestinationCovariance(destinationOfRank[node.earlier[i - nd]],
                                                destinationOfRank[node.earlier[j - nd]]);
            if (!(c >= 0.0))
                return;
            cov[size_t(j) * n + i] = cov[size_t(i) * n + j] = c;
        }
    for (int i = 0; i < n; ++i) {
        const double c = i < nd ? cache.SourceDestinationCovariance(node.data[i], d)
                                : cache.DestinationCovariance(destinationOfRank[node.earlier[i - nd]], d);
        if (!(c >= 0.0))
            return;
        node.rhs[size_t(i)] = c;
    }
    const double pointVariance = SimulationPointVariance(k, d);
    if (pointVariance < 0.0)
        return;

    const int size = n + border;
    velt_matrix a(size, size, 0.0);
    double* const entries = a.data();
    const auto at = [entries, size](int r, int c) -> double& { return entries[size_t(c) * size + r]; };
    std::vector<double> b(size_t(size), 0.0);
    for (int i = 0; i < n; ++i) {
        b[size_t(i)] = node.rhs[size_t(i)];
        for (int j = 0; j < n; ++j)
            at(i, j) = cov[size_t(j) * n + i];
    }
    if (border > 0) {
        const double c = k.krigingType == 2 ? ConstraintScale(k) : 1.0;
        for (int i = 0; i < n; ++i)
            at(i, n) = at(n, i) = c;
        b[size_t(n)] = c;
        for (int q = 0; q + 1 < border; ++q) {
            for (int i = 0; i < n; ++i) {
                double f;
                if (k.krigingType == 2)
                    f = c * ScaledTerm(k.trendCoefficients[q], node.point, NeighbourPoint(k, node, destinationOfRank, i));
                else
                    f = i < nd ? Drift(k.srcDriftData[q], node.data[i])
                               : Drift(k.destDriftData[q], destinationOfRank[node.earlier[i - nd]]);
                at(i, n + 1 + q) = at(n + 1 + q, i) = f;
            }
            // The trend terms evaluated at the node itself: 0 on an axis, 1 elsewhere.
            b[size_t(n + 1 + q)] = k.krigingType == 2 ? c * ScaledTerm(k.trendCoefficients[q], node.point, node.point)
                                                      : Drift(k.destDriftData[q], d);
        }
    }

    std::vector<double> w;
    const bool solved = size == 0 || Solve(a, b, border == 0, w);
    if (writeMatrix && size > 0) {
        node.matrixText.clear();
        const int id = d;
        WriteKrigingMatrixText(k, solved, a, 1, &id, node.matrixText);
    }
    if (!solved)
        return;
    w.resize(size_t(n));
    // The variance drawn from: the simple-kriging variance of the same neighbours.
    double explained = 0.0;
    if (border == 0) {
        for (int i = 0; i < n; ++i)
            explained += w[size_t(i)] * node.rhs[size_t(i)];
    } else {
        std::vector<double> x;
        if (!Solve(covariances, node.rhs, true, x))
            return;
        for (int i = 0; i < n; ++i)
            explained += x[size_t(i)] * node.rhs[size_t(i)];
    }
    double variance = pointVariance - explained;
    if (k.krigingType == 3 && k.destLocalMeanVarianceData.isValid())
        variance += k.destLocalMeanVarianceData.value(d);
    node.weights = w;
    node.negativeVariance = variance < 0.0;
    node.sigma = node.negativeVariance ? 0.0 : std::sqrt(variance);
    node.outcome = fallback ? SimulationNode::Outcome::SimpleFallback : SimulationNode::Outcome::Solved;
}

double SimulationNodeEstimate(const KrigingSettings& k, const SimulationNode& node,
                              const QVector<int>& destinationOfRank, const QVector<double>& values)
{
    const int nd = node.data.size();
    const bool localMeans = k.krigingType == 3;
    double estimate = 0.0;
    for (int i = 0; i < nd; ++i) {
        const int a = node.data[i];
        const double z = k.srcData.value(a) - (localMeans ? k.srcLocalMeanData.value(a) : 0.0);
        estimate += node.weights[size_t(i)] * z;
    }
    for (int m = 0; m < node.earlier.size(); ++m) {
        const int b = destinationOfRank[node.earlier[m]];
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
    if (t == 3)
        text += QLatin1String("\tLocal");
    if (t == 4)
        for (int q = 0; q < k.srcDriftData.size(); ++q)
            text += QStringLiteral("\tDrift %1").arg(q + 1);
    text += LineEnd;
    text += QLatin1String("\tId\tx\ty\tvector\tweights\tvalue");
    if (t == 3)
        text += QLatin1String("\tmean");
    if (t == 4)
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
        if (t == 3)
            text += number(localMean) + QLatin1Char('\t');
        if (t == 4)
            for (const VELT_ConstDataContainer& drift : drifts)
                text += number(drift.value(id)) + QLatin1Char('\t');
        text += LineEnd;
    };
    for (int i = 0; i < nd; ++i) {
        const int a = node.data[i];
        row(a, k.srcPoints.value(a), i, k.srcData.value(a), t == 3 ? k.srcLocalMeanData.value(a) : 0.0,
            k.srcDriftData);
    }
    text += QLatin1String("simulated neighbors");
    text += LineEnd;
    for (int m = 0; m < node.earlier.size(); ++m) {
        const int b = destinationOfRank[node.earlier[m]];
        row(b, k.destPoints.value(b), nd + m, values[b], t == 3 ? k.destLocalMeanData.value(b) : 0.0,
            k.destDriftData);
    }
    text += LineEnd;
    return text;
}
