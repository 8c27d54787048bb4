#pragma once
// A single-band raster image in memory: its grid size, pixel kind, bit depth, the packed pixel bytes
// (row-major, little-endian elements, 1-bit pixels eight to a byte) and the colour map it carries.

#include "quenderwick_export.h"

#include "MDataset.h"

#include <QByteArray>
#include <QVector>

class QUENDERWICK_EXPORT MRasterBand
{
public:
    // No rows, no columns, decimal kind, bit depth 0, no bytes.
    MRasterBand();
    // Sizes the pixel bytes without clearing them; the byte length must be positive.
    MRasterBand(int columns, int rows, DataType type, int bitDepth);
    // Copies the byte length's worth of pixels from the pointer.
    MRasterBand(int columns, int rows, DataType type, int bitDepth, const char* data,
                const QVector<unsigned int>& colorMap);
    MRasterBand(const MRasterBand& other) = default;
    MRasterBand& operator=(const MRasterBand& other) = default;
    virtual ~MRasterBand();

    virtual void SetColorMap(const QVector<unsigned int>& colorMap);
    // Both copy GetByteLength bytes; the caller supplies at least that many.
    virtual void SetData(const char* data, const QVector<unsigned int>& colorMap);
    virtual void SetData(const char* data);

    int Rows() const { return mRows; }
    int Columns() const { return mColumns; }
    DataType Type() const { return mType; }
    int BitDepth() const { return mBitDepth; }
    const char* GetData() const { return mData.constData(); }
    int GetByteLength() const { return mData.size(); }
    QVector<unsigned int> GetColorMap() const { return mColorMap; }

    // Pixels of a grid; -1 when a dimension is negative or the count does not fit an int.
    static int PixelCount(int columns, int rows);
    // Bytes of a band: one more than n / 8 for 1-bit pixels (also when n is a multiple of 8),
    // otherwise bitDepth * n / 8, truncated; 0 when a dimension is negative.
    static qint64 ByteLength(int columns, int rows, int bitDepth);

protected:
    // Sets the byte array to exactly the band's byte length.
    void SizeData();

    int mRows;
    int mColumns;
    DataType mType;
    int mBitDepth;
    mutable QByteArray mData;
    QVector<unsigned int> mColorMap;
};
