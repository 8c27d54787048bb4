#pragma once
// A value vector that its holder owns and fills: one typed array chosen by the data type code,
// with a missing-value record, handed to and received from the data library's value functions.
// Position i is object i of a vector geography or pixel i of a raster. Arrays and record are
// shared between copies until one of them writes.

#include "quenderwick_export.h"

#include "VELT_MissingData.h"

#include <QString>
#include <QVector>
#include <QtGlobal>

class VELT_ConstDataContainer;

class QUENDERWICK_EXPORT VELT_DataContainer
{
public:
    // Low 16 bits vector kinds, high 16 bits raster kinds; in each half a 4-bit field per element
    // family (decimal, signed, unsigned), text in bit 15 and colour pixels in bits 28-31.
    enum DataType : quint32 {
        Untyped = 0,
        VectorDouble = 0x1,
        VectorFloat = 0x2,
        VectorHalf = 0x3,
        VectorInt8 = 0x10,
        VectorInt16 = 0x20,
        VectorInt32 = 0x30,
        VectorInt64 = 0x40,
        VectorString = 0x8000,
        RasterDouble = 0x10000,
        RasterFloat = 0x20000,
        RasterHalf = 0x30000,
        RasterInt8 = 0x100000,
        RasterInt16 = 0x200000,
        RasterInt32 = 0x300000,
        RasterInt64 = 0x400000,
        RasterUInt8 = 0x1000000,
        RasterUInt16 = 0x2000000,
        RasterUInt32 = 0x3000000,
        RasterUInt64 = 0x4000000,
        RasterColor8 = 0x10000000,
        RasterColor16 = 0x20000000,
        RasterColor32 = 0x30000000,
        RasterColor64 = 0x40000000
    };

    VELT_DataContainer();
    // size zeros (empty texts) and a record without marks.
    VELT_DataContainer(DataType code, int size);
    // The vectors are shared. A record of kind Invalid is replaced by an empty one of the code's kind.
    VELT_DataContainer(DataType code, const QVector<double>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(DataType code, const QVector<float>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    // Half-precision words for the half codes; colour pixels for RasterColor16.
    VELT_DataContainer(DataType code, const QVector<quint16>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(DataType code, const QVector<signed char>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(DataType code, const QVector<short>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(DataType code, const QVector<int>& values, const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(DataType code, const QVector<qint64>& values,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(const QVector<quint8>& values, const QVector<quint32>& colorTable,
                       const VELT_MissingData& missing = VELT_MissingData());
    VELT_DataContainer(const QVector<quint16>& values, const QVector<quint32>& colorTable,
                       const VELT_MissingData& missing = VELT_MissingData());
    explicit VELT_DataContainer(const QVector<quint32>& values, const VELT_MissingData& missing = VELT_MissingData());
    explicit VELT_DataContainer(const QVector<quint64>& values, const VELT_MissingData& missing = VELT_MissingData());
    explicit VELT_DataContainer(const QVector<QString>& values, const VELT_MissingData& missing = VELT_MissingData());
    // Copies n texts.
    VELT_DataContainer(const QString* values, int n, const VELT_MissingData& missing = VELT_MissingData());
    // Copies n elements of the code's element type (not the colour-index and text codes).
    VELT_DataContainer(DataType code, const void* buffer, int n, const VELT_MissingData& missing = VELT_MissingData());
    // The colour-index codes: n pixels and their colour table.
    VELT_DataContainer(DataType code, const void* buffer, int n, const QVector<quint32>& colorTable,
                       const VELT_MissingData& missing = VELT_MissingData());
    // The present values of a read-only container, copied in their own element type; its record is shared.
    VELT_DataContainer(const VELT_ConstDataContainer& source);
    VELT_DataContainer(const VELT_DataContainer& other);
    VELT_DataContainer& operator=(const VELT_DataContainer& other);
    ~VELT_DataContainer();

    int count() const { return mCount; }
    DataType type() const { return mType; }
    // Positions with a value: 0 when every position is missing.
    int validCount() const;

    bool isRasterData() const { return static_cast<quint32>(mType) > 0xFFFF; }
    bool isVectorData() const { return (mType & 0xFFFF) != 0; }
    bool isSignedIntegerData() const { return (mType & 0x700070) != 0; }
    bool isUnsignedIntegerData() const { return (mType & 0x7000700) != 0; }
    bool isDecimalData() const { return (mType & 0x30003) != 0; }
    bool isStringData() const { return mType == VectorString; }

    // The number stored at index; the missing marks are not consulted.
    double value(int index) const;
    double operator[](int index) const;
    QString strvalue(int index) const;

    // Store the value converted to the container's type and clear the position's missing mark.
    // False for an index outside the container.
    bool setValue(int index, double value);
    bool setValue(int index, signed char value);
    bool setValue(int index, short value);
    bool setValue(int index, int value);
    bool setValue(int index, qint64 value);
    bool setValue(int index, const QString& value);
    // Add to the stored value; false for an index outside the container or a missing position.
    bool incValue(int index, double amount);
    bool incValue(int index, char amount);
    bool incValue(int index, short amount);
    bool incValue(int index, int amount);
    bool incValue(int index, qint64 amount);

    bool isMissing(int index) const { return missing.isMissing(index); }
    // Marks the position; its stored value stays.
    void setMissing(int index) { missing.setMissing(index); }
    const VELT_MissingData& getMissingData() const { return missing; }

    // The first element of the code's array; the writable form makes the array this holder's own.
    const void* getDataPtr() const;
    void* getDataPtr();
    QVector<quint32> getColorTable() const { return colorTable; }
    void setColorTable(const QVector<quint32>& table) { colorTable = table; }

    // Writes the fill values into every missing position; the positions stay missing.
    void fillMissingValues(double decimalFill, qint64 integerFill);
    // Positions of present, finite values in ascending value order (not stable).
    void getSortedIndices(QVector<int>& indices) const;

    // Read directly by the datasets of the data library.
    int mCount;
    DataType mType;
    QVector<double> doubleData;
    QVector<float> floatData;
    QVector<quint16> halfData;
    QVector<qint8> int8Data;
    QVector<quint8> uint8Data;
    QVector<qint16> int16Data;
    QVector<quint16> uint16Data;
    QVector<qint32> int32Data;
    QVector<quint32> uint32Data;
    QVector<qint64> int64Data;
    QVector<quint64> uint64Data;
    QVector<QString> stringData;
    QVector<quint32> colorTable;
    VELT_MissingData missing;
};
