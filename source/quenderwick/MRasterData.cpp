/*
 * Ties a raster grid to the general geography record: it creates or restores the data source,
 * answers grid questions through it, selects pixels by value and streams the whole to and from
 * storage. Initialize or RestoreFromStream must supply the data source first; until then the grid
 * queries return empty, false or -1. Selection reads an image pixel by pixel, drops missing pixels
 * and hands the matching indexes to the attribute table. Saving and restoring must keep the same
 * field order, with extra fields read for older versions.
 */
#include "MRasterData.h"

#include "AdjacencySet.h"
#include "DatasetLoader.h"
#include "MRasterAttributes.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

#include <climits>
#include <cmath>
#include <limits>

namespace {
const QString kHistoryTag = QStringLiteral("History");
const QString kProjectionTag = QStringLiteral("Projection");
const QString kDistanceUnitTag = QStringLiteral("Distance unit");

// Reads one pixel with the reader of the dataset's data type. False for a pixel that is missing
// by the image's marker or by the data source's, and for data types no reader serves.
bool ReadPixel(const MRasterDataSource& source, int datasetId, int dataType, const MRasterObservation& image, int index,
               const MissingFlag& flag, MDatum& datum, double& value)
{
    // The data type picks the one reader that fits, so the datum keeps the pixel's own number type
    // while value carries the same pixel as a double for range tests.
    switch (dataType) {
    case DataTypeCode::RasterDecimal: {
        double pixel = std::numeric_limits<double>::quiet_NaN();
        if (!image.GetDecimalValue(index, pixel, flag) || source.IsMissingFlag(datasetId, pixel))
            return false;
        datum = MDatum(pixel);
        value = pixel;
        return true;
    }
    case 512: {
        qint64 pixel = 0;
        // The cast to unsigned keeps the bit pattern of a negative pixel; IsMissingFlag narrows it
        // back to the dataset's bit depth before comparing.
        if (!image.GetIntegerValue(index, pixel, flag) || source.IsMissingFlag(datasetId, quint64(pixel)))
            return false;
        datum = MDatum(pixel);
        value = double(pixel);
        return true;
    }
    case 1024:
    case 2048:
    case 4096: {
        quint64 pixel = 0;
        if (!image.GetUnsignedIntegerValue(index, pixel, flag) || source.IsMissingFlag(datasetId, pixel))
            return false;
        datum = MDatum(pixel);
        // A double holds integers exactly only up to 2^53, so larger pixels are rounded in value
        // but stay exact in datum.
        value = double(pixel);
        return true;
    }
    default: return false;
    }
}

bool IsFiniteRect(const QRectF& rect)
{
    // The far edges are tested as well because two finite numbers can add up to infinity, for
    // example 1e308 + 1e308.
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
           && std::isfinite(rect.height()) && std::isfinite(rect.x() + rect.width())
           && std::isfinite(rect.y() + rect.height());
}
} // namespace

MRasterData::MRasterData(const QString& name, const TimeStamp& timeBounds, TimeFormat format, const QString& dataPath)
    : MGeoData(name, format, dataPath), mRasterDataSource(nullptr), mTimeBounds(timeBounds)
{
}

// The base deletes the data source.
MRasterData::~MRasterData() = default;

void MRasterData::AdoptDataSource(MRasterDataSource* source)
{
    // The old source is deleted before both pointers move to the new one. They must always name
    // the same object: mDataSource is the owning pointer and mRasterDataSource gives typed access
    // to it.
    delete mDataSource;
    mDataSource = source;
    mRasterDataSource = source;
}

bool MRasterData::Initialize(int rows, int columns, const QRectF& bounds)
{
    // Pixel indexes are ints, and a grid of no extent has no pixel size to divide by.
    if (rows < 1 || columns < 1 || qint64(rows) * qint64(columns) > INT_MAX)
        return false;
    if (!IsFiniteRect(bounds) || !(bounds.width() > 0) || !(bounds.height() > 0))
        return false;
    // The low 16 bits of the geography's id become the high half of its first dataset id, so id 3
    // starts at 196608 and id 4 at 262144, which leaves 65536 ids between them.
    AdoptDataSource(new MRasterDataSource(mDataPath, unsigned(rows), unsigned(columns), bounds, (mId & 0xffff) << 16));
    return true;
}

bool MRasterData::IsValid() const { return mDataSource && mDataSource->GetType() == MDataSource::RasterSource; }

unsigned MRasterData::GetObjectCount() const { return mRasterDataSource ? mRasterDataSource->GetObjectCount() : 0; }

bool MRasterData::ColRowFromIndex(int index, unsigned& column, unsigned& row) const
{
    return mRasterDataSource && mRasterDataSource->ColRowFromIndex(index, column, row);
}

