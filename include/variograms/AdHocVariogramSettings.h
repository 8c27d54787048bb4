#pragma once
// The settings of a variogram model that a plug-in asks for without the variogram dialog: lags,
// directions, variogram map and cloud chosen from the geography's extent (raster geographies from
// their pixel size), with the caller's dataset, estimator and option.

#include "DataId.h"

class MGeoData;
class VariogramModel;

class AdHocVariogramSettings
{
public:
    // Writes every setting of the model; the per-time models are left as they are. False, writing
    // nothing, for a vector geography of lines or mixed objects, whose pairs have no defined places.
    static bool Fill(VariogramModel& model, const MGeoData& geography, const DataId& dataset, int estimator,
                     const DataId& secondDataset, int option, bool discretize);

    // Rows of the 20-column variogram map for a box of the width and height: the whole part of
    // 20 x height / width; 0 for a flat box and for a single point, the largest int where the ratio
    // has no bound.
    static int MapRows(double width, double height);
};
