/*
 * Keeps one raster image whose pixel bytes can be dropped from memory and read back, and gives
 * typed access to single pixels and whole grids. ReadRecord fills mData and ReleaseContents
 * empties it, so the methods that read or write pixels first open a CheckOutScope and use mData
 * while it lives. The bit depth picks the element width; mType, where it is consulted, picks
 * decimal, signed or unsigned reading. Pixels are numbered row by row from 0. Size, type, colour
 * map and block id go into a stream record of their own, apart from the pixel bytes.
 */
#include "MRasterObservation.h"

#include "HalfFloat.h"
#include "RasterMissingRule.h"
#include "ValueBlockRecord.h"
#include "VersionNumbers.h"
#include "velt_error.h"

#include <QDataStream>

#include <cmath>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "pixel blocks hold little-endian elements as they lie in memory");

namespace {

// Copies the bytes out instead of casting the pointer, because a QByteArray promises no alignment
// for T. There is no bounds check here: the callers test InGrid or loop up to the pixel count.
template <typename T>
T Element(const QByteArray& data, qint64 pixel)
{
    T value;
    std::memcpy(&value, data.constData() + pixel * qint64(sizeof(T)), sizeof(T));
    return value;
}

// The non-const data() detaches a shared QByteArray first, so a copy handed out earlier, as by
// Record(), keeps its old bytes.
template <typename T>
void PutElement(QByteArray& data, qint64 pixel, T value)
{
    std::memcpy(data.data() + pixel * qint64(sizeof(T)), &value, sizeof(T));
}

// One-bit pixels are packed eight to a byte, lowest bit first: pixel 10 is bit 2 of byte 1. The
// cast to quint8 keeps a negative char from being sign-extended before the shift.
quint64 Bit(const QByteArray& data, qint64 pixel) { return (quint8(data.constData()[pixel / 8]) >> (pixel % 8)) & 1u; }

using RasterMissingRule::IsMissing;

double HalfToDouble(quint16 raw)
{
    double value = 0.0;
    ConvertHalfToDouble(&raw, &value);
    return value;
}

// Three type codes share the unsigned readers; they differ in meaning, not in how their elements
// lie in memory.
bool IsUnsignedKind(DataType type)
{
    return type == DataTypeCode::RasterUnsigned || type == DataTypeCode::RasterBoolean
           || type == DataTypeCode::RasterImage;
}

// Reads one element of type T; false when it is missing.
template <typename T, typename Out>
bool ReadElement(const QByteArray& data, qint64 pixel, const MissingFlag& missing, Out& value)
{
    const T v = Element<T>(data, pixel);
    if (IsMissing(v, missing))
        return false;
    value = Out(v);
    return true;
}

// Reads a pixel of an integer element chosen by the bit depth (1: the bit, never missing).
template <typename T8, typename T16, typename T32, typename T64, typename Out>
bool ReadInteger(const QByteArray& data, int bitDepth, qint64 pixel, const MissingFlag& missing, Out& value)
{
    // A depth outside this list gives the same false as a missing pixel, and value is left as it
    // was.
    switch (bitDepth) {
    case 1: value = Out(Bit(data, pixel)); return true;
    case 8: return ReadElement<T8>(data, pixel, missing, value);
    case 16: return ReadElement<T16>(data, pixel, missing, value);
    case 32: return ReadElement<T32>(data, pixel, missing, value);
    case 64: return ReadElement<T64>(data, pixel, missing, value);
    default: return false;
    }
}

template <typename Out>
bool ReadSigned(const QByteArray& data, int bitDepth, qint64 pixel, const MissingFlag& missing, Out& value)
{
    return ReadInteger<qint8, qint16, qint32, qint64>(data, bitDepth, pixel, missing, value);
}

template <typename Out>
bool ReadUnsigned(const QByteArray& data, int bitDepth, qint64 pixel, const MissingFlag& missing, Out& value)
{
    return ReadInteger<quint8, quint16, quint32, quint64>(data, bitDepth, pixel, missing, value);
}

// Fills the whole vector, which the caller has already sized to the pixel count; missing pixels
// become negative infinity, the mark that GetValuesAsDecimal reports to its caller.
template <typename T>
void FillDecimals(QVector<double>& values, const QByteArray& data, const MissingFlag& missing)
{
    // Taking the pointer once spares the loop the detach check that each non-const QVector access
    // makes.
    double* out = values.data();
    for (qint64 p = 0; p < values.size(); ++p) {
        const T v = Element<T>(data, p);
        out[p] = IsMissing(v, missing) ? -HUGE_VAL : double(v);
    }
}

template <typename T>
int CountEqual(const QByteArray& data, qint64 n, T value)
{
    int count = 0;
    for (qint64 p = 0; p < n; ++p)
        count += Element<T>(data, p) == value ? 1 : 0;
    return count;
}

} // namespace

