#pragma once
// The variogram model of one kriging interval, prepared for covariances: the data library's nested
// model with the sill that its covariances are taken from and the lag beyond which the model
// counts as uncorrelated.

#include "PluginAPI.h"
#include "VariogramModelAtT.h"

#include <QVector>

#include <vector>

class KrigingModel
{
public:
    // The tail share at which a structure counts as having reached its contribution.
    static constexpr double CutoffEpsilon = 1e-6;

    KrigingModel() { mModel.basicModels.clear(); }
    // Power structures take their value at the geography's diagonal (the summary's sill) as the
    // sill their covariance is measured from.
    explicit KrigingModel(const VariogramModelAtTProps& summary);
    KrigingModel(const VariogramModelAtT& model, const QVector<double>& powerSills);

    bool IsEmpty() const { return mModel.basicModels.isEmpty(); }
    int StructureCount() const { return mModel.basicModels.size(); }
    const VariogramModelAtT& Model() const { return mModel; }

    // The sum of the contributions; negative when a power structure leaves the model unbounded.
    double Sill() const { return mSill; }
    // The covariance at lag 0: the sill, power structures counted at their diagonal value.
    double SillSubstitute() const { return mSillSubstitute; }
    bool HasNoSill() const { return mNoSill; }
    bool IsAnisotropic() const { return mAnisotropic; }
    // The lag at and beyond which the whole model is uncorrelated; +infinity with a power structure.
    double Cutoff() const { return mCutoff; }
    double StructureCutoff(int structure) const { return mStructureCutoffs[structure]; }
    // What one structure adds to the covariance at lag 0.
    double StructureSill(int structure) const { return mStructureSills[structure]; }

    double StructureVariogram(int structure, double h, double direction) const;
    double StructureCovariance(int structure, double h, double direction) const;
    double Variogram(double h, double direction) const;
    double Covariance(double h, double direction) const;
    // A floor under the smallest eigenvalue of the covariance matrix of any places of which no two
    // are at a lag of 0: the nugget's contribution, when every other structure is spherical or
    // cubic of a positive contribution (positive definite in the plane, and exact to its range).
    // 0 for other models.
    double EigenvalueFloor() const;
    // The whole model for structure -1, else that structure alone.
    double Covariance(int structure, double h, double direction) const
    {
        return structure < 0 ? Covariance(h, direction) : StructureCovariance(structure, h, direction);
    }
    // Covariance(sqrt(s), 0) of every squared lag s, the same doubles; a model of plain structures
    // takes four lags at a time. Only for a model without anisotropy.
    void CovariancesAtSquaredLags(const double* squaredLags, double* values, int count) const;

private:
    void Prepare(const QVector<double>& powerSills);
    // The covariance of a model of plain structures, as the structures' own values give it.
    double PlainCovariance(double h) const;
    struct PlainStructure;
    static double PlainStructureCovariance(const PlainStructure& s, double h);
    // CovariancesAtSquaredLags of a model of plain structures, built for AVX and without.
    void PlainCovariancesWide(const double* squaredLags, double* values, int count) const;
    void PlainCovariancesNarrow(const double* squaredLags, double* values, int count) const;

    // A structure of a model without anisotropy or power structures, read without a call into
    // the data library: kriging and simulation ask for millions of covariances.
    struct PlainStructure
    {
        VariogramBasicModel::ModelType type;
        double contribution;
        double cutoff;
        double range;
        // A range of 0: the structure's value is its contribution.
        bool constant;
    };

    VariogramModelAtT mModel;
    QVector<double> mStructureSills;
    QVector<double> mStructureCutoffs;
    double mSill = 0.0;
    double mSillSubstitute = 0.0;
    double mCutoff = 0.0;
    bool mNoSill = false;
    bool mAnisotropic = false;
    // Every structure, when all are plain; empty otherwise.
    std::vector<PlainStructure> mPlain;
};
