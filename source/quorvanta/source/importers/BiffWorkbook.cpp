/*
 * Reads cell values from a BIFF8 workbook stream held in memory. ReadGlobals comes first and once:
 * it collects the shared strings, the formats and the offset of the first worksheet, then the
 * places where that sheet's blocks of rows begin. ReadBlock then delivers one block at a time,
 * looking strings and formats up in those tables. Each of the two works through its own Reader
 * over mStream, and damage found at any depth travels up as an exception to be turned into a
 * status or false.
 */
#include "importers/BiffWorkbook.h"

#include <QtEndian>

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {
enum RecordId {
    kFormula = 0x0006,
    kEof = 0x000A,
    kDateMode = 0x0022,
    kContinue = 0x003C,
    kBoundSheet = 0x0085,
    kMulRk = 0x00BD,
    kMulBlank = 0x00BE,
    kDbCell = 0x00D7,
    kXf = 0x00E0,
    kSst = 0x00FC,
    kLabelSst = 0x00FD,
    kDimensions = 0x0200,
    kBlank = 0x0201,
    kNumber = 0x0203,
    kLabel = 0x0204,
    kBoolErr = 0x0205,
    kRow = 0x0208,
    kIndex = 0x020B,
    kArray = 0x0221,
    kTable = 0x0236,
    kRk = 0x027E,
    kFormat = 0x041E,
    kShrFmla = 0x04BC,
    kBof = 0x0809
};

// Rows of one DBCELL block.
constexpr int kRowsPerBlock = 32;
} // namespace

// Reads the stream within its bounds; any read past them throws Damage, which the public
// operations turn into their failure.
class BiffWorkbook::Reader
{
public:
    // Carries no detail: whoever catches it only learns that the stream cannot be read on.
    struct Damage
    {
    };

    // Borrows the bytes without copying them, so the array must outlive the reader and stay
    // unchanged.
    Reader(const QByteArray& data, bool littleEndian)
        : mData(reinterpret_cast<const uchar*>(data.constData())), mSize(data.size()), mLittleEndian(littleEndian)
    {
    }