int MRasterData::IndexFromColRow(unsigned column, unsigned row) const
{
    return mRasterDataSource ? mRasterDataSource->IndexFromColRow(column, row) : -1;
}

bool MRasterData::GetPixelBounds(unsigned column, unsigned row, QRectF& rect) const
{
    return mRasterDataSource && mRasterDataSource->GetPixelBounds(column, row, rect);
}

QString MRasterData::GetProjectionName() const
{
    return mMetaData.tagExists(kProjectionTag) ? mMetaData[kProjectionTag].toString() : QString();
}

TimeStamp MRasterData::GetTimeBounds() const
{
    return mRasterDataSource ? mTimeBounds + mRasterDataSource->GetTimeBounds() : mTimeBounds;
}

RectInT MRasterData::GetBoundingRect() const
{
    RectInT box;
    if (mRasterDataSource) {
        const QRectF& grid = mRasterDataSource->GetBounds();
        // y is the south edge; the grid's y grows northward.
        box.xmin = grid.x();
        box.xmax = grid.x() + grid.width();
        box.ymin = grid.y();
        box.ymax = grid.y() + grid.height();
    }
    const TimeStamp time = GetTimeBounds();
    box.tmin = double(time.startTime);
    box.tmax = double(time.endTime);
    // The high four bits mark a closed start and the low four a closed end, so an interval closed
    // at both ends gives 0xFF and one closed only at its start gives 0xF0.
    box.closedEnds = (time.inclusiveStart ? 0xF0 : 0x00) | (time.inclusiveEnd ? 0x0F : 0x00);
    return box;
}

GeoProps MRasterData::GetProperties() const
{
    GeoProps props;
    props.id = mId;
    props.name = mName;
    for (const QString& tag : mMetaData.getTags())
        props.metaData.insert(tag, mMetaData[tag]);
    props.geoType = GeoProps::Raster;
    props.timeFormat = mTimeFormat;
    props.isStatic = mStatic;
    props.timeBounds = GetTimeBounds();
    if (mRasterDataSource) {
        props.bounds = mRasterDataSource->GetBounds();
        props.objectCount = mRasterDataSource->GetObjectCount();
        unsigned columns = 0;
        unsigned rows = 0;
        mRasterDataSource->GetRasterDims(columns, rows);
        props.columns = qint32(columns);
        props.rows = qint32(rows);
        // Pixel size is the extent divided by the count: 500 units over 100 columns gives 5. A
        // grid without columns or rows reports 0 instead of dividing by zero.
        props.pixelWidth = columns > 0 ? props.bounds.width() / columns : 0.0;
        props.pixelHeight = rows > 0 ? props.bounds.height() / rows : 0.0;
        for (const DataId& id : mRasterDataSource->GetDatasetIds())
            props.datasetIds.insert(id);
    }
    for (const int id : GetSpatialWeightsIds()) {
        if (const AdjacencySet* set = GetSpatialWeightSet(id))
            props.weightSets.insert(id, set->GetProperties());
    }
    return props;
}

bool MRasterData::HasObjectsWithMissingData(int datasetId) const
{
    const MRasterDataset* dataset = mRasterDataSource ? mRasterDataSource->GetRasterDataset(datasetId) : nullptr;
    return dataset && dataset->HasMissing(0);
}

template <typename Match>
void MRasterData::SelectPixels(int attribute, int datasetId, qint64 time, int realization, const Match& match)
{
    const MRasterDataset* dataset = mRasterDataSource ? mRasterDataSource->GetRasterDataset(datasetId) : nullptr;
    // A realization the dataset does not have could not be checked in again.
    if (!dataset || realization < 0 || realization >= dataset->GetRealizationCount())
        return;
    // The loader is made before the image is looked up and lives until the function returns, so it
    // spans the whole scan.
    const DatasetLoader loader(mDataSource, datasetId, realization);
    const MRasterObservation* image = dataset->GetConstRasterInfo(realization, time);
    if (!image)
        return;
    MRasterAttributes* ratt = mAttributes.isEmpty() ? nullptr : qobject_cast<MRasterAttributes*>(mAttributes.first());
    VELT_ASSERT(ratt);
    // The old selection is cleared only once an image has been found. The returns above leave the
    // attribute as it was, while a scan that matches nothing leaves it empty.
    ratt->SetAllAttribute(attribute, false);

    const MissingFlag flag = dataset->GetMissingFlag();
    const int dataType = dataset->GetDataType();
    unsigned columns = 0;
    unsigned rows = 0;
    mRasterDataSource->GetRasterDims(columns, rows);
    QSet<unsigned> pixels;
    {
        // Pixels are read only while this scope holds the image. It closes before the attribute
        // table is updated.
        const MRasterObservation::CheckOutScope held(*image);
        for (unsigned row = 0; row < rows; ++row) {
            for (unsigned column = 0; column < columns; ++column) {
                // Indexes run row by row, the order ColRowFromIndex undoes: with 10 columns, row 2
                // and column 3 give 23.
                const unsigned index = row * columns + column;
                MDatum datum;
                double value = 0.0;
                if (ReadPixel(*mRasterDataSource, datasetId, dataType, *image, int(index), flag, datum, value)
                    && match(datum, value))
                    pixels.insert(index);
            }
        }
    }
    ratt->SetAttributeIds(attribute, pixels, true);
}

