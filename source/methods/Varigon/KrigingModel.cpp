#include "KrigingModel.h"

#include <algorithm>
#include <cmath>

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

double KrigingModel::PlainCovariance(double h) const
{
    // The same operations, in the same order, as the structures' own covariance and value.
    double value = 0.0;
    for (const PlainStructure& s : mPlain) {
        double covariance;
        if (s.type == VariogramBasicModel::Nugget) {
            covariance = h == 0.0 ? s.contribution : 0.0;
        } else if (h >= s.cutoff) {
            covariance = 0.0;
        } else {
            const double c = s.contribution;
            double g = c;
            if (!s.constant) {
                const double a = s.range;
                const double q = h / a;
                switch (s.type) {
                case VariogramBasicModel::Spherical:
                    g = h >= a ? c : c * (1.5 * q - 0.5 * q * q * q);
                    break;
                case VariogramBasicModel::Exponential:
                    g = c * (1.0 - std::exp(-3.0 * h / a));
                    break;
                case VariogramBasicModel::Gaussian:
                    g = c * (1.0 - std::exp(-3.0 * h * h / (a * a)));
                    break;
                default: {
                    const double q2 = q * q;
                    const double q3 = q2 * q;
                    const double q5 = q3 * q2;
                    g = h >= a ? c : c * (7.0 * q2 - 8.75 * q3 + 3.5 * q5 - 0.75 * q5 * q2);
                }
                }
            }
            covariance = s.contribution - g;
        }
        value += covariance;
    }
    return value;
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
    return mStructureSills[structure] - s.GetBasicModelValue(h, direction);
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
