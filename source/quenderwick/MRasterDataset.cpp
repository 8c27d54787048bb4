#include "MRasterDataset.h"

#include "ContainerElements.h"
#include "HalfFloat.h"
#include "MRasterDataSource.h"
#include "RasterMissingRule.h"
#include "VELT_DataContainer.h"
#include "velt_error.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

const TimeStamp staticStamp(0, 0, true, true);

// The first and last integer times a stamp covers.
qint64 FirstCovered(const TimeStamp& s) { return s.inclusiveStart ? s.startTime : s.startTime + 1; }
qint64 LastCovered(const TimeStamp& s) { return s.inclusiveEnd ? s.endTime : s.endTime - 1; }
bool StartsBefore(const TimeStamp& a, const TimeStamp& b) { return FirstCovered(a) < FirstCovered(b); }
bool EndsAfter(const TimeStamp& a, const TimeStamp& b) { return LastCovered(a) > LastCovered(b); }

// The bit width of a container's elements; 0 for codes that are no raster element.
int ElementWidth(VELT_DataContainer::DataType code)
{
    using ContainerElements::Family;
    switch (ContainerElements::familyOf(code)) {
    case Family::Int8:
    case Family::UInt8: return 8;
    case Family::Half:
    case Family::Int16:
    case Family::UInt16: return 16;
    case Family::Float:
    case Family::Int32:
    case Family::UInt32: return 32;
    case Family::Double:
    case Family::Int64:
    case Family::UInt64: return 64;
    default: return 0;
    }
}

// The bytes the container's element array holds.
qint64 ArrayBytes(const VELT_DataContainer& c)
{
    using ContainerElements::Family;
    switch (ContainerElements::familyOf(c.type())) {
    case Family::Double: return qint64(c.doubleData.size()) * 8;
    case Family::Float: return qint64(c.floatData.size()) * 4;
    case Family::Half: return qint64(c.halfData.size()) * 2;
    case Family::Int8: return c.int8Data.size();
    case Family::Int16: return qint64(c.int16Data.size()) * 2;
    case Family::Int32: return qint64(c.int32Data.size()) * 4;
    case Family::Int64: return qint64(c.int64Data.size()) * 8;
    case Family::UInt8: return c.uint8Data.size();
    case Family::UInt16: return qint64(c.uint16Data.size()) * 2;
    case Family::UInt32: return qint64(c.uint32Data.size()) * 4;
    case Family::UInt64: return qint64(c.uint64Data.size()) * 8;
    default: return 0;
    }
}

// The lowest bit of each unsigned element, packed eight pixels to a byte as a 1-bit band holds them.
template <typename T>
QByteArray PackBits(const QVector<T>& values, int count)
{
    QByteArray bytes(count / 8 + 1, '\0');
    for (int p = 0; p < count && p < values.size(); ++p) {
        if (quint64(values[p]) & 1u)
            bytes[p / 8] = char(quint8(bytes[p / 8]) | quint8(1u << (p % 8)));
    }
    return bytes;
}

QByteArray PackedBits(const VELT_DataContainer& c, int count)
{
    using ContainerElements::Family;
    switch (ContainerElements::familyOf(c.type())) {
    case Family::UInt8: return PackBits(c.uint8Data, count);
    case Family::UInt16: return PackBits(c.uint16Data, count);
    case Family::UInt32: return PackBits(c.uint32Data, count);
    case Family::UInt64: return PackBits(c.uint64Data, count);
    default: return QByteArray();
    }
}

} // namespace

MRasterDataset::MRasterDataset(MDataSource* source, const QString& name)
    : MDataset(source, name), mBitDepth(0), mRows(0), mColumns(0)
{
    VELT_ASSERT_MSG(source && source->GetType() == MDataSource::RasterSource, "Invalid data source type");
    Initialize();
}

