#pragma once
// Whether a variogram model summary holds a structure other than a nugget whose value or either
// range is exactly zero (-0.0 included, NaN not): such a model is not stored for a dataset.

#include "VariogramModelProps.h"

bool HasZeroStructure(const VariogramModelAtTProps& model);
// Over every time of the summary, in ascending time order; false for a summary without times.
bool HasZeroStructureAtAnyTime(const VariogramModelProps& model);
