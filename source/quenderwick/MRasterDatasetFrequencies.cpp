#include "MRasterDataset.h"

#include "VELT_Progress.h"

#include <cmath>

bool MRasterDataset::RecalculateFrequencies()
{
    mFrequencies.Clear();
    if (mRealizationData.isEmpty())
        return false;
    qint64 counted = 0;
    for (auto r = mRealizationData.constBegin(); r != mRealizationData.constEnd(); ++r) {
        for (auto image = r->constBegin(); image != r->constEnd(); ++image)
            counted += GetDataCount(r.key(), image.key().timeInInterval());
    }
    const double ratio = counted > 0 ? 5000.0 / double(counted) : HUGE_VAL;
    const qint64 pixels = qint64(mRows) * qint64(mColumns);
    for (const ImageMap& images : mRealizationData) {
        for (const MRasterObservation* image : images) {
            MRasterObservation::CheckOutScope scope(*image);
            mFrequencies.CountPixels(image->GetData(), image->GetByteLength(), pixels, mDataType, mBitDepth,
                                     mMissingFlag, ratio);
        }
        if (VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled())
            return false;
    }
    return true;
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

void MRasterDataset::UpdateFloatFrequencies(float value, bool add)
{
    mFrequencies.UpdateFloatFrequencies(value, add);
}

void MRasterDataset::UpdateHalfFloatFrequencies(unsigned short value, bool add)
{
    mFrequencies.UpdateHalfFloatFrequencies(value, add);
}
