#pragma once
// The views of a regression run's results: a map of the residuals, from dark green through white
// at zero to purple, at the first interval with residuals, and a scatter plot of the fitted against
// the observed values (not for logistic runs), both at the map's time.

#include "PluginAPI.h"

#include <QVector>

// An interval is shown at its start when that is included, else at its middle.
qint64 ResultDisplayTime(const Interval& interval);

void DisplayRegressionResults(const GeoProps& geography, const QVector<Interval>& intervals, int residualDatasetId,
                              int observedDatasetId, int fittedDatasetId, bool noScatter);