MRasterObservation::MRasterObservation(const MRasterBand& band) : MRasterBand(band) { Save(); }

// Takes only the description of the image and its block id. The pixels are not read here; mData is
// filled when ReadRecord is called.
MRasterObservation::MRasterObservation(const ImageRecord& record) : ValueBlock(record.blockId)
{
    mRows = record.rows;
    mColumns = record.columns;
    mType = record.type;
    mBitDepth = record.bitDepth;
    mColorMap = record.colorMap;
}

// ValueBlock needs the block id at construction, yet the id is the last field in the stream, so
// the whole record is read into an ImageRecord before any base is built.
MRasterObservation::MRasterObservation(QDataStream& stream) : MRasterObservation(ReadImageRecord(stream)) {}

MRasterObservation::~MRasterObservation() = default;

MRasterObservation::ImageRecord MRasterObservation::ReadImageRecord(QDataStream& stream)
{
    ImageRecord record;
    stream >> record.rows >> record.columns >> record.type >> record.bitDepth;
    // Streams older than 201001 number the types 0 to 3, while the rest of the code tests the
    // newer codes: a stored 0 becomes 256, which GetValue reads as decimals. Other numbers pass
    // through unchanged.
    if (loadingVersionNumber < 201001) {
        switch (record.type) {
        case 0: record.type = 256; break;
        case 1: record.type = 1024; break;
        case 2: record.type = 2048; break;
        case 3: record.type = 4096; break;
        default: break;
        }
    }
    qint32 count = 0;
    stream >> count;
    // Each colour entry takes 4 bytes, so a count of 1000 with only 3999 bytes left marks the
    // stream corrupt before anything is allocated. The product is made in 64 bits because 2^30
    // entries times 4 would overflow 32.
    if (stream.status() == QDataStream::Ok && (count < 0 || qint64(count) * 4 > ValueBlockRecord::BytesLeft(stream)))
        stream.setStatus(QDataStream::ReadCorruptData);
    if (stream.status() == QDataStream::Ok) {
        record.colorMap.resize(count);
        for (unsigned int& entry : record.colorMap)
            stream >> entry;
    }
    qint32 blockId = -1;
    stream >> blockId;
    // An id from a damaged record could name another image's block, which this one would delete.
    record.blockId = stream.status() == QDataStream::Ok ? blockId : -1;
    // A failure midway leaves the map partly filled, so it is emptied; the size, type and depth
    // stay as they were read, and the caller can tell from the stream status.
    if (stream.status() != QDataStream::Ok)
        record.colorMap.clear();
    return record;
}

// The order and widths must match ReadImageRecord field by field. Types are written with their
// present codes, so only the reader has to translate.
void MRasterObservation::SaveToStream(QDataStream& stream) const
{
    stream << qint32(mRows) << qint32(mColumns) << qint32(mType) << qint32(mBitDepth);
    stream << qint32(mColorMap.size());
    for (unsigned int entry : mColorMap)
        stream << quint32(entry);
    stream << qint32(GetBlockId());
}

// The scope keeps the pixels in memory during the copy; without it mData could be empty after
// ReleaseContents and the clone would start without pixels.
MRasterObservation* MRasterObservation::clone() const
{
    CheckOutScope scope(*this);
    return new MRasterObservation(static_cast<const MRasterBand&>(*this));
}

// The record is the bare pixel bytes. A reader needs the size and depth from the stream record to
// make sense of them, which is why ReadRecord checks the length.
QByteArray MRasterObservation::Record() const { return mData; }

