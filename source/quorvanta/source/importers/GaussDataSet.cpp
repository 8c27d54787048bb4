/*
 * Parses a Gauss header into field names, types and row geometry, then reads single rows by
 * computed offset. ReadHeader decodes the fixed part through ReadLayout, checks the sizes and lets
 * ReadFields fill the members. The calls depend on each other: CountRows divides by the record
 * length from the header, and ReadRow needs both the counted rows and a file opened by OpenData.
 * Reading another header empties everything, so the counting and opening must then be repeated.
 */
#include "importers/GaussDataSet.h"

#include "importers/CellText.h"
#include "importers/UniqueFieldNames.h"
#include "velt_error.h"

#include <QtEndian>

#include <climits>
#include <cstring>

namespace {
// Every header kind has a fixed part of this many bytes before the field names.
constexpr int kFixedPart = 128;
constexpr int kDecimal = 1;
constexpr int kInteger = 2;
constexpr int kText = 4;

const char* const kUnrecognized = "Unrecognized Gauss file format";
const char* const kUnexpectedEnd = "Unexpected end of file encountered";

// There is no bounds check here. ReadHeader pads the fixed part to 128 bytes, and the highest
// field read ends at byte 88. Reading through a byte pointer also allows offsets that are not
// aligned for the type.
template <typename T>
T At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<T>(reinterpret_cast<const uchar*>(bytes.constData() + offset));
}

bool Refuse(QString& message, const char* text)
{
    message = QString::fromLatin1(text);
    return false;
}

// Bytes up to the first NUL, all of them when there is none.
QByteArray UpToNul(const char* bytes, int size)
{
    const void* nul = std::memchr(bytes, 0, size_t(size));
    return QByteArray(bytes, nul ? int(static_cast<const char*>(nul) - bytes) : size);
}
} // namespace

// The zero record length makes CountRows refuse, and the zero row count makes ReadRow refuse,
// until a new header has been accepted.
void GaussDataSet::Clear()
{
    mFile.close();
    mHeaderKind = -1;
    mRows = 0;
    mRecordLength = 0;
    mColumnLength = 0;
    mRowMajor = true;
    mElementWidth = 0;
    mFieldNames.clear();
    mFieldTypes.clear();
    mNumericFields.clear();
    mDataOffset = 0;
}

// Only the caller's Layout is filled, no member. The sizes are not judged here: negative or absurd
// values pass through and are refused by ReadHeader.
bool GaussDataSet::ReadLayout(const QByteArray& fixed, Layout& layout, QString& message)
{
    switch (At<quint16>(fixed, 0)) {
    case 0xDADA:
        layout.kind = 0;
        // The values of this kind are signed 16-bit words, widened to 64 bits so that the later
        // range checks work the same for all kinds.
        layout.fields = At<qint16>(fixed, 6);
        layout.recordLength = At<qint16>(fixed, 8);
        layout.width = At<qint16>(fixed, 12);
        layout.complex = At<quint16>(fixed, 22) & 4;
        break;
    case 0xEEDA:
        layout.kind = 1;
        layout.width = At<qint16>(fixed, 2);
        layout.fields = At<qint32>(fixed, 8);
        layout.recordLength = At<qint32>(fixed, 12);
        layout.complex = At<quint16>(fixed, 28) & 4;
        break;
    case 0:
        if (At<quint16>(fixed, 2) != 0 || At<quint32>(fixed, 4) != 0xEECACACAu)
            return Refuse(message, kUnrecognized);
        layout.kind = 2;
        layout.fields = At<qint32>(fixed, 24);
        layout.complex = At<qint32>(fixed, 28) == 1;
        layout.width = At<qint32>(fixed, 32);
        // Kinds 2 and 3 have no record length of their own here, so it is the width times the
        // field count. Two 32-bit factors cannot overflow the 64-bit product.
        layout.recordLength = layout.width * layout.fields;
        layout.typeBytes = true;
        break;
    case 0xFFFF:
        if (At<quint16>(fixed, 2) != 0xFFFF)
            return Refuse(message, kUnrecognized);
        if (At<quint32>(fixed, 20) != 0)
            return Refuse(message, "Forward (big endian) byte order is not supported");
        if (At<quint32>(fixed, 28) != 0xABCDEF02u)
            return Refuse(message, kUnrecognized);
        layout.kind = 3;
        layout.width = At<qint32>(fixed, 48);
        layout.complex = At<qint32>(fixed, 52) == 1;
        // Only the value 1 means row by row; any other value is read as column by column.
        layout.rowMajor = At<qint32>(fixed, 64) == 1;
        layout.fields = At<qint32>(fixed, 84);
        layout.recordLength = layout.width * layout.fields;
        layout.typeBytes = true;
        layout.nameLength = 32;
        break;
    default: return Refuse(message, kUnrecognized);
    }
    if (layout.complex)
        return Refuse(message, "Complex-valued datasets are not supported");
    return true;
}

