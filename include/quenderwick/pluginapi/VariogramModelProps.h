#pragma once
// Read-only summary of a stored variogram model, handed to plug-ins and parameter widgets.

#include "quenderwick_export.h"

#include "DataId.h"
#include "TimeStamp.h"
#include "VariogramModelAtTProps.h"

#include <QMap>
#include <QString>

struct QUENDERWICK_EXPORT VariogramModelProps
{
    // -1 when there is no model.
    int id = -1;
    QString name;
    int timeFormat = 0;
    DataId datasetId;
    int estimator = 0;
    DataId estimatorDatasetId;
    int populationDenominator = 0;
    // One entry per time of the point-support (deconvolved) model.
    QMap<TimeStamp, VariogramModelAtTProps> models;
    bool hasPowerModel = false;
    bool isAnisotropic = false;
};
