#pragma once
// The project's data as method panels and plug-in tabs choose from it: every geography's
// properties in id order, every dataset's properties by geography and dataset id, and the
// non-conditional variogram models.

#include "DatasetProps.h"
#include "GeoProps.h"
#include "VariogramModelProps.h"

#include <QList>
#include <QMap>

class ControllerBase;

struct ProjectDataSnapshot
{
    // Empty without a controller.
    static ProjectDataSnapshot Take(ControllerBase* controller);

    QList<GeoProps> geographies;
    QMap<int, QMap<int, DatasetProps>> datasets;
    QMap<int, VariogramModelProps> variogramModels;
};