MRasterDataset::MRasterDataset(MDataSource* source, int id, DataType type, const QString& name, const QString& text,
                               int bitDepth, int realizationCount)
    : MDataset(source, id, type, name, text, realizationCount), mBitDepth(bitDepth), mRows(0), mColumns(0)
{
    if (source && source->GetType() == MDataSource::RasterSource)
        static_cast<const MRasterDataSource*>(source)->GetRasterDims(mColumns, mRows);
    Initialize();
    for (int r = 0; r < mRealizationCount; ++r)
        mRealizationData.insert(r, ImageMap());
}

void MRasterDataset::Initialize()
{
    mDatasetType = 2;
    mMetaData.setTag(QStringLiteral("Creation date"), QDateTime::currentDateTime().toString(Qt::TextDate));
}

MRasterDataset::~MRasterDataset()
{
    // The dataset base keeps no folder of its own, so there is no directory to remove.
    for (ImageMap& images : mRealizationData)
        DeleteImages(images);
}

void MRasterDataset::DeleteImages(ImageMap& images)
{
    qDeleteAll(images);
    images.clear();
}

bool MRasterDataset::IsNumeric() const { return (mDataType & 0x703) != 0; }

bool MRasterDataset::IsDecimal() const { return (mDataType & 0x101) != 0; }

bool MRasterDataset::IsInteger() const { return (mDataType & 0x202) != 0; }

void MRasterDataset::GetRasterDims(unsigned& columns, unsigned& rows) const
{
    columns = mColumns;
    rows = mRows;
}

