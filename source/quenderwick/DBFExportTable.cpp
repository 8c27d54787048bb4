/*
 * Builds a dBASE table through shapelib under a temporary name and renames it to the target at the
 * end. The calls depend on their order: Create, AddField for the columns, then BeginRecord, the
 * Set calls and WriteRecord for each row, and Commit last. The Set calls format values straight
 * into one record buffer that is reused from row to row, with cell offsets taken from shapelib at
 * the first BeginRecord. Until Commit succeeds, the destructor removes the temporary table and its
 * ".cpg" file.
 */
#include "DBFExportTable.h"

#include "DBFBufferedFile.h"
#include "ExportFileReservation.h"
#include "MVectorDataset.h"
#include "VELT_ConstDataContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <shapefil.h>

namespace {

// dBASE keeps at most this many bytes of a field name.
const int nameBytes = 10;

// The file's name with its last extension replaced, as shapelib names a table's companions.
QString Companion(const QString& fileName, const QString& extension)
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot counts only when it follows the last slash with at least one character between them:
    // "/a/t.dbf" gives "/a/t.cpg", but "/a.b/t" and "/a/.dbf" have the extension appended.
    const QString base = dot > slash + 1 ? fileName.left(dot) : fileName;
    return base + extension;
}

// At most the given number of bytes of the UTF-8 text, never splitting a character.
QByteArray CutUtf8(const QByteArray& text, int bytes)
{
    if (text.size() <= bytes)
        return text;
    int end = bytes;
    // Steps back while the first byte dropped is a UTF-8 continuation byte. Nine ASCII letters and
    // a two-byte character, cut at 10, end at 9 because byte 10 is the second half of that
    // character.
    while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

bool MoveOver(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

DBFHandle Table(void* handle) { return static_cast<DBFHandle>(handle); }

DBFFieldType ShapelibType(DBFExportTable::FieldType type)
{
    switch (type) {
    case DBFExportTable::FieldType::Integer: return FTInteger;
    case DBFExportTable::FieldType::Decimal: return FTDouble;
    case DBFExportTable::FieldType::Text: break;
    }
    return FTString;
}

} // namespace

// Keeps the code in each form a column may need. "-999.25" has length 7 and decimal -999.25, but
// integer 0 because it does not parse as a whole number; text that is no finite number gives 0 for
// both.
DBFMissingCode::DBFMissingCode(const QString& code) : text(code), length(int(code.toUtf8().size()))
{
    bool number = false;
    decimal = code.toDouble(&number);
    if (!number || !std::isfinite(decimal))
        decimal = 0.0;
    integer = code.toLongLong(&number, 10);
    if (!number)
        integer = 0;
}

// Estimates a width from the logarithms of the number and of its fraction. 0.05 gives 1 + 3 = 4;
// 100 has no fraction, so e is 1 and the result is 2 + 3 + 1 = 6. Zero and non-finite numbers
// return early because their logarithm is of no use here.
int DBFMissingCode::DigitBudget(double number)
{
    const double m = std::fabs(number);
    if (m == 0.0 || !std::isfinite(m))
        return 2;
    if (m < 1.0)
        return int(std::fabs(std::log10(m))) + 3;
    const double f = m - std::floor(m);
    const int e = f == 0.0 ? 1 : int(std::fabs(std::log10(f)));
    return int(std::log10(m) + 3 + e);
}

// Measures bytes rather than characters, since field widths are in bytes. The stamps are loaded
// one at a time, and a dataset that holds no strings gives 0 at the first stamp.
int DBFExportTable::LongestText(const MVectorDataset& dataset, const QList<TimeStamp>& stamps, int realization)
{
    int longest = 0;
    for (const TimeStamp& stamp : stamps) {
        const VELT_ConstDataContainer values(const_cast<MVectorDataset*>(&dataset), stamp.timeInInterval(),
                                             realization);
        if (!values.isStringData())
            return longest;
        for (int i = 0; i < values.count(); ++i) {
            if (!values.isMissing(i))
                longest = std::max(longest, int(values.strvalue(i).toUtf8().size()));
        }
    }
    return longest;
}

DBFExportTable::DBFExportTable(const QString& fileName) : mTarget(fileName) {}

DBFExportTable::~DBFExportTable() { Discard(); }

// Closes the table before removing it, as some platforms refuse to delete an open file. Both
// members are reset, so a second call, or the destructor after a successful Commit, does nothing.
void DBFExportTable::Discard()
{
    if (mHandle) {
        DBFClose(Table(mHandle));
        mHandle = nullptr;
    }
    if (!mTemporary.isEmpty()) {
        QFile::remove(mTemporary);
        QFile::remove(Companion(mTemporary, QStringLiteral(".cpg")));
        mTemporary.clear();
    }
}

bool DBFExportTable::Create()
{
    // Staying in the target's folder keeps both names on one file system, which the renames in
    // Commit rely on. When a later step here fails, mTemporary stays set and Discard cleans up.
    const QString folder = QFileInfo(mTarget).absolutePath();
    mTemporary = ExportFileReservation::Reserve(folder, QStringLiteral(".dbf"));
    if (mTemporary.isEmpty())
        return false;
    SAHooks hooks = DBFBufferedFile::Hooks();
    mHandle = DBFCreateLL(QFile::encodeName(mTemporary).constData(), "UTF-8", &hooks);
    if (!mHandle)
        return false;
    // Older shapelib releases write no code page file; readers then guess the encoding.
    QFile codePage(Companion(mTemporary, QStringLiteral(".cpg")));
    if (!codePage.exists()) {
        if (!codePage.open(QIODevice::WriteOnly) || codePage.write("UTF-8") != 5)
            return false;
    }
    return true;
}

QByteArray DBFExportTable::UniqueName(const QString& name, const QSet<QByteArray>& taken, bool keepSpaces)
{
    QByteArray bytes = name.toUtf8();
    // Control characters have no place in a header; dBASE names hold no spaces.
    for (char& c : bytes) {
        if (uchar(c) < 0x20 || (c == ' ' && !keepSpaces) || c == 0x7F)
            c = '_';
    }
    QByteArray base = CutUtf8(bytes, nameBytes);
    if (base.isEmpty())
        base = "Field";
    if (!taken.contains(base.toLower()))
        return base;
    for (int n = 1; n < INT_MAX; ++n) {
        const QByteArray suffix = '_' + QByteArray::number(n);
        // The base is shortened to make room for the suffix: when "Temperatur" is taken, the next
        // candidate is "Temperat_1", again 10 bytes.
        const QByteArray candidate = CutUtf8(base, nameBytes - suffix.size()) + suffix;
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
    return QByteArray();
}

bool DBFExportTable::AddField(const QString& name, FieldType type, int width, int decimals, bool keepSpaces)
{
    if (!mHandle || width < 1 || width > 255 || decimals < 0 || decimals >= width)
        return false;
    const QByteArray unique = UniqueName(name, mTaken, keepSpaces);
    if (unique.isEmpty() || DBFAddField(Table(mHandle), unique.constData(), ShapelibType(type), width, decimals) < 0)
        return false;
    // Recorded only after shapelib took the field, so a position in these lists equals the field's
    // index in the table. The lower-case copy makes the name comparison ignore case.
    mNames.append(unique);
    mTaken.insert(unique.toLower());
    mWidths.append(width);
    mDecimals.append(decimals);
    return true;
}

// Starts a row with blanks, so cells left unset stay empty and nothing of the previous row
// remains. The offsets are read once, at the first record, so the fields must all be added before
// it.
void DBFExportTable::BeginRecord()
{
    if (mOffsets.isEmpty() && mHandle) {
        for (int field = 0; field < mWidths.size(); ++field)
            mOffsets.append(Table(mHandle)->panFieldOffset[field]);
        mRecord = QByteArray(Table(mHandle)->nRecordLength, ' ');
    }
    mRecord.fill(' ');
}

// Numbers end at the right edge of their cell: "42" in a field of width 6 follows four blanks.
// Before the first BeginRecord there are no offsets, so the call returns false.
bool DBFExportTable::SetRightAligned(int field, const char* text, int length)
{
    if (field < 0 || field >= mOffsets.size() || length > mWidths[field])
        return false;
    char* cell = mRecord.data() + mOffsets[field];
    std::memcpy(cell + mWidths[field] - length, text, std::size_t(length));
    return true;
}

bool DBFExportTable::SetInteger(int field, qint64 value)
{
    // The longest 64-bit integer, with its sign, takes 20 characters.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return SetRightAligned(field, digits, int(end - digits));
}

// Formats with the field's own number of decimals and fails when the text is wider than the field.
// Without decimals, -2.7 is stored as -2; the 9.2e18 limit lies just below 2^63, so the conversion
// to qint64 cannot overflow.
bool DBFExportTable::SetDouble(int field, double value)
{
    if (field < 0 || field >= mOffsets.size() || !std::isfinite(value))
        return false;
    // A field without decimals holds the value truncated toward zero, as shapelib writes it.
    if (mDecimals[field] == 0)
        return std::fabs(value) < 9.2e18 && SetInteger(field, qint64(std::trunc(value)));
    char digits[400];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, mDecimals[field]);
    return result.ec == std::errc() && SetRightAligned(field, digits, int(result.ptr - digits));
}

bool DBFExportTable::SetString(int field, const QString& text)
{
    if (field < 0 || field >= mOffsets.size())
        return false;
    const QByteArray bytes = text.toUtf8();
    // A text cut by the table would read back as another value; a zero byte would end it early.
    if (bytes.size() > mWidths[field] || bytes.contains('\0'))
        return false;
    // Text starts at the left edge; the blanks from BeginRecord pad the rest of the cell.
    std::memcpy(mRecord.data() + mOffsets[field], bytes.constData(), std::size_t(bytes.size()));
    return true;
}

bool DBFExportTable::WriteRecord()
{
    // mRecords is both the count so far and the index of the next record, so each write appends.
    // It advances only on success.
    if (!mHandle || mOffsets.isEmpty() || !DBFWriteTuple(Table(mHandle), mRecords, mRecord.data()))
        return false;
    ++mRecords;
    return true;
}

bool DBFExportTable::Commit()
{
    if (!mHandle)
        return false;
    // Both figures must be read before DBFClose frees the handle. The expected size is the header
    // plus the record length times the records written.
    const qint64 expected = qint64(Table(mHandle)->nHeaderLength) + qint64(Table(mHandle)->nRecordLength) * mRecords;
    const bool counted = DBFGetRecordCount(Table(mHandle)) == mRecords;
    DBFClose(Table(mHandle));
    mHandle = nullptr;
    const QString codePage = Companion(mTemporary, QStringLiteral(".cpg"));
    // The size is checked after closing, when buffered data has been written out. A shorter file
    // means that records were lost.
    if (!counted || QFileInfo(mTemporary).size() < expected
        || !MoveOver(codePage, Companion(mTarget, QStringLiteral(".cpg"))))
        return false;
    // The ".cpg" file goes first, so the new table does not appear under its name without its
    // encoding. If the table cannot follow, that file is taken away again, and mTemporary stays
    // set for Discard.
    if (!MoveOver(mTemporary, mTarget)) {
        QFile::remove(Companion(mTarget, QStringLiteral(".cpg")));
        return false;
    }
    mTemporary.clear();
    return true;
}