// Const, although it fills mData, because const getters too must be able to bring the pixels in.
void MRasterObservation::ReadRecord(const QByteArray& bytes, bool found) const
{
    // A block of another length would let the typed reads run past the pixels.
    VELT_ASSERT_MSG(found && MRasterBand::PixelCount(mColumns, mRows) >= 0
                        && bytes.size() == ByteLength(mColumns, mRows, mBitDepth),
                    "Can't load raster data block");
    mData = bytes;
}

// Assigning a new array gives up this object's share of the buffer, so references into mData must
// not outlive the scope they were taken in.
void MRasterObservation::ReleaseContents() const { mData = QByteArray(); }

// The result is true whenever the call returns, so it says nothing about the pixels. A caller
// using this pair directly has to match the check-out with CheckInObservation.
bool MRasterObservation::CheckOutObservation() const
{
    CheckOut();
    return true;
}

bool MRasterObservation::CheckInObservation() const
{
    CheckIn();
    return true;
}

// mDirty stays as it is, since the colour map is written by SaveToStream and is no part of the
// bytes that Record returns.
void MRasterObservation::SetColorMap(const QVector<unsigned int>& colorMap)
{
    CheckOutScope scope(*this);
    MRasterBand::SetColorMap(colorMap);
}

// The pixel bytes change here, so mDirty is set, unlike in SetColorMap.
void MRasterObservation::SetData(const char* data, const QVector<unsigned int>& colorMap)
{
    CheckOutScope scope(*this);
    MRasterBand::SetData(data, colorMap);
    mDirty = true;
}

void MRasterObservation::SetData(const char* data)
{
    CheckOutScope scope(*this);
    MRasterBand::SetData(data);
    mDirty = true;
}

bool MRasterObservation::InGrid(int column, int row) const
{
    return column >= 0 && column < mColumns && row >= 0 && row < mRows;
}

bool MRasterObservation::InGrid(int pixel) const { return pixel >= 0 && pixel < PixelCount(); }

// Writes a decimal in the width of the raster, so 16 and 32 bits round the value. mType is not
// looked at: the caller must choose this overload for decimal rasters and the integer ones for the
// others. Returns false, with nothing changed, outside the grid or for a depth without a decimal
// format.
bool MRasterObservation::SetValue(double value, int column, int row)
{
    if (!InGrid(column, row))
        return false;
    CheckOutScope scope(*this);
    // Widened before multiplying so that the product is not made in int. With 10 columns, column 2
    // of row 3 is pixel 32.
    const qint64 p = qint64(column) + qint64(row) * mColumns;
    switch (mBitDepth) {
    case 16: {
        quint16 half = 0;
        ConvertDoubleToHalf(&value, &half);
        PutElement(mData, p, half);
        break;
    }
    case 32: PutElement(mData, p, float(value)); break;
    case 64: PutElement(mData, p, value); break;
    default: return false;
    }
    mDirty = true;
    return true;
}

// Keeps just the low bits that fit the element: 300 written to an 8-bit raster is stored as 44.
bool MRasterObservation::SetValue(quint64 value, int column, int row)
{
    if (!InGrid(column, row))
        return false;
    CheckOutScope scope(*this);
    const qint64 p = qint64(column) + qint64(row) * mColumns;
    switch (mBitDepth) {
    case 1: {
        // Only this pixel's bit may change, as seven neighbours share the byte. Pixel 10 lies in
        // byte 1 with mask 4; the lowest bit of value decides, so 2 clears it and 3 sets it.
        char& byte = mData.data()[p / 8];
        const quint8 mask = quint8(1u << (p % 8));
        byte = char((value & 1u) ? (quint8(byte) | mask) : (quint8(byte) & ~mask));
        break;
    }
    case 8: PutElement(mData, p, quint8(value)); break;
    case 16: PutElement(mData, p, quint16(value)); break;
    case 32: PutElement(mData, p, quint32(value)); break;
    case 64: PutElement(mData, p, value); break;
    default: return false;
    }
    mDirty = true;
    return true;
}

// A -1 written to 16 bits is stored as 0xFFFF, which the signed readers return as -1 again.
bool MRasterObservation::SetValue(qint64 value, int column, int row)
{
    // The low bits of the width are the same for both signs; one bit takes no signed value.
    return mBitDepth != 1 && SetValue(quint64(value), column, row);
}

