/*
 * Adds to shapelib a raw cell reader, a width test for integers and a check of the declared table
 * size against the file. The cell reader works on the record's bytes, whatever the field's type,
 * with bounds taken from the header arrays.
 */
#include "DBFMisc.h"

#include "velt_error.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstring>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
} // namespace

const char* DBFGetFieldAsString(DBFInfo* dbf, int record, int field)
{
    static char buffer[101];
    if (!dbf || field < 0 || field >= DBFGetFieldCount(dbf) || record < 0 || record >= DBFGetRecordCount(dbf))
        return nullptr;
    const char* tuple = DBFReadTuple(dbf, record);
    if (!tuple)
        return nullptr;
    const int offset = dbf->panFieldOffset[field];
    const int width = dbf->panFieldSize[field];
    // A header whose fields run past the record length must not lead the copy outside the record.
    if (offset < 0 || width < 0 || offset > dbf->nRecordLength)
        return nullptr;
    // In a record of 20 bytes, a field at offset 15 declared 10 wide yields 5 bytes.
    const int take = std::min({ width, dbf->nRecordLength - offset, int(sizeof buffer) - 1 });
    int length = 0;
    while (length < take && tuple[offset + length] != '\0') {
        buffer[length] = tuple[offset + length];
        ++length;
    }
    // Trailing space goes first: an all-blank cell is then empty, and the loop over leading space
    // stops at its terminator.
    while (length > 0 && IsSpace(buffer[length - 1]))
        --length;
    buffer[length] = '\0';
    const char* text = buffer;
    while (IsSpace(*text))
        ++text;
    return text;
}

bool DBFFieldFitsInt(DBFInfo* dbf, int field)
{
    VELT_ASSERT_MSG(dbf && field >= 0 && field < DBFGetFieldCount(dbf), "Field index out of range");
    if (DBFGetNativeFieldType(dbf, field) != 'N')
        return true;
    return dbf->panFieldSize[field] <= 10;
}

bool DBFTableWithinFile(DBFInfo* dbf, const QString& path)
{
    if (!dbf)
        return false;
    // The 1 is the deletion flag before the fields: widths 10 and 5 need records of 16 bytes.
    qint64 width = 1;
    for (int f = 0; f < dbf->nFields; ++f)
        width += dbf->panFieldSize[f];
    if (dbf->nRecordLength < width)
        return false;
    return qint64(dbf->nHeaderLength) + qint64(dbf->nRecords) * dbf->nRecordLength <= QFileInfo(path).size();
}
