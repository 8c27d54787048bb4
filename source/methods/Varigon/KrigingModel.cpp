#include "KrigingModel.h"

#include "QuadLanes.h"
// The structure curves' instances on four lanes return wide vectors; every one is inlined (see
// PlainCovariancesWide), so the warning that such a return's ABI differs with AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#include "VariogramStructureShape.h"

#include <algorithm>
#include <cmath>

#include <immintrin.h>

KrigingModel::KrigingModel(const VariogramModelAtTProps& summary)
{
    mModel.basicModels.clear();
    QVector<double> powerSills;
    for (const VariogramBasicModelProps& s : summary.structures) {
        const auto type = VariogramBasicModel::ModelType(s.modelType);
        const bool power = type == VariogramBasicModel::Power;
        mModel.basicModels.append(
            VariogramBasicModel(type, power ? s.slope : s.sill, s.azimuth, s.minRange, s.maxRange));
        powerSills.append(power ? s.sill : 0.0);
    }
    Prepare(powerSills);
}

KrigingModel::KrigingModel(const VariogramModelAtT& model, const QVector<double>& powerSills) : mModel(model)
{
    Prepare(powerSills);
}

void KrigingModel::Prepare(const QVector<double>& powerSills)
{
    const int n = mModel.basicModels.size();
    mStructureSills.resize(n);
    mStructureCutoffs.resize(n);
    mSill = mSillSubstitute = mCutoff = 0.0;
    mNoSill = mAnisotropic = false;
    // The model's cut-off is the largest structure's, each taken at an equal share of the tail.
    const double share = n > 0 ? CutoffEpsilon / n : CutoffEpsilon;
    for (int i = 0; i < n; ++i) {
        const VariogramBasicModel& s = mModel.basicModels[i];
        if (s.minimumRange != s.maximumRange)
            mAnisotropic = true;
        if (s.type == VariogramBasicModel::Power) {
            mNoSill = true;
            mStructureSills[i] = i < powerSills.size() ? powerSills[i] : 0.0;
            mStructureCutoffs[i] = HUGE_VAL;
        } else {
            mStructureSills[i] = s.contribution;
            // Spherical and cubic structures reach their contribution at their range exactly:
            // cutting them earlier would drop correlations that kriging weights still feel.
            const bool compact = s.type == VariogramBasicModel::Spherical || s.type == VariogramBasicModel::Cubic;
            mStructureCutoffs[i] = s.type == VariogramBasicModel::Nugget ? 0.0
                                   : compact                             ? s.maximumRange
                                                                         : s.GetEpsilonRange(share);
            mSill += s.contribution;
        }
        mSillSubstitute += mStructureSills[i];
        mCutoff = std::max(mCutoff, mStructureCutoffs[i]);
    }
    if (mNoSill)
        mSill = -1.0;
    mPlain.clear();
    bool plain = !mAnisotropic && !mNoSill;
    for (int i = 0; i < n && plain; ++i) {
        const VariogramBasicModel& s = mModel.basicModels[i];
        switch (s.type) {
        case VariogramBasicModel::Nugget:
        case VariogramBasicModel::Spherical:
        case VariogramBasicModel::Exponential:
        case VariogramBasicModel::Gaussian:
        case VariogramBasicModel::Cubic:
            // The structure's sill is its contribution.
            mPlain.push_back({ s.type, s.contribution, mStructureCutoffs[i], s.maximumRange,
                               s.minimumRange == 0.0 || s.maximumRange == 0.0 });
            break;
        default: plain = false;
        }
    }
    if (!plain)
        mPlain.clear();
}

