/*
 * Loads the whole file into memory and turns its matrix into neighbour rows for an AdjacencySet.
 * ReadFMTWeights picks one of four header readers from the first word, and that reader leaves the
 * row count, the column count and the body offset in members that the body loop then walks
 * through. Rows gather in a local WeightRows and go to the set in the last call, so an early
 * return leaves the set as it was. Reads at a header offset go through Word16 and Word32, which
 * check the bounds first.
 */
#include "importers/FmtWeightsReader.h"

#include "AdjacencySet.h"
#include "MGeoData.h"
#include "importers/WeightIdentifiers.h"
#include "importers/WeightRows.h"

#include <QIODevice>
#include <QtEndian>

namespace {
const char* const kRealValues = "The matrix must hold real-valued numbers";
const char* const kNotMatrix = "The FMT file must hold matrix values";
const char* const kUnrecognizedFile = "Unrecognized Gauss matrix file format";
const char* const kEndOfFile = "The end of the file was encountered unexpectedly";

// The constant false result lets a check set its message and leave in one return statement.
bool Fail(QString& error, const char* text)
{
    error = QString::fromLatin1(text);
    return false;
}

QString AbsentObject(qint64 objectIndex) { return WeightIdentifiers::AbsentText(QString::number(objectIndex)); }
}

FmtWeightsReader::FmtWeightsReader(QIODevice& device) : mData(device.readAll()) {}

bool FmtWeightsReader::ReadFMTWeights(QIODevice& device, const TimeStamp& stamp, const QSet<int>& liveObjects,
                                      AdjacencySet& set, bool& includeEgo, QString& error)
{
    FmtWeightsReader reader(device);
    quint16 layout = 0;
    // A file of fewer than two bytes fails here with the end-of-file text, before a layout is
    // chosen.
    if (!reader.Word16(0, layout, error))
        return false;
    bool headerRead = false;
    switch (layout) {
    case 0xDDDD: headerRead = reader.ReadShortHeader(error); break;
    case 0xEEDD: headerRead = reader.ReadExtendedHeader(error); break;
    case 0x0000: headerRead = reader.ReadVersion0Header(error); break;
    case 0xFFFF: headerRead = reader.ReadVersion1Header(error); break;
    default: return Fail(error, "Unrecognized Gauss matrix format");
    }
    if (!headerRead)
        return false;

    const MGeoData* geography = set.GetGeoData();
    // Without a geography the count is zero, so a matrix with at least one column takes the path
    // with two leading columns.
    const quint32 objectCount = geography ? geography->GetObjectCount() : 0u;
    // Matrices two columns wider than the geography carry two leading columns of their own.
    const bool offsetColumns = static_cast<quint32>(reader.mColumns) > objectCount;
    const qint64 size = reader.mData.size();
    qint64 position = reader.mBodyOffset;
    WeightRows rows;
    for (qint32 r = 0; r < reader.mRows; ++r) {
        // Every row must be a live object, so the rows (and the work) are bounded by the geography.
        if (!liveObjects.contains(r)) {
            error = AbsentObject(r);
            return false;
        }
        QVector<neighborDatum> row;
        for (qint32 i = 0; i < reader.mColumns; ++i) {
            // The bound is tested before each value, so counts larger than the file holds end at
            // the first missing double instead of reading past the data. The position is 64-bit,
            // so large counts cannot overflow it.
            if (position + 8 > size)
                return Fail(error, kEndOfFile);
            const double value = qFromLittleEndian<double>(reader.mData.constData() + position);
            position += 8;
            // The position has already moved on, as the two leading values must be consumed though
            // they are ignored.
            if (offsetColumns && i < 2)
                continue;
            // With 100 objects and 102 columns, file column 2 becomes object 0 and file column 101
            // becomes object 99.
            const qint64 column = offsetColumns ? qint64(i) - 2 : qint64(i);
            float weight = 0.0f;
            // The conversion runs before the sign test, so a value it rejects fails the import
            // even when it is negative. The message gives the zero-based column as it stands in
            // the file, leading columns included.
            if (!WeightRows::ToWeight(value, weight)) {
                error = WeightIdentifiers::ProblemText()
                        + QStringLiteral(":\n the value in row %1, column %2 is not a finite number").arg(r).arg(i);
                return false;
            }
            // Zeros and negatives drop out before the object check, so a column of an absent
            // object is accepted as long as it holds no positive value.
            if (value <= 0.0)
                continue;
            if (!liveObjects.contains(static_cast<int>(column))) {
                error = AbsentObject(column);
                return false;
            }
            row.append(WeightRows::Entry(static_cast<int>(column), weight));
        }
        rows.SetRow(r, row);
    }
    return rows.StoreInto(set, stamp, includeEgo, error);
}

