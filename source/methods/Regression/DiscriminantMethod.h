#pragma once
// Discriminant analysis of a stored model: per time interval of the training geography a linear
// or quadratic normal rule learnt from the group variable's classes, applied to the objects or
// pixels of a target geography (a raster's class probabilities optionally smoothed over 3 by 3
// pixels first), giving the most likely class, its probability and the entropy as datasets and,
// on the training geography itself, the resubstitution tables in the log.

#include "MethodParameter.h"
#include "MethodReport.h"

#include <QString>
#include <QVector>

// The ten values: training geography, model, target geography, "Yes" for the pooled covariance,
// "Equal" priors, "Yes" to smooth a raster target, "Yes" to match time intervals, start time, end
// time, output folder.
bool RunDiscriminant(const QVector<MethodParameter>& values, MethodReport* report);

// The long description of the run's datasets.
QString GetDiscrimDescription(const QVector<MethodParameter>& values);
