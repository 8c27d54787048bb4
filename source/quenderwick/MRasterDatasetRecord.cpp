// The stream record of a raster dataset: the layout written today, and every older layout, some of
// which carried the pixels inside the record.

#include "MRasterDataset.h"

#include "HalfFloat.h"
#include "MRasterBand.h"
#include "MRasterObservation.h"
#include "StreamColor.h"
#include "ValueBlockRecord.h"
#include "VersionNumbers.h"

#include <QColor>
#include <QDataStream>
#include <QSet>
#include <QVector>

#include <cmath>
#include <functional>
#include <limits>

namespace {

typedef QMap<TimeStamp, MRasterObservation*> ImageMap;

// Smallest sizes of the parts of a record, to bound a count by the bytes left before allocating.
const qint64 stampBytes = 24;
// rows, columns, data type, bit depth, colour count and block id
const qint64 imageRecordBytes = 24;
// index and image count
const qint64 realizationBytes = 8;
// stamp, rows, columns, bit depth, colour count and pixel length
const qint64 oldImageBytes = stampBytes + 20;
// a QColor of Qt 4 and later streams: colour model, alpha, red, green, blue, padding
const qint64 colorBytes = 11;
// the unwrapped form holds five map counts, the wrapped one at least a byte-array length
const qint64 oldFrequencyBytes = 4;

bool Corrupt(QDataStream& stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
    return false;
}

// False, and the stream marked, when count entries of at least entryBytes each cannot be left.
bool CountFits(QDataStream& stream, qint64 count, qint64 entryBytes)
{
    if (stream.status() != QDataStream::Ok)
        return false;
    if (count < 0 || count > ValueBlockRecord::BytesLeft(stream) / entryBytes)
        return Corrupt(stream);
    return true;
}

void DeleteMapImages(ImageMap& images)
{
    qDeleteAll(images);
    images.clear();
}

// Deletes the images of a map being built unless the map is handed on, also when reading raises.
class ImageMapGuard
{
public:
    explicit ImageMapGuard(ImageMap& images) : mImages(&images) {}
    ~ImageMapGuard()
    {
        if (mImages)
            DeleteMapImages(*mImages);
    }
    void Release() { mImages = nullptr; }

private:
    ImageMap* mImages;
};

// Records before 201001 coded the raster kinds 256, 1024, 2048 and 4096 as 0 to 3.
DataType OldRasterType(qint32 code)
{
    switch (code) {
    case 0: return 256;
    case 1: return 1024;
    case 2: return 2048;
    case 3: return 4096;
    default: return code;
    }
}

// Reads a set in Qt's layout after checking its count against the bytes left; Qt's own reader gives
// the same iteration order, which decides the value taken below.
template <class T>
bool ReadSet(QDataStream& stream, QSet<T>& set)
{
    quint32 count = 0;
    stream >> count;
    if (!CountFits(stream, count, qint64(sizeof(T))))
        return false;
    set.clear();
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        T value {};
        stream >> value;
        if (stream.status() == QDataStream::Ok)
            set.insert(value);
    }
    return stream.status() == QDataStream::Ok;
}

