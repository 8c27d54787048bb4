#pragma once
// The geometry library's point-tree hit, which the point-tree queries return: the header lives with
// its library and is seen here, so that a plug-in needs only this folder.

#include "../../kestrelon/ptTreeQueryResult.h"
