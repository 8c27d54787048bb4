#pragma once
// The plug-in functions for missing marks, value frequencies and unique values of a dataset, and
// for realization values carried back from normal scores onto the scale of reference values.
// Failures are quiet: each function's failure value, no message.

#include "quenderwick_export.h"

#include "Interval.h"
#include "VELT_DataContainer.h"
#include "VELT_MissingData.h"
#include "datum.h"

#include <QList>
#include <QSet>
#include <QtGlobal>

QUENDERWICK_EXPORT bool VELT_RecalculateDataFrequencies(int datasetId);
// The number of distinct values, at most the frequency table's limit of 5000; atLimit tells that the
// dataset may hold more. 0, flag untouched, for an unknown dataset.
QUENDERWICK_EXPORT int VELT_GetUniqueDataCount(int datasetId, bool& atLimit);
// Appends one datum per distinct value in ascending order; false when there are none.
QUENDERWICK_EXPORT bool VELT_GetUniqueDataValues(int datasetId, QList<datum>& values);
// Missing (true) when the answer cannot be had.
QUENDERWICK_EXPORT bool VELT_IsVectorDataMissing(int datasetId, int realization, unsigned objectId, qint64 time);
// Adds to the set; it is not emptied first.
QUENDERWICK_EXPORT bool VELT_GetMissingVectorIds(int datasetId, int realization, qint64 time, QSet<int>& missing);
QUENDERWICK_EXPORT bool VELT_SetMissingVectorId(int datasetId, int realization, unsigned objectId,
                                                const Interval& interval);
// The objects or pixels missing at the time in any realization.
QUENDERWICK_EXPORT bool VELT_GetAllMissingRealizationLocations(int datasetId, qint64 time, VELT_MissingData& missing);
// Realization 0.
QUENDERWICK_EXPORT bool VELT_IsNormalScoreDataset(int datasetId, qint64 time);
// The realization's values; a dataset of normal scores has them replaced, rank for rank, by the
// reference values, so the lowest score takes the lowest reference value.
QUENDERWICK_EXPORT bool VELT_GetRealizationValues(int datasetId, int realization, qint64 time,
                                                  const VELT_DataContainer& reference, VELT_DataContainer& values);
