#pragma once
// Jenks' natural breaks: the division of ascending values into classes of consecutive values that
// minimises the total within-class sum of squared deviations.

#include "quenderwick_export.h"

#include "ProgressCallback.h"

#include <QList>
#include <QVector>

// breakCount is the number of classes plus 1. The result holds the first value, the inner breaks
// (each the mean of the last value of a class and the first of the next) and the last value; it is
// empty for empty values or when the progress callback answers false. Among divisions of equal cost
// the one whose last break lies lowest wins, class by class from the top. Time grows with
// classes × values × log(values), memory with classes × values.
QUENDERWICK_EXPORT QList<double> CalculateJenksBreaks(int breakCount, const QVector<double>& values,
                                                      ProgressCallback progress = nullptr);