bool MRasterDataset::IsMissing(double value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(float value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(quint8 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(quint16 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(quint32 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(quint64 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(qint8 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(qint16 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(qint32 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }
bool MRasterDataset::IsMissing(qint64 value) const { return RasterMissingRule::IsMissing(value, mMissingFlag); }

TimeStamp MRasterDataset::UsedStamp(const TimeStamp& stamp) const { return mStatic ? staticStamp : stamp; }

QList<TimeStamp> MRasterDataset::GetRasterIntervals(int realization) const
{
    return mRealizationData.value(realization).keys();
}

QList<TimeStamp> MRasterDataset::GetCommonTimeStamps(int realization) const { return GetRasterIntervals(realization); }

QList<TimeStamp> MRasterDataset::GetDataIntervals(int realization, int) const
{
    return GetRasterIntervals(realization);
}

const MRasterObservation* MRasterDataset::ImageAt(int realization, qint64 time, TimeStamp* stamp) const
{
    const auto found = mRealizationData.constFind(realization);
    if (found == mRealizationData.constEnd())
        return nullptr;
    const TimeStamp instant(time, time, true, true);
    const auto image = found->lowerBound(instant);
    if (image == found->constEnd() || instant < image.key())
        return nullptr;
    if (stamp)
        *stamp = image.key();
    return image.value();
}

const MRasterObservation* MRasterDataset::GetConstRasterInfo(int realization, qint64 time) const
{
    return ImageAt(realization, UsedTime(time));
}

bool MRasterDataset::GetContainingTimeStamp(int realization, qint64 time, TimeStamp& stamp) const
{
    if (mStatic) {
        stamp = staticStamp;
        return true;
    }
    return ImageAt(realization, time, &stamp) != nullptr;
}

MRasterObservation* MRasterDataset::GetRasterInfo(int realization, const TimeStamp& stamp)
{
    const auto found = mRealizationData.find(realization);
    if (found == mRealizationData.end())
        return nullptr;
    const TimeStamp used = UsedStamp(stamp);
    const auto image = found->lowerBound(used);
    if (image == found->end() || used < image.key())
        return nullptr;
    VELT_ASSERT_MSG(image.key() == used, "Time stamp mismatch");
    return image.value();
}

bool MRasterDataset::ObjectValueChanged(int realization, int, qint64 time1, qint64 time2)
{
    return ImageAt(realization, time1) != ImageAt(realization, time2);
}

bool MRasterDataset::GetValue(int realization, int column, int row, qint64 time, quint64& value) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image && image->GetUnsignedIntegerValue(column, row, value, mMissingFlag);
}

bool MRasterDataset::GetValue(int realization, int column, int row, qint64 time, qint64& value) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image && image->GetIntegerValue(column, row, value, mMissingFlag);
}

bool MRasterDataset::GetValue(int realization, int column, int row, qint64 time, double& value) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image && image->GetDecimalValue(column, row, value, mMissingFlag);
}

MDatum MRasterDataset::GetValue(int pixel, qint64 time, int realization) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image ? image->GetValue(pixel, mMissingFlag) : MDatum();
}

MDatum MRasterDataset::GetValue(int pixel, qint64 time, bool interpolate, int realization) const
{
    VELT_ASSERT_MSG(!interpolate, "Raster interpolation not yet implemented");
    return GetValue(pixel, time, realization);
}

bool MRasterDataset::GetValueAsDecimal(int realization, int pixel, qint64 time, double& value) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image && image->GetValueAsDecimal(pixel, value, mMissingFlag);
}

bool MRasterDataset::GetValueAsDecimal(int realization, int column, int row, qint64 time, double& value) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    return image && image->GetValueAsDecimal(column, row, value, mMissingFlag);
}

bool MRasterDataset::GetValuesAsDecimal(int realization, qint64 time, QVector<double>& values,
                                        MissingFlag& outMissing) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    if (!image)
        return false;
    image->GetValuesAsDecimal(values, mMissingFlag, outMissing);
    return true;
}

bool MRasterDataset::IsPixelMissing(int realization, int column, int row, qint64 time) const
{
    if (mDataType == DataTypeCode::RasterDecimal) {
        double value = 0.0;
        return !GetValue(realization, column, row, time, value);
    }
    if (mDataType == DataTypeCode::RasterSigned) {
        qint64 value = 0;
        return !GetValue(realization, column, row, time, value);
    }
    quint64 value = 0;
    return !GetValue(realization, column, row, time, value);
}

template <typename T>
bool MRasterDataset::WritePixel(int realization, T value, int column, int row, const TimeStamp& stamp)
{
    MRasterObservation* image = GetRasterInfo(realization, stamp);
    if (!image || !image->SetValue(value, column, row))
        return false;
    ForgetStatistics(realization);
    RemoveAllVariogramModels();
    return true;
}

bool MRasterDataset::SetValue(int realization, double value, int column, int row, const TimeStamp& stamp)
{
    if (!IsDecimal() || !WritePixel(realization, value, column, row, stamp))
        return false;
    switch (mBitDepth) {
    case 16: {
        quint16 half = 0;
        ConvertDoubleToHalf(&value, &half);
        UpdateHalfFloatFrequencies(half, true);
        break;
    }
    case 32: UpdateFloatFrequencies(float(value), true); break;
    case 64: UpdateDoubleFrequencies(value, true); break;
    default: break;
    }
    return true;
}

bool MRasterDataset::SetValue(int realization, qint64 value, int column, int row, const TimeStamp& stamp)
{
    if (!IsInteger() || !WritePixel(realization, value, column, row, stamp))
        return false;
    switch (mBitDepth) {
    case 8: UpdateInt8Frequencies((unsigned char)(value), true); break;
    case 16: UpdateInt16Frequencies((unsigned short)(value), true); break;
    case 32: UpdateInt32Frequencies((unsigned int)(value), true); break;
    case 64: UpdateInt64Frequencies(quint64(value), true); break;
    default: break;
    }
    return true;
}

bool MRasterDataset::SetValue(int, quint64, int, int, const TimeStamp&) { return false; }

bool MRasterDataset::AddRasterValues(int realization, const TimeStamp& stamp, const MRasterBand& band, bool replace,
                                     bool recalculate)
{
    if (unsigned(band.Columns()) != mColumns || unsigned(band.Rows()) != mRows)
        return false;
    // Every image holds the dataset's pixel kind: the typed reads and the value counts rely on it.
    if (band.Type() != mDataType || band.BitDepth() != mBitDepth)
        return false;
    const TimeStamp ts = UsedStamp(stamp);
    ImageMap& images = mRealizationData[realization];

    const auto first = images.lowerBound(ts);
    if (first == images.end() || ts < first.key()) {
        images.insert(ts, new MRasterObservation(band));
        if (recalculate)
            RecalculateFrequencies();
        ForgetStatistics(realization);
        RemoveAllVariogramModels();
        mTimeBounds = mTimeBounds + ts;
        return true;
    }
    auto last = first;
    for (auto next = std::next(last); next != images.end(); ++next) {
        const TimeStamp& n = next.key();
        const bool overlaps =
            n.startTime < ts.endTime || (n.startTime == ts.endTime && ts.inclusiveEnd && n.inclusiveStart);
        if (!overlaps)
            break;
        last = next;
    }
    const auto end = std::next(last);

    QList<TimeStamp> removals;
    QList<QPair<TimeStamp, MRasterObservation*>> insertions;
    if (replace) {
        for (auto n = first; n != end; ++n) {
            const TimeStamp& stored = n.key();
            if (StartsBefore(stored, ts))
                insertions.append(
                    { TimeStamp(stored.startTime, ts.startTime, stored.inclusiveStart, !ts.inclusiveStart),
                      n.value()->clone() });
            if (EndsAfter(stored, ts))
                insertions.append({ TimeStamp(ts.endTime, stored.endTime, !ts.inclusiveEnd, stored.inclusiveEnd),
                                    n.value()->clone() });
            removals.append(stored);
        }
        insertions.append({ ts, new MRasterObservation(band) });
    } else {
        QList<TimeStamp> gaps;
        const TimeStamp& firstStamp = first.key();
        const TimeStamp& lastStamp = last.key();
        if (StartsBefore(ts, firstStamp))
            gaps.append(TimeStamp(ts.startTime, firstStamp.startTime, ts.inclusiveStart, !firstStamp.inclusiveStart));
        for (auto a = first; a != last; ++a) {
            const TimeStamp& left = a.key();
            const TimeStamp& right = std::next(a).key();
            if (left.endTime < right.startTime
                || (left.endTime == right.startTime && !left.inclusiveEnd && !right.inclusiveStart))
                gaps.append(TimeStamp(left.endTime, right.startTime, !left.inclusiveEnd, !right.inclusiveStart));
        }
        if (EndsAfter(ts, lastStamp))
            gaps.append(TimeStamp(lastStamp.endTime, ts.endTime, !lastStamp.inclusiveEnd, ts.inclusiveEnd));
        for (const TimeStamp& gap : gaps) {
            // A gap between integer times that holds none of them could never be read.
            if (gap.isValid())
                insertions.append({ gap, new MRasterObservation(band) });
        }
    }

    for (const TimeStamp& stored : removals) {
        delete images.value(stored);
        images.remove(stored);
    }
    bool inserted = false;
    for (const auto& entry : insertions) {
        if (images.contains(entry.first)) {
            delete entry.second;
            continue;
        }
        images.insert(entry.first, entry.second);
        inserted = true;
    }
    if (inserted)
        mTimeBounds = mTimeBounds + ts;
    ForgetStatistics(realization);
    RecalculateFrequencies();
    RemoveAllVariogramModels();
    return inserted;
}

bool MRasterDataset::HoldsImages() const
{
    for (const ImageMap& images : mRealizationData) {
        if (!images.isEmpty())
            return true;
    }
    return false;
}

namespace {

// Marks the values of the pixels in held, offset by the lowest value of their range.
template <typename T>
void MarkHeld(const char* data, qint64 count, qint64 lowest, std::vector<bool>& held)
{
    for (qint64 i = 0; i < count; ++i) {
        T pixel;
        std::memcpy(&pixel, data + i * qint64(sizeof(T)), sizeof(T));
        held[size_t(qint64(pixel) - lowest)] = true;
    }
}

} // namespace

bool MRasterDataset::HighestValueNoPixelHolds(const VELT_DataContainer& values, bool signedPixels, qint64& value) const
{
    const qint64 lowest = signedPixels ? -(qint64(1) << (mBitDepth - 1)) : 0;
    const qint64 highest = lowest + (qint64(1) << mBitDepth) - 1;
    std::vector<bool> held(size_t(highest - lowest + 1), false);
    const auto markPresent = [&](const auto& elements) {
        for (int i = 0; i < values.count() && i < elements.size(); ++i) {
            if (!values.isMissing(i))
                held[size_t(qint64(elements[i]) - lowest)] = true;
        }
    };
    if (mBitDepth == 8)
        signedPixels ? markPresent(values.int8Data) : markPresent(values.uint8Data);
    else
        signedPixels ? markPresent(values.int16Data) : markPresent(values.uint16Data);
    for (const ImageMap& images : mRealizationData) {
        for (const MRasterObservation* image : images) {
            MRasterObservation::CheckOutScope scope(*image);
            const qint64 pixels = qint64(mRows) * qint64(mColumns);
            const qint64 count = std::min(pixels, qint64(image->GetByteLength()) / (mBitDepth / 8));
            const char* data = image->GetData();
            if (mBitDepth == 8 && signedPixels)
                MarkHeld<qint8>(data, count, lowest, held);
            else if (mBitDepth == 8)
                MarkHeld<quint8>(data, count, lowest, held);
            else if (signedPixels)
                MarkHeld<qint16>(data, count, lowest, held);
            else
                MarkHeld<quint16>(data, count, lowest, held);
        }
    }
    for (qint64 v = highest; v >= lowest; --v) {
        if (!held[size_t(v - lowest)]) {
            value = v;
            return true;
        }
    }
    return false;
}

bool MRasterDataset::PrepareContainer(VELT_DataContainer& values)
{
    const VELT_DataContainer::DataType code = values.type();
    const bool decimal = code == VELT_DataContainer::RasterDouble || code == VELT_DataContainer::RasterFloat
                         || code == VELT_DataContainer::RasterHalf;
    const bool signedInteger = (code & 0x700000u) != 0 && (code & ~0x700000u) == 0;
    const bool unsignedInteger = (code & 0x7000000u) != 0 && (code & ~0x7000000u) == 0;
    const bool colour = (code & 0x70000000u) != 0 && (code & ~0x70000000u) == 0;

    bool fits = false;
    if (decimal)
        fits = mDataType == DataTypeCode::RasterDecimal;
    else if (signedInteger)
        fits = mDataType == DataTypeCode::RasterSigned;
    else if (unsignedInteger)
        fits = mDataType == DataTypeCode::RasterUnsigned || mDataType == DataTypeCode::RasterBoolean;
    else if (colour)
        fits = mDataType == DataTypeCode::RasterImage && mBitDepth != 1;
    // The elements must have the dataset's width; a 1-bit dataset takes the lowest bit of each
    // unsigned element.
    const bool oneBit = mBitDepth == 1 && unsignedInteger;
    if (!fits || (!oneBit && ElementWidth(code) != mBitDepth))
        return false;
    if (oneBit)
        return true;

    // Marking a sentinel as missing when nothing is missing would hide real pixels of that value.
    const bool anyMissing = !values.getMissingData().noneMissing();
    MissingFlag marker = mMissingFlag;
    double decimalFill = 0.0;
    qint64 integerFill = 0;
    if (decimal) {
        switch (code) {
        case VELT_DataContainer::RasterDouble:
            decimalFill = HUGE_VAL;
            marker.kind = 0x100;
            marker.valueDouble = HUGE_VAL;
            break;
        case VELT_DataContainer::RasterFloat:
            decimalFill = double(std::numeric_limits<float>::max());
            marker.kind = 0x200;
            marker.valueFloat = std::numeric_limits<float>::max();
            break;
        default:
            decimalFill = 65504.0;
            marker.kind = 0x3000;
            marker.valueInt32 = 0x7BFF;
            break;
        }
    } else if (signedInteger) {
        switch (mBitDepth) {
        case 8:
            integerFill = 127;
            marker.kind = 0x1000;
            marker.valueInt8 = 127;
            break;
        case 16:
            integerFill = 32767;
            marker.kind = 0x2000;
            marker.valueInt16 = 32767;
            break;
        case 32:
            integerFill = 2147483647;
            marker.kind = 0x3000;
            marker.valueInt32 = 2147483647;
            break;
        default:
            integerFill = std::numeric_limits<qint64>::max();
            marker.kind = 0x4000;
            marker.valueInt64 = std::numeric_limits<qint64>::max();
            break;
        }
    } else {
        switch (mBitDepth) {
        case 8:
            integerFill = 255;
            marker.kind = 0x1400;
            marker.valueUInt8 = 255;
            break;
        case 16:
            integerFill = 65535;
            marker.kind = 0x3000;
            marker.valueInt32 = 65535;
            break;
        case 32:
            integerFill = 4294967295LL;
            marker.kind = 0x3400;
            marker.valueUInt32 = 4294967295u;
            break;
        default:
            integerFill = -1;
            marker.kind = 0x4400;
            marker.valueUInt64 = std::numeric_limits<quint64>::max();
            break;
        }
    }
    bool inherited = false;
    if (anyMissing && mMissingFlag.kind != 0 && HoldsImages()) {
        // The stored images keep the marker they were stored under: another one would turn their
        // missing pixels into values and their pixels of the new value into missing ones.
        const MDatum stored = RealizationRasterDataFrequencies::MissingDatum(mDataType, mBitDepth, mMissingFlag);
        if (!stored.IsMissing()) {
            marker = mMissingFlag;
            decimalFill = stored.toDouble();
            integerFill = static_cast<qint64>(static_cast<quint64>(stored));
            inherited = true;
        }
    }
    if (anyMissing && !inherited && !decimal && (mBitDepth == 8 || mBitDepth == 16)) {
        // The top of a narrow range is often a real pixel value (255 in 8-bit imagery): the marker
        // is then the highest value no pixel holds, and an image that leaves none is refused.
        if (!HighestValueNoPixelHolds(values, signedInteger, integerFill))
            return false;
        if (signedInteger && mBitDepth == 8)
            marker.valueInt8 = qint8(integerFill);
        else if (signedInteger)
            marker.valueInt16 = qint16(integerFill);
        else if (mBitDepth == 8)
            marker.valueUInt8 = quint8(integerFill);
        else
            marker.valueInt32 = qint32(integerFill);
    }
    if (anyMissing) {
        values.fillMissingValues(decimalFill, integerFill);
        mMissingFlag = marker;
    }
    return true;
}

bool MRasterDataset::AddTimeSliceValues(int realization, const TimeStamp& stamp, VELT_DataContainer& values,
                                        bool replace, bool recalculate)
{
    if (qint64(values.count()) != qint64(mRows) * qint64(mColumns) || mRows == 0 || mColumns == 0)
        return false;
    const int count = values.count();
    const qint64 byteLength = MRasterBand::ByteLength(int(mColumns), int(mRows), mBitDepth);
    // The element array must hold every pixel the band copies.
    if (mBitDepth != 1 && ArrayBytes(values) < byteLength)
        return false;
    if (!PrepareContainer(values))
        return false;
    const TimeStamp ts = UsedStamp(stamp);
    const bool colour = (values.type() & 0xF0000000u) != 0;
    const QVector<unsigned int> colorMap = colour ? values.getColorTable() : QVector<unsigned int>();
    if (mBitDepth == 1) {
        const QByteArray bits = PackedBits(values, count);
        return AddRasterValues(realization, ts,
                               MRasterBand(int(mColumns), int(mRows), mDataType, 1, bits.constData(), colorMap),
                               replace, recalculate);
    }
    const VELT_DataContainer& constValues = values;
    const char* pixels = static_cast<const char*>(constValues.getDataPtr());
    return AddRasterValues(realization, ts,
                           MRasterBand(int(mColumns), int(mRows), mDataType, mBitDepth, pixels, colorMap), replace,
                           recalculate);
}

bool MRasterDataset::CheckOutRealization(int realization, int) const
{
    for (const MRasterObservation* image : mRealizationData.value(realization))
        image->CheckOutObservation();
    return true;
}

bool MRasterDataset::CheckInRealization(int realization, int) const
{
    const auto found = mRealizationData.constFind(realization);
    VELT_ASSERT_MSG(found != mRealizationData.constEnd(), "Invalid realization index");
    for (const MRasterObservation* image : *found)
        image->CheckInObservation();
    return true;
}

bool MRasterDataset::SetStatic(bool isStatic) { return SetStatic(isStatic, WholeTime()); }

bool MRasterDataset::CanSetStatic(bool isStatic) const
{
    if (!isStatic || mStatic)
        return true;
    // Becoming static keeps every image only when each realization has one image at most; otherwise
    // nothing changes, so that no image is dropped without the caller knowing.
    for (const ImageMap& images : mRealizationData) {
        if (images.size() > 1)
            return false;
    }
    return true;
}

bool MRasterDataset::SetStatic(bool isStatic, const TimeStamp& timeDependentSpan)
{
    if (isStatic == mStatic)
        return true;
    if (!CanSetStatic(isStatic))
        return false;
    const TimeStamp target = isStatic ? staticStamp : timeDependentSpan;
    bool moved = false;
    for (ImageMap& images : mRealizationData) {
        if (images.isEmpty())
            continue;
        MRasterObservation* kept = images.take(images.firstKey());
        images.insert(target, kept);
        moved = true;
    }
    mStatic = isStatic;
    mTimeBounds = isStatic || !moved ? staticStamp : target;
    ForgetStatistics(-1);
    // The pixels stay; the table is rebuilt so that it matches them exactly.
    mFrequencies.Clear();
    RecalculateFrequencies();
    return true;
}

int MRasterDataset::GetDataCount(int realization, qint64 time) const
{
    const MRasterObservation* image = GetConstRasterInfo(realization, time);
    if (!image)
        return 0;
    const int n = int(mRows * mColumns);
    if (mMissingFlag.kind == 0)
        return n;
    const MissingFlag& m = mMissingFlag;
    // The tallied value follows the missing-value rule; a member that no pixel of the width can
    // equal marks nothing.
    const auto inRange = [](qint64 v, qint64 low, qint64 high) { return v >= low && v <= high; };
    MRasterObservation::CheckOutScope scope(*image);
    if (mDataType == DataTypeCode::RasterDecimal) {
        switch (mBitDepth) {
        // Half pixels are compared by their bit pattern.
        case 16: return inRange(m.valueInt32, 0, 0xFFFF) ? n - image->TallyValue(qint64(m.valueInt32)) : n;
        case 32: return n - image->TallyValue(double(m.valueFloat));
        case 64: return n - image->TallyValue(m.valueDouble);
        default: return n;
        }
    }
    if (mDataType == DataTypeCode::RasterSigned) {
        switch (mBitDepth) {
        case 8: return inRange(m.valueInt8, -128, 127) ? n - image->TallyValue(qint64(m.valueInt8)) : n;
        case 16: return inRange(m.valueInt16, -32768, 32767) ? n - image->TallyValue(qint64(m.valueInt16)) : n;
        case 32: return n - image->TallyValue(qint64(m.valueInt32));
        case 64: return n - image->TallyValue(m.valueInt64);
        default: return n;
        }
    }
    switch (mBitDepth) {
    case 8: return inRange(m.valueUInt8, 0, 0xFF) ? n - image->TallyValue(qint64(m.valueUInt8)) : n;
    case 16: return inRange(m.valueInt32, 0, 0xFFFF) ? n - image->TallyValue(qint64(m.valueInt32)) : n;
    case 32: return n - image->TallyValue(qint64(m.valueUInt32));
    case 64: return n - image->TallyValue(qint64(m.valueUInt64));
    default: return n;
    }
}

DatasetProps MRasterDataset::GetProperties(const MGeoData* geography) const
{
    DatasetProps props = MDataset::GetProperties(geography);
    props.dataType = mDataType;
    props.bitDepth = mBitDepth;
    props.storageType = 1;
    props.missingFlag = mMissingFlag;
    GetTimeBounds(props.timeBounds);
    return props;
}
