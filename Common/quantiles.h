#pragma once
// Quantile classes over unique values: classes of roughly equal numbers of values, cut between runs
// of equal values, so that equal values never fall into different classes.

#include "common_export.h"

#include <QList>
#include <QMap>

// One class: its smallest and its largest value. Overlapping classes compare as equal, so a class
// map can be searched with a one-value key to find the class that holds the value.
struct COMMON_EXPORT quantile
{
    double lower;
    double upper;

    quantile(double value) : lower(value), upper(value) {}
    quantile(double low, double high) : lower(low), upper(high) {}

    bool operator<(const quantile& other) const { return upper < other.lower; }
};

// Fills classes with classCount classes of the ascending values, numbered from 0. False, leaving
// classes untouched, for an empty or unsorted list or a class count below 1; false too when there
// are fewer unique values than classes, classes then holding one class per unique value.
COMMON_EXPORT bool CalculateQuantileClasses(const QList<double>& values, QMap<quantile, int>& classes, int classCount);
