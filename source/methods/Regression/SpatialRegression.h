#pragma once
// Spatial regression of a stored model with a spatial weight set: per time interval a least-squares
// fit with tests for spatial dependence, or a spatial lag or spatial error model by maximum
// likelihood, into the datasets "Estimated mean", "LeSage-Pace estimate" (lag and error),
// "Residuals" and "Std err of mean", an HTML report in the log and a residual map.

#include "MethodParameter.h"
#include "MethodReport.h"
#include "RegressionWorkspace.h"

#include <QString>
#include <QVector>

#include <functional>

// The 7 values: geography, model, type ("Spatial lag", "Spatial error", anything else least
// squares), weight set, start time, end time, output folder. workspace may be null; the run then
// keeps its tables for its own length only.
bool RunSpatialRegression(const QVector<MethodParameter>& values, MethodReport* report, RegressionWorkspace* workspace);

// The long description of the run's datasets.
QString SpatialRegressionDescription(const QVector<MethodParameter>& values);

// The bytes of memory a run may still take; the system's available memory unless a test sets its
// own probe.
std::function<qint64()>& AvailableMemoryProbe();

// About how many bytes an interval of n objects needs at its peak. Weights with a symmetric similar
// form on a narrow band of the given width keep to the band; otherwise (bandwidth < 0) the dense
// N x N matrices of the eigenvalues and, for the likelihood fits, the inverse and products of
// their variances.
qint64 SpatialRegressionMemoryEstimate(int n, bool likelihoodFit, int bandwidth);
