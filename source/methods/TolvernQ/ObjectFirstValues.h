#pragma once
// The first value of every object of a dataset: the value at the earliest of the object's data
// times at which it has one, as VELT_GetObjectDataValues lists them. A dataset of time slices is
// read a slice at a time, each slice once, instead of once for every object.

#include "datum.h"

#include <QVector>

#include <optional>

// One entry per object below objects; none for an object without a value.
QVector<std::optional<datum>> ObjectFirstValues(int datasetId, int objects);