void MRasterData::SelectObjectsByValue(int attribute, int datasetId, qint64 time, const QSet<MDatum>& values,
                                       int realization)
{
    SelectPixels(attribute, datasetId, time, realization,
                 [&values](const MDatum& datum, double) { return values.contains(datum); });
}

void MRasterData::SelectObjectsByRange(int attribute, int datasetId, qint64 time, double low, double high,
                                       int realization)
{
    // Both ends belong to the range. If low exceeds high, or either is NaN, no pixel matches.
    SelectPixels(attribute, datasetId, time, realization,
                 [low, high](const MDatum&, double value) { return low <= value && value <= high; });
}

bool MRasterData::SaveToStream(QDataStream& stream)
{
    // A geography without a grid has no record that could be read back.
    if (!mRasterDataSource || !MGeoData::SaveToStream(stream))
        return false;
    if (VELT_Progress::UsingProgressBar()) {
        const QByteArray text = (QStringLiteral("Saving ") + mName + QStringLiteral(" datasets...")).toLocal8Bit();
        VELT_Progress::SetProgressText(text.constData());
    }
    if (!mRasterDataSource->SaveToStream(stream))
        return false;
    // RestoreFromStream reads these four fields back with the same widths and in the same order,
    // 24 bytes in all, so a change here needs a matching version branch there.
    stream << qint64(mTimeBounds.startTime) << qint64(mTimeBounds.endTime) << qint32(mTimeBounds.inclusiveStart ? 1 : 0)
           << qint32(mTimeBounds.inclusiveEnd ? 1 : 0);
    return stream.status() == QDataStream::Ok;
}

bool MRasterData::RestoreFromStream(QDataStream& stream)
{
    const int v = loadingVersionNumber;
    if (!MGeoData::RestoreFromStream(stream))
        return false;
    // The first dataset id is only a placeholder, since the source is filled from the stream next.
    // It is adopted at once, so a failed restore leaves this object holding the partly read
    // source.
    AdoptDataSource(new MRasterDataSource(mDataPath, 0));
    if (!mRasterDataSource->RestoreFromStream(stream))
        return false;
    // A record of another kind of source is damage, not a raster.
    if (mRasterDataSource->GetType() != MDataSource::RasterSource) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return false;
    }

    if (v >= 160000) {
        qint64 start = 0;
        qint64 end = 0;
        qint32 startClosed = 0;
        qint32 endClosed = 0;
        stream >> start >> end >> startClosed >> endClosed;
        if (stream.status() != QDataStream::Ok)
            return false;
        mTimeBounds.startTime = start;
        mTimeBounds.endTime = end;
        // Only the low byte of the stored flag counts: 1 gives true, while 256 gives false.
        mTimeBounds.inclusiveStart = (startClosed & 0xFF) != 0;
        mTimeBounds.inclusiveEnd = (endClosed & 0xFF) != 0;
    } else {
        // Records below version 160000 carry no time bounds at this point, so the data source's
        // own bounds stand in.
        mTimeBounds = mRasterDataSource->GetTimeBounds();
    }

    // A failed read sets no tag and leaves the error in the stream status, which the final return
    // reports.
    const auto readTag = [this, &stream](const QString& tag) {
        QString text;
        stream >> text;
        if (stream.status() == QDataStream::Ok)
            mMetaData.setTag(tag, text);
    };
    if (v < 170004)
        readTag(kHistoryTag);
    // These values are read and dropped only to move the stream to the next field; without this,
    // whatever follows would be read from the wrong position.
    if (v < 105000) {
        qint64 start = 0;
        qint64 end = 0;
        qint32 startClosed = 0;
        qint32 endClosed = 0;
        stream >> start >> end >> startClosed >> endClosed;
    }
    // The order of these version checks is the order of the fields. Version 165000 reads history,
    // projection and distance unit, version 150000 reads history and projection, and version
    // 170004 reads none of them.
    if (v >= 111001 && v <= 170003)
        readTag(kProjectionTag);
    if (v >= 160000 && v <= 170003)
        readTag(kDistanceUnitTag);
    return stream.status() == QDataStream::Ok;
}
