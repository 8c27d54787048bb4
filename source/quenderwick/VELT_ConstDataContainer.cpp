/*
 * Gives read access to the values of one dataset at one time and realization, without copying
 * raster pixels. Construction finds the dataset, takes a check-out on its block or image, and
 * fills a typed array or points a typed pointer at the image bytes, while a separate record notes
 * which cells are missing. The numeric reads test index, type and missing record before they fetch
 * an element through elements() and withElements(). An mId of -1 marks the empty state, in which
 * no check-out is held. Copying takes a further check-out and destruction gives one back.
 */
#include "VELT_ConstDataContainer.h"

#include "ContainerAssert.h"
#include "ContainerElements.h"
#include "ControllerBase.h"
#include "ControllerInterface.h"
#include "MGeoData.h"
#include "MRasterDataSource.h"
#include "MRasterDataset.h"
#include "MRasterObservation.h"
#include "MVectorDataset.h"
#include "RasterMissingRule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

using namespace ContainerElements;

namespace {

// Callers count on this not returning: rasterCode would go on to index a null row, and value would
// hand back 0.0 as if it had been read.
void invalidType() { CONTAINER_FAIL("Invalid data type"); }

// Calls f with the typed first element and the element tag of the code's family.
template <typename F>
bool withElements(VELT_DataContainer::DataType code, const void* first, F f)
{
    // A null first element gives false without calling f, which value and intvalue turn into an
    // invalid type failure.
    if (!first)
        return false;
    switch (familyOf(code)) {
    case Family::Double: f(static_cast<const double*>(first), Plain()); return true;
    case Family::Float: f(static_cast<const float*>(first), Plain()); return true;
    // Halves and 16-bit unsigned pixels are both stored as quint16, so the Half tag alone tells
    // readAs and order to decode the bits.
    case Family::Half: f(static_cast<const quint16*>(first), Half()); return true;
    case Family::Int8: f(static_cast<const qint8*>(first), Plain()); return true;
    case Family::Int16: f(static_cast<const qint16*>(first), Plain()); return true;
    case Family::Int32: f(static_cast<const qint32*>(first), Plain()); return true;
    case Family::Int64: f(static_cast<const qint64*>(first), Plain()); return true;
    case Family::UInt8: f(static_cast<const quint8*>(first), Plain()); return true;
    case Family::UInt16: f(static_cast<const quint16*>(first), Plain()); return true;
    case Family::UInt32: f(static_cast<const quint32*>(first), Plain()); return true;
    case Family::UInt64: f(static_cast<const quint64*>(first), Plain()); return true;
    default: return false;
    }
}

using Code = VELT_DataContainer::DataType;

// The container code of a raster kind and bit depth.
Code rasterCode(int kind, int bitDepth)
{
    // The columns stand for 8, 16, 32 and 64 bits, and Untyped fills the place of an 8-bit
    // decimal. Kind 256 at 16 bits gives column 1 of this row, hence RasterHalf; at 8 bits it
    // gives Untyped and fails below.
    static const Code decimal[] = { Code::Untyped, Code::RasterHalf, Code::RasterFloat, Code::RasterDouble };
    static const Code signedInts[] = { Code::RasterInt8, Code::RasterInt16, Code::RasterInt32, Code::RasterInt64 };
    static const Code unsignedInts[] = { Code::RasterUInt8, Code::RasterUInt16, Code::RasterUInt32,
                                         Code::RasterUInt64 };
    static const Code colours[] = { Code::RasterColor8, Code::RasterColor16, Code::RasterColor32, Code::RasterColor64 };
    const Code* row = nullptr;
    switch (kind) {
    case 256: row = decimal; break;
    case 512: row = signedInts; break;
    case 1024: row = unsignedInts; break;
    case 4096: row = colours; break;
    default: invalidType();
    }
    int column = -1;
    switch (bitDepth) {
    case 8: column = 0; break;
    case 16: column = 1; break;
    case 32: column = 2; break;
    case 64: column = 3; break;
    default: break;
    }
    if (column < 0 || row[column] == Code::Untyped)
        CONTAINER_FAIL("Invalid bit depth");
    return row[column];
}

// The raster data source of the dataset's geography in the installed controller's project.
const MRasterDataSource* registeredRasterSource(int datasetId)
{
    const ControllerBase* controller = InstalledController();
    if (!controller)
        return nullptr;
    // The geography id is the part of the dataset id above its low 16 bits: 0x00030005 >> 16 is 3.
    const MGeoData* geography = controller->GetGeoData().value(datasetId >> 16);
    return geography ? qobject_cast<const MRasterDataSource*>(geography->GetDataSource()) : nullptr;
}

// One pass over the pixels at load time moves the missing test into the record, so later reads ask
// the record and need not know the flag.
template <typename T>
void markMissing(const T* pixels, int count, const MissingFlag& flag, VELT_MissingData& record)
{
    for (int p = 0; p < count; ++p)
        if (RasterMissingRule::IsMissing(pixels[p], flag))
            record.setMissing(p);
}

// The four channels of an ARGB colour-table entry.
void splitArgb(quint32 argb, unsigned short& alpha, unsigned short& red, unsigned short& green, unsigned short& blue)
{
    // For example, 0x80FF4020 splits into alpha 128, red 255, green 64 and blue 32.
    alpha = (argb >> 24) & 0xFF;
    red = (argb >> 16) & 0xFF;
    green = (argb >> 8) & 0xFF;
    blue = argb & 0xFF;
}

// Returns -1, 0 or 1. A NaN on either side gives 0, as both comparisons are false, so
// getSortedIndices drops non-finite values before it sorts with this.
template <typename T, typename Tag>
int order(const T* values, int a, int b, Tag tag)
{
    // The stored bits of halves do not follow numeric order: -1.0 is 0xBC00 and 1.0 is 0x3C00, so
    // compared as plain integers the negative number would come last.
    if constexpr (std::is_same<Tag, Half>::value) {
        const double x = readAs(values[a], tag);
        const double y = readAs(values[b], tag);
        return x < y ? -1 : (y < x ? 1 : 0);
    } else {
        // Whole values of the element type: 64-bit integers beyond a double's exact range stay apart.
        return values[a] < values[b] ? -1 : (values[b] < values[a] ? 1 : 0);
    }
}

} // namespace

