#pragma once
// Aspatial regression of a stored model: per time interval a linear, logistic or Poisson fit of
// the full model, or of the terms best-subset or stepwise selection keeps, into three datasets
// (estimated means, residuals and the means' standard errors), an HTML report in the log and a
// residual map.

#include "MethodParameter.h"
#include "MethodReport.h"
#include "RegressionWorkspace.h"

#include <QString>
#include <QVector>

// The 14 values: geography, model, type, selection procedure, the three best-subset criteria,
// P to enter, P to stay, "Yes" to weight, weight dataset, start time, end time, output folder.
// workspace may be null; the run then keeps its numbers for its own length only.
bool RunAspatialRegression(const QVector<MethodParameter>& values, MethodReport* report,
                           RegressionWorkspace* workspace);

// The long description of the run's datasets.
QString AspatialRegressionDescription(const QVector<MethodParameter>& values);
