/*
 * Creates raster geographies and datasets, moves pixel values in and out, and finds pixels under
 * shapes. Ids are resolved by FindRaster and FindSource, and a dataset id leads to its geography
 * first. The typed VELT_AddRasterValues overloads all end in AddValues, and the VELT_GetRasterData
 * overloads in RasterData, with the expected type and depth as arguments. Polygon queries wrap an
 * object of a vector geography or the caller's own rings in a PolygonLoan, so one pair of helpers
 * serves both. A data pointer handed out is borrowed from an image that the caller must already
 * hold checked out.
 */
#include "RasterAPI.h"

#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "HilbertTreeRecordLoader.h"
#include "HilbertTreeRecord.h"
#include "KRObjectChain.h"
#include "KRPolygon.h"
#include "Kestrels.h"
#include "MRasterBand.h"
#include "MRasterData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "MVectorData.h"
#include "RasterMissingRule.h"
#include "TimeStamp.h"
#include "velt_error.h"
#include "OwnedText.h"

#include <QMap>
#include <QPolygonF>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

// Images keep their pixels as little-endian elements, so the plug-in's vectors are copied as they lie.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel vectors are copied into images byte for byte");

namespace {
// These numbers are compared directly with GetDataType(), so they have to stay equal to the values
// the datasets report.
enum RasterKinds : int {
    DecimalRaster = 256,
    SignedRaster = 512,
    UnsignedRaster = 1024,
    BooleanRaster = 2048,
    ColourRaster = 4096
};

// The raster geography under the id in the installed controller's map (never adding an entry).
MRasterData* FindRaster(int geographyId)
{
    ControllerBase* controller = InstalledController();
    if (!controller)
        return nullptr;
    auto* raster = dynamic_cast<MRasterData*>(controller->GetGeoData().value(geographyId, nullptr));
    // The source is tested for null before its type is read. Callers may therefore use
    // GetRasterDataSource() on the result without another test.
    if (!raster || !raster->GetRasterDataSource()
        || raster->GetRasterDataSource()->GetType() != MDataSource::RasterSource)
        return nullptr;
    return raster;
}

MRasterDataSource* FindSource(int geographyId)
{
    MRasterData* raster = FindRaster(geographyId);
    return raster ? raster->GetRasterDataSource() : nullptr;
}

// A dataset id carries its geography's id in its upper 16 bits.
MRasterDataSource* SourceOfDataset(int datasetId) { return FindSource(datasetId >> 16); }

MRasterDataset* FindDataset(int datasetId)
{
    // The whole id goes on to the source, not just the lower half: 196610 is 3 x 65536 + 2, so
    // geography 3 is asked for dataset 196610.
    MRasterDataSource* source = SourceOfDataset(datasetId);
    return source ? source->GetRasterDataset(datasetId) : nullptr;
}

// The dataset when the id names one of the given data type (any bit depth when depth is 0).
MRasterDataset* FindDataset(int datasetId, int type, int depth = 0)
{
    MRasterDataset* dataset = FindDataset(datasetId);
    // Depth 0 stands for any depth because the bit depth is compared only when it is not 0. The
    // value getters use this to serve 32-bit and 64-bit decimals alike.
    if (!dataset || dataset->GetDataType() != type || (depth != 0 && dataset->GetRasterBitDepth() != depth))
        return nullptr;
    return dataset;
}

bool HasImages(const MRasterDataset& dataset)
{
    // One realization with an interval is enough, so the search stops at the first; a dataset with
    // no realizations holds no images.
    for (int realization = 0; realization < dataset.GetRealizationCount(); ++realization)
        if (!dataset.GetRasterIntervals(realization).isEmpty())
            return true;
    return false;
}

// Compares the bytes and not the numbers, so a NaN marker equals the same NaN, which == would
// deny. In turn 0.0 and -0.0 count as different markers.
template <class T>
bool SameBits(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Adds one image built from the values. The marker is set before the dataset counts the new image's
// values, so its missing pixels are not counted; a dataset that holds images under another marker
// refuses, since changing the marker would turn the earlier images' missing pixels into values.
template <class T, class M>
bool AddValues(int datasetId, int realization, const Interval& interval, const QVector<T>& values, int type, int depth,
               const QVector<unsigned int>& colorMap, qint32 kind, M MissingFlag::*member, M missing, bool replace,
               bool recalculate)
{
    MRasterDataset* dataset = FindDataset(datasetId, type, depth);
    if (!dataset)
        return false;
    unsigned columns = 0, rows = 0;
    dataset->GetRasterDims(columns, rows);
    // Multiplied in 64 bits, since 70000 x 70000 = 4900000000 does not fit in 32. That grid is
    // then refused, as its count exceeds the largest int. A vector longer than the grid is
    // accepted, a shorter one is not.
    const qint64 count = static_cast<qint64>(columns) * rows;
    if (count <= 0 || count > std::numeric_limits<int>::max() || values.size() < count)
        return false;
    MissingFlag marker;
    marker.kind = kind;
    marker.*member = missing;
    const MissingFlag previous = dataset->GetMissingFlag();
    // The kind is compared first, so the member is only looked at when the earlier marker was of
    // the same kind.
    const bool sameMarker = previous.kind == kind && SameBits(previous.*member, missing);
    if (!sameMarker && HasImages(*dataset))
        return false;
    const MRasterBand band(static_cast<int>(columns), static_cast<int>(rows), type, depth,
                           reinterpret_cast<const char*>(values.constData()), colorMap);
    // From here on the dataset carries the new marker, so both ways of failing below must put the
    // previous one back: the catch block for an exception, the test of added for a plain refusal.
    dataset->SetMissingFlag(marker);
    bool added = false;
    try {
        added = dataset->AddRasterValues(realization, TimeStamp(interval), band, replace, recalculate);
    } catch (...) {
        dataset->SetMissingFlag(previous);
        throw;
    }
    if (!added)
        dataset->SetMissingFlag(previous);
    return added;
}

// The indexes of the missing pixels of an image whose elements are of type T.
template <class T>
void CollectMissing(const MRasterObservation& image, qint64 count, const MissingFlag& flag, QSet<int>& pixels)
{
    // The number of elements is limited by the bytes really present: 10 bytes hold two 4-byte
    // elements, so a third is not read even if the grid has more pixels. An image with an empty
    // buffer adds nothing.
    const qint64 available = image.GetByteLength() / static_cast<qint64>(sizeof(T));
    const char* bytes = image.GetData();
    for (qint64 p = 0; p < std::min(count, available); ++p) {
        T value;
        // Copying the bytes out avoids asking that the buffer be aligned for T.
        std::memcpy(&value, bytes + p * static_cast<qint64>(sizeof(T)), sizeof(T));
        if (RasterMissingRule::IsMissing(value, flag))
            pixels.insert(static_cast<int>(p));
    }
}

// The missing-value rule over a whole image; 1-bit pixels are never missing, half floats are
// compared by their bit patterns.
void CollectMissingPixels(const MRasterObservation& image, int type, int depth, const MissingFlag& flag,
                          QSet<int>& pixels)
{
    // Pixels are numbered row by row from 0, and the product is formed in 64 bits so that a large
    // grid does not overflow.
    const qint64 count = static_cast<qint64>(image.Rows()) * image.Columns();
    if (type == DecimalRaster) {
        // There is no half-float type to read into, so 16-bit decimals are read as quint16. A
        // depth that matches none of the branches adds no pixels.
        if (depth == 16)
            CollectMissing<quint16>(image, count, flag, pixels);
        else if (depth == 32)
            CollectMissing<float>(image, count, flag, pixels);
        else if (depth == 64)
            CollectMissing<double>(image, count, flag, pixels);
    } else if (type == SignedRaster) {
        if (depth == 8)
            CollectMissing<qint8>(image, count, flag, pixels);
        else if (depth == 16)
            CollectMissing<qint16>(image, count, flag, pixels);
        else if (depth == 32)
            CollectMissing<qint32>(image, count, flag, pixels);
        else if (depth == 64)
            CollectMissing<qint64>(image, count, flag, pixels);
    } else if (type == UnsignedRaster || type == BooleanRaster || type == ColourRaster) {
        // Colour and boolean pixels share the unsigned reading; a boolean image of depth 1 matches
        // no branch here.
        if (depth == 8)
            CollectMissing<quint8>(image, count, flag, pixels);
        else if (depth == 16)
            CollectMissing<quint16>(image, count, flag, pixels);
        else if (depth == 32)
            CollectMissing<quint32>(image, count, flag, pixels);
        else if (depth == 64)
            CollectMissing<quint64>(image, count, flag, pixels);
    }
}

// The image's own buffer, handed out only while the caller holds the image checked out: otherwise
// the buffer is empty and reading it would run past its end.
template <class T>
bool RasterData(int datasetId, int realization, qint64 time, int type, int depth, const T*& data, MissingFlag& missing)
{
    // Type and depth have to match exactly, because the buffer is about to be reinterpreted as T
    // without converting anything.
    const MRasterDataset* dataset = FindDataset(datasetId, type, depth);
    if (!dataset)
        return false;
    const MRasterObservation* image = dataset->GetConstRasterInfo(realization, time);
    // The image is not checked out here. The caller's own check-out is what keeps the buffer
    // loaded, and the pointer is good only while that lasts.
    if (!image || image->GetCheckOutCount() <= 0)
        return false;
    // The buffer must cover the full grid: 100 columns by 50 rows of doubles need 40000 bytes. A
    // shorter one is refused, so callers may index up to rows x columns.
    const qint64 needed = static_cast<qint64>(image->Rows()) * image->Columns() * static_cast<qint64>(sizeof(T));
    if (image->GetByteLength() < needed)
        return false;
    data = reinterpret_cast<const T*>(image->GetData());
    missing = dataset->GetMissingFlag();
    return true;
}

// A polygon for the area functions, lent for the length of one call.
class PolygonLoan
{
public:
    virtual ~PolygonLoan() = default;
    // Null means there is nothing to query, for whatever reason; the helpers below turn it into
    // false.
    const KRPolygon* Polygon() const { return mPolygon; }

protected:
    // Points into something the derived class owns, so it must not be kept after the loan ends.
    const KRPolygon* mPolygon = nullptr;
};

// The polygon object of a vector geography at a time; the record stays checked out while the loan
// lasts and is checked in on every path.
class ObjectPolygon : public PolygonLoan
{
public:
    ObjectPolygon(int vectorGeographyId, unsigned objectIndex, qint64 time)
    {
        ControllerBase* controller = InstalledController();
        if (!controller)
            return;
        auto* vector = dynamic_cast<MVectorData*>(controller->GetGeoData().value(vectorGeographyId, nullptr));
        if (!vector || !vector->GetKestrels())
            return;
        // An index outside the geography or an unknown chain raises the geography's own error.
        const KRObjectChain* chain = vector->GetKestrels()->GetChainById(vector->GetKestreletId(objectIndex));
        // A negative record means the object has no observation at the time; the loan then stays
        // empty and no record is checked out.
        const int record = chain->GetObservation(time).second;
        if (record < 0)
            return;
        mLoader = std::make_unique<HilbertTreeRecordLoader>(vector->GetKestrels()->GetRTree(), record);
        // An object that is not a polygon leaves the pointer null, though its record stays checked
        // out until the loan is destroyed.
        mPolygon = dynamic_cast<const KRPolygon*>(mLoader->GetTreeObject());
    }

private:
    // Holds the check-out for as long as the loan lives; mPolygon points to the shape this loader
    // provides.
    std::unique_ptr<HilbertTreeRecordLoader> mLoader;
};

// The polygon of the rings (sense -1); none when it cannot be built or is not simple.
class RingPolygon : public PolygonLoan
{
public:
    explicit RingPolygon(const QList<QVector<QPointF>>& rings)
    {
        QList<QPolygonF> polygons;
        for (const QVector<QPointF>& ring : rings)
            polygons.append(QPolygonF(ring));
        try {
            mOwned = std::make_unique<KRPolygon>(polygons, -1);
            // A polygon that is not simple remains in mOwned until the loan ends but is not
            // offered through Polygon().
            if (mOwned->IsSimple())
                mPolygon = mOwned.get();
        } catch (const velt_error&) {
            mPolygon = nullptr;
        } catch (const char*) {
            // The geometry kernel reports a polygon it cannot build with a C string.
            mPolygon = nullptr;
        }
    }

private:
    std::unique_ptr<KRPolygon> mOwned;
};

bool CentresInPolygon(int geographyId, const PolygonLoan& loan, PixelList& pixels)
{
    // Cleared before the checks, so each false return leaves an empty list. False also covers a
    // valid polygon that contains no pixel centre.
    pixels.clear();
    if (!loan.Polygon())
        return false;
    MRasterDataSource* source = FindSource(geographyId);
    if (!source)
        return false;
    source->PolygonQuery(loan.Polygon(), pixels);
    return !pixels.isEmpty();
}

// Every pixel sharing a positive area with the polygon, by column and then row, with the area.
bool PixelsUnderPolygon(int geographyId, const PolygonLoan& loan, PixelList& pixels, QVector<double>* areas)
{
    MRasterData* raster = FindRaster(geographyId);
    // Returns before pixels is cleared, so a missing raster or polygon leaves the caller's list as
    // it was.
    if (!raster || !loan.Polygon())
        return false;
    const MRasterDataSource* source = raster->GetRasterDataSource();
    pixels.clear();
    QVector<const KRPolygon*> pieces;
    // The intersections are done piece by piece. The pieces may already be allocated when this
    // returns false, which is why they are given owners before the result is tested.
    const bool decomposed = loan.Polygon()->Decompose(pieces);
    // The pieces belong to this function whatever happens below.
    std::vector<std::unique_ptr<const KRPolygon>> owned(pieces.begin(), pieces.end());
    if (!decomposed)
        return false;
    // Keyed by column and row, so a pixel crossed by two pieces gets one entry with the sum: 0.25
    // from one and 0.5 from the other make 0.75. The map's order also gives the result its order,
    // by column and then row.
    QMap<QPair<unsigned int, unsigned int>, double> shares;
    for (const KRPolygon* piece : pieces) {
        const Rect2D box = piece->GetObjectBounds();
        PixelList touched;
        // The bounding box of the piece only proposes pixels; the intersection below decides. A
        // piece whose box hits no pixel adds nothing.
        if (!source->RectQuery(QRectF(box.xmin, box.ymin, box.xmax - box.xmin, box.ymax - box.ymin), false, touched))
            continue;
        for (const QPair<unsigned int, unsigned int>& pixel : touched) {
            QRectF cell;
            // The asserted call also fills cell, from which the square below is built.
            VELT_ASSERT_MSG(raster->GetPixelBounds(pixel.first, pixel.second, cell), "Invalid pixel id");
            // The corners run around the pixel: a cell at x 2 to 3 and y 3 to 4 gives (3,4),
            // (3,3), (2,3), (2,4).
            const KRPolygon square(
                QVector<QPointF> { QPointF(cell.right(), cell.bottom()), QPointF(cell.right(), cell.top()),
                                   QPointF(cell.left(), cell.top()), QPointF(cell.left(), cell.bottom()) });
            const std::unique_ptr<KRPolygon> overlap(KRPolygon::GetIntersection({ &square, piece }));
            if (!overlap)
                continue;
            const double area = overlap->GetArea();
            // A pixel that merely touches the piece along an edge or at a corner has no area in
            // common and is left out.
            if (area > 0.0)
                shares[pixel] += area;
        }
    }
    for (auto share = shares.constBegin(); share != shares.constEnd(); ++share) {
        pixels.append(share.key());
        // Areas are appended in the same order as the pixels. Only pixels was cleared above, so
        // the caller passes an empty vector to keep the two lists in step.
        if (areas)
            areas->append(share.value());
    }
    return true;
}
} // namespace

int VELT_CreateNewRasterGeography(const QString& name, unsigned rows, unsigned columns, const QRectF& bounds,
                                  const Interval& timeBounds, TimeFormat format, const QString& history,
                                  const QString& projection)
{
    ControllerBase* controller = InstalledController();
    if (!controller)
        return -1;
    // The controller takes columns before rows, the reverse of this function's parameters; both
    // are unsigned, so the compiler would not notice a swap.
    return controller->AddNewRasterGeography(OwnedText(name), columns, rows, bounds, TimeStamp(timeBounds), format,
                                             OwnedText(history), OwnedText(projection));
}

int VELT_NewRasterDataset(int geographyId, const QString& name, DataType type, int bitDepth, int realizationCount,
                          const QString& path)
{
    MRasterDataSource* source = FindSource(geographyId);
    // An id that names no raster geography gives -1, the same failure value as for a new
    // geography.
    return source ? source->NewRasterDataset(OwnedText(name), type, bitDepth, realizationCount, path) : -1;
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<double>& values,
                          double missing, bool replace, bool recalculate)
{
    // The element type of the vector fixes the dataset it fits: doubles go only into a 64-bit
    // decimal dataset, with no conversion to other depths. The kind and the marker member must be
    // changed together, since AddValues compares and stores them as a pair.
    return AddValues(datasetId, realization, interval, values, DecimalRaster, 64, {}, 0x100, &MissingFlag::valueDouble,
                     missing, replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<float>& values,
                          float missing, bool replace, bool recalculate)
{
    return AddValues(datasetId, realization, interval, values, DecimalRaster, 32, {}, 0x200, &MissingFlag::valueFloat,
                     missing, replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<int>& values,
                          int missing, bool replace, bool recalculate)
{
    return AddValues(datasetId, realization, interval, values, SignedRaster, 32, {}, 0x3000, &MissingFlag::valueInt32,
                     missing, replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<qint16>& values,
                          qint16 missing, bool replace, bool recalculate)
{
    // AddValues needs the marker to have the type of the MissingFlag member it is stored in, so
    // the 16-bit value is widened to qint32; the sign is kept, and -9999 stays -9999.
    return AddValues(datasetId, realization, interval, values, SignedRaster, 16, {}, 0x2000, &MissingFlag::valueInt16,
                     qint32(missing), replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<qint8>& values,
                          qint8 missing, bool replace, bool recalculate)
{
    return AddValues(datasetId, realization, interval, values, SignedRaster, 8, {}, 0x1000, &MissingFlag::valueInt8,
                     qint32(missing), replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval, const QVector<quint64>& values,
                          quint64 missing, bool replace, bool recalculate)
{
    return AddValues(datasetId, realization, interval, values, UnsignedRaster, 64, {}, 0x4400,
                     &MissingFlag::valueUInt64, missing, replace, recalculate);
}

bool VELT_AddRasterValues(int datasetId, int realization, const Interval& interval,
                          const QVector<unsigned char>& values, const QVector<unsigned int>& colorMap,
                          unsigned char missing, bool replace, bool recalculate)
{
    // Only this overload passes a colour map to the band; the others pass an empty one. The marker
    // is widened without a sign, so 255 stays 255.
    return AddValues(datasetId, realization, interval, values, ColourRaster, 8, colorMap, 0x1400,
                     &MissingFlag::valueUInt8, static_cast<quint32>(missing), replace, recalculate);
}

bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time, double& value)
{
    // Decimal datasets of any depth are accepted. An integer dataset gives false here and is read
    // through the qint64 or datum version.
    const MRasterDataset* dataset = FindDataset(datasetId, DecimalRaster);
    return dataset && dataset->GetValue(realization, static_cast<int>(column), static_cast<int>(row), time, value);
}

bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time, qint64& value)
{
    const MRasterDataset* dataset = FindDataset(datasetId, SignedRaster);
    return dataset && dataset->GetValue(realization, static_cast<int>(column), static_cast<int>(row), time, value);
}

bool VELT_GetRasterValue(int datasetId, int, unsigned, unsigned, qint64, quint64&)
{
    SourceOfDataset(datasetId);
    return false;
}

bool VELT_GetRasterValue(int datasetId, int realization, unsigned column, unsigned row, qint64 time, datum& value)
{
    MRasterDataSource* source = SourceOfDataset(datasetId);
    if (!source)
        return false;
    // Unlike the typed versions, this one takes a dataset of any type and lets the returned pixel
    // say what it holds.
    const MDatum pixel = source->GetRasterValue(datasetId, realization, column, row, time);
    if (pixel.type() == MDatum::Double) {
        value.type = datum::Decimal;
        value.decimal = static_cast<double>(pixel);
        return true;
    }
    if (pixel.type() == MDatum::Integer) {
        value.type = datum::Integer;
        // The integer passes through quint64 and is then read as signed, so 18446744073709551615
        // becomes -1.
        value.integer = static_cast<qint64>(static_cast<quint64>(pixel));
        return true;
    }
    // Any other kind of pixel gives false and leaves value unchanged.
    return false;
}

bool VELT_SetRasterValue(int datasetId, int realization, unsigned column, unsigned row, const Interval& interval,
                         double value)
{
    MRasterDataset* dataset = FindDataset(datasetId, DecimalRaster);
    return dataset
           && dataset->SetValue(realization, value, static_cast<int>(column), static_cast<int>(row),
                                TimeStamp(interval));
}

bool VELT_SetRasterValue(int datasetId, int realization, unsigned column, unsigned row, const Interval& interval,
                         qint64 value)
{
    MRasterDataset* dataset = FindDataset(datasetId, SignedRaster);
    return dataset
           && dataset->SetValue(realization, value, static_cast<int>(column), static_cast<int>(row),
                                TimeStamp(interval));
}

bool VELT_SetRasterValue(int datasetId, int, unsigned, unsigned, const Interval&, quint64)
{
    SourceOfDataset(datasetId);
    return false;
}

bool VELT_IsRasterDataMissing(int datasetId, unsigned column, unsigned row, qint64 time)
{
    MRasterDataSource* source = SourceOfDataset(datasetId);
    // An id that leads to no raster counts as missing, so callers do not go on to use a pixel that
    // is not there. The question is asked of realization 0.
    return !source || source->IsMissing(datasetId, 0, column, row, time);
}

bool VELT_GetMissingPixels(int datasetId, int realization, qint64 time, QSet<int>& pixels)
{
    const MRasterDataset* dataset = FindDataset(datasetId);
    if (!dataset)
        return false;
    const MissingFlag flag = dataset->GetMissingFlag();
    const MRasterObservation* image = dataset->GetConstRasterInfo(realization, time);
    if (!image)
        return false;
    // The check-out keeps the pixel buffer loaded while it is scanned; without it the buffer could
    // be empty and no pixel would be reported. The scope gives it back on return.
    const MRasterObservation::CheckOutScope checkOut(*image);
    // Kind 0 means that no marker is set, so nothing can be missing and the answer is true. Found
    // pixels are added to the set, which is not cleared first.
    if (flag.kind != 0)
        CollectMissingPixels(*image, dataset->GetDataType(), dataset->GetRasterBitDepth(), flag, pixels);
    return true;
}

bool VELT_GetRasterDataAsDecimal(int datasetId, int realization, qint64 time, QVector<double>& values,
                                 MissingFlag& missing)
{
    const MRasterDataset* dataset = FindDataset(datasetId);
    // No type is demanded here, in contrast to the pointer versions below, and the values arrive
    // in the caller's own vector, so no check-out has to be held afterwards.
    return dataset && dataset->GetValuesAsDecimal(realization, time, values, missing);
}

bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const double*& data, MissingFlag& missing)
{
    return RasterData(datasetId, realization, time, DecimalRaster, 64, data, missing);
}

bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const qint64*& data, QSet<quint64>&,
                        MissingFlag& missing)
{
    // The set parameter has no name and is left untouched; missing pixels are recognised by the
    // returned marker.
    return RasterData(datasetId, realization, time, SignedRaster, 64, data, missing);
}

bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const quint64*& data, MissingFlag& missing)
{
    return RasterData(datasetId, realization, time, UnsignedRaster, 64, data, missing);
}

bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const signed char*& data, MissingFlag& missing)
{
    return RasterData(datasetId, realization, time, SignedRaster, 8, data, missing);
}