// The other constructors delegate here first, so an early return in them leaves a proper empty
// container.
VELT_ConstDataContainer::VELT_ConstDataContainer()
    : mType(VELT_DataContainer::Untyped), mTime(0), mInterp(false), nObjects(0), mId(-1), mRealization(0), mColumns(0),
      mSamplingStep(1.0), mReciprocalColumns(0.0)
{
}

// A negative id, or an id without a dataset in a known geography, leaves an empty container that
// still carries the requested time, realization and interpolation flag. An id whose geography is
// not registered fails instead.
VELT_ConstDataContainer::VELT_ConstDataContainer(int datasetId, qint64 time, int realization, bool interp)
    : VELT_ConstDataContainer()
{
    mTime = time;
    mInterp = interp;
    mRealization = realization;
    if (datasetId < 0)
        return;
    const ControllerBase* controller = InstalledController();
    const int geographyId = datasetId >> 16;
    CONTAINER_ASSERT_MSG(controller && controller->GetGeoData().contains(geographyId), "Invalid geography id");
    MGeoData* geography = controller->GetGeoData().value(geographyId);
    MDataset* dataset =
        geography && geography->GetDataSource() ? geography->GetDataSource()->GetDataset(datasetId) : nullptr;
    if (!dataset)
        return;
    // Set before loading, because the vector check-out passes mId on and the raster path looks up
    // the display size with it.
    mId = datasetId;
    LoadFromDataset(dataset, time, realization, interp);
}

