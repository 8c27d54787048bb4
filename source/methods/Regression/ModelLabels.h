#pragma once
// What the regression methods read of a stored model besides its design: the names its outputs
// and reports show for datasets and design columns, and the model checks every method makes
// before it runs.

#include "RegressionModels.h"

#include <QString>

QString DatasetName(int datasetId);

// The numeric variables joined by "*", then ", name=level" for each categorical one.
QString ColumnLabel(const TermLevel& level);

// Some term has no numeric variable, which a zero-intercept model cannot code.
bool HasPurelyCategoricalTerm(const RegressionModel& model);

// The dataset's distinct values are exactly the numbers 0 and 1.
bool HoldsZeroAndOneOnly(int datasetId);