double KrigingModel::PlainStructureCovariance(const PlainStructure& s, double h)
{
    // The same operations, in the same order, as the structure's own covariance and value. Near
    // its range a compact structure's shape is 1 less a difference of terms near 7 that rounding
    // can carry past 1: it is held at 1, so that the covariance there is 0 and never a negative
    // figure, which the kriging fills read as a covariance that cannot be had.
    if (s.type == VariogramBasicModel::Nugget)
        return h == 0.0 ? s.contribution : 0.0;
    if (h >= s.cutoff)
        return 0.0;
    const double c = s.contribution;
    const double g = s.constant ? c : c * std::min(VariogramStructureShape(s.type, h, s.range), 1.0);
    return s.contribution - g;
}

double KrigingModel::PlainCovariance(double h) const
{
    double value = 0.0;
    for (const PlainStructure& s : mPlain)
        value += PlainStructureCovariance(s, h);
    return value;
}

double KrigingModel::EigenvalueFloor() const
{
    // The matrix is the nugget times the identity plus the other structures' matrix, which is
    // positive semidefinite: a structure of range 0 adds its contribution to the diagonal alone.
    double nugget = 0.0;
    for (const PlainStructure& s : mPlain) {
        if (!(s.contribution >= 0.0))
            return 0.0;
        if (s.type == VariogramBasicModel::Nugget)
            nugget += s.contribution;
        else if (s.type != VariogramBasicModel::Spherical && s.type != VariogramBasicModel::Cubic)
            return 0.0;
    }
    return nugget;
}

double KrigingModel::StructureVariogram(int structure, double h, double direction) const
{
    const VariogramBasicModel& s = mModel.basicModels[structure];
    if (s.type != VariogramBasicModel::Power && s.type != VariogramBasicModel::Nugget
        && h >= mStructureCutoffs[structure])
        return s.contribution;
    return s.GetBasicModelValue(h, direction);
}

double KrigingModel::StructureCovariance(int structure, double h, double direction) const
{
    const VariogramBasicModel& s = mModel.basicModels[structure];
    if (s.type == VariogramBasicModel::Nugget)
        return h == 0.0 ? s.contribution : 0.0;
    if (s.type != VariogramBasicModel::Power && h >= mStructureCutoffs[structure])
        return 0.0;
    const double covariance = mStructureSills[structure] - s.GetBasicModelValue(h, direction);
    // As in the plain structures: a compact shape that rounding carried past 1 is at its sill.
    const bool compact = s.type == VariogramBasicModel::Spherical || s.type == VariogramBasicModel::Cubic;
    if (compact && s.contribution >= 0 && covariance < 0)
        return 0.0;
    return covariance;
}

double KrigingModel::Variogram(double h, double direction) const
{
    double value = 0.0;
    for (int i = 0; i < mModel.basicModels.size(); ++i)
        value += StructureVariogram(i, h, direction);
    return value;
}

double KrigingModel::Covariance(double h, double direction) const
{
    if (!mPlain.empty())
        return PlainCovariance(h);
    double value = 0.0;
    for (int i = 0; i < mModel.basicModels.size(); ++i)
        value += StructureCovariance(i, h, direction);
    return value;
}