// The pointer must have been made from an MDataset pointer, since the cast from void cannot check
// it. The id is taken from the dataset itself, and interpolation stays off.
VELT_ConstDataContainer::VELT_ConstDataContainer(void* dataset, qint64 time, int realization)
    : VELT_ConstDataContainer()
{
    auto* d = static_cast<MDataset*>(dataset);
    mTime = time;
    mRealization = realization;
    if (!d)
        return;
    mId = d->GetId();
    LoadFromDataset(d, time, realization, false);
}

// Starting from the empty state gives the assignment an mId of -1, so it finds no earlier
// check-out to give back.
VELT_ConstDataContainer::VELT_ConstDataContainer(const VELT_ConstDataContainer& other) : VELT_ConstDataContainer()
{
    *this = other;
}

// Both containers end up with the same data and a check-out each. The raster pointers are copied
// as they are and refer to the same image bytes.
VELT_ConstDataContainer& VELT_ConstDataContainer::operator=(const VELT_ConstDataContainer& other)
{
    // The other's check-out is taken before this one's is given back, so assigning a container to
    // itself or to a copy never lets the data go.
    if (other.mId != -1)
        other.CheckOutData();
    // This must run before the members are overwritten, because CheckInData finds what to release
    // by the old dataset, realization, time and image.
    if (mId != -1)
        CheckInData();
    mType = other.mType;
    nObjects = other.nObjects;
    mId = other.mId;
    mRealization = other.mRealization;
    mTime = other.mTime;
    mInterp = other.mInterp;
    mColumns = other.mColumns;
    mSamplingStep = other.mSamplingStep;
    mReciprocalColumns = other.mReciprocalColumns;
    data = other.data;
    missing = other.missing;
    mDataset = other.mDataset;
    return *this;
}

VELT_ConstDataContainer::~VELT_ConstDataContainer()
{
    if (mId != -1)
        CheckInData();
}

// Chooses by the dataset's class: a raster goes to LoadRaster, a vector dataset is read here into
// the array that matches mType, and anything else empties the container.
void VELT_ConstDataContainer::LoadFromDataset(MDataset* dataset, qint64 time, int realization, bool interp)
{
    mInterp = interp;
    auto* vds = qobject_cast<MVectorDataset*>(dataset);
    if (auto* rds = qobject_cast<MRasterDataset*>(dataset)) {
        CONTAINER_ASSERT_MSG(!interp, "!(interp and rds)");
        LoadRaster(rds, time, realization);
        return;
    }
    if (!vds) {
        mId = -1;
        return;
    }
    nObjects = vds->GetObjectCount();
    // A dataset without objects is refused, just as LoadRaster refuses a grid without pixels.
    CONTAINER_ASSERT(nObjects);
    switch (vds->GetDataType()) {
    case DataTypeCode::Decimal: mType = VELT_DataContainer::VectorDouble; break;
    case DataTypeCode::Integer: mType = VELT_DataContainer::VectorInt32; break;
    case DataTypeCode::Text: mType = VELT_DataContainer::VectorString; break;
    default: mId = -1; invalidType();
    }
    // CheckOutData works from mDataset, so the dataset has to be stored first. The check-out then
    // covers the reads that follow.
    mDataset = dataset;
    CheckOutData();

    QSet<int> missingIds;
    bool found = false;
    int loaded = 0;
    const char* sizeCondition = nullptr;
    if (mType == VELT_DataContainer::VectorDouble) {
        found = vds->GetValues(realization, time, data.doubleVectorData, missingIds, interp);
        loaded = data.doubleVectorData.size();
        sizeCondition = "data.doubleVectorData.size() == nObjects";
    } else if (mType == VELT_DataContainer::VectorInt32) {
        QVector<int> values;
        found = vds->GetValues(realization, time, values, missingIds, interp);
        data.int32VectorData = values;
        loaded = values.size();
        sizeCondition = "data.int32VectorData.size() == nObjects";
    } else {
        found = vds->GetValues(realization, time, data.stringVectorData, missingIds);
        loaded = data.stringVectorData.size();
        sizeCondition = "data.stringVectorData.size() == nObjects";
    }
    missing = VELT_MissingData(missingIds);
    // A lookup that finds nothing is not an error: the container keeps its id, count and
    // check-out, and its cells count as missing. The array may then be shorter than nObjects,
    // since the length test below is skipped.
    if (!found) {
        missing.setAllMissing(nObjects);
        return;
    }
    if (loaded != nObjects) {
        // A constructor that fails runs no destructor: give the check-out back first.
        CheckInData();
        // With mId at -1 the destructor has nothing to give back, so the check-out returned just
        // above is not returned a second time.
        mId = -1;
        CONTAINER_FAIL(sizeCondition);
    }
}

