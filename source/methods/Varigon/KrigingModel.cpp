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
    double value = 0.0;
    for (int i = 0; i < mModel.basicModels.size(); ++i)
        value += StructureCovariance(i, h, direction);
    return value;
}
