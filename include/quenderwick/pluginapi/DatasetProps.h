#pragma once
// The properties of one dataset as the program and the plug-ins receive them, by value.

#include "quenderwick_export.h"

#include "DataId.h"
#include "MissingFlag.h"
#include "TimeStamp.h"
#include "VariogramModelProps.h"

#include <QMap>
#include <QString>
#include <QVariant>

struct QUENDERWICK_EXPORT DatasetProps
{
    int id = -1;
    QString name;
    int dataType = 0;
    // Vector datasets: 0 time series, 1 time slice; raster datasets: 1.
    int storageType = 0;
    // 1 for at most one realization, 2 for several.
    int realizationKind = 0;
    int realizationCount = 0;
    int bitDepth = 0;
    QString hierarchyPath;
    QMap<QString, QVariant> metaData;
    TimeStamp timeBounds;
    bool isStatic = false;
    bool invalid = false;
    MissingFlag missingFlag;
    QMap<int, VariogramModelProps> variogramModels;
};