// Settles type, size and sampling step before it touches the image, so a refused grid or bit depth
// fails while there is no check-out to undo.
void VELT_ConstDataContainer::LoadRaster(MRasterDataset* dataset, qint64 time, int realization)
{
    unsigned columns = 0, rows = 0;
    dataset->GetRasterDims(columns, rows);
    // Widening comes before the multiplication: 70000 by 70000 is 4,900,000,000, which would wrap
    // to 605,032,704 in 32 bits and slip past the limit test below.
    const quint64 pixels = quint64(columns) * rows;
    CONTAINER_ASSERT_MSG(pixels > 0, "nObjects");
    // The pixel index is an int: a grid beyond it cannot be addressed.
    CONTAINER_ASSERT_MSG(pixels <= quint64(std::numeric_limits<int>::max()), "nObjects");
    mType = rasterCode(dataset->GetDataType(), dataset->GetRasterBitDepth());
    nObjects = int(pixels);
    mColumns = int(columns);
    mReciprocalColumns = 1.0 / columns;
    if (const MRasterDataSource* source = registeredRasterSource(mId)) {
        unsigned width = 0, height = 0;
        source->GetDisplayDims(width, height);
        // The step exceeds 1 when the grid is wider than the display: 1000 columns on a width of
        // 400 give 2.5. Otherwise it stays at exactly 1.0, the value incSampleIndex tests for.
        if (width > 0 && width < columns)
            mSamplingStep = double(columns) / double(width);
    }
    mDataset = dataset;
    // The image has to be in place before the check-out, which compares it with the dataset's
    // current one and does nothing if they differ.
    data.observation = dataset->GetConstRasterInfo(realization, time);
    CheckOutData();
    missing = VELT_MissingData(MissingData::Raster, nObjects);
    if (!data.observation) {
        missing.setAllMissing(nObjects);
        return;
    }
    ReadPixels(*dataset);
}

