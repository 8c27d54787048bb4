/*
 * Holds a writable array of values of one element type together with a record of missing cells.
 * mType decides which of the typed arrays is in use; visitNumbers makes that choice and passes the
 * array with a Plain or Half tag to the code that reads or writes it. That is why constructors set
 * mType before filling an array. Number stores go through storeNumber, which also clears the
 * missing mark, and increments through addNumber, which leaves missing cells alone. An index out
 * of range makes either return false, while an unsuitable type fails.
 */
#include "VELT_DataContainer.h"

#include "ContainerAssert.h"
#include "ContainerElements.h"
#include "HalfFloat.h"
#include "VELT_ConstDataContainer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

using namespace ContainerElements;

using Code = VELT_DataContainer::DataType;

bool isColour(Code code) { return (code & 0xF0000000u) != 0; }

bool isUnsignedRaster(Code code) { return (code & 0x07000000u) != 0; }

// Number reads: every family with numbers except colour pixels.
bool readsNumbers(Code code)
{
    const Family f = familyOf(code);
    return f != Family::None && f != Family::Text && !isColour(code);
}

// Indexed reads, number stores and increments: decimal and signed kinds, 64-bit only for rasters.
bool storesNumbers(Code code) { return readsNumbers(code) && !isUnsignedRaster(code) && code != Code::VectorInt64; }

// Self is deduced as const or not, so one switch serves reads and writes, and a const holder hands
// out const arrays. The callback is compiled for each array type, hence the generic lambdas. Text
// gives false without a call.
template <typename Self, typename F>
bool visitNumbers(Self& self, F f)
{
    switch (familyOf(self.mType)) {
    case Family::Double: f(self.doubleData, Plain()); return true;
    case Family::Float: f(self.floatData, Plain()); return true;
    case Family::Half: f(self.halfData, Half()); return true;
    case Family::Int8: f(self.int8Data, Plain()); return true;
    case Family::Int16: f(self.int16Data, Plain()); return true;
    case Family::Int32: f(self.int32Data, Plain()); return true;
    case Family::Int64: f(self.int64Data, Plain()); return true;
    case Family::UInt8: f(self.uint8Data, Plain()); return true;
    case Family::UInt16: f(self.uint16Data, Plain()); return true;
    case Family::UInt32: f(self.uint32Data, Plain()); return true;
    case Family::UInt64: f(self.uint64Data, Plain()); return true;
    default: return false;
    }
}

// Truncation toward zero; values the integer cannot hold end at its limits, NaN at 0.
qint32 truncated32(double v)
{
    // NaN has to be caught first: it passes neither limit test, and casting it to an integer is
    // undefined. The limit tests keep the final cast in range, so -2.7 becomes -2 and 1e10 becomes
    // 2147483647.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<qint32>(v);
}

qint64 truncated64(double v)
{
    if (std::isnan(v))
        return 0;
    // As a double this constant rounds up to 2^63, the first value that no longer fits, so >= is
    // the right test.
    if (v >= 9223372036854775807.0)
        return LLONG_MAX;
    if (v <= -9223372036854775807.0 - 1.0)
        return LLONG_MIN;
    return static_cast<qint64>(v);
}

// Narrower integers keep the low bits of the 32-bit truncation (300 into 8 bits is 44).
template <typename T>
void writeDouble(T& slot, double v, Plain)
{
    // The limits apply at 32 bits, before narrowing: 1e10 is first held at 2147483647, whose low 8
    // bits then give -1 in a signed 8-bit slot.
    if constexpr (std::is_floating_point<T>::value)
        slot = static_cast<T>(v);
    else if constexpr (sizeof(T) == 8)
        slot = static_cast<T>(truncated64(v));
    else
        slot = static_cast<T>(truncated32(v));
}

// The tag picks this overload, because a quint16 slot may equally hold a plain 16-bit number that
// must not be encoded.
void writeDouble(quint16& slot, double v, Half) { ConvertDoubleToHalf(&v, &slot); }

// Integers are cast directly and keep their low bits, with no limit applied: 4294967301 into 32
// bits is 5, where writeDouble would store 2147483647.
template <typename T, typename Integer>
void writeInteger(T& slot, Integer v, Plain)
{
    slot = static_cast<T>(v);
}

template <typename Integer>
void writeInteger(quint16& slot, Integer v, Half)
{
    writeDouble(slot, static_cast<double>(v), Half());
}