// An empty MDatum stands for a pixel outside the grid, for a missing one and for a depth the type
// can't have; callers can't tell these apart.
MDatum MRasterObservation::GetValue(int pixel, const MissingFlag& missing) const
{
    if (!InGrid(pixel))
        return MDatum();
    CheckOutScope scope(*this);
    if (mType == 256) {
        double value = 0.0;
        bool present = false;
        switch (mBitDepth) {
        case 16: {
            // The missing test takes the raw 16 bits, before the conversion to double.
            const quint16 raw = Element<quint16>(mData, pixel);
            present = !IsMissing(raw, missing);
            value = HalfToDouble(raw);
            break;
        }
        case 32: present = ReadElement<float>(mData, pixel, missing, value); break;
        case 64: present = ReadElement<double>(mData, pixel, missing, value); break;
        default: break;
        }
        return present ? MDatum(value) : MDatum();
    }
    if (mType == 512) {
        qint64 value = 0;
        // One bit is refused here because ReadInteger would accept it and return 0 or 1 for a
        // signed raster.
        const bool present = mBitDepth != 1 && ReadSigned(mData, mBitDepth, pixel, missing, value);
        return present ? MDatum(value) : MDatum();
    }
    if (IsUnsignedKind(mType)) {
        quint64 value = 0;
        return ReadUnsigned(mData, mBitDepth, pixel, missing, value) ? MDatum(value) : MDatum();
    }
    VELT_FAIL("Invalid raster data type");
}

// Reads by bit depth alone and doesn't consult mType, so the caller must know that the raster
// holds signed integers. When false is returned, value is untouched.
bool MRasterObservation::GetIntegerValue(int pixel, qint64& value, const MissingFlag& missing) const
{
    if (!InGrid(pixel))
        return false;
    CheckOutScope scope(*this);
    return ReadSigned(mData, mBitDepth, pixel, missing, value);
}

// Column and row are tested apart, since the pixel number alone can't show a bad column: with 10
// columns, column 10 of row 0 gives pixel 10, which is column 0 of row 1.
bool MRasterObservation::GetIntegerValue(int column, int row, qint64& value, const MissingFlag& missing) const
{
    return InGrid(column, row) && GetIntegerValue(column + row * mColumns, value, missing);
}

bool MRasterObservation::GetUnsignedIntegerValue(int pixel, quint64& value, const MissingFlag& missing) const
{
    if (!InGrid(pixel))
        return false;
    CheckOutScope scope(*this);
    return ReadUnsigned(mData, mBitDepth, pixel, missing, value);
}

bool MRasterObservation::GetUnsignedIntegerValue(int column, int row, quint64& value, const MissingFlag& missing) const
{
    return InGrid(column, row) && GetUnsignedIntegerValue(column + row * mColumns, value, missing);
}

bool MRasterObservation::GetDecimalValue(int pixel, double& value, const MissingFlag& missing) const
{
    if (!InGrid(pixel))
        return false;
    CheckOutScope scope(*this);
    switch (mBitDepth) {
    case 16: {
        const quint16 raw = Element<quint16>(mData, pixel);
        if (IsMissing(raw, missing))
            return false;
        value = HalfToDouble(raw);
        return true;
    }
    case 32: return ReadElement<float>(mData, pixel, missing, value);
    case 64: return ReadElement<double>(mData, pixel, missing, value);
    default: return true;
    }
}

bool MRasterObservation::GetDecimalValue(int column, int row, double& value, const MissingFlag& missing) const
{
    return InGrid(column, row) && GetDecimalValue(column + row * mColumns, value, missing);
}

// Picks the typed getter by mType and widens its result. Integers beyond 2^53 may be rounded: 2^53
// + 1 comes back as 2^53. The getters open scopes of their own inside this one, so check-outs must
// nest.
bool MRasterObservation::GetValueAsDecimal(int pixel, double& value, const MissingFlag& missing) const
{
    if (!InGrid(pixel))
        return false;
    CheckOutScope scope(*this);
    if (mType == 256)
        return GetDecimalValue(pixel, value, missing);
    if (mType == 512) {
        qint64 integer = 0;
        if (!GetIntegerValue(pixel, integer, missing))
            return false;
        value = double(integer);
        return true;
    }
    if (IsUnsignedKind(mType)) {
        quint64 integer = 0;
        if (!GetUnsignedIntegerValue(pixel, integer, missing))
            return false;
        value = double(integer);
        return true;
    }
    VELT_FAIL("Invalid raster data type");
}

