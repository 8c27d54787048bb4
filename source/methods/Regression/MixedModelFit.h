#pragma once
// What one interval's mixed-model fit is asked to do and what it gives back.

#include "MixedModelData.h"

#include <QString>
#include <QVector>

struct MixedModelFitSettings
{
    bool ml = false;
    bool vc = true;
    bool em = false;
    double criterion = 1.0e-10;
    int maxIterations = 30;
    int maxNonlinearIterations = 100;
    // The generalised fits only: Poisson (log link) or logistic (logit link), and whether the
    // residual variance is estimated as a dispersion factor.
    bool poisson = false;
    bool dispersion = false;
};

struct MixedModelFitResult
{
    double objective = 0.0;
    // The objective with G = 0: the model without random effects.
    double nullObjective = 0.0;
    double sigma2 = 0.0;
    // Unstructured: sigma2 G over the lower triangle column by column; variance components: sigma2
    // G(k, k) per random column; then sigma2 unless the scale is fixed at 1.
    QVector<double> covarianceEstimates;
    QVector<double> covarianceErrors;
    QVector<QVector<double>> randomCoefficients;
    QVector<QVector<double>> randomErrors;
    velt_vector beta;
    QVector<double> fixedErrors;
    QVector<double> F;
    QVector<int> df;
    // Per subject, on the scale of the response.
    QVector<velt_vector> marginal;
    QVector<velt_vector> conditional;
    QVector<velt_vector> marginalErrors;
    QVector<velt_vector> conditionalErrors;
    bool smallCovariance = false;
};

// Why a fit ended without results. Cancelled: the user stopped it (the run ends); Failed: the
// interval is skipped after the fit has logged its reason.
enum class MixedFitOutcome { Fitted, Failed, Cancelled };