// Integer sums wrap around in the array's width.
template <typename T, typename Integer>
void addInteger(T& slot, Integer amount, Plain)
{
    // The amount is widened with its sign and the sum is taken unsigned, because signed overflow
    // is undefined. In a signed 8-bit slot 127 plus 1 becomes -128.
    if constexpr (std::is_floating_point<T>::value)
        slot = static_cast<T>(static_cast<double>(slot) + static_cast<double>(amount));
    else
        slot = static_cast<T>(static_cast<quint64>(slot) + static_cast<quint64>(static_cast<qint64>(amount)));
}

template <typename Integer>
void addInteger(quint16& slot, Integer amount, Half)
{
    writeDouble(slot, readAs(slot, Half()) + static_cast<double>(amount), Half());
}

void invalidType() { CONTAINER_FAIL("Invalid data type"); }

// The buffer must hold n elements of exactly the array's element type, as bytes are copied without
// conversion. A null buffer is accepted when n is 0.
template <typename T>
void copyElements(QVector<T>& array, const void* buffer, int n)
{
    CONTAINER_ASSERT(n >= 0);
    CONTAINER_ASSERT(buffer || n == 0);
    array.resize(n);
    if (n > 0)
        std::memcpy(array.data(), buffer, static_cast<size_t>(n) * sizeof(T));
}

// Codes above 0xFFFF are the raster codes, so the code's size alone decides the kind of missing
// record.
MissingData::dataType recordKind(Code code)
{
    return static_cast<quint32>(code) > 0xFFFF ? MissingData::Raster : MissingData::Vector;
}

// Keeps code and element type together: a constructor given floats must not end up with a code
// whose family selects another array.
void requireCode(Code code, std::initializer_list<Code> accepted)
{
    if (std::find(accepted.begin(), accepted.end(), code) == accepted.end())
        invalidType();
}

} // namespace

VELT_DataContainer::VELT_DataContainer() : mCount(0), mType(Untyped) {}

// Makes an array of zeros, or of empty strings for text, with a fresh missing record. Unsigned
// raster codes are refused here, although the raw buffer constructor takes them.
VELT_DataContainer::VELT_DataContainer(DataType code, int size) : mCount(size), mType(code)
{
    const Family f = familyOf(code);
    if (f == Family::None || isUnsignedRaster(code))
        invalidType();
    // Needed before the fill, because QVector::fill reads a size of -1 as a request to keep the
    // current size.
    CONTAINER_ASSERT(size >= 0);
    if (f == Family::Text)
        stringData.resize(size);
    else
        visitNumbers(*this, [size](auto& array, auto) { array.fill(0, size); });
    missing = VELT_MissingData(recordKind(code), size);
}

namespace {

// The shared pieces of the constructors from a vector of values.
template <typename T>
void adopt(VELT_DataContainer& c, QVector<T>& array, const QVector<T>& values, const VELT_MissingData& record)
{
    // Assigning a QVector shares its data until one side writes, so taking over a large vector
    // costs no copy at this point.
    array = values;
    c.mCount = values.size();
    // A record that is not valid stands for none given, and a fresh one of the right kind and size
    // takes its place.
    c.missing = record.isValid() ? record : VELT_MissingData(recordKind(c.mType), c.mCount);
}

} // namespace