namespace {
// One plain structure's covariance added at each lag, four lags at a time where the structure is
// a nugget or a spherical or cubic curve: each lane takes the scalar path's operations in its
// order, branches turned into selections, so the lanes give the scalar path's doubles. `scalar`
// is the structure's own covariance at one lag, for the rest.
template <typename Structure, typename Scalar>
inline __attribute__((always_inline)) void AddStructureBody(const Structure& s, const double* lags, double* values,
                                                            int count, Scalar scalar)
{
    int k = 0;
    const bool polynomial =
        !s.constant && (s.type == VariogramBasicModel::Spherical || s.type == VariogramBasicModel::Cubic);
    const double contribution = s.contribution;
    const Quad c = { contribution, contribution, contribution, contribution };
    const Quad zero = {};
    if (s.type == VariogramBasicModel::Nugget) {
        for (; k + 4 <= count; k += 4) {
            Quad h, v;
            LoadQuad(h, lags + k);
            LoadQuad(v, values + k);
            v += h == zero ? c : zero;
            StoreQuad(values + k, v);
        }
    } else if (polynomial) {
        const Quad a = { s.range, s.range, s.range, s.range };
        const Quad cutoff = { s.cutoff, s.cutoff, s.cutoff, s.cutoff };
        const Quad one = { 1.0, 1.0, 1.0, 1.0 };
        const bool spherical = s.type == VariogramBasicModel::Spherical;
        for (; k + 4 <= count; k += 4) {
            Quad h, v;
            LoadQuad(h, lags + k);
            LoadQuad(v, values + k);
            const Quad q = h / a;
            Quad shape = spherical ? SphericalCurve(q) : CubicCurve(q);
            // The shape where it is NaN, as std::min(shape, 1.0) keeps a NaN shape.
            shape = one < shape ? one : shape;
            const Quad g = h >= a ? c : c * shape;
            v += h >= cutoff ? zero : c - g;
            StoreQuad(values + k, v);
        }
    }
    for (; k < count; ++k)
        values[k] += scalar(lags[k]);
}

// The square roots of the first lags of a chunk of n, four at a time: the processor's own
// instruction, correctly rounded at any width. How many were taken comes back.
struct WideRoots
{
    __attribute__((target("avx"))) static int Apply(const double* squaredLags, double* lags, int n)
    {
        int k = 0;
        for (; k + 4 <= n; k += 4)
            _mm256_storeu_pd(lags + k, _mm256_sqrt_pd(_mm256_loadu_pd(squaredLags + k)));
        return k;
    }
};

struct NarrowRoots
{
    static int Apply(const double* squaredLags, double* lags, int n)
    {
        int k = 0;
        for (; k + 2 <= n; k += 2)
            _mm_storeu_pd(lags + k, _mm_sqrt_pd(_mm_loadu_pd(squaredLags + k)));
        return k;
    }
};

// The covariances of a model of plain structures at squared lags, a few lags at a time, so that
// they stay at hand for every structure.
template <typename Roots, typename Structure, typename Scalar>
inline __attribute__((always_inline)) void PlainCovariancesBody(const std::vector<Structure>& plain,
                                                                const double* squaredLags, double* values, int count,
                                                                Scalar scalar)
{
    constexpr int Chunk = 64;
    double lags[Chunk];
    for (int start = 0; start < count; start += Chunk) {
        const int n = std::min(Chunk, count - start);
        for (int k = Roots::Apply(squaredLags + start, lags, n); k < n; ++k)
            lags[k] = std::sqrt(squaredLags[start + k]);
        double* out = values + start;
        std::fill(out, out + n, 0.0);
        for (const Structure& s : plain)
            AddStructureBody(s, lags, out, n, [&](double h) { return scalar(s, h); });
    }
}
} // namespace

// Flattened, so that the structure curves' vector instances are inlined into code built for the
// width they take, and no call passes a vector between code built for different widths.
__attribute__((target("avx"), flatten)) void KrigingModel::PlainCovariancesWide(const double* squaredLags,
                                                                                double* values, int count) const
{
    PlainCovariancesBody<WideRoots>(mPlain, squaredLags, values, count, PlainStructureCovariance);
}

__attribute__((flatten)) void KrigingModel::PlainCovariancesNarrow(const double* squaredLags, double* values,
                                                                   int count) const
{
    PlainCovariancesBody<NarrowRoots>(mPlain, squaredLags, values, count, PlainStructureCovariance);
}

void KrigingModel::CovariancesAtSquaredLags(const double* squaredLags, double* values, int count) const
{
    if (mPlain.empty()) {
        for (int k = 0; k < count; ++k)
            values[k] = Covariance(std::sqrt(squaredLags[k]), 0.0);
        return;
    }
    if (ProcessorHasAvx())
        PlainCovariancesWide(squaredLags, values, count);
    else
        PlainCovariancesNarrow(squaredLags, values, count);
}
