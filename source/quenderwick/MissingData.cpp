/*
 * Records missing items either as a set of ids or as a bit mask that starts out all zero.
 */
#include "MissingData.h"

#include <algorithm>

MissingData::MissingData() : type(Invalid) {}

MissingData::MissingData(dataType kind, int count) : type(kind)
{
    // One bit per item in whole bytes: 9 items take (9 + 7) / 8 = 2.
    if (kind == Raster && count > 0)
        mask.assign((static_cast<size_t>(count) + 7) / 8, 0);
}

MissingData::MissingData(const QSet<int>& missingIds) : type(Vector), ids(missingIds) {}

MissingData::MissingData(const MissingData& other)
    : QSharedData(other), type(other.type), ids(other.ids), mask(other.mask)
{
}

MissingData::~MissingData() = default;

void MissingData::clear()
{
    ids.clear();
    std::fill(mask.begin(), mask.end(), 0);
}