// The pattern of the typed constructors: the vector's element type picks the overload, the code
// must be the matching vector or raster form, and the count comes from the vector.
VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<double>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorDouble, RasterDouble });
    adopt(*this, doubleData, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<float>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorFloat, RasterFloat });
    adopt(*this, floatData, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<quint16>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorHalf, RasterHalf, RasterColor16 });
    // Both kinds use quint16 elements, so the code decides the array; the wrong one would leave
    // visitNumbers looking at an empty array.
    adopt(*this, code == RasterColor16 ? uint16Data : halfData, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<signed char>& values,
                                       const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorInt8, RasterInt8 });
    adopt(*this, int8Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<short>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorInt16, RasterInt16 });
    adopt(*this, int16Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<int>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorInt32, RasterInt32 });
    adopt(*this, int32Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const QVector<qint64>& values, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { VectorInt64, RasterInt64 });
    adopt(*this, int64Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(const QVector<quint8>& values, const QVector<quint32>& table,
                                       const VELT_MissingData& record)
    : mCount(0), mType(RasterColor8)
{
    adopt(*this, uint8Data, values, record);
    colorTable = table;
}

VELT_DataContainer::VELT_DataContainer(const QVector<quint16>& values, const QVector<quint32>& table,
                                       const VELT_MissingData& record)
    : mCount(0), mType(RasterColor16)
{
    adopt(*this, uint16Data, values, record);
    colorTable = table;
}

// Takes no colour table, because 32-bit pixels carry their channels themselves, as the 64-bit ones
// below do.
VELT_DataContainer::VELT_DataContainer(const QVector<quint32>& values, const VELT_MissingData& record)
    : mCount(0), mType(RasterColor32)
{
    adopt(*this, uint32Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(const QVector<quint64>& values, const VELT_MissingData& record)
    : mCount(0), mType(RasterColor64)
{
    adopt(*this, uint64Data, values, record);
}

VELT_DataContainer::VELT_DataContainer(const QVector<QString>& values, const VELT_MissingData& record)
    : mCount(0), mType(VectorString)
{
    adopt(*this, stringData, values, record);
}

VELT_DataContainer::VELT_DataContainer(const QString* values, int n, const VELT_MissingData& record)
    : mCount(0), mType(VectorString)
{
    CONTAINER_ASSERT(n >= 0);
    CONTAINER_ASSERT(values || n == 0);
    QVector<QString> copied;
    // The strings are copied one at a time, since a QString manages its own data and must not be
    // duplicated byte by byte.
    copied.reserve(n);
    for (int i = 0; i < n; ++i)
        copied.append(values[i]);
    adopt(*this, stringData, copied, record);
}

// The code alone says how wide the buffer's elements are, so a wrong code would read the wrong
// number of bytes. 8-bit colour is refused because it needs the constructor with a table.
VELT_DataContainer::VELT_DataContainer(DataType code, const void* buffer, int n, const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    const Family f = familyOf(code);
    if (f == Family::None || f == Family::Text || code == RasterColor8)
        invalidType();
    visitNumbers(*this, [&](auto& array, auto) { copyElements(array, buffer, n); });
    // Set after the copy, which has by then checked that n is not negative.
    mCount = n;
    missing = record.isValid() ? record : VELT_MissingData(recordKind(code), n);
}

VELT_DataContainer::VELT_DataContainer(DataType code, const void* buffer, int n, const QVector<quint32>& table,
                                       const VELT_MissingData& record)
    : mCount(0), mType(code)
{
    requireCode(code, { RasterColor8, RasterColor16 });
    visitNumbers(*this, [&](auto& array, auto) { copyElements(array, buffer, n); });
    mCount = n;
    colorTable = table;
    missing = record.isValid() ? record : VELT_MissingData(MissingData::Raster, n);
}

// Copies the values out of the source, so the result needs no check-out and can outlive the source
// and its image.
VELT_DataContainer::VELT_DataContainer(const VELT_ConstDataContainer& source)
    : mCount(source.count()), mType(source.type()), missing(source.getMissingData())
{
    // Missing strings stay empty, because the source's strvalue fails on a missing cell.
    if (mType == VectorString) {
        stringData.resize(mCount);
        for (int i = 0; i < mCount; ++i)
            if (!missing.isMissing(i))
                stringData[i] = source.strvalue(i);
        return;
    }
    const void* first = source.isValid() ? source.elements() : nullptr;
    visitNumbers(*this, [&](auto& array, auto) {
        using T = typename std::decay_t<decltype(array)>::value_type;
        // Missing cells end up as 0 and not as the source's stored number: pixels 7, -9999, 4 with
        // the middle one missing become 7, 0, 4.
        array.fill(T(0), mCount);
        if (!first)
            return;
        // The cast fits because source and copy have the same code, and both choose their element
        // type from its family.
        const T* values = static_cast<const T*>(first);
        for (int i = 0; i < mCount; ++i)
            if (!missing.isMissing(i))
                array[i] = values[i];
    });
    if (mType == RasterUInt8 || mType == RasterColor8 || mType == RasterUInt16 || mType == RasterColor16)
        colorTable = source.getColorTable();
}

VELT_DataContainer::VELT_DataContainer(const VELT_DataContainer& other) = default;
VELT_DataContainer& VELT_DataContainer::operator=(const VELT_DataContainer& other) = default;
VELT_DataContainer::~VELT_DataContainer() = default;

int VELT_DataContainer::validCount() const
{
    if (missing.isAllMissing())
        return 0;
    return mCount - missing.missingCount();
}

// The missing record is not consulted, unlike in the read-only container: a missing cell returns
// whatever number is stored there.
double VELT_DataContainer::value(int index) const
{
    if (!readsNumbers(mType))
        invalidType();
    double result = 0.0;
    visitNumbers(*this, [&](const auto& array, auto tag) {
        // The count and the array are separate public members, so the index is checked against
        // both.
        CONTAINER_ASSERT_MSG(index >= 0 && index < mCount && index < array.size(), "index>=0 and index<count");
        result = readAs(array[index], tag);
    });
    return result;
}

// Stricter than value(): unsigned raster codes and VectorInt64 are refused here.
double VELT_DataContainer::operator[](int index) const
{
    if (!storesNumbers(mType))
        invalidType();
    return value(index);
}

QString VELT_DataContainer::strvalue(int index) const
{
    if (mType != VectorString)
        invalidType();
    CONTAINER_ASSERT_MSG(index >= 0 && index < mCount && index < stringData.size(), "index>=0 and index<count");
    return stringData[index];
}

namespace {

// The index checks that come before the code check.
bool inside(const VELT_DataContainer& c, int index) { return index >= 0 && index < c.mCount; }

// The index is tested ahead of the code, so an index out of range returns false even on a text
// container, where a valid index fails.
template <typename Store>
bool storeNumber(VELT_DataContainer& c, int index, Store store)
{
    if (!inside(c, index))
        return false;
    if (!storesNumbers(c.mType))
        invalidType();
    bool stored = false;
    visitNumbers(c, [&](auto& array, auto tag) {
        if (index < array.size()) {
            store(array[index], tag);
            stored = true;
        }
    });
    if (!stored)
        return false;
    // Runs after a successful write, so a refused store leaves the cell's missing mark as it was.
    c.missing.unsetMissing(index, c.mCount);
    return true;
}

// A missing cell has no value to add to, so the call returns false and the cell stays missing; it
// has to be set before it can be incremented.
template <typename Add>
bool addNumber(VELT_DataContainer& c, int index, Add add)
{
    if (!inside(c, index) || c.missing.isMissing(index))
        return false;
    if (!storesNumbers(c.mType))
        invalidType();
    bool added = false;
    visitNumbers(c, [&](auto& array, auto tag) {
        if (index < array.size()) {
            add(array[index], tag);
            added = true;
        }
    });
    return added;
}

} // namespace

bool VELT_DataContainer::setValue(int index, double v)
{
    return storeNumber(*this, index, [v](auto& slot, auto tag) { writeDouble(slot, v, tag); });
}

bool VELT_DataContainer::setValue(int index, signed char v)
{
    return storeNumber(*this, index, [v](auto& slot, auto tag) { writeInteger(slot, v, tag); });
}

bool VELT_DataContainer::setValue(int index, short v)
{
    return storeNumber(*this, index, [v](auto& slot, auto tag) { writeInteger(slot, v, tag); });
}

bool VELT_DataContainer::setValue(int index, int v)
{
    return storeNumber(*this, index, [v](auto& slot, auto tag) { writeInteger(slot, v, tag); });
}

// No step goes through double for integer arrays, so 9007199254740993 reaches a 64-bit raster
// unchanged, which the double overload cannot offer.
bool VELT_DataContainer::setValue(int index, qint64 v)
{
    return storeNumber(*this, index, [v](auto& slot, auto tag) { writeInteger(slot, v, tag); });
}

// Follows the order of storeNumber: index, then code, then array length, and the missing mark is
// cleared last.
bool VELT_DataContainer::setValue(int index, const QString& v)
{
    if (!inside(*this, index))
        return false;
    if (mType != VectorString)
        invalidType();
    if (index >= stringData.size())
        return false;
    stringData[index] = v;
    missing.unsetMissing(index, mCount);
    return true;
}

// The sum is formed as a double and written back by writeDouble, so integer arrays drop the
// fraction each time: adding 0.4 to 5 twice leaves 5.
bool VELT_DataContainer::incValue(int index, double amount)
{
    return addNumber(*this, index,
                     [amount](auto& slot, auto tag) { writeDouble(slot, readAs(slot, tag) + amount, tag); });
}

bool VELT_DataContainer::incValue(int index, char amount)
{
    // Whether plain char is signed depends on the platform; the cast makes the byte 0xFF count as
    // -1 everywhere.
    const auto signedAmount = static_cast<signed char>(amount);
    return addNumber(*this, index, [signedAmount](auto& slot, auto tag) { addInteger(slot, signedAmount, tag); });
}

bool VELT_DataContainer::incValue(int index, short amount)
{
    return addNumber(*this, index, [amount](auto& slot, auto tag) { addInteger(slot, amount, tag); });
}

bool VELT_DataContainer::incValue(int index, int amount)
{
    return addNumber(*this, index, [amount](auto& slot, auto tag) { addInteger(slot, amount, tag); });
}

bool VELT_DataContainer::incValue(int index, qint64 amount)
{
    return addNumber(*this, index, [amount](auto& slot, auto tag) { addInteger(slot, amount, tag); });
}

// The pointer carries no type, so the caller has to cast it by the container's code: QString for
// text, quint16 for halves. VectorInt64 is refused.
const void* VELT_DataContainer::getDataPtr() const
{
    if (mType == VectorString)
        return stringData.constData();
    if (mType == VectorInt64)
        invalidType();
    const void* first = nullptr;
    if (!visitNumbers(*this, [&](const auto& array, auto) { first = array.constData(); }))
        invalidType();
    return first;
}

void* VELT_DataContainer::getDataPtr()
{
    // The read-only form checks the code; the writable array is then this holder's own.
    static_cast<const VELT_DataContainer&>(*this).getDataPtr();
    if (mType == VectorString)
        return stringData.data();
    void* first = nullptr;
    // data() detaches the array from any copy that shares it, so writes through the pointer do not
    // reach that copy. They do not update the missing record either.
    visitNumbers(*this, [&](auto& array, auto) { first = array.data(); });
    return first;
}

// Overwrites the stored numbers of missing cells but leaves them marked missing, so a later call
// can use another fill. Text and VectorInt64 are left alone without failing.
void VELT_DataContainer::fillMissingValues(double decimalFill, qint64 integerFill)
{
    if (mType == VectorString || mType == VectorInt64 || missing.noneMissing())
        return;
    visitNumbers(*this, [&](auto& array, auto tag) {
        using T = typename std::decay_t<decltype(array)>::value_type;
        const int n = std::min(mCount, array.size());
        for (int i = 0; i < n; ++i) {
            if (!missing.isMissing(i))
                continue;
            // Halves are quint16 in storage, so the tag has to be tested too, or they would
            // receive the integer fill as raw bits. An integer fill keeps its low bits: 300 into 8
            // bits is 44.
            if constexpr (std::is_same<decltype(tag), Half>::value || std::is_floating_point<T>::value)
                writeDouble(array[i], decimalFill, tag);
            else
                array[i] = static_cast<T>(integerFill);
        }
    });
}

// Lists the present cells by ascending value: 5, missing, 2 give 2, 0. Non-finite numbers are left
// out, because NaN would break the ordering std::sort needs.
void VELT_DataContainer::getSortedIndices(QVector<int>& indices) const
{
    indices.clear();
    if (mType == VectorString) {
        const int n = std::min(mCount, stringData.size());
        for (int i = 0; i < n; ++i)
            if (!missing.isMissing(i))
                indices.append(i);
        std::sort(indices.begin(), indices.end(), [this](int a, int b) { return stringData[a] < stringData[b]; });
        return;
    }
    // Unsigned rasters are refused here, whereas the read-only container sorts them.
    if (!readsNumbers(mType) || isUnsignedRaster(mType))
        invalidType();
    visitNumbers(*this, [&](const auto& array, auto tag) {
        const int n = std::min(mCount, array.size());
        for (int i = 0; i < n; ++i)
            if (!missing.isMissing(i) && std::isfinite(readAs(array[i], tag)))
                indices.append(i);
        // Halves order as the numbers they encode; every other element type orders as stored.
        if constexpr (std::is_same<decltype(tag), Half>::value)
            std::sort(indices.begin(), indices.end(),
                      [&](int a, int b) { return readAs(array[a], tag) < readAs(array[b], tag); });
        else
            std::sort(indices.begin(), indices.end(), [&](int a, int b) { return array[a] < array[b]; });
    });
}
