#include "KrigingModel.h"

#include "VariogramStructureShape.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
                : compact                                            ? s.maximumRange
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
        default:
            plain = false;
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
    if (s.type != VariogramBasicModel::Power && s.type != VariogramBasicModel::Nugget && h >= mStructureCutoffs[structure])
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

namespace
{
#if defined(__SSE2__)
// Lanes of b where the mask is set, of a elsewhere.
__m128d Select(__m128d mask, __m128d b, __m128d a) { return _mm_or_pd(_mm_and_pd(mask, b), _mm_andnot_pd(mask, a)); }

// Two doubles with the arithmetic the structure curves take, so that the lanes evaluate the very
// curves the scalar path does.
struct Lanes
{
    __m128d v;
};
Lanes operator*(Lanes a, Lanes b) { return { _mm_mul_pd(a.v, b.v) }; }
Lanes operator*(double a, Lanes b) { return { _mm_mul_pd(_mm_set1_pd(a), b.v) }; }
Lanes operator+(Lanes a, Lanes b) { return { _mm_add_pd(a.v, b.v) }; }
Lanes operator-(Lanes a, Lanes b) { return { _mm_sub_pd(a.v, b.v) }; }
#endif
} // namespace

void KrigingModel::AddPlainStructure(const PlainStructure& s, const double* lags, double* values, int count)
{
    int k = 0;
    const bool polynomial =
        !s.constant && (s.type == VariogramBasicModel::Spherical || s.type == VariogramBasicModel::Cubic);
#if defined(__SSE2__)
    // Each lane takes the scalar path's operations in its order, branches turned into masks: packed
    // and scalar arithmetic round alike, so the lanes give the scalar path's doubles.
    if (s.type == VariogramBasicModel::Nugget) {
        const __m128d c = _mm_set1_pd(s.contribution);
        for (; k + 2 <= count; k += 2) {
            const __m128d h = _mm_loadu_pd(lags + k);
            const __m128d covariance = _mm_and_pd(_mm_cmpeq_pd(h, _mm_setzero_pd()), c);
            _mm_storeu_pd(values + k, _mm_add_pd(_mm_loadu_pd(values + k), covariance));
        }
    } else if (polynomial) {
        const __m128d c = _mm_set1_pd(s.contribution);
        const __m128d a = _mm_set1_pd(s.range);
        const __m128d cutoff = _mm_set1_pd(s.cutoff);
        const bool spherical = s.type == VariogramBasicModel::Spherical;
        for (; k + 2 <= count; k += 2) {
            const __m128d h = _mm_loadu_pd(lags + k);
            const Lanes q{ _mm_div_pd(h, a) };
            __m128d shape = spherical ? SphericalCurve(q).v : CubicCurve(q).v;
            // The second operand where either is NaN, as std::min(shape, 1.0) keeps a NaN shape.
            shape = _mm_min_pd(_mm_set1_pd(1.0), shape);
            const __m128d g = Select(_mm_cmpge_pd(h, a), c, _mm_mul_pd(c, shape));
            const __m128d covariance = _mm_andnot_pd(_mm_cmpge_pd(h, cutoff), _mm_sub_pd(c, g));
            _mm_storeu_pd(values + k, _mm_add_pd(_mm_loadu_pd(values + k), covariance));
        }
    }
#endif
    (void)polynomial;
    for (; k < count; ++k)
        values[k] += PlainStructureCovariance(s, lags[k]);
}

void KrigingModel::CovariancesAtSquaredLags(const double* squaredLags, double* values, int count) const
{
    if (mPlain.empty()) {
        for (int k = 0; k < count; ++k)
            values[k] = Covariance(std::sqrt(squaredLags[k]), 0.0);
        return;
    }
    // A few lags at a time, so that they stay at hand for every structure.
    constexpr int Chunk = 64;
    double lags[Chunk];
    for (int start = 0; start < count; start += Chunk) {
        const int n = std::min(Chunk, count - start);
        int k = 0;
#if defined(__SSE2__)
        for (; k + 2 <= n; k += 2)
            _mm_storeu_pd(lags + k, _mm_sqrt_pd(_mm_loadu_pd(squaredLags + start + k)));
#endif
        for (; k < n; ++k)
            lags[k] = std::sqrt(squaredLags[start + k]);
        double* out = values + start;
        std::fill(out, out + n, 0.0);
        for (const PlainStructure& s : mPlain)
            AddPlainStructure(s, lags, out, n);
    }
}
