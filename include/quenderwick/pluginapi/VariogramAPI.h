#pragma once
// The variogram questions of the method plug-ins, answered from the installed controller's project:
// model ids and summaries of a dataset, summaries of non-conditional models, unique model names, and
// the generation (by the application) and storing of a new model. Dataset ids carry their
// geography's id in the upper 16 bits. Missing geographies, datasets or models give empty answers.

#include "quenderwick_export.h"

#include "Interval.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QString>

// Without an installed
// controller the answers are empty (the base name for the name).
QUENDERWICK_EXPORT QList<int> VELT_GetVariogramModelIds(int datasetId);
QUENDERWICK_EXPORT VariogramModelProps VELT_GetVariogramModelProperties(int datasetId, int modelId);
QUENDERWICK_EXPORT VariogramModelProps VELT_GetNonConVariogramModelProperties(int modelId);
QUENDERWICK_EXPORT QString VELT_SuggestUniqueVariogramModelName(int datasetId, const QString& base);
QUENDERWICK_EXPORT VariogramModelProps VELT_GenerateVariogramModel(const QString& name, int datasetId,
                                                                   const Interval& interval, int estimator,
                                                                   int estimatorDatasetId, int populationDenominator,
                                                                   bool fitNugget, double fixedNugget,
                                                                   bool randomDiscretization, bool save);