bool FmtWeightsReader::ReadShortHeader(QString& error)
{
    // The counts are 16-bit and taken as signed: 0xFFFF becomes -1 and is refused, and 32767 is
    // the largest count. They are checked before the word at offset 8, so a bad count is reported
    // ahead of a wrong number type.
    quint16 rows = 0;
    quint16 columns = 0;
    quint16 kind = 0;
    if (!Word16(2, rows, error) || !Word16(4, columns, error) || !CheckCounts(qint16(rows), qint16(columns), error)
        || !Word16(8, kind, error))
        return false;
    if (kind == 0x8086)
        return Fail(error, kRealValues);
    mRows = qint16(rows);
    mColumns = qint16(columns);
    mBodyOffset = 16;
    return true;
}

bool FmtWeightsReader::ReadExtendedHeader(QString& error)
{
    // The number type stands before the counts here, so it is tested first; the counts are 32-bit
    // words at offsets 4 and 8.
    quint16 kind = 0;
    if (!Word16(2, kind, error))
        return false;
    if (kind == 0x8086)
        return Fail(error, kRealValues);
    mBodyOffset = 16;
    return ReadCounts(4, error);
}

bool FmtWeightsReader::ReadVersion0Header(QString& error)
{
    // A first word of zero says little by itself, so the word at offset 4 must match before later
    // fields are believed.
    quint32 magic = 0;
    quint32 complex = 0;
    quint32 kind = 0;
    if (!Word32(4, magic, error))
        return false;
    if (magic != 0xEECDCDCDu)
        return Fail(error, "Invalid matrix format");
    if (!Word32(20, complex, error))
        return false;
    if (complex == 1)
        return Fail(error, kRealValues);
    if (!Word32(24, kind, error))
        return false;
    if (kind != 2)
        return Fail(error, kNotMatrix);
    // The counts take bytes 128 to 135, and the matrix starts right after them.
    mBodyOffset = 136;
    return ReadCounts(128, error);
}

bool FmtWeightsReader::ReadVersion1Header(QString& error)
{
    quint16 second = 0;
    quint32 word = 0;
    if (!Word16(2, second, error))
        return false;
    // The first word gave only half of the marker; both halves must be 0xFFFF.
    if (second != 0xFFFF)
        return Fail(error, kUnrecognizedFile);
    if (!Word32(20, word, error))
        return false;
    if (word != 0)
        return Fail(error, "Forward (big endian) byte order is not supported");
    if (!Word32(28, word, error))
        return false;
    if (word != 0xABCDEF01u)
        return Fail(error, kUnrecognizedFile);
    if (!Word32(52, word, error))
        return false;
    if (word == 1)
        return Fail(error, "Complex-valued matrices are not supported");
    if (!Word32(60, word, error))
        return false;
    if (word != 2)
        return Fail(error, kNotMatrix);
    if (!Word32(64, word, error))
        return false;
    // The body loop takes consecutive doubles as one row, so a matrix stored by columns would come
    // out transposed.
    if (word != 1)
        return Fail(error, "The FMT matrix file must be in row-major order");
    mBodyOffset = 136;
    return ReadCounts(128, error);
}

bool FmtWeightsReader::ReadCounts(int offset, QString& error)
{
    quint32 rows = 0;
    quint32 columns = 0;
    if (!Word32(offset, rows, error) || !Word32(offset + 4, columns, error)
        || !CheckCounts(qint32(rows), qint32(columns), error))
        return false;
    // The members are set only once both counts have been read and accepted.
    mRows = qint32(rows);
    mColumns = qint32(columns);
    return true;
}

// The 64-bit parameters take signed 16-bit and 32-bit counts unchanged. Zero passes: with no rows
// the body loop does not run.
bool FmtWeightsReader::CheckCounts(qint64 rows, qint64 columns, QString& error)
{
    if (rows < 0 || columns < 0) {
        error = QStringLiteral("The Gauss matrix file gives a negative row or column count");
        return false;
    }
    return true;
}

bool FmtWeightsReader::Word16(int offset, quint16& value, QString& error) const
{
    // The callers pass small fixed offsets, so the sum cannot overflow. On failure the value is
    // left as it was.
    if (offset + 2 > mData.size())
        return Fail(error, kEndOfFile);
    value = qFromLittleEndian<quint16>(mData.constData() + offset);
    return true;
}

bool FmtWeightsReader::Word32(int offset, quint32& value, QString& error) const
{
    if (offset + 4 > mData.size())
        return Fail(error, kEndOfFile);
    value = qFromLittleEndian<quint32>(mData.constData() + offset);
    return true;
}