bool VELT_GetRasterData(int datasetId, int realization, qint64 time, const unsigned char*& data, MissingFlag& missing)
{
    return RasterData(datasetId, realization, time, UnsignedRaster, 8, data, missing);
}

bool VELT_GetRasterIntervals(int datasetId, int realization, QVector<Interval>& intervals)
{
    MRasterDataSource* source = SourceOfDataset(datasetId);
    if (!source)
        return false;
    // Cleared only once the source is found, so an unknown id leaves the caller's list alone.
    intervals.clear();
    for (const TimeStamp& stamp : source->GetRasterIntervals(datasetId, realization)) {
        Interval interval;
        interval.startTime = stamp.startTime;
        interval.endTime = stamp.endTime;
        interval.inclusiveStart = stamp.inclusiveStart;
        interval.inclusiveEnd = stamp.inclusiveEnd;
        intervals.append(interval);
    }
    return true;
}

bool VELT_GetPixelCentersInRect(int geographyId, const QRectF& rect, PixelList& pixels)
{
    MRasterDataSource* source = FindSource(geographyId);
    if (!source)
        return false;
    pixels.clear();
    source->RectQuery(rect, true, pixels);
    // True says that the raster exists; a rectangle without any pixel centre gives an empty list.
    // The polygon version returns false in that case.
    return true;
}