// The marker of a record that kept sets of missing values. The first value goes to the member that
// the dataset's pixel element is compared with, under the kind that names that member, so that no
// other member (left 0) turns zeros into missing pixels and the value survives the next save, which
// keeps only the kind's member. The members the old reader filled (valueDouble, valueUInt64) are set
// too. An empty set meant no missing value: decimals take -infinity, which no finite pixel equals;
// an integer raster takes all bits set only where the pixel is an unsigned 64-bit integer and has no
// missing value otherwise, since all bits set is an ordinary value at the narrower widths.
MissingFlag LegacyMissingFlag(DataType type, int bitDepth, const QSet<double>& decimals, const QSet<quint64>& integers)
{
    MissingFlag flag;
    if (type == DataTypeCode::RasterDecimal) {
        const double value = decimals.isEmpty() ? -HUGE_VAL : *decimals.constBegin();
        flag.kind = 0x100;
        flag.valueDouble = value;
        if (bitDepth == 32) {
            flag.kind = 0x200;
            flag.valueFloat = float(value);
        } else if (bitDepth == 16) {
            quint16 half = 0;
            ConvertDoubleToHalf(&value, &half);
            flag.kind = 0x3000;
            flag.valueInt32 = half;
        }
        return flag;
    }
    const bool signedPixels = type == DataTypeCode::RasterSigned;
    if (integers.isEmpty()) {
        if (signedPixels || bitDepth != 64)
            return flag;
        flag.kind = 0x4400;
        flag.valueUInt64 = std::numeric_limits<quint64>::max();
        return flag;
    }
    const quint64 value = *integers.constBegin();
    flag.kind = 0x4400;
    flag.valueUInt64 = value;
    switch (bitDepth) {
    case 8:
        if (signedPixels) {
            flag.kind = 0x1000;
            flag.valueInt8 = qint8(quint8(value));
        } else {
            flag.kind = 0x1400;
            flag.valueUInt8 = quint8(value);
        }
        break;
    case 16:
        if (signedPixels) {
            flag.kind = 0x2000;
            flag.valueInt16 = qint16(quint16(value));
        } else {
            flag.kind = 0x3000;
            flag.valueInt32 = quint16(value);
        }
        break;
    case 32:
        if (signedPixels) {
            flag.kind = 0x3000;
            flag.valueInt32 = qint32(quint32(value));
        } else {
            flag.kind = 0x3400;
            flag.valueUInt32 = quint32(value);
        }
        break;
    case 64:
        if (signedPixels) {
            flag.kind = 0x4000;
            flag.valueInt64 = qint64(value);
        }
        break;
    default: break;
    }
    return flag;
}

// Adds a realization's counts of the five maps that old records kept per realization.
template <class Key>
void MergeCounts(QMap<Key, int>& into, const QMap<Key, int>& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        into[it.key()] += it.value();
}

// Checks the band's grid against its pixel bytes before the band copies them.
MRasterBand MakeOldBand(QDataStream& stream, qint32 rows, qint32 columns, DataType type, qint32 bitDepth,
                        const QVector<unsigned int>& colorMap, const QByteArray& pixels)
{
    if (stream.status() != QDataStream::Ok)
        return MRasterBand();
    const bool grid =
        rows > 0 && columns > 0 && bitDepth > 0 && bitDepth <= 64 && MRasterBand::PixelCount(columns, rows) >= 0;
    if (!grid || MRasterBand::ByteLength(columns, rows, bitDepth) != pixels.size()) {
        Corrupt(stream);
        return MRasterBand();
    }
    return MRasterBand(columns, rows, type, bitDepth, pixels.constData(), colorMap);
}

QVector<unsigned int> ReadColorValues(QDataStream& stream)
{
    quint32 count = 0;
    stream >> count;
    QVector<unsigned int> colors;
    if (!CountFits(stream, count, 4))
        return colors;
    colors.resize(int(count));
    for (unsigned int& color : colors)
        stream >> color;
    return colors;
}

// The images of one realization in the old layouts: a count, then stamps with bands. A damaged or
// repeated stamp leaves the stream marked and nothing read.
ImageMap ReadOldImages(QDataStream& stream, const std::function<MRasterBand(QDataStream&)>& readBand)
{
    qint32 count = 0;
    stream >> count;
    ImageMap images;
    if (!CountFits(stream, count, oldImageBytes))
        return images;
    ImageMapGuard guard(images);
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        TimeStamp stamp;
        stream >> stamp;
        const MRasterBand band = readBand(stream);
        if (stream.status() != QDataStream::Ok)
            break;
        if (images.contains(stamp)) {
            Corrupt(stream);
            break;
        }
        images.insert(stamp, new MRasterObservation(band));
    }
    if (stream.status() == QDataStream::Ok)
        guard.Release();
    return images;
}

} // namespace

bool MRasterDataset::SaveToStream(QDataStream& stream)
{
    if (!MDataset::SaveToStream(stream))
        return false;
    stream << qint32(mBitDepth) << qint32(mRows) << qint32(mColumns) << mMissingFlag << mFrequencies;
    // Qt's map layout: the greatest key first.
    stream << quint32(mRealizationData.size());
    for (auto realization = mRealizationData.constEnd(); realization != mRealizationData.constBegin();) {
        --realization;
        const ImageMap& images = realization.value();
        stream << qint32(realization.key()) << quint32(images.size());
        for (auto image = images.constEnd(); image != images.constBegin();) {
            --image;
            stream << image.key();
            image.value()->SaveToStream(stream);
        }
    }
    return stream.status() == QDataStream::Ok;
}