bool GaussDataSet::ReadHeader(const QString& headerFile, QString& message)
{
    message.clear();
    Clear();
    QFile file(headerFile);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Couldn't open file ") + headerFile;
        return false;
    }
    // A short header reads as zeros past its end, so that its kind is still told before the end
    // of the file is reported.
    QByteArray fixed = file.read(kFixedPart);
    const bool truncated = fixed.size() < kFixedPart;
    fixed.append(QByteArray(kFixedPart - fixed.size(), '\0'));
    Layout layout;
    // The layout is judged before truncation, so a short file of an unknown kind is reported as
    // unrecognized and not as cut off.
    if (!ReadLayout(fixed, layout, message))
        return false;
    if (truncated)
        return Refuse(message, kUnexpectedEnd);
    // The values that size everything after the header must describe rows the reader can step
    // through: a known width, at least one field, and records that hold every field's value.
    const bool knownWidth = layout.width == 2 || layout.width == 4 || layout.width == 8;
    // A record may be longer than its values need, but not shorter: three fields of width 8 need
    // at least 24 bytes. The INT_MAX limit also bounds the field count and the size of a row's
    // values, which the later casts to int rely on.
    if (!knownWidth || layout.fields < 1 || layout.recordLength < layout.width * layout.fields
        || layout.recordLength > INT_MAX)
        return Refuse(message, kUnrecognized);
    file.seek(kFixedPart);
    // ReadFields may have kept some names before it fails, so the members are emptied again.
    if (!ReadFields(file, layout, message)) {
        Clear();
        return false;
    }
    return true;
}

bool GaussDataSet::ReadFields(QFile& file, const Layout& layout, QString& message)
{
    const qint64 fields = layout.fields;
    // The type bytes are padded to a multiple of eight: 10 fields take 16 bytes, and 16 fields
    // take 16 as well.
    const qint64 typeBytes = layout.typeBytes ? fields + (fields % 8 ? 8 - fields % 8 : 0) : 0;
    // For 10 fields of kind 2 this is 128 + 80 + 16 = 224.
    const qint64 end = kFixedPart + fields * layout.nameLength + typeBytes;
    // The names (and type bytes) must all be in the file before any is kept.
    if (end > file.size())
        return Refuse(message, kUnexpectedEnd);
    const int count = int(fields);
    // One width holds for the whole file, so all numeric fields share one type: integer for width
    // 2, decimal for 4 and 8.
    const int numericType = layout.width == 2 ? kInteger : kDecimal;
    UniqueFieldNames names;
    QByteArray name(layout.nameLength, '\0');
    mFieldNames.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (file.read(name.data(), layout.nameLength) != layout.nameLength)
            return Refuse(message, kUnexpectedEnd);
        mFieldNames.append(names.Take(QString::fromUtf8(UpToNul(name.constData(), layout.nameLength))));
    }
    mNumericFields.fill(true, count);
    mFieldTypes.fill(numericType, count);
    if (layout.typeBytes) {
        // The padding after the type bytes is not read; the data offset comes from the computed
        // end and not from the file position.
        const QByteArray types = file.read(count);
        if (types.size() != count)
            return Refuse(message, kUnexpectedEnd);
        for (int i = 0; i < count; ++i) {
            mNumericFields[i] = types[i] != 0;
            mFieldTypes[i] = types[i] != 0 ? numericType : kText;
        }
    }
    mHeaderKind = layout.kind;
    mRecordLength = int(layout.recordLength);
    mElementWidth = int(layout.width);
    mRowMajor = layout.rowMajor;
    // Kinds with type bytes carry their rows behind the header in the same file. For the other two
    // the rows start at byte 0 of the data file.
    mDataOffset = layout.typeBytes ? end : 0;
    return true;
}

