#pragma once
// The point geography that holds the data of a problem file when no shapefile gives the objects
// their places: one point per object at a random place in the square from 0 to 100, existing
// exactly during the chosen time stamp, marked "Dummy" so that it is not offered for mapping.

#include "TimeAPI.h"
#include "TimeStamp.h"

class ProgramServices;
class MGeoVectorData;

class ProvisionalGeography
{
public:
    // Registers the new geography with the controller, under the name or, when a geography holds
    // it already, the controller's next free name after it, and logs it. An object count of 0 or a
    // geometry file that cannot be written or read back is an internal error.
    static MGeoVectorData* Create(const QString& name, TimeFormat format, ProgramServices& controller,
                                  const TimeStamp& stamp, unsigned objectCount);
};