bool MRasterDataset::RestoreFromStream(QDataStream& stream)
{
    if (!MDataset::RestoreFromStream(stream))
        return false;
    const int v = loadingVersionNumber;
    if (v < 201001) {
        qint32 code = 0;
        stream >> code;
        mDataType = OldRasterType(code);
    }
    qint32 bitDepth = 0;
    qint32 rows = 0;
    qint32 columns = 0;
    stream >> bitDepth >> rows >> columns;
    if (stream.status() != QDataStream::Ok)
        return false;
    mBitDepth = bitDepth;
    mRows = quint32(rows);
    mColumns = quint32(columns);

    if (v > 306013) {
        stream >> mMissingFlag;
    } else {
        QSet<double> decimals;
        QSet<quint64> integers;
        if (!ReadSet(stream, decimals) || !ReadSet(stream, integers))
            return false;
        mMissingFlag = LegacyMissingFlag(mDataType, mBitDepth, decimals, integers);
    }

    if (v > 180082)
        stream >> mFrequencies;
    else if (!ReadRealizationFrequencies(stream))
        return false;

    if (v > 180004)
        return ReadRealizations(stream);
    return ReadOldRealizations(stream);
}

bool MRasterDataset::ReadRealizationFrequencies(QDataStream& stream)
{
    quint32 count = 0;
    stream >> count;
    if (!CountFits(stream, count, oldFrequencyBytes))
        return false;
    QVector<RealizationRasterDataFrequencies> records;
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        RealizationRasterDataFrequencies record;
        stream >> record;
        records.append(record);
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    const int mergeLimit = 10000;
    for (const RealizationRasterDataFrequencies& record : records) {
        MergeCounts(mFrequencies.int8Frequencies, record.int8Frequencies);
        MergeCounts(mFrequencies.int16Frequencies, record.int16Frequencies);
        MergeCounts(mFrequencies.int32Frequencies, record.int32Frequencies);
        MergeCounts(mFrequencies.int64Frequencies, record.int64Frequencies);
        MergeCounts(mFrequencies.doubleFrequencies, record.doubleFrequencies);
        if (mFrequencies.int8Frequencies.size() > mergeLimit || mFrequencies.int16Frequencies.size() > mergeLimit
            || mFrequencies.int32Frequencies.size() > mergeLimit || mFrequencies.int64Frequencies.size() > mergeLimit
            || mFrequencies.doubleFrequencies.size() > mergeLimit)
            break;
    }
    return true;
}