// Needs data.observation, mType and nObjects to be set and the image checked out. The chosen
// pointer refers straight into the image's bytes, so it must not be used once the image is gone.
void VELT_ConstDataContainer::ReadPixels(const MRasterDataset& dataset)
{
    const MRasterObservation& image = *data.observation;
    // An image whose bytes do not cover the grid in the code's element width is not read.
    const int depth = dataset.GetRasterBitDepth();
    // A 1000 by 500 grid at 16 bits needs 1,000,000 bytes. The product is taken in 64 bits because
    // a large grid times 8 would overflow an int, and the test comes first because markMissing
    // reads nObjects elements without further checks.
    if (image.BitDepth() != depth || qint64(image.GetByteLength()) < qint64(nObjects) * (depth / 8)) {
        CheckInData();
        mId = -1;
        CONTAINER_FAIL("Invalid bit depth");
    }
    const char* bytes = image.GetData();
    const MissingFlag flag = dataset.GetMissingFlag();
    // The element type is deduced from the member pointer passed in, so a case below names just
    // the member, and the cast and the missing scan follow its width.
    auto point = [&](auto*& pointer) {
        using T = std::remove_const_t<std::remove_pointer_t<std::decay_t<decltype(pointer)>>>;
        pointer = reinterpret_cast<const T*>(bytes);
        markMissing(pointer, nObjects, flag, missing);
    };
    switch (familyOf(mType)) {
    case Family::Double: point(data.doubleRasterData); break;
    case Family::Float: point(data.floatRasterData); break;
    case Family::Half: point(data.halfRasterData); break;
    case Family::Int8: point(data.int8RasterData); break;
    case Family::Int16: point(data.int16RasterData); break;
    case Family::Int32: point(data.int32RasterData); break;
    case Family::Int64: point(data.int64RasterData); break;
    case Family::UInt8: point(data.uint8RasterData); break;
    case Family::UInt16: point(data.uint16RasterData); break;
    case Family::UInt32: point(data.uint32RasterData); break;
    case Family::UInt64: point(data.uint64RasterData); break;
    default: break;
    }
    // Colours of 32 and 64 bits carry their channels in the pixel itself, so no table is fetched
    // for them.
    if (mType == Code::RasterUInt8 || mType == Code::RasterColor8 || mType == Code::RasterUInt16
        || mType == Code::RasterColor16)
        data.colorTable = image.GetColorMap();
}

// Const because it changes nothing in the container; assignment relies on this to call it on its
// const source.
void VELT_ConstDataContainer::CheckOutData() const
{
    if (const auto* rds = qobject_cast<const MRasterDataset*>(mDataset.data())) {
        const MRasterObservation* image = rds->GetConstRasterInfo(mRealization, mTime);
        if (image && image == data.observation)
            image->CheckOutObservation();
        return;
    }
    const auto* vds = qobject_cast<const MVectorDataset*>(mDataset.data());
    if (!vds)
        return;
    // CheckInData makes the same choice between slice and realization, so a change here has to be
    // made there too or the calls no longer pair up.
    if (vds->GetStorageType() == MVectorDataset::TimeSlice)
        vds->CheckOutTimeSlice(mRealization, mTime, mId);
    else
        vds->CheckOutRealization(mRealization, mId);
}

// Changes no member, so a second call would give back twice. Each caller therefore resets or
// overwrites mId afterwards, or is the destructor.
void VELT_ConstDataContainer::CheckInData() const
{
    // A dataset removed while the container held it took its blocks with it.
    if (const auto* rds = qobject_cast<const MRasterDataset*>(mDataset.data())) {
        // Only the image that was checked out goes back: one replaced meanwhile was deleted with
        // its check-outs.
        const MRasterObservation* image = rds->GetConstRasterInfo(mRealization, mTime);
        if (image && image == data.observation)
            image->CheckInObservation();
        return;
    }
    const auto* vds = qobject_cast<const MVectorDataset*>(mDataset.data());
    if (!vds)
        return;
    if (vds->GetStorageType() == MVectorDataset::TimeSlice)
        vds->CheckInTimeSlice(mRealization, mTime, mId);
    else
        vds->CheckInRealization(mRealization, mId);
}

// Vector codes are settled first because a family covers both forms: VectorDouble and RasterDouble
// are both Family::Double. Text gives null. The pointer stays owned by the array or image behind
// it.
const void* VELT_ConstDataContainer::elements() const
{
    switch (mType) {
    case VELT_DataContainer::VectorDouble: return data.doubleVectorData.constData();
    case VELT_DataContainer::VectorFloat: return data.floatVectorData.constData();
    case VELT_DataContainer::VectorHalf: return data.halfVectorData.constData();
    case VELT_DataContainer::VectorInt8: return data.int8VectorData.constData();
    case VELT_DataContainer::VectorInt16: return data.int16VectorData.constData();
    case VELT_DataContainer::VectorInt32: return data.int32VectorData.constData();
    case VELT_DataContainer::VectorInt64: return data.int64VectorData.constData();
    default: break;
    }
    switch (familyOf(mType)) {
    case Family::Double: return data.doubleRasterData;
    case Family::Float: return data.floatRasterData;
    case Family::Half: return data.halfRasterData;
    case Family::Int8: return data.int8RasterData;
    case Family::Int16: return data.int16RasterData;
    case Family::Int32: return data.int32RasterData;
    case Family::Int64: return data.int64RasterData;
    case Family::UInt8: return data.uint8RasterData;
    case Family::UInt16: return data.uint16RasterData;
    case Family::UInt32: return data.uint32RasterData;
    case Family::UInt64: return data.uint64RasterData;
    default: return nullptr;
    }
}