bool MRasterObservation::GetValueAsDecimal(int column, int row, double& value, const MissingFlag& missing) const
{
    return InGrid(column, row) && GetValueAsDecimal(column + row * mColumns, value, missing);
}

// Reads the whole grid in one check-out, choosing the element type once instead of per pixel.
// outMissing is set before the pixels are tested against missing, so the two must not be the same
// object.
void MRasterObservation::GetValuesAsDecimal(QVector<double>& values, const MissingFlag& missing,
                                            MissingFlag& outMissing) const
{
    CheckOutScope scope(*this);
    values.resize(PixelCount());
    outMissing.kind = 0x100;
    outMissing.valueDouble = -HUGE_VAL;
    if (mType == 256) {
        switch (mBitDepth) {
        case 16:
            for (int p = 0; p < values.size(); ++p) {
                const quint16 raw = Element<quint16>(mData, p);
                values[p] = IsMissing(raw, missing) ? -HUGE_VAL : HalfToDouble(raw);
            }
            break;
        case 32: FillDecimals<float>(values, mData, missing); break;
        case 64: FillDecimals<double>(values, mData, missing); break;
        default: break;
        }
    } else if (mType == 512) {
        switch (mBitDepth) {
        case 8: FillDecimals<qint8>(values, mData, missing); break;
        case 16: FillDecimals<qint16>(values, mData, missing); break;
        case 32: FillDecimals<qint32>(values, mData, missing); break;
        case 64: FillDecimals<qint64>(values, mData, missing); break;
        default: break;
        }
    } else if (IsUnsignedKind(mType)) {
        switch (mBitDepth) {
        // A one-bit pixel has no spare value to mean missing, so each one gives 0 or 1.
        case 1:
            for (int p = 0; p < values.size(); ++p)
                values[p] = double(Bit(mData, p));
            break;
        case 8: FillDecimals<quint8>(values, mData, missing); break;
        case 16: FillDecimals<quint16>(values, mData, missing); break;
        case 32: FillDecimals<quint32>(values, mData, missing); break;
        case 64: FillDecimals<quint64>(values, mData, missing); break;
        default: break;
        }
    }
}

// Counts pixels by bit pattern, which serves signed and unsigned rasters alike: in 8 bits, -1
// matches the same pixels as 255. No missing flag is applied.
int MRasterObservation::TallyValue(qint64 value) const
{
    CheckOutScope scope(*this);
    const qint64 n = PixelCount();
    switch (mBitDepth) {
    case 1: {
        // Any nonzero value counts the set bits, so 5 gives the same tally as 1.
        const quint64 bit = value != 0 ? 1u : 0u;
        int count = 0;
        for (qint64 p = 0; p < n; ++p)
            count += Bit(mData, p) == bit ? 1 : 0;
        return count;
    }
    case 8: return CountEqual<quint8>(mData, n, quint8(value));
    case 16: return CountEqual<quint16>(mData, n, quint16(value));
    case 32: return CountEqual<quint32>(mData, n, quint32(value));
    case 64: return CountEqual<qint64>(mData, n, value);
    default: return 0;
    }
}

int MRasterObservation::TallyValue(double value) const
{
    CheckOutScope scope(*this);
    const qint64 n = PixelCount();
    int count = 0;
    switch (mBitDepth) {
    case 16:
        for (qint64 p = 0; p < n; ++p) {
            const quint16 raw = Element<quint16>(mData, p);
            float f = 0.0f;
            ConvertHalfToFloat(&raw, &f);
            count += double(f) == value ? 1 : 0;
        }
        return count;
    case 32:
        for (qint64 p = 0; p < n; ++p)
            count += double(Element<float>(mData, p)) == value ? 1 : 0;
        return count;
    case 64: return CountEqual<double>(mData, n, value);
    default: return 0;
    }
}
