#pragma once
// The geometry library's variant value, which parameter descriptors carry: the header lives with
// its library and is seen here, so that a plug-in needs only this folder.

#include "../../kestrelon/MDatum.h"
