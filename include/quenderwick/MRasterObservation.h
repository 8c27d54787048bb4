#pragma once
// The raster image of one realization at one time stamp: a band whose pixel bytes live in one block
// of the project's block store and are in memory only while the image is checked out. Typed pixel
// reads compare with the dataset's missing-value marker.

#include "quenderwick_export.h"

#include "ContainerCheckOut.h"
#include "MDatum.h"
#include "MRasterBand.h"
#include "MissingFlag.h"
#include "ValueBlock.h"

#include <QVector>

class QDataStream;

class QUENDERWICK_EXPORT MRasterObservation : public MRasterBand, private ValueBlock
{
public:
    // Keeps an image checked out for the life of a scope, also when an exception leaves it.
    typedef ContainerCheckOut<MRasterObservation> CheckOutScope;

    // Stores the band's pixels as a new block at once; the new image is not checked out.
    explicit MRasterObservation(const MRasterBand& band);
    // Reads the image record; its block must be in the store by the first check-out.
    explicit MRasterObservation(QDataStream& stream);
    MRasterObservation(const MRasterObservation&) = delete;
    MRasterObservation& operator=(const MRasterObservation&) = delete;
    // Deletes the block.
    ~MRasterObservation() override;

    // A copy with a block of its own, not checked out; the caller owns it.
    MRasterObservation* clone() const;
    // The image record that the stream constructor reads.
    void SaveToStream(QDataStream& stream) const;

    void SetColorMap(const QVector<unsigned int>& colorMap) override;
    void SetData(const char* data, const QVector<unsigned int>& colorMap) override;
    void SetData(const char* data) override;
    // The first check-out loads the block ("Can't load raster data block" when the store cannot give
    // the image's bytes), the last check-in writes changed pixels back and releases them. Both true.
    virtual bool CheckInObservation() const;
    virtual bool CheckOutObservation() const;

    using ValueBlock::CheckIn;
    using ValueBlock::CheckOut;
    using ValueBlock::GetBlockId;
    using ValueBlock::GetCheckOutCount;
    using ValueBlock::IsDirty;

    // One pixel, chosen by the overload that fits the band's kind; false outside the grid or for a
    // bit depth the overload does not write (double: 16, 32, 64; unsigned: 1, 8, 16, 32, 64;
    // signed: 8, 16, 32, 64).
    bool SetValue(double value, int column, int row);
    bool SetValue(quint64 value, int column, int row);
    bool SetValue(qint64 value, int column, int row);

    // The pixel as its kind gives it; the missing datum when missing or outside the grid.
    MDatum GetValue(int pixel, const MissingFlag& missing) const;
    // False when the pixel is outside the grid or missing, or the bit depth is not read.
    bool GetIntegerValue(int pixel, qint64& value, const MissingFlag& missing) const;
    bool GetIntegerValue(int column, int row, qint64& value, const MissingFlag& missing) const;
    bool GetUnsignedIntegerValue(int pixel, quint64& value, const MissingFlag& missing) const;
    bool GetUnsignedIntegerValue(int column, int row, quint64& value, const MissingFlag& missing) const;
    // For decimal bands only: other bit depths answer true and leave the value as it was.
    bool GetDecimalValue(int pixel, double& value, const MissingFlag& missing) const;
    bool GetDecimalValue(int column, int row, double& value, const MissingFlag& missing) const;
    bool GetValueAsDecimal(int pixel, double& value, const MissingFlag& missing) const;
    bool GetValueAsDecimal(int column, int row, double& value, const MissingFlag& missing) const;
    // Every pixel as a double, missing pixels as -infinity, which outMissing then names (kind 0x100).
    void GetValuesAsDecimal(QVector<double>& values, const MissingFlag& missing, MissingFlag& outMissing) const;

    // Pixels equal to the value, missing or not; the integer form compares the value's low bits
    // of the bit depth, and serves unsigned values too.
    int TallyValue(qint64 value) const;
    int TallyValue(double value) const;

private:
    // The image record's fields as read.
    struct ImageRecord
    {
        qint32 rows = 0;
        qint32 columns = 0;
        qint32 type = 256;
        qint32 bitDepth = 0;
        QVector<unsigned int> colorMap;
        qint32 blockId = -1;
    };

    explicit MRasterObservation(const ImageRecord& record);
    // A colour-map count past the bytes left marks the stream corrupt; a damaged record names no block.
    static ImageRecord ReadImageRecord(QDataStream& stream);

    QByteArray Record() const override;
    void ReadRecord(const QByteArray& bytes, bool found) const override;
    void ReleaseContents() const override;

    bool InGrid(int column, int row) const;
    bool InGrid(int pixel) const;
    int PixelCount() const { return mRows * mColumns; }
};
