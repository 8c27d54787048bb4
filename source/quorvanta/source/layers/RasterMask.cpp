/*
 * Gives bit lookups on one attribute layer, from borrowed or rescaled bits.
 */
#include "layers/RasterMask.h"

#include "MRasterAttributes.h"

RasterMask::RasterMask(MAttributes* attributes, int attribute, int columns, int displayColumns, int displayRows)
    : mRowBytes((displayColumns + 7) / 8), mDisplayRows(displayRows)
{
    auto* raster = dynamic_cast<MRasterAttributes*>(attributes);
    if (!raster || displayColumns <= 0 || displayRows <= 0)
        return;
    // Borrowed bits need the same row width, and enough rows for every displayRow that IsSet
    // admits; they stay the attributes' property, which must outlive this mask.
    if (displayColumns == columns && raster->GetColumns() == columns && raster->GetRows() >= displayRows) {
        mBits = raster->GetAttributeVector(attribute);
    } else {
        mBits = raster->GetRescaledAttributeVector(attribute, displayColumns, displayRows);
        mOwned = true;
    }
}

RasterMask::~RasterMask()
{
    if (mOwned)
        delete[] mBits;
}

bool RasterMask::IsSet(int displayColumn, int displayRow) const
{
    if (!mBits || displayColumn < 0 || displayRow < 0 || displayRow >= mDisplayRows || displayColumn / 8 >= mRowBytes)
        return false;
    // With 20 display columns a row takes 3 bytes, so column 10 of row 2 is bit 2 of byte 7.
    return (mBits[qint64(displayRow) * mRowBytes + displayColumn / 8] >> (displayColumn % 8)) & 1;
}