bool VELT_QueryRasterWithRect(int geographyId, const QRectF& rect, unsigned& firstColumn, unsigned& firstRow,
                              unsigned& lastColumn, unsigned& lastRow)
{
    MRasterDataSource* source = FindSource(geographyId);
    // Yields just the corners of a block of pixels, so a large rectangle needs no list of pixels.
    return source && source->RectQuery(rect, false, firstColumn, firstRow, lastColumn, lastRow);
}

bool VELT_QueryRasterWithRect(int geographyId, const QRectF& rect, PixelList& pixels, QVector<double>* areas)
{
    MRasterData* raster = FindRaster(geographyId);
    if (!raster)
        return false;
    const MRasterDataSource* source = raster->GetRasterDataSource();
    const GeoProps props = raster->GetProperties();
    const double x0 = props.bounds.x();
    const double y0 = props.bounds.y();
    const double pw = props.pixelWidth;
    const double ph = props.pixelHeight;
    // Signed and 64 bits wide, so that rows - r - 1 in the height computation is not done in
    // unsigned arithmetic.
    const qint64 rows = props.rows;
    pixels.clear();
    unsigned c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    if (!source->RectQuery(rect, false, c0, r0, c1, r1))
        return false;
    double fullArea = 0.0;
    if (areas) {
        const RectInT box = raster->GetBoundingRect();
        unsigned columns = 0, gridRows = 0;
        source->GetRasterDims(columns, gridRows);
        // The area of a whole pixel: a box 100 wide with 50 columns and 60 high with 20 rows gives
        // 2 x 3 = 6.
        fullArea = (box.xmax - box.xmin) / columns * (box.ymax - box.ymin) / gridRows;
    }
    // Both ends of the block are included. Pixels come out row by row, unlike the polygon query,
    // which goes by column.
    for (unsigned r = r0; r <= r1; ++r) {
        for (unsigned c = c0; c <= c1; ++c) {
            pixels.append(qMakePair(c, r));
            if (!areas)
                continue;
            // Pixels strictly inside the block are fully covered, so they take the whole area;
            // only the outer rows and columns need clipping.
            if (r0 < r && r < r1 && c0 < c && c < c1) {
                areas->append(fullArea);
                continue;
            }
            // The right edges' minimum less the left edges' maximum: with x0 = 0 and pw = 2,
            // column 1 spans 2 to 4, and a rectangle from 3 to 10 covers 4 - 3 = 1 of it.
            const double width =
                std::min(x0 + (c + 1.0) * pw, rect.x() + rect.width()) - std::max(x0 + c * pw, rect.x());
            // Row 0 lies at the top while y grows upwards, so row numbers are turned round. With
            // y0 = 0, ph = 1 and 10 rows, row 0 spans 9 to 10, and a rectangle from 5 to 9.5
            // covers 0.5.
            const double height = std::min(y0 + (rows - r) * ph, rect.y() + rect.height())
                                  - std::max(y0 + (rows - r - 1.0) * ph, rect.y());
            areas->append(width * height);
        }
    }
    return true;
}