bool GaussDataSet::CountRows(const QString& dataFile, QString& message)
{
    message.clear();
    // This refuses a data set without an accepted header and keeps the division below from
    // dividing by zero.
    if (mRecordLength <= 0)
        return Refuse(message, kUnrecognized);
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("Couldn't open data file ") + dataFile;
        return false;
    }
    const qint64 size = file.size();
    // With a data offset of 224 and records of 80 bytes, a file of 1064 bytes holds 840 / 80 = 10
    // complete rows. A file no longer than the offset has none.
    const qint64 rows = size > mDataOffset ? (size - mDataOffset) / mRecordLength : 0;
    mRows = int(qMin<qint64>(rows, INT_MAX));
    // A column's length depends on the row count, so offsets in a file stored by columns are right
    // only after the rows have been counted.
    mColumnLength = qint64(mElementWidth) * mRows;
    return true;
}

bool GaussDataSet::OpenData(const QString& dataFile, QString& message)
{
    // QFile does not allow its name to be changed while it is open.
    mFile.close();
    mFile.setFileName(dataFile);
    if (mFile.open(QIODevice::ReadOnly))
        return true;
    message = QStringLiteral("Couldn't open data file ") + dataFile;
    return false;
}

// With offset 224, 10 fields of width 8 and 10 rows, row 2 of field 3 lies at 224 + 160 + 24 = 408
// when stored by rows, and at 224 + 240 + 16 = 480 when stored by columns. The arguments are not
// range checked.
qint64 GaussDataSet::ValueOffset(int row, int field) const
{
    if (mRowMajor)
        return mDataOffset + qint64(row) * mRecordLength + qint64(field) * mElementWidth;
    return mDataOffset + qint64(field) * mColumnLength + qint64(row) * mElementWidth;
}

bool GaussDataSet::ReadRow(int row, QVector<MDatum>& values)
{
    if (row < 0 || row >= mRows || !mFile.isOpen())
        return false;
    const int fields = FieldCount();
    values.resize(fields);
    if (mRowMajor) {
        // The row's values lie together: one read. Its size is below the record length, and a
        // counted row has that many bytes in the file.
        const int bytes = mElementWidth * fields;
        mBuffer.resize(bytes);
        if (!mFile.seek(ValueOffset(row, 0)) || mFile.read(mBuffer.data(), bytes) != bytes)
            return false;
        for (int f = 0; f < fields; ++f)
            values[f] = Decode(mBuffer.constData() + qint64(f) * mElementWidth, f);
        return true;
    }
    // Stored by columns, a row's values lie apart, so each field costs a seek and a read. Eight
    // bytes suffice because ReadHeader admits no larger width.
    char element[8];
    for (int f = 0; f < fields; ++f) {
        if (!mFile.seek(ValueOffset(row, f)) || mFile.read(element, mElementWidth) != mElementWidth)
            return false;
        values[f] = Decode(element, f);
    }
    return true;
}

MDatum GaussDataSet::Decode(const char* bytes, int field) const
{
    // A text may fill its whole width without a closing NUL, so the width bounds it.
    if (!mNumericFields[field])
        return MDatum(CellText::Decode(UpToNul(bytes, mElementWidth)));
    const auto* raw = reinterpret_cast<const uchar*>(bytes);
    switch (mElementWidth) {
    case 2: return MDatum(int(qFromLittleEndian<qint16>(raw)));
    case 4: {
        // The bytes are first put in host order as an integer, then its bits are copied into the
        // floating-point value without converting the number.
        const quint32 word = qFromLittleEndian<quint32>(raw);
        float value = 0;
        std::memcpy(&value, &word, sizeof value);
        return MDatum(double(value));
    }
    case 8: {
        const quint64 word = qFromLittleEndian<quint64>(raw);
        double value = 0;
        std::memcpy(&value, &word, sizeof value);
        return MDatum(value);
    }
    // ReadHeader accepts only widths 2, 4 and 8, so an accepted header does not lead here.
    default: VELT_FAIL("invalid field length");
    }
}
