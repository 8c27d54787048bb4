#pragma once
// The variogram questions that plug-ins ask of a project, answered from the project a controller
// holds: model ids and summaries of a dataset, summaries of non-conditional models, unique model
// names, and the generation (by the application) and storing of a new model. Dataset ids carry
// their geography's id in the upper 16 bits. Missing geographies, datasets or models give empty
// answers.

#include "quenderwick_export.h"

#include "Interval.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QString>

class ControllerBase;

QUENDERWICK_EXPORT QList<int> VariogramModelIdsOf(const ControllerBase& controller, int datasetId);
QUENDERWICK_EXPORT VariogramModelProps VariogramModelPropertiesOf(const ControllerBase& controller, int datasetId,
                                                                  int modelId);
QUENDERWICK_EXPORT VariogramModelProps NonConVariogramModelPropertiesOf(const ControllerBase& controller, int modelId);
QUENDERWICK_EXPORT QString UniqueVariogramModelNameOf(const ControllerBase& controller, int datasetId,
                                                      const QString& base);
// The summary of the model the application made (named as the application named it); with save, a
// model without degenerate structures is stored for the dataset under the requested name and a new
// id, which the summary then carries.
QUENDERWICK_EXPORT VariogramModelProps GenerateVariogramModelWith(ControllerBase& controller, const QString& name,
                                                                  int datasetId, const Interval& interval,
                                                                  int estimator, int estimatorDatasetId,
                                                                  int populationDenominator, bool fitNugget,
                                                                  double fixedNugget, bool randomDiscretization,
                                                                  bool save);
