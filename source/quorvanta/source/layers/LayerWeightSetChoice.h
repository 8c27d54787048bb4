#pragma once
// A layer and one spatial weight set of its geography, as a menu entry or a command carries the
// choice of the weight set whose neighbours the layer shows. Both ids travel whole: layer ids grow
// for the whole session, so they cannot be packed into a few bits beside the weight-set id.

#include <QMetaType>

struct LayerWeightSetChoice
{
    int layerId = -1;
    // -1 switches the neighbour display off.
    int weightSetId = -1;
};

inline bool operator==(const LayerWeightSetChoice& a, const LayerWeightSetChoice& b)
{
    return a.layerId == b.layerId && a.weightSetId == b.weightSetId;
}

Q_DECLARE_METATYPE(LayerWeightSetChoice)