// Common precondition of the reads that take one index. The missing test is left to each read,
// since they place it differently.
void VELT_ConstDataContainer::checkRead(int index) const
{
    CONTAINER_ASSERT_MSG(index >= 0 && index < nObjects, "id>=0 and id<nObjects");
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
}

// A 64-bit integer beyond 2^53 can lose its last digit here: 9007199254740993 comes back as
// 9007199254740992. intvalue and uintvalue keep such numbers exact.
double VELT_ConstDataContainer::value(int index) const
{
    checkRead(index);
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Missing data value");
    double result = 0.0;
    // A vector code with any of the 0x0F00 bits set is refused, while a raster code is not put
    // through that test.
    const bool accepted = !isColorData() && !isStringData() && (isVectorData() ? (mType & 0x0F00u) == 0 : true);
    if (!accepted
        || !withElements(mType, elements(), [&](auto values, auto tag) { result = readAs(values[index], tag); }))
        invalidType();
    return result;
}

qint64 VELT_ConstDataContainer::intvalue(int index) const
{
    checkRead(index);
    // The type is tested ahead of the missing record, the other way round from value(). It has to
    // be tested, because the cast below would also take a double and cut off its fraction.
    if (!isSignedIntegerData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Data value is missing");
    qint64 result = 0;
    if (!withElements(mType, elements(), [&](auto values, auto) { result = static_cast<qint64>(values[index]); }))
        invalidType();
    return result;
}

quint64 VELT_ConstDataContainer::uintvalue(int index) const
{
    checkRead(index);
    if (!isUnsignedIntegerData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Data value is missing");
    quint64 result = 0;
    const auto family = familyOf(mType);
    // The family is tested as well, since the cast would turn a signed -1 into
    // 18446744073709551615 without complaint.
    const bool unsignedFamily =
        family == Family::UInt8 || family == Family::UInt16 || family == Family::UInt32 || family == Family::UInt64;
    if (!unsignedFamily
        || !withElements(mType, elements(), [&](auto values, auto) { result = static_cast<quint64>(values[index]); }))
        invalidType();
    return result;
}

QString VELT_ConstDataContainer::strvalue(int index) const
{
    checkRead(index);
    if (!isStringData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Missing data value");
    CONTAINER_ASSERT_MSG(index < data.stringVectorData.size(), "id>=0 and id<data.stringVectorData.size()");
    return data.stringVectorData[index];
}

// The return value depends on the code: 8-bit colour gives the ARGB table entry, while the wider
// codes give the raw pixel, even when a table supplied the channels.
quint64 VELT_ConstDataContainer::colorValues(int index, unsigned short& alpha, unsigned short& red,
                                             unsigned short& green, unsigned short& blue) const
{
    checkRead(index);
    if (!isColorData())
        invalidType();
    CONTAINER_ASSERT_MSG(!missing.isMissing(index), "Data value is missing");
    auto tableEntry = [&](quint64 pixel) {
        // A pixel past the table is refused with an error the caller can catch.
        CONTAINER_ASSERT_MSG(pixel < quint64(data.colorTable.size()), "Color index outside the color table");
        const quint32 argb = data.colorTable[int(pixel)];
        splitArgb(argb, alpha, red, green, blue);
        return argb;
    };
    switch (mType) {
    case Code::RasterColor8: CONTAINER_ASSERT(hasColorTable()); return tableEntry(data.uint8RasterData[index]);
    case Code::RasterColor16: {
        const quint16 pixel = data.uint16RasterData[index];
        if (hasColorTable()) {
            tableEntry(pixel);
            return pixel;
        }
        // Each channel has four bits, red lowest, and is scaled by 16, so it runs from 0 to 240.
        // Pixel 0xF842 gives red 32, green 64, blue 128 and alpha 240.
        red = (pixel & 0xF) * 16;
        green = ((pixel >> 4) & 0xF) * 16;
        blue = ((pixel >> 8) & 0xF) * 16;
        alpha = ((pixel >> 12) & 0xF) * 16;
        return pixel;
    }
    case Code::RasterColor32: {
        const quint32 pixel = data.uint32RasterData[index];
        // Red is the lowest byte here, unlike a table entry, where blue is. Pixel 0x80204060 gives
        // red 96, green 64, blue 32 and alpha 128.
        red = pixel & 0xFF;
        green = (pixel >> 8) & 0xFF;
        blue = (pixel >> 16) & 0xFF;
        alpha = (pixel >> 24) & 0xFF;
        return pixel;
    }
    case Code::RasterColor64: {
        const quint64 pixel = data.uint64RasterData[index];
        // Channels are 16 bits wide and keep their high byte to fit 0 to 255: 0xABCD becomes 0xAB,
        // or 171.
        red = (pixel & 0xFFFF) >> 8;
        green = ((pixel >> 16) & 0xFFFF) >> 8;
        blue = ((pixel >> 32) & 0xFFFF) >> 8;
        alpha = ((pixel >> 48) & 0xFFFF) >> 8;
        return pixel;
    }
    default: invalidType();
    }
    return 0;
}

int VELT_ConstDataContainer::validCount() const
{
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
    if (missing.isAllMissing())
        return 0;
    return nObjects - missing.missingCount();
}

// Text is not refused but yields null, and so does a code without elements, so callers have to
// test the result.
const void* VELT_ConstDataContainer::getNumericDataPtr() const
{
    if (isColorData())
        invalidType();
    return elements();
}

// Cheap tests come first and cell values last. An empty container differs from a loaded one, but
// comparing two empty ones fails on the assertion.
bool VELT_ConstDataContainer::compareData(const VELT_ConstDataContainer& other) const
{
    if (mId != other.mId || mType != other.mType)
        return false;
    CONTAINER_ASSERT_MSG(mId != -1, "Empty data container");
    // These are the three vector types LoadFromDataset produces, and the array comparison further
    // down covers just these.
    if (isVectorData() && mType != VELT_DataContainer::VectorDouble && mType != VELT_DataContainer::VectorInt32
        && mType != VELT_DataContainer::VectorString)
        invalidType();
    if (missing.isAllMissing() || other.missing.isAllMissing())
        return missing.isAllMissing() && other.missing.isAllMissing();
    if (missing.missingCount() != other.missing.missingCount())
        return false;
    if (missing.missingCount() == 0) {
        // Rasters without missing pixels are the same when they read the same image.
        if (isRasterData())
            return elements() == other.elements();
        // Loading fills one of these arrays, so the other two are empty on both sides and compare
        // equal.
        return data.doubleVectorData == other.data.doubleVectorData
               && data.int32VectorData == other.data.int32VectorData
               && data.stringVectorData == other.data.stringVectorData;
    }
    // Equal counts do not mean equal cells: one record may miss cell 1 and the other cell 2.
    for (int i = 0; i < nObjects; ++i)
        if (missing.isMissing(i) != other.missing.isMissing(i))
            return false;
    if (isStringData()) {
        for (int i = 0; i < nObjects; ++i)
            if (!missing.isMissing(i) && strvalue(i) != other.strvalue(i))
                return false;
        return true;
    }
    bool same = true;
    const void* theirs = other.elements();
    // The tag is ignored, so halves are compared by their stored bits. Values under missing cells
    // are skipped and may differ.
    withElements(mType, elements(), [&](auto values, auto) {
        const auto* others = static_cast<decltype(values)>(theirs);
        for (int i = 0; i < nObjects && same; ++i)
            if (!missing.isMissing(i))
                same = values[i] == others[i];
    });
    return same;
}

// Missing cells order after present ones and equal to each other: a missing id1 against a present
// id2 gives 1.
int VELT_ConstDataContainer::compareValues(int id1, int id2) const
{
    CONTAINER_ASSERT_MSG(id1 >= 0 && id1 < nObjects, "id1>=0 and id1<nObjects");
    CONTAINER_ASSERT_MSG(id2 >= 0 && id2 < nObjects, "id2>=0 and id2<nObjects");
    const bool firstMissing = missing.isMissing(id1);
    const bool secondMissing = missing.isMissing(id2);
    if (firstMissing)
        return secondMissing ? 0 : 1;
    if (secondMissing)
        return -1;
    if (isStringData()) {
        const QString& a = data.stringVectorData.at(id1);
        const QString& b = data.stringVectorData.at(id2);
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // Unsigned and colour pixels have no value order here.
    int result = 0;
    if (isUnsignedIntegerData() || isColorData()
        || !withElements(mType, elements(), [&](auto values, auto tag) { result = order(values, id1, id2, tag); }))
        invalidType();
    return result;
}

// Ascending order of the present cells: values 5, missing, 2 give the indices 2, 0. Cells with
// equal values come in no fixed order, as std::sort is not stable.
void VELT_ConstDataContainer::getSortedIndices(QVector<int>& indices) const
{
    indices.clear();
    if (isStringData()) {
        const int n = std::min(nObjects, data.stringVectorData.size());
        for (int i = 0; i < n; ++i)
            if (!missing.isMissing(i))
                indices.append(i);
        std::sort(indices.begin(), indices.end(),
                  [this](int a, int b) { return data.stringVectorData[a] < data.stringVectorData[b]; });
        return;
    }
    if (isColorData())
        invalidType();
    // A raster without an image at the time has no pixels to order.
    if (missing.isAllMissing())
        return;
    // NaN compares equal to everything in order(), which would break the ordering std::sort
    // requires, so non-finite values are left out. The list can thus be shorter than validCount().
    const bool known = withElements(mType, elements(), [&](auto values, auto tag) {
        for (int i = 0; i < nObjects; ++i)
            if (!missing.isMissing(i) && std::isfinite(readAs(values[i], tag)))
                indices.append(i);
        std::sort(indices.begin(), indices.end(), [&](int a, int b) { return order(values, a, b, tag) < 0; });
    });
    // An empty container returns an empty list without failing; a loaded one with no readable
    // elements fails.
    if (!known && mId != -1)
        invalidType();
}

// Steps through a raster at the display's resolution; the caller keeps index, row and column
// between calls. With 10 columns and step 2.5 the index goes 0, 2, 5, 7, then 20 as row becomes
// 2.5. Rows are not bounded here, so the caller has to stop at the last pixel.
void VELT_ConstDataContainer::incSampleIndex(double& index, double& row, double& column) const
{
    // At full resolution the index alone moves on, and row and column keep their old values.
    if (mSamplingStep == 1.0) {
        index += 1;
        return;
    }
    // The fraction stays in column and is cut off for the index alone, so rounding does not build
    // up along a row.
    const double c = column + mSamplingStep;
    if (std::trunc(c) < mColumns) {
        column = c;
        index = std::trunc(row) * mColumns + std::trunc(c);
    } else {
        row += mSamplingStep;
        column = 0;
        index = std::trunc(row) * mColumns;
    }
}
