#pragma once
// The shared body of a missing-value record: a set of missing object ids (vector geographies) or a
// bit mask with one bit per pixel (raster geographies), bit p % 8 of byte p / 8.

#include "quenderwick_export.h"

#include <QSet>
#include <QSharedData>

#include <vector>

class QUENDERWICK_EXPORT MissingData : public QSharedData
{
public:
    enum dataType { Invalid = 0, Raster = 1, Vector = 2 };

    MissingData();
    // For Raster a zeroed mask of ceil(count / 8) bytes; the count is ignored for the other kinds.
    MissingData(dataType kind, int count);
    explicit MissingData(const QSet<int>& ids);
    MissingData(const MissingData& other);
    ~MissingData();

    // Empties the set and zeroes the mask; the mask length stays.
    void clear();

    dataType type;
    QSet<int> ids;
    std::vector<unsigned char> mask;
};
