#pragma once
// The expression language's view of the project's data: dataset kinds from the geographies' data
// sources, values through read-only containers and statistics from the data sources.

#include "expressions/ExpressionDataAccess.h"

class ProjectDatasetAccess : public ExpressionDataAccess
{
public:
    bool Kind(int datasetId, DatasetKind* kind) const override;
    QVector<MDatum> Values(int datasetId, qint64 time, int realization) override;
    bool Statistics(int datasetId, Statistic statistic, int realization, qint64 time, MDatum* value) override;
};