bool MRasterDataset::ReadRealizations(QDataStream& stream)
{
    // Like Qt's map reader: the map is replaced, and left empty when the record is damaged.
    for (ImageMap& images : mRealizationData)
        DeleteMapImages(images);
    mRealizationData.clear();
    // A status set before the map is the caller's and stays.
    if (stream.status() != QDataStream::Ok)
        return false;
    quint32 count = 0;
    stream >> count;
    if (!CountFits(stream, count, realizationBytes))
        return false;
    QMap<int, ImageMap> realizations;
    struct Guard
    {
        QMap<int, ImageMap>& maps;
        ~Guard()
        {
            for (ImageMap& images : maps)
                DeleteMapImages(images);
        }
    } guard { realizations };
    // Two images that named one block would each delete it.
    QSet<int> blocks;

    for (quint32 r = 0; r < count && stream.status() == QDataStream::Ok; ++r) {
        qint32 index = 0;
        quint32 imageCount = 0;
        stream >> index >> imageCount;
        if (!CountFits(stream, imageCount, stampBytes + imageRecordBytes))
            break;
        ImageMap images;
        ImageMapGuard imagesGuard(images);
        for (quint32 i = 0; i < imageCount && stream.status() == QDataStream::Ok; ++i) {
            TimeStamp stamp;
            stream >> stamp;
            if (stream.status() != QDataStream::Ok)
                break;
            MRasterObservation* image = new MRasterObservation(stream);
            if (stream.status() != QDataStream::Ok) {
                delete image;
                break;
            }
            // A well-formed record has no overlapping stamps in one realization and no image of
            // another grid or pixel width, and every image names a block of its own.
            const bool fits =
                image->Rows() == int(mRows) && image->Columns() == int(mColumns) && image->BitDepth() == mBitDepth;
            if (!fits || images.contains(stamp) || blocks.contains(image->GetBlockId())) {
                delete image;
                Corrupt(stream);
                break;
            }
            blocks.insert(image->GetBlockId());
            images.insert(stamp, image);
        }
        if (stream.status() != QDataStream::Ok)
            break;
        if (realizations.contains(index)) {
            Corrupt(stream);
            break;
        }
        realizations.insert(index, images);
        imagesGuard.Release();
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    mRealizationData.swap(realizations);
    return true;
}

bool MRasterDataset::ReadOldRealizations(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    for (int r = 0; r < mRealizationCount; ++r) {
        qint64 length = 0;
        stream >> length;
        if (stream.status() != QDataStream::Ok)
            return false;
        // A block longer than the stream is refused before anything is allocated for it.
        if (length < 0 || length > ValueBlockRecord::BytesLeft(stream) || length > std::numeric_limits<int>::max())
            return Corrupt(stream);
        QByteArray bytes(int(length), Qt::Uninitialized);
        if (stream.readRawData(bytes.data(), int(length)) != int(length))
            return Corrupt(stream);

        QDataStream block(bytes);
        ImageMap images;
        if (v <= 160004)
            images = ReadPre16005Realization(block);
        else if (v < 180000)
            images = ReadPre170011Realization(block);
        else
            images = ReadPre180005Realization(block);
        // The block's own damage would otherwise be dropped with its stream.
        if (block.status() != QDataStream::Ok) {
            DeleteMapImages(images);
            return Corrupt(stream);
        }
        ImageMap& stored = mRealizationData[r];
        DeleteMapImages(stored);
        stored = images;
    }
    return stream.status() == QDataStream::Ok;
}

QMap<TimeStamp, MRasterObservation*> MRasterDataset::ReadPre16005Realization(QDataStream& stream) const
{
    return ReadOldImages(stream, [this](QDataStream& in) { return ReadPre160005RasterObs(in); });
}

QMap<TimeStamp, MRasterObservation*> MRasterDataset::ReadPre170011Realization(QDataStream& stream) const
{
    return ReadOldImages(stream, [this](QDataStream& in) { return ReadPre170011RasterObs(in); });
}

QMap<TimeStamp, MRasterObservation*> MRasterDataset::ReadPre180005Realization(QDataStream& stream) const
{
    return ReadOldImages(stream, [this](QDataStream& in) { return ReadPre180005RasterObs(in); });
}

MRasterBand MRasterDataset::ReadPre160005RasterObs(QDataStream& stream) const
{
    qint32 rows = 0;
    qint32 columns = 0;
    qint32 bitDepth = 0;
    stream >> rows >> columns >> bitDepth;
    const QVector<unsigned int> colors = ReadColorValues(stream);
    QByteArray pixels;
    stream >> pixels;
    return MakeOldBand(stream, rows, columns, 256, bitDepth, colors, pixels);
}

MRasterBand MRasterDataset::ReadPre170011RasterObs(QDataStream& stream) const
{
    qint32 rows = 0;
    qint32 columns = 0;
    qint32 type = 0;
    qint32 bitDepth = 0;
    quint32 count = 0;
    stream >> rows >> columns >> type >> bitDepth >> count;
    QVector<unsigned int> colors;
    if (CountFits(stream, count, colorBytes)) {
        colors.reserve(int(count));
        for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
            QColor color;
            StreamColor::Read(stream, color);
            colors.append(color.rgb());
        }
    }
    QByteArray pixels;
    stream >> pixels;
    return MakeOldBand(stream, rows, columns, OldRasterType(type), bitDepth, colors, pixels);
}

MRasterBand MRasterDataset::ReadPre180005RasterObs(QDataStream& stream) const
{
    qint32 rows = 0;
    qint32 columns = 0;
    qint32 type = 0;
    qint32 bitDepth = 0;
    stream >> rows >> columns >> type >> bitDepth;
    const QVector<unsigned int> colors = ReadColorValues(stream);
    QByteArray pixels;
    stream >> pixels;
    return MakeOldBand(stream, rows, columns, OldRasterType(type), bitDepth, colors, pixels);
}
