#pragma once
// One attribute layer of a raster's cells at a display size: the layer's own bit grid when the
// display shows every cell, else a rescaled copy that this object frees. One bit per display pixel,
// least significant first, each row starting on a new byte.

#include <QtGlobal>

class MAttributes;

class RasterMask
{
public:
    // No bits when the attributes are not a raster's or the layer does not exist.
    RasterMask(MAttributes* attributes, int attribute, int columns, int displayColumns, int displayRows);
    ~RasterMask();

    RasterMask(const RasterMask&) = delete;
    RasterMask& operator=(const RasterMask&) = delete;

    bool IsSet(int displayColumn, int displayRow) const;
    bool IsEmpty() const { return mBits == nullptr; }
    // The bit grid, or null.
    const uchar* Bits() const { return mBits; }

private:
    uchar* mBits = nullptr;
    bool mOwned = false;
    int mRowBytes;
    int mDisplayRows;
};
