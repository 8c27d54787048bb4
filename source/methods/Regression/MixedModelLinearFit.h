#pragma once
// The linear mixed-model fit of one interval: starting values from the least-squares residuals,
// then Newton-Raphson or EM updates of the random-effect covariance until the fractional change of
// minus twice the (restricted) log-likelihood falls below the criterion, then the final statistics,
// the type III tests and the fitted means. Progress and cancel go through the progress dialog.

#include "MixedModelFit.h"

// groups: the random columns' variance groups (used under variance components); termColumns: per
// model term its columns in the fixed design, for the type III tests.
MixedFitOutcome FitLinearMixedModel(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                    const QVector<QVector<int>>& termColumns, const MixedModelFitSettings& settings,
                                    MixedModelFitResult& result);
