/*
 * Holds the pixels of one raster grid as a packed byte buffer, together with a colour map. The
 * constructors that take dimensions size the buffer first, and pixel data is then copied into it
 * whole. A grid whose byte length comes out as zero, or too large for an int, fails an assertion
 * during sizing.
 */
#include "MRasterBand.h"

#include "velt_error.h"

#include <cstring>
#include <limits>
#include <new>

MRasterBand::MRasterBand() : mRows(0), mColumns(0), mType(256), mBitDepth(0) {}

MRasterBand::MRasterBand(int columns, int rows, DataType type, int bitDepth)
    : mRows(rows), mColumns(columns), mType(type), mBitDepth(bitDepth)
{
    SizeData();
}

MRasterBand::MRasterBand(int columns, int rows, DataType type, int bitDepth, const char* data,
                         const QVector<unsigned int>& colorMap)
    : MRasterBand(columns, rows, type, bitDepth)
{
    mColorMap = colorMap;
    SetData(data);
}

MRasterBand::~MRasterBand() = default;

int MRasterBand::PixelCount(int columns, int rows)
{
    if (columns < 0 || rows < 0)
        return -1;
    // The product is taken in 64 bits: 50,000 by 50,000 is 2,500,000,000, which exceeds an int and
    // gives -1.
    const qint64 n = qint64(columns) * qint64(rows);
    return n <= std::numeric_limits<int>::max() ? int(n) : -1;
}

qint64 MRasterBand::ByteLength(int columns, int rows, int bitDepth)
{
    if (columns < 0 || rows < 0)
        return 0;
    const qint64 n = qint64(columns) * qint64(rows);
    // One-bit pixels are packed eight to a byte with one byte added for the remainder, so 20
    // pixels take 3 bytes and 16 pixels also take 3.
    if (bitDepth == 1)
        return n / 8 + 1;
    return qint64(bitDepth) * n / 8;
}

void MRasterBand::SizeData()
{
    const qint64 byteLength = ByteLength(mColumns, mRows, mBitDepth);
    // Pixels are addressed by int and one byte array holds the pixels: a grid past either is
    // reported as the allocation failure it would be.
    if (byteLength > 0)
        VELT_ASSERT_MSG(PixelCount(mColumns, mRows) >= 0 && byteLength <= std::numeric_limits<int>::max() - 64,
                        "Insufficient memory to create new raster");
    VELT_ASSERT(int(byteLength) > 0);
    try {
        mData.resize(int(byteLength));
        mData.reserve(int(byteLength));
    } catch (const std::bad_alloc&) {
        VELT_FAIL("Insufficient memory to create new raster");
    }
}

void MRasterBand::SetColorMap(const QVector<unsigned int>& colorMap) { mColorMap = colorMap; }

void MRasterBand::SetData(const char* data, const QVector<unsigned int>& colorMap)
{
    mColorMap = colorMap;
    MRasterBand::SetData(data);
}

void MRasterBand::SetData(const char* data)
{
    // The caller's buffer must hold at least as many bytes as ByteLength gives for this band. An
    // empty band copies nothing.
    VELT_ASSERT(data != nullptr);
    if (!mData.isEmpty())
        std::memcpy(mData.data(), data, size_t(mData.size()));
}
