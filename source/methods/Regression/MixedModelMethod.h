#pragma once
// Mixed model regression of a stored mixed model: per time interval a linear, logistic or Poisson
// mixed fit with subjects from a subject dataset or from the polygons or cells of a group
// geography, into six datasets of the lower level geography (marginal and conditional means,
// residuals and standard errors), three per random column in the group geography (the groups'
// random coefficients, their standard errors and P-values) and an HTML report in the log.

#include "MethodParameter.h"
#include "MethodReport.h"
#include "RegressionWorkspace.h"

#include <QVector>

// The 15 values: geography, model, type, estimation procedure, variance structure, algorithm,
// convergence criterion, the two iteration limits, "Yes" to weight, weight dataset, start time,
// end time, output folder, "Yes" to log the random coefficients. workspace may be null.
bool RunMixedModelRegression(const QVector<MethodParameter>& values, MethodReport* report,
                             RegressionWorkspace* workspace);