bool VELT_QueryRasterWithCircle(int geographyId, const QPointF& centre, double radius, PixelList& pixels)
{
    MRasterDataSource* source = FindSource(geographyId);
    // False means either no such raster or a refusal by the source's own query.
    return source && source->CircleQuery(centre, radius, pixels);
}

bool VELT_QueryRasterWithEllipse(int geographyId, const QPointF& centre, double radiusAlong, double radiusAcross,
                                 double angle, bool sortByDistance, PixelList& pixels)
{
    MRasterDataSource* source = FindSource(geographyId);
    return source && source->EllipseQuery(centre, radiusAlong, radiusAcross, angle, sortByDistance, pixels);
}

bool VELT_GetPixelCentersInPolygon(int geographyId, int vectorGeographyId, unsigned objectIndex, qint64 time,
                                   PixelList& pixels)
{
    // Tested before the loan is made, so a wrong raster id returns false without checking out a
    // record or raising the vector geography's error for a bad index.
    if (!FindSource(geographyId))
        return false;
    // The temporary loan lives until the end of this statement, so the record is checked in only
    // after the query has finished.
    return CentresInPolygon(geographyId, ObjectPolygon(vectorGeographyId, objectIndex, time), pixels);
}

bool VELT_GetPixelCentersInPolygon(int geographyId, const QList<QVector<QPointF>>& rings, PixelList& pixels)
{
    // Tested first so that no polygon is built from the rings for a raster that does not exist.
    if (!FindSource(geographyId))
        return false;
    return CentresInPolygon(geographyId, RingPolygon(rings), pixels);
}

bool VELT_QueryRasterWithPolygon(int geographyId, int vectorGeographyId, unsigned objectIndex, qint64 time,
                                 PixelList& pixels, QVector<double>* areas)
{
    if (!FindSource(geographyId))
        return false;
    // Returns pixels that share area with the object, where VELT_GetPixelCentersInPolygon asks for
    // centres; a thin polygon can cross pixels here without containing one centre. Areas may be
    // null when only the pixels are wanted.
    return PixelsUnderPolygon(geographyId, ObjectPolygon(vectorGeographyId, objectIndex, time), pixels, areas);
}

bool VELT_QueryRasterWithPolygon(int geographyId, const QList<QVector<QPointF>>& rings, PixelList& pixels,
                                 QVector<double>* areas)
{
    if (!FindSource(geographyId))
        return false;
    // Rings that cannot be built, or that form a polygon that is not simple, give an empty loan
    // and so false, with pixels unchanged.
    return PixelsUnderPolygon(geographyId, RingPolygon(rings), pixels, areas);
}
