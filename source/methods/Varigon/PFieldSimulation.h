#pragma once
// P-field simulation: realizations drawn from a kriging result. Every realization of a probability
// field (standard normal values, such as an unconditional simulation gives) shifts each object's
// kriging estimate by the field's value times the kriging standard deviation.

#include "PluginAPI.h"

#include <QString>
#include <QVector>

struct PFieldInputs
{
    int estimateDatasetId = -1;
    int varianceDatasetId = -1;
    int probabilityFieldId = -1;
    qint64 startTime = 0;
    qint64 endTime = 0;
    QString outputName;
};

// The value of one object: estimate + sqrt(variance) x p; NaN where the variance is negative or a
// term is not finite, which leaves the object missing.
double PFieldValue(double estimate, double variance, double p);

// Why the inputs cannot be simulated from (an empty text when they can): a dataset that does not
// exist, is not decimal, or lies on another geography than the estimate.
QString PFieldInputProblem(const PFieldInputs& inputs);

// The intervals in which all three datasets have values, within [start, end].
QVector<Interval> PFieldIntervals(const PFieldInputs& inputs);

// The long description of the output: the method, the date and the inputs as passed.
QString PFieldDescription(const PFieldInputs& inputs, const GeoProps& geography);

// Creates the output of one realization per realization of the probability field, announced and
// appended to the report when the run ends with values. False, with nothing left in the project,
// after a refusal (warning and log line), a cancel ("P field method canceled") or when no object
// of any interval has a value.
bool RunPFieldSimulation(const PFieldInputs& inputs, MethodReport* report);
