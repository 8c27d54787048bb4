// Value frequencies of MRasterDataset.

#include "MRasterDataset.h"

#include "MRasterObservation.h"
#include "VELT_Progress.h"

// Rebuilds the dataset's value counts from its images and hands queries and single-value updates
// on to the one mFrequencies member, adding the data type, bit depth and missing flag where a
// query needs them. A rebuild walks the images twice: the first pass totals the present pixels,
// and the second needs that total for the ratio at which pixels are kept. Without images the maps
// end up empty and the result is false. Cancelling is noticed after a whole realization, also
// gives false, and leaves the maps holding the realizations counted so far.
bool MRasterDataset::RecalculateFrequencies()
{
    mFrequencies.Clear();
    if (mRealizationData.isEmpty())
        return false;
    qint64 present = 0;
    for (auto r = mRealizationData.constBegin(); r != mRealizationData.constEnd(); ++r) {
        for (const TimeStamp& stamp : r.value().keys())
            present += GetDataCount(r.key(), stamp.timeInInterval());
    }
    // About Limit pixels are kept; with no more than that every draw is below the ratio.
    const double keepRatio = double(RealizationRasterDataFrequencies::Limit) / double(present);
    // Widened before multiplying: 70000 rows by 70000 columns is 4.9 billion, more than 32 bits
    // hold.
    const qint64 pixels = qint64(mRows) * qint64(mColumns);
    for (auto r = mRealizationData.constBegin(); r != mRealizationData.constEnd(); ++r) {
        for (const MRasterObservation* image : r.value()) {
            // Keeps the pixels checked out while CountPixels reads through the raw pointer;
            // released at the end of each image.
            MRasterObservation::CheckOutScope hold(*image);
            mFrequencies.CountPixels(image->GetData(), image->GetByteLength(), pixels, mDataType, mBitDepth,
                                     mMissingFlag, keepRatio);
        }
        if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
            return false;
    }
    return true;
}

QMap<MDatum, int> MRasterDataset::GetDataFrequencies() const
{
    return mFrequencies.DataFrequencies(mDataType, mBitDepth, mMissingFlag);
}

int MRasterDataset::UniqueValueCount(bool* capped) const
{
    return mFrequencies.UniqueValueCount(mDataType, mBitDepth, mMissingFlag, capped);
}

// No missing flag is passed here, unlike the two queries above; HasMissing uses this to ask for
// the count of the missing value itself.
int MRasterDataset::GetDatumFrequency(const MDatum& value) const
{
    return mFrequencies.DatumFrequency(mDataType, mBitDepth, value);
}

// This getter and those below return the address of the live map, not a copy, so a later rebuild
// shows through the pointer.
const QMap<unsigned char, int>* MRasterDataset::GetInt8Frequencies() const { return &mFrequencies.int8Frequencies; }

const QMap<unsigned short, int>* MRasterDataset::GetInt16Frequencies() const { return &mFrequencies.int16Frequencies; }

const QMap<unsigned int, int>* MRasterDataset::GetInt32Frequencies() const { return &mFrequencies.int32Frequencies; }

const QMap<quint64, int>* MRasterDataset::GetInt64Frequencies() const { return &mFrequencies.int64Frequencies; }

const QMap<double, int>* MRasterDataset::GetDoubleFrequencies() const { return &mFrequencies.doubleFrequencies; }

const QMap<float, int>* MRasterDataset::GetFloatFrequencies() const { return &mFrequencies.floatFrequencies; }

// Keys are 16-bit half-float patterns, not numbers, hence a map apart from the int16 one with the
// same key type.
const QMap<unsigned short, int>* MRasterDataset::GetHalfFloatFrequencies() const
{
    return &mFrequencies.halfFloatFrequencies;
}

void MRasterDataset::UpdateInt8Frequencies(unsigned char value, bool add)
{
    mFrequencies.UpdateInt8Frequencies(value, add);
}

void MRasterDataset::UpdateInt16Frequencies(unsigned short value, bool add)
{
    mFrequencies.UpdateInt16Frequencies(value, add);
}

void MRasterDataset::UpdateInt32Frequencies(unsigned int value, bool add)
{
    mFrequencies.UpdateInt32Frequencies(value, add);
}

void MRasterDataset::UpdateInt64Frequencies(quint64 value, bool add)
{
    mFrequencies.UpdateInt64Frequencies(value, add);
}

void MRasterDataset::UpdateDoubleFrequencies(double value, bool add)
{
    mFrequencies.UpdateDoubleFrequencies(value, add);
}

void MRasterDataset::UpdateFloatFrequencies(float value, bool add) { mFrequencies.UpdateFloatFrequencies(value, add); }

void MRasterDataset::UpdateHalfFloatFrequencies(unsigned short pattern, bool add)
{
    mFrequencies.UpdateHalfFloatFrequencies(pattern, add);
}
