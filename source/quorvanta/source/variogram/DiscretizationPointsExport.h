#pragma once
// The discretization points of a polygon or raster geography as a new point geography of the
// project, to be seen and checked on a map: every point becomes one object that lives over the
// intervals in which it exists, with datasets of its coordinates and of the object it belongs to.

#include "TimeStamp.h"
#include "VariogramDiscretizationPoints.h"

#include <QList>

class MGeoData;

class DiscretizationPointsExport
{
public:
    static const char* const tooLargeTitle;
    static const char* const tooLargeText;

    // The new geography's id; -1 when there was nothing to write or the project refused it (told
    // to the user). ownPoints: every object has points of its own, else the pixel pattern repeats.
    static int Export(const MGeoData& geography, const QList<TimeStamp>& intervals,
                      const DiscretizationPoints& discretization, bool ownPoints);
};
