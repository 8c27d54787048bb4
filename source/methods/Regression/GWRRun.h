#pragma once
// Geographically weighted regression of a stored model of a point geography: per time interval a
// linear, logistic or Poisson fit at every object of the same or another geography (points,
// polygons at their centroids, raster cells at their centres) over its neighbours, weighted by a
// distance kernel of a given or cross-validated bandwidth, written as local coefficients, tests
// and statistics.

#include "MethodParameter.h"
#include "MethodReport.h"

#include <QString>
#include <QVector>

// The 22 values: source geography, model, "Same as source" or "Specify", output geography, type,
// neighbour method, range, count, weight method, bandwidth method, bandwidth, "Yes" to set the
// search range, its minimum and maximum, steps, "Yes" to weight, weight dataset, start time, end
// time, "Yes" for term outputs, "Yes" for variable outputs, output folder.
bool RunGWR(const QVector<MethodParameter>& values, MethodReport* report);

// The settings text written as every output's long description.
QString GWRDescription(const QVector<MethodParameter>& values);
