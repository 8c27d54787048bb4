#pragma once
// The data library's nested variogram at one time, which plug-ins evaluate: the header lives with
// its library and is seen here, so that a plug-in needs only this folder.

#include "../VariogramModelAtT.h"
