#pragma once
// The logistic and Poisson mixed-model fits of one interval by penalised quasi-likelihood: outer
// iterations linearise the model about the current fixed and random coefficients into working
// responses and residual weights (canonical links), inner iterations fit that weighted linear
// mixed model with the linear fit's kernels, until the fractional change of its objective falls
// below the criterion. Fitted means and their standard errors are on the scale of the response.

#include "MixedModelFit.h"

MixedFitOutcome FitGeneralizedMixedModel(const MixedModelSubjects& subjects, const QVector<QVector<int>>& groups,
                                         const QVector<QVector<int>>& termColumns,
                                         const MixedModelFitSettings& settings, MixedModelFitResult& result);