    qint64 Pos() const { return mPos; }
    qint64 Size() const { return mSize; }
    void Seek(qint64 pos)
    {
        // The position just past the last byte is allowed, because skipping the final record ends
        // there.
        if (pos < 0 || pos > mSize)
            throw Damage();
        mPos = pos;
    }
    void Skip(qint64 n) { Seek(mPos + n); }
    quint8 U8()
    {
        Need(1);
        return mData[mPos++];
    }
    quint16 U16()
    {
        Need(2);
        const quint16 v =
            mLittleEndian ? qFromLittleEndian<quint16>(mData + mPos) : qFromBigEndian<quint16>(mData + mPos);
        mPos += 2;
        return v;
    }
    quint32 U32()
    {
        Need(4);
        const quint32 v =
            mLittleEndian ? qFromLittleEndian<quint32>(mData + mPos) : qFromBigEndian<quint32>(mData + mPos);
        mPos += 4;
        return v;
    }
    double F64()
    {
        Need(8);
        const quint64 bits =
            mLittleEndian ? qFromLittleEndian<quint64>(mData + mPos) : qFromBigEndian<quint64>(mData + mPos);
        mPos += 8;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // The next record's id and the end of its data, the reader at its data; false at the end of
    // the stream.
    bool Next(int& id, qint64& end)
    {
        // Too few bytes for a four-byte header count as the end of the stream, whereas a header
        // whose data would run past the end is damage. The reader must stand at a record's start,
        // so callers seek to the previous end first.
        if (mSize - mPos < 4)
            return false;
        id = U16();
        const quint16 length = U16();
        end = mPos + length;
        if (end > mSize)
            throw Damage();
        return true;
    }
    // Moves to the data of the next record of the id before the next EOF; false when there is none.
    bool Find(int wanted, qint64& end)
    {
        int id = 0;
        while (Next(id, end)) {
            if (id == wanted)
                return true;
            if (id == kEof)
                return false;
            Seek(end);
        }
        return false;
    }
    // The next record, which must continue the current one; its end becomes the record end.
    void Continue(qint64& end)
    {
        int id = 0;
        if (!Next(id, end) || id != kContinue)
            throw Damage();
    }
    // A BIFF8 Unicode string within the record, continued in CONTINUE records when it runs on.
    QString UnicodeString(qint64& end)
    {
        if (end - mPos < 3)
            throw Damage();
        // Counts characters, not bytes; one character takes one or two bytes depending on the
        // lowest option bit.
        int remaining = U16();
        quint8 options = U8();
        const int runs = (options & 0x08) ? U16() : 0;
        const qint64 phonetic = (options & 0x04) ? qint64(U32()) : 0;
        QString text;
        text.reserve(int(qMin<qint64>(remaining, end - mPos)));
        while (true) {
            // The width is worked out anew on each pass, since every CONTINUE record opens with
            // its own option byte and may switch it. With 10 two-byte characters to read and 6
            // bytes left in the record, 3 are read here and 7 remain for the next.
            const int size = (options & 0x01) ? 2 : 1;
            const int now = int(qMin<qint64>(remaining, (end - mPos) / size));
            for (int i = 0; i < now; ++i)
                text.append(size == 2 ? QChar(U16()) : QChar(ushort(U8())));
            remaining -= now;
            if (remaining == 0)
                break;
            Continue(end);
            options = U8();
        }
        // Formatting runs of four bytes each and then the phonetic block follow the characters.
        // They must be passed even though they are not used, because the next shared string starts
        // right behind them.
        SkipAcross(qint64(runs) * 4, end);
        SkipAcross(phonetic, end);
        return text;
    }

private:
    void Need(qint64 n)
    {
        if (mPos + n > mSize)
            throw Damage();
    }
    // Skips bytes that may run on into CONTINUE records (formatting runs, phonetic blocks).
    void SkipAcross(qint64 n, qint64& end)
    {
        // Unlike characters, these bytes go on in a CONTINUE record without a new option byte. To
        // skip 10 bytes with 4 left, it skips 4, enters the next record and skips 6.
        while (n > 0) {
            const qint64 now = qMin(n, end - mPos);
            Skip(now);
            n -= now;
            if (n > 0)
                Continue(end);
        }
    }

    const uchar* mData;
    qint64 mSize;
    bool mLittleEndian;
    qint64 mPos = 0;
};

BiffWorkbook::BiffWorkbook(const QByteArray& stream, bool littleEndian) : mStream(stream), mLittleEndian(littleEndian)
{
}

QString BiffWorkbook::Message(Status status)
{
    switch (status) {
    case Damaged: return QStringLiteral("Sorry, there was a problem reading this Excel file.");
    case Unsupported: return QStringLiteral("This version of the Excel file format is not supported");
    case NoData: return QStringLiteral("No valid data could not be found");
    case Ok: break;
    }
    return QString();
}

MDatum BiffWorkbook::RkValue(quint32 rk)
{
    // Bit 0 asks for a division by 100 and bit 1 marks an integer in the upper 30 bits. 49383 is
    // 12345 * 4 + 3, so both bits are set and the value is 123.45.
    const bool hundredths = rk & 0x01;
    if (rk & 0x02) {
        // The shift must be made on the signed type to keep negative numbers: 0xFFFFFFFE gives -1.
        const qint32 integer = qint32(rk) >> 2;
        return hundredths ? MDatum(integer * 0.01) : MDatum(int(integer));
    }
    // The remaining 30 bits are the top of a double whose other 34 bits are zero: 0x3FF00000 gives
    // 1.0, and 0x3FF00001 gives 0.01.
    const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return MDatum(hundredths ? value * 0.01 : value);
}

// The fraction of a serial, its time of day, is cut off. The range test is written as a negation
// so that NaN is turned away too; an invalid QDate is the answer then.
QDate BiffWorkbook::DateOfSerial(double serial, bool date1904)
{
    // Serial numbers beyond the year 9999 are no dates (and no integers to truncate to).
    if (!(std::fabs(serial) < 3.0e6))
        return QDate();
    const qint64 days = qint64(serial);
    // Here serial 0 is the first day itself. In the other system 59 gives 28 February 1900, while
    // 60 and 61 both give 1 March.
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one day
    // ahead, and 60 is taken as 1 March.
    return days >= 61 ? QDate(1899, 12, 30).addDays(days) : QDate(1899, 12, 31).addDays(days);
}

int BiffWorkbook::FormatOfXf(int xf) const
{
    // The index comes from a cell record and cannot be relied on; one outside the table makes the
    // whole block fail.
    if (xf < 0 || xf >= mXfFormats.size())
        throw Reader::Damage();
    return mXfFormats[xf];
}

void BiffWorkbook::ReadSharedStrings(Reader& in)
{
    // A workbook without a shared string table is accepted and leaves the list empty; a cell that
    // then refers to a string counts as damage.
    qint64 end = 0;
    if (!in.Find(kSst, end))
        return;
    in.U32(); // total count
    const quint32 unique = in.U32();
    // Each string takes at least three bytes: the count bounds the table only that far.
    mSharedStrings.reserve(int(qMin<qint64>(unique, (in.Size() - in.Pos()) / 3)));
    for (quint32 i = 0; i < unique; ++i) {
        // A string may begin exactly where a record ends, in which case its header is the first
        // thing in the CONTINUE record. No option byte is read here, as the string brings its own.
        if (in.Pos() == end)
            in.Continue(end);
        mSharedStrings.append(in.UnicodeString(end));
    }
}

void BiffWorkbook::ReadFormats(Reader& in)
{
    int id = 0;
    qint64 end = 0;
    while (in.Next(id, end) && id != kEof) {
        if (id == kXf) {
            in.U16(); // font
            // Cells refer to these records by position, so each one must be appended, in stream
            // order.
            mXfFormats.append(qint16(in.U16()));
        } else if (id == kFormat) {
            const int index = in.U16();
            mFormats.insert(index, in.UnicodeString(end));
        } else if (id == kDateMode) {
            mDate1904 = in.U16() != 0;
        } else if (id == kBoundSheet && mSheetOffset == 0) {
            // Only the first worksheet is kept. mSheetOffset stays 0 until one is found, so a
            // worksheet that states offset 0 is stored as -1, which ReadGlobals reports as damage
            // instead of as a missing sheet.
            const quint32 offset = in.U32();
            in.U8(); // visibility: hidden worksheets are read too
            // 0 is a worksheet; charts, macro and module sheets have other types.
            if (in.U8() == 0)
                mSheetOffset = offset == 0 ? -1 : qint64(offset);
        }
        // Skips whatever was left unread. After a format string that ran on, end already lies
        // behind its CONTINUE records.
        in.Seek(end);
    }
}

BiffWorkbook::Status BiffWorkbook::ReadSheetIndex(Reader& in)
{
    in.Seek(mSheetOffset);
    int id = 0;
    qint64 end = 0;
    if (!in.Next(id, end) || id != kBof)
        throw Reader::Damage();
    in.Seek(end);
    bool dimensions = false;
    int rowRecords = 0;
    while (in.Next(id, end) && id != kEof) {
        // Next has passed the four header bytes, but a run has to start at the header.
        const qint64 start = in.Pos() - 4;
        if (id == kIndex && mDbCellOffsets.isEmpty()) {
            in.U32();
            const qint64 firstRow = in.U32();
            const qint64 afterLastRow = in.U32();
            in.U32();
            // One DBCELL per block of 32 rows; no more than the record holds.
            const qint64 blocks = afterLastRow > firstRow ? (afterLastRow - firstRow - 1) / kRowsPerBlock + 1 : 0;
            // Rows 0 to 69 give (70 - 0 - 1) / 32 + 1 = 3 blocks. The limit keeps a wrong row
            // count from reading beyond the record.
            const qint64 stored = qMin<qint64>(blocks, (end - in.Pos()) / 4);
            for (qint64 i = 0; i < stored; ++i)
                mDbCellOffsets.append(in.U32());
        } else if (id == kDimensions && !dimensions) {
            in.U32();
            in.U32();
            in.U16();
            mLastColumn = in.U16();
            dimensions = true;
        } else if (id == kRow) {
            // Prepares the fallback for sheets without an index: with 70 ROW records, runs start
            // at the 1st, 33rd and 65th.
            if (rowRecords++ % kRowsPerBlock == 0)
                mRunStarts.append(start);
        }
        in.Seek(end);
    }
    // A closing entry gives the last run its stop, so n runs take n + 1 entries.
    if (!mRunStarts.isEmpty())
        mRunStarts.append(in.Pos());
    return dimensions ? Ok : NoData;
}

BiffWorkbook::Status BiffWorkbook::ReadGlobals()
{
    try {
        Reader in(mStream, mLittleEndian);
        int id = 0;
        qint64 end = 0;
        if (!in.Next(id, end) || id != kBof)
            return Damaged;
        // Tested before the substream type, so that a file of another version is called
        // unsupported and not damaged.
        if (in.U16() != 0x0600)
            return Unsupported;
        if (in.U16() != 0x0005)
            return Damaged;
        in.Seek(end);
        // The globals are read twice from this point, because Find passes over the records that
        // ReadFormats needs.
        const qint64 globals = in.Pos();
        ReadSharedStrings(in);
        in.Seek(globals);
        ReadFormats(in);
        if (mSheetOffset == 0)
            return NoData;
        if (mSheetOffset < 0)
            throw Reader::Damage();
        return ReadSheetIndex(in);
    } catch (const Reader::Damage&) {
        return Damaged;
    } catch (const std::bad_alloc&) {
        return Damaged;
    }
}

// Adds the values of one record to rows and returns the column after the last one it covers, or -1
// for a record that is no cell. A row of 0 or more overrides the row number in the record; -1 uses
// the record's own. The caller seeks to end afterwards, which a long string may have moved.
int BiffWorkbook::ReadCell(Reader& in, int id, qint64& end, QMap<int, SheetRow>& rows, int row)
{
    auto value = [&](int cellRow, const MDatum& datum, int column, int xf) {
        // The row entry comes into being with its first value, so rows holding only blanks or
        // formulas never appear.
        SheetRow& target = rows[row >= 0 ? row : cellRow];
        target.row = row >= 0 ? row : cellRow;
        target.cells.insert(column, SheetCell { column, datum, FormatOfXf(xf) });
    };
    switch (id) {
    case kNumber:
    case kRk:
    case kLabelSst:
    case kBoolErr:
    case kLabel: {
        const int cellRow = in.U16();
        const int column = in.U16();
        const int xf = in.U16();
        if (id == kNumber) {
            value(cellRow, MDatum(in.F64()), column, xf);
        } else if (id == kRk) {
            value(cellRow, RkValue(in.U32()), column, xf);
        } else if (id == kLabelSst) {
            const quint32 index = in.U32();
            if (index >= quint32(mSharedStrings.size()))
                throw Reader::Damage();
            value(cellRow, MDatum(mSharedStrings[int(index)]), column, xf);
        } else if (id == kLabel) {
            // The string reader moves its end on through CONTINUE records; the larger end makes
            // the caller resume behind them.
            qint64 stringEnd = end;
            value(cellRow, MDatum(in.UnicodeString(stringEnd)), column, xf);
            end = qMax(end, stringEnd);
        } else {
            const int v = in.U8();
            if (in.U8() == 0) // error values give no cell
                value(cellRow, MDatum(v), column, xf);
        }
        return column + 1;
    }
    case kMulRk: {
        const int cellRow = in.U16();
        const int first = in.U16();
        // Six bytes per pair of format index and value, with two bytes kept back for the last
        // column. From 18 bytes of data, 4 are read already and 14 - 2 = 12 remain, giving 2 pairs
        // for columns first and first + 1.
        const qint64 pairs = (end - in.Pos() - 2) / 6;
        for (qint64 i = 0; i < pairs; ++i) {
            const int xf = in.U16();
            value(cellRow, RkValue(in.U32()), first + int(i), xf);
        }
        return in.U16() + 1; // the last column
    }
    // Neither gives a value: a formula's result is not read, only its presence noted. The column
    // still counts, so that ReadRowCells can tell when the row is complete.
    case kBlank:
    case kFormula:
        in.U16();
        mFormulaCellsFound = mFormulaCellsFound || id == kFormula;
        return in.U16() + 1;
    case kMulBlank:
        // The last column sits in the final two bytes, so the format indexes before it can be
        // jumped over.
        if (end - in.Pos() < 2)
            throw Reader::Damage();
        in.Seek(end - 2);
        return in.U16() + 1;
    // These cover a range: two row numbers, then the first and last column in one byte each.
    case kArray:
    case kTable:
    case kShrFmla:
        in.U16();
        in.U16();
        in.U8();
        return in.U8() + 1;
    default:
        // STRING after a formula, rich strings, notes and records unknown here: skipped.
        return -1;
    }
}

void BiffWorkbook::ReadRowCells(Reader& in, qint64 cellsEnd, int colMac, SheetRow& row)
{
    QMap<int, SheetRow> rows;
    int id = 0;
    qint64 end = 0;
    while (in.Pos() < cellsEnd && in.Next(id, end)) {
        const int after = ReadCell(in, id, end, rows, row.row);
        in.Seek(end);
        // colMac is the column after the row's last. With colMac 5, a record covering column 4
        // returns 5 and ends the row; the -1 of other records never does.
        if (after >= colMac)
            break;
    }
    // All values were filed under row.row, so the map holds one entry at most.
    if (!rows.isEmpty())
        row.cells = rows.first().cells;
}

bool BiffWorkbook::ReadRecordRun(qint64 start, qint64 stop, QList<SheetRow>& rows)
{
    Reader in(mStream, mLittleEndian);
    in.Seek(start);
    // Cells are grouped by the row number in their own record, and the map hands the rows over in
    // ascending order whatever their order in the stream.
    QMap<int, SheetRow> byRow;
    int id = 0;
    qint64 end = 0;
    while (in.Pos() < stop && in.Next(id, end)) {
        ReadCell(in, id, end, byRow, -1);
        in.Seek(end);
    }
    for (const SheetRow& row : byRow) {
        if (!row.cells.isEmpty())
            rows.append(row);
    }
    return true;
}

int BiffWorkbook::BlockCount() const
{
    // Offsets from the INDEX record take precedence; ReadBlock makes the same choice, so a block
    // number means the same in both. No runs at all would give -1, hence the lower bound of 0.
    return !mDbCellOffsets.isEmpty() ? mDbCellOffsets.size() : qMax(0, mRunStarts.size() - 1);
}

bool BiffWorkbook::ReadBlock(int block, QList<SheetRow>& rows)
{
    rows.clear();
    if (block < 0 || block >= BlockCount())
        return false;
    try {
        const bool read = !mDbCellOffsets.isEmpty() ? ReadRowBlock(mDbCellOffsets[block], rows)
                                                    : ReadRecordRun(mRunStarts[block], mRunStarts[block + 1], rows);
        if (!read)
            rows.clear();
        return read;
    } catch (const Reader::Damage&) {
        // Rows read before the damage are dropped, so a failed block never leaves a partial
        // result.
        rows.clear();
        return false;
    } catch (const std::bad_alloc&) {
        rows.clear();
        return false;
    }
}

// The DBCELL record stands at the end of its block and points back to the first ROW record. The
// first cell offset counts from the second ROW record, each later one from the previous row's
// cells. With DBCELL at 1100, back 100, 20-byte ROW records and offsets 20 and 28, the rows start
// at 1000, the first cells at 1020 + 20 = 1040 and the second at 1068.
bool BiffWorkbook::ReadRowBlock(qint64 dbCellOffset, QList<SheetRow>& rows)
{
    Reader in(mStream, mLittleEndian);
    in.Seek(dbCellOffset);
    int id = 0;
    qint64 end = 0;
    if (!in.Next(id, end) || id != kDbCell)
        return false;
    const qint64 back = in.U32();
    QVector<int> cellOffsets;
    while (end - in.Pos() >= 2)
        cellOffsets.append(in.U16());
    const qint64 firstRow = dbCellOffset - back;
    in.Seek(firstRow);
    if (!in.Next(id, end) || id != kRow)
        return false;
    const qint64 secondRow = end;
    in.Seek(firstRow);
    qint64 cells = secondRow;
    for (int i = 0; i < cellOffsets.size(); ++i) {
        qint64 rowEnd = 0;
        if (!in.Next(id, rowEnd) || id != kRow)
            return false;
        SheetRow row;
        row.row = in.U16();
        in.U16(); // first column
        const int colMac = in.U16();
        // Added for every row, even one without cells, since the next offset builds on this sum.
        cells += cellOffsets[i];
        // The last row has no following offset, so its cells end at the DBCELL record.
        const qint64 cellsEnd = i + 1 < cellOffsets.size() ? cells + cellOffsets[i + 1] : dbCellOffset;
        if (colMac != 0 && cells < cellsEnd) {
            in.Seek(cells);
            ReadRowCells(in, cellsEnd, colMac, row);
        }
        if (!row.cells.isEmpty())
            rows.append(row);
        // Reading the cells moved the reader away from the ROW records, which lie together at the
        // front of the block.
        in.Seek(rowEnd);
    }
    return true;
}
