#pragma once
// The editable form of a label binding: 0 no label scheme, 10 the simple label scheme.

#include "DataId.h"

struct LabelSettings
{
    int type = 0;
    DataId id;
};
