/*
 * Tests the reading of old Excel workbooks, from the compound document down to single cell values,
 * and the statuses given for input that can't be read. The byte builders nest: cell records go
 * into a BIFF stream made by Biff, and Document wraps that stream in a file image held in memory.
 * Read then undoes this in the same order as a real import, first CompoundDocument, then the
 * globals, then each row block, and At picks one cell out of the result. Some tests change bytes
 * at fixed offsets, so they depend on the exact layout Document writes. Others read fixture files,
 * or have a Python script write a large workbook.
 */
#include "TestPaths.h"
#include "importers/BiffWorkbook.h"
#include "importers/CompoundDocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <random>

// The workbooks in tests/data/xls are written by make_fixtures.py there (xlwt); the values expected
// here are the ones written, which xlrd reads back the same. The compound documents and BIFF
// streams built below follow the published layouts, byte by byte.

namespace {
// Keeps the low 16 bits of v and puts the low byte first on any host, so 0x0809 becomes the bytes
// 09 08.
QByteArray Le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

// Takes qint64 so that stream offsets and the negative sector marks both pass without a cast; -2
// becomes FE FF FF FF.
QByteArray Le32(qint64 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(quint32(v), b.data());
    return b;
}

// The length field has 16 bits and leaves out the 4-byte head, so data must stay below 65536
// bytes. Each record therefore takes 4 + data.size() bytes in the stream, which the offset sums
// below rely on.
QByteArray Record(int id, const QByteArray& data) { return Le16(id) + Le16(data.size()) + data; }

// A compound document of 512-byte sectors holding one stream: sector 0 the SAT, sector 1 the
// directory, sector 2 the short-sector table, then the data. Streams below the cut-off go into
// short sectors inside the root entry's chain.
QByteArray Document(const QString& name, const QByteArray& stream, bool shortStream)
{
    // The layout has a single SAT sector and a single short-sector table, each with room for 128
    // entries of 4 bytes. Three SAT entries are taken, so the data may fill at most 125 sectors. A
    // short stream must also stay under the 4096-byte cut-off written in the header.
    const int sector = 512;
    QByteArray data = stream;
    QByteArray ssat;
    if (shortStream) {
        // Rounds up to whole 64-byte short sectors: 3000 bytes need 47, which is 3008 bytes, so 8
        // zero bytes are added.
        const int shortSectors = (stream.size() + 63) / 64;
        // Each entry names the next short sector and -2 ends the chain. Short sectors are counted
        // from 0 within the root entry's data, not from the start of the file.
        for (int i = 0; i < shortSectors; ++i)
            ssat += Le32(i + 1 < shortSectors ? i + 1 : -2);
        data.append(QByteArray(shortSectors * 64 - stream.size(), 0));
    }
    // The 3008 padded bytes of the example round up to 6 sectors, again filled with zeros; a size
    // that is already a multiple of 512 gets no padding.
    const int dataSectors = (data.size() + sector - 1) / sector;
    data.append(QByteArray(dataSectors * sector - data.size(), 0));
    // Entries for the first three sectors: -3 marks the SAT itself, and -2 ends the one-sector
    // chains of the directory and the short-sector table. Data sector i has entry 3 + i, which is
    // why the chain below starts linking at 3.
    QByteArray sat = Le32(-3) + Le32(-2) + Le32(-2);
    for (int i = 0; i < dataSectors; ++i)
        sat += Le32(i + 1 < dataSectors ? 3 + i + 1 : -2);
    // Bytes of 0xFF read as -1, a free sector, so unused entries can't be taken for links to
    // sector 0 as zeros could.
    sat.append(QByteArray(sector - sat.size(), char(0xFF)));
    ssat.append(QByteArray(sector - ssat.size(), char(0xFF)));

    // Writes one 128-byte directory entry. The name is UTF-16 in the first 64 bytes, and its
    // length at offset 64 is in bytes with the closing zero, so "Workbook" gives 18. Names may
    // have at most 31 characters, or they would run into the fields behind.
    auto entry = [](const QString& entryName, int type, qint32 start, qint32 size) {
        QByteArray e(128, 0);
        for (int i = 0; i < entryName.size(); ++i)
            qToLittleEndian<quint16>(entryName[i].unicode(), e.data() + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * (entryName.size() + 1)), e.data() + 64);
        e[66] = char(type);
        qToLittleEndian<qint32>(-1, e.data() + 68);
        qToLittleEndian<qint32>(-1, e.data() + 72);
        // The root gets no child link either, so the stream's entry can be found by going through
        // the directory in order but not by following the tree.
        qToLittleEndian<qint32>(-1, e.data() + 76);
        qToLittleEndian<qint32>(start, e.data() + 116);
        qToLittleEndian<qint32>(size, e.data() + 120);
        return e;
    };
    // For a short stream the root entry owns the real sector chain from sector 3, and the named
    // entry starts at short sector 0. Otherwise the root is empty and the named entry starts at
    // sector 3 itself. The named entry keeps the unpadded size, which tells a reader where the
    // padding begins.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, shortStream ? 3 : -2, shortStream ? data.size() : 0)
                           + entry(name, 2, shortStream ? 0 : 3, stream.size());
    directory.append(QByteArray(sector - directory.size(), 0));

    // The 9 and 6 are powers of two, for sectors of 512 and 64 bytes. The cut-off is 4096 for a
    // short stream and 0 for a standard one, so even a small stream then counts as standard. The
    // last Le32(0) is the first SAT location, sector 0; the bytes of 0xFF after it leave the other
    // 108 locations unused.
    QByteArray header = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(16, 0) + Le16(0x3E) + Le16(3)
                        + Le16(0xFFFE) + Le16(9) + Le16(6) + QByteArray(10, 0) + Le32(1) + Le32(1) + Le32(0)
                        + Le32(shortStream ? 4096 : 0) + Le32(shortStream ? 2 : -2) + Le32(shortStream ? 1 : 0)
                        + Le32(-2) + Le32(0) + Le32(0);
    header.append(QByteArray(512 - header.size(), char(0xFF)));
    return header + sat + directory + ssat + data;
}

// A BIFF8 workbook stream: globals (the shared strings given, one XF of format 0, one worksheet)
// and a worksheet whose body is the records given (ROW and cell records).
QByteArray Biff(const QByteArray& sst, const std::function<QByteArray(qint64 bodyStart)>& sheetBody, int lastColumn = 8)
{
    const QByteArray bof = Record(0x0809, Le16(0x0600) + Le16(0x0005) + QByteArray(12, 0));
    const QByteArray xf = Record(0x00E0, Le16(0) + Le16(0) + QByteArray(16, 0));
    QByteArray globalsWithoutSheet = bof + sst + xf;
    // One byte for the length, 5, then a zero flag byte for one-byte characters.
    const QByteArray sheetName = QByteArray(1, 5) + QByteArray(1, 0) + "sheet";
    const int boundSheetSize = 4 + 4 + 2 + sheetName.size();
    // The sheet's offset has to be known before the record that holds it is built, so the sizes
    // are added up first: 4 is the record head in boundSheetSize and the empty end record here.
    // Without shared strings this is 44 + 17 + 4 = 65.
    const int sheetOffset = globalsWithoutSheet.size() + boundSheetSize + 4;
    const QByteArray boundSheet = Record(0x0085, Le32(sheetOffset) + QByteArray(1, 0) + QByteArray(1, 0) + sheetName);
    const QByteArray globals = globalsWithoutSheet + boundSheet + Record(0x000A, QByteArray());
    // Guards the sum above; a change to the globals that isn't counted there would point the sheet
    // entry at the wrong byte. EXPECT is used because ASSERT needs a function returning void.
    EXPECT_EQ(globals.size(), sheetOffset);
    const QByteArray sheet = Record(0x0809, Le16(0x0600) + Le16(0x0010) + QByteArray(12, 0))
                             + Record(0x0200, Le32(0) + Le32(4) + Le16(0) + Le16(lastColumn) + Le16(0));
    // The body is made last because its INDEX and DBCELL records need its absolute position in the
    // stream. Without shared strings that is 65 + 38 = 103.
    return globals + sheet + sheetBody(globals.size() + sheet.size()) + Record(0x000A, QByteArray());
}

// For bodies that hold no stream offsets. The lambda may capture by reference, since it is called
// before this function returns.
QByteArray Biff(const QByteArray& sst, const QByteArray& sheetBody)
{
    return Biff(sst, [&](qint64) { return sheetBody; });
}

// colMac is one past the last column, so 3 stands for columns 0 to 2. The record is 20 bytes long,
// a size the DBCELL test uses as a literal.
QByteArray Row(int row, int colMac)
{
    return Record(0x0208, Le16(row) + Le16(0) + Le16(colMac) + Le16(0) + Le16(0) + Le16(0) + Le32(0x100));
}

// The third field is the XF index, 0 for each cell because Biff writes a single XF; rest is the
// part that depends on the record id.
QByteArray Cell(int id, int row, int column, const QByteArray& rest)
{
    return Record(id, Le16(row) + Le16(column) + Le16(0) + rest);
}

QByteArray Number(int row, int column, double value)
{
    QByteArray bits(8, 0);
    qToLittleEndian<double>(value, bits.data());
    return Cell(0x0203, row, column, bits);
}

// A file that can't be opened fails the test but still returns, with an empty array, as ASSERT
// can't be used in a function with a result.
QByteArray ReadFixture(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("xls/")) + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The first worksheet's rows of a workbook file; the status of whichever step failed.
struct Sheet
{
    // The defaults are failures, so when Read stops early the later steps don't look as if they
    // had passed.
    CompoundDocument::Status document = CompoundDocument::Damaged;
    BiffWorkbook::Status globals = BiffWorkbook::Damaged;
    bool blocks = false;
    QList<BiffWorkbook::SheetRow> rows;
    // Null until the document step gives Ok, so tests check the status before they use it.
    std::unique_ptr<BiffWorkbook> book;
};

Sheet Read(const QByteArray& file)
{
    Sheet sheet;
    QByteArray stream;
    bool littleEndian = true;
    sheet.document = CompoundDocument::ReadWorkbookStream(file, stream, littleEndian);
    if (sheet.document != CompoundDocument::Ok)
        return sheet;
    sheet.book = std::make_unique<BiffWorkbook>(stream, littleEndian);
    sheet.globals = sheet.book->ReadGlobals();
    if (sheet.globals != BiffWorkbook::Ok)
        return sheet;
    sheet.blocks = true;
    for (int b = 0; b < sheet.book->BlockCount(); ++b) {
        QList<BiffWorkbook::SheetRow> rows;
        // ReadBlock stands first so that it runs for each block even after one has failed; with
        // the operands swapped, && would skip it. One failure keeps blocks false, while a workbook
        // with no blocks leaves it true.
        sheet.blocks = sheet.book->ReadBlock(b, rows) && sheet.blocks;
        sheet.rows += rows;
    }
    return sheet;
}

// A row that isn't there and a cell that isn't there both give a missing value, so a test that
// cares about rows has to check rows.size() as well.
MDatum At(const Sheet& sheet, int row, int column)
{
    for (const BiffWorkbook::SheetRow& r : sheet.rows) {
        if (r.row == row)
            return r.cells.value(column).value;
    }
    return MDatum();
}

TEST(CompoundDocumentTest, MessagesForWhatIsNoWorkbook)
{
    QByteArray stream;
    bool le = true;
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream("ID\tVALUE\n1\t2\n", stream, le),
              CompoundDocument::NotCompoundDocument);
    EXPECT_EQ(CompoundDocument::Message(CompoundDocument::NotCompoundDocument),
              QStringLiteral("Sorry, this is not a valid Excel workbook file or the version is not supported.\n"
                             "Quorvanta supports Excel workbook versions 1997-2003"));
    const QByteArray document = Document(QStringLiteral("Workbook"), QByteArray(5000, 'x'), false);
    // The first 512 bytes are the header alone, so the SAT and directory sectors it names lie past
    // the end.
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(document.left(512), stream, le), CompoundDocument::Damaged);
    EXPECT_EQ(CompoundDocument::Message(CompoundDocument::Damaged),
              QStringLiteral("Sorry, there was a problem reading this Excel file."));
    // This document and the next are well formed and have the same content; the stream's name
    // alone decides between OldWorkbook and NoWorkbook.
    EXPECT_EQ(
        CompoundDocument::ReadWorkbookStream(Document(QStringLiteral("Book"), QByteArray(100, 'x'), true), stream, le),
        CompoundDocument::OldWorkbook);
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(Document(QStringLiteral("WordDocument"), QByteArray(100, 'x'), true),
                                                   stream, le),
              CompoundDocument::NoWorkbook);
    EXPECT_EQ(CompoundDocument::Message(CompoundDocument::NoWorkbook), QStringLiteral("Couldn't find Workbook stream"));
}

TEST(CompoundDocumentTest, ShortAndStandardStreamsGiveTheSameBytes)
{
    QByteArray bytes;
    // As 7 is odd, the pattern runs through all 256 byte values before it repeats, and
    // neighbouring short sectors differ.
    for (int i = 0; i < 3000; ++i)
        bytes.append(char(i * 7));
    for (bool shortStream : { true, false }) {
        QByteArray stream;
        // Starts false, unlike in the other tests, so that the check below shows the call has set
        // it.
        bool le = false;
        ASSERT_EQ(
            CompoundDocument::ReadWorkbookStream(Document(QStringLiteral("Workbook"), bytes, shortStream), stream, le),
            CompoundDocument::Ok)
            << shortStream;
        EXPECT_EQ(stream, bytes);
        EXPECT_TRUE(le);
    }
}

TEST(CompoundDocumentTest, BrokenChainsAndSizesAreRefused)
{
    const QByteArray bytes(3000, 'q');
    QByteArray stream;
    bool le = true;
    // The stream claims more bytes than its chain holds.
    QByteArray longer = Document(QStringLiteral("Workbook"), bytes, false);
    // The directory is sector 1, at byte 1024 after the header; 128 skips the root entry and 120
    // is the size field. The new size is 1048576 bytes against a chain of 6 sectors, 3072 bytes.
    qToLittleEndian<qint32>(1 << 20, longer.data() + 1024 + 128 + 120);
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(longer, stream, le), CompoundDocument::Damaged);
    // A chain that comes back to its own start never ends: SAT entry of the last data sector.
    QByteArray loop = Document(QStringLiteral("Workbook"), bytes, false);
    // 3000 bytes fill 6 sectors, numbered 3 to 8, so the last is 8. Its entry changes from -2 to
    // 3. Damaged is expected even though the first 6 sectors already hold the whole stream.
    const int lastData = 3 + 5;
    qToLittleEndian<qint32>(3, loop.data() + 512 + 4 * lastData);
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(loop, stream, le), CompoundDocument::Damaged);
    // A sector shift that would make sectors of 64 KB.
    QByteArray shift = Document(QStringLiteral("Workbook"), bytes, false);
    qToLittleEndian<quint16>(16, shift.data() + 30);
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(shift, stream, le), CompoundDocument::Damaged);
    // A start sector beyond the file.
    QByteArray far = Document(QStringLiteral("Workbook"), bytes, false);
    qToLittleEndian<qint32>(100000, far.data() + 1024 + 128 + 116);
    EXPECT_EQ(CompoundDocument::ReadWorkbookStream(far, stream, le), CompoundDocument::Damaged);
    // The four calls share this array, and none of the refused reads may leave bytes in it.
    EXPECT_TRUE(stream.isEmpty());
}

TEST(BiffWorkbookTest, RkNumbers)
{
    // The published RK encodings, worked by hand.
    struct Case
    {
        quint32 rk;
        MDatum::DataTypes type;
        double value;
    };
    // Bit 1 marks an integer in the upper 30 bits and bit 0 a division by 100. So 6 is 6 >> 2 = 1,
    // and 7 is the same 1 divided by 100, which turns it into a Double. With bit 1 clear, the
    // upper bits are the top of a double, and 1.0 stays a Double though it is whole. 0xFFFFFFFE
    // shows that the shift has to keep the sign.
    for (const Case& c : { Case { 0x00000002, MDatum::Integer, 0 }, Case { 0x00000006, MDatum::Integer, 1 },
                           Case { 0x00000007, MDatum::Double, 0.01 }, Case { 0x3FF00000, MDatum::Double, 1.0 },
                           Case { 0x3FF00001, MDatum::Double, 0.01 }, Case { 0xFFFFFFFE, MDatum::Integer, -1 } }) {
        const MDatum v = BiffWorkbook::RkValue(c.rk);
        EXPECT_EQ(v.type(), c.type) << std::hex << c.rk;
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << std::hex << c.rk;
    }
}

// The count in front of a string is in characters, not bytes: 4 covers two of one byte and two of
// two bytes. The first byte of the CONTINUE data is a new width flag; read as text, it would shift
// all that follows.
TEST(BiffWorkbookTest, SharedStringsAcrossContinueWithAWiderSecondPart)
{
    // "ab" + "\u0416\u00e9": the string starts in one-byte characters in the SST record and goes
    // on in two-byte characters in the CONTINUE record; a second string begins in the CONTINUE.
    const QByteArray sst = Record(0x00FC, Le32(2) + Le32(2) + Le16(4) + QByteArray(1, 0) + "ab")
                           + Record(0x003C, QByteArray(1, 1) + Le16(0x0416) + Le16(0x00E9) + Le16(1) + QByteArray(1, 0)
                                                + QByteArray(1, char(0xE9)));
    // These cells hold an index into the shared strings instead of text, so (0, 0) shows string 0
    // and (0, 1) string 1.
    const QByteArray body = Row(0, 2) + Cell(0x00FD, 0, 0, Le32(0)) + Cell(0x00FD, 0, 1, Le32(1));
    const Sheet sheet = Read(Document(QStringLiteral("Workbook"), Biff(sst, body), true));
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    EXPECT_EQ(sheet.book->SharedStrings(),
              (QStringList { QString::fromUtf8("ab\u0416\u00e9"), QString::fromUtf8("\u00e9") }));
    EXPECT_EQ(At(sheet, 0, 0).toString(INT_MAX), QString::fromUtf8("ab\u0416\u00e9"));
}

TEST(BiffWorkbookTest, MulRkStringAfterFormulaAndUnknownRecords)
{
    // MULRK of columns 1-3 (1, 0.01, 1.0); a FORMULA with its cached-text STRING record and an
    // unknown record, both skipped; a NUMBER after them.
    const QByteArray mulrk = Record(0x00BD, Le16(0) + Le16(1) + Le16(0) + Le32(0x6) + Le16(0) + Le32(0x7) + Le16(0)
                                                + Le32(0x3FF00000) + Le16(3));
    // There is no INDEX record here, and the rows must be found all the same. The NUMBER comes
    // last to show that reading goes on at the right byte after the skipped records.
    const QByteArray body = Row(0, 6) + Row(1, 6) + mulrk + Cell(0x0006, 0, 4, QByteArray(20, 0))
                            + Record(0x0207, Le16(2) + QByteArray(1, 0) + "hi") + Record(0x1234, "zz")
                            + Number(1, 5, 2.5);
    const Sheet sheet = Read(Document(QStringLiteral("Workbook"), Biff(QByteArray(), body), true));
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    ASSERT_TRUE(sheet.blocks);
    EXPECT_EQ(At(sheet, 0, 1).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(At(sheet, 0, 2).toDouble(), 0.01);
    EXPECT_EQ(At(sheet, 0, 3).toDouble(), 1.0);
    // The formula cell gives no value, yet the workbook has to report that it met one, as checked
    // at the end.
    EXPECT_TRUE(At(sheet, 0, 4).IsMissing());
    EXPECT_EQ(At(sheet, 1, 5).toDouble(), 2.5);
    EXPECT_TRUE(sheet.book->FormulaCellsFound());
}

TEST(BiffWorkbookTest, RowBlocksThroughIndexAndDbCell)
{
    // INDEX, two ROW records (colMac 3 and 2), their cells, DBCELL. Row 0 has cells at columns 0,
    // 1, 5 and 6: the stop test follows each record, so column 5 is read and column 6 is not.
    auto body = [](qint64 start) {
        const int indexSize = 4 + 16 + 4;
        const qint64 firstRow = start + indexSize;
        const QByteArray rows = Row(0, 3) + Row(1, 2);
        const QByteArray cells0 = Number(0, 0, 1) + Number(0, 1, 2) + Number(0, 5, 6) + Number(0, 6, 7);
        const QByteArray cells1 = Number(1, 0, 10);
        // With the body at 103, the first ROW is at 127 and the DBCELL at 127 + 40 + 72 + 18 =
        // 257. The INDEX stores this as an absolute offset.
        const qint64 dbCell = firstRow + rows.size() + cells0.size() + cells1.size();
        const QByteArray index = Record(0x020B, Le32(0) + Le32(0) + Le32(2) + Le32(0) + Le32(dbCell));
        // These distances are relative: 130 bytes back from the DBCELL to the first ROW, then 20
        // from the second ROW to row 0's first cell, then 72 on to row 1's first cell. In the
        // example those are bytes 147, 167 and 239.
        const QByteArray dbCellRecord = Record(0x00D7, Le32(dbCell - firstRow) + Le16(20) + Le16(cells0.size()));
        return index + rows + cells0 + cells1 + dbCellRecord;
    };
    const Sheet sheet = Read(Document(QStringLiteral("Workbook"), Biff(QByteArray(), body), true));
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    ASSERT_EQ(sheet.book->BlockCount(), 1);
    ASSERT_TRUE(sheet.blocks);
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(At(sheet, 0, 0).toDouble(), 1.0);
    EXPECT_EQ(At(sheet, 0, 5).toDouble(), 6.0);
    EXPECT_TRUE(At(sheet, 0, 6).IsMissing());
    EXPECT_EQ(At(sheet, 1, 0).toDouble(), 10.0);
    // This is the column limit from the sheet's dimensions record, the default in Biff, and not
    // the widest cell or ROW.
    EXPECT_EQ(sheet.book->LastColumn(), 8);
}

TEST(BiffWorkbookTest, Biff5AndSheetlessStreams)
{
    // The stream is still named "Workbook", so the document step passes and the version 0x0500 has
    // to be refused by ReadGlobals.
    const QByteArray biff5 = Record(0x0809, Le16(0x0500) + Le16(0x0005) + QByteArray(12, 0)) + Record(0x000A, {});
    Sheet sheet = Read(Document(QStringLiteral("Workbook"), biff5, true));
    EXPECT_EQ(sheet.globals, BiffWorkbook::Unsupported);
    EXPECT_EQ(BiffWorkbook::Message(BiffWorkbook::Unsupported),
              QStringLiteral("This version of the Excel file format is not supported"));
    // The version is right but no sheet is listed between the start and end records, which gives
    // NoData instead of Unsupported.
    const QByteArray noSheet = Record(0x0809, Le16(0x0600) + Le16(0x0005) + QByteArray(12, 0)) + Record(0x000A, {});
    sheet = Read(Document(QStringLiteral("Workbook"), noSheet, true));
    EXPECT_EQ(sheet.globals, BiffWorkbook::NoData);
    EXPECT_EQ(BiffWorkbook::Message(BiffWorkbook::NoData), QStringLiteral("No valid data could not be found"));
}

TEST(BiffWorkbookTest, XlwtWorkbookValuesAsWritten)
{
    const Sheet sheet = Read(ReadFixture(QStringLiteral("types.xls")));
    ASSERT_EQ(sheet.document, CompoundDocument::Ok);
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    ASSERT_TRUE(sheet.blocks);
    EXPECT_EQ(At(sheet, 0, 0).toString(INT_MAX), QStringLiteral("ID"));
    EXPECT_EQ(At(sheet, 1, 0).toDouble(), 1.0);
    EXPECT_EQ(At(sheet, 1, 1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(At(sheet, 2, 1).toDouble(), -0.01);
    EXPECT_EQ(At(sheet, 3, 1).toDouble(), 12345678901.25);
    EXPECT_EQ(At(sheet, 4, 1).toDouble(), 1e-300);
    EXPECT_EQ(At(sheet, 2, 2).toString(INT_MAX), QString::fromUtf8("\u00e9t\u00e9"));
    EXPECT_EQ(At(sheet, 3, 2).toString(INT_MAX), QString::fromUtf8("\u65e5\u672c"));
    EXPECT_TRUE(At(sheet, 4, 2).IsMissing());
    EXPECT_EQ(At(sheet, 1, 4).toDouble(), 1.0); // TRUE
    EXPECT_EQ(At(sheet, 2, 4).toDouble(), 0.0);
    // The dates are serial numbers (xlrd: 38548, 61, 40000, 1) in a cell format "dd/mm/yyyy".
    EXPECT_EQ(At(sheet, 1, 3).toDouble(), 38548.0);
    // A cell carries a format number, and the pattern text is looked up in Formats(). If row 1
    // were missing, -1 would stay and the check below would fail.
    int format = -1;
    for (const BiffWorkbook::SheetRow& row : sheet.rows) {
        if (row.row == 1)
            format = row.cells.value(3).format;
    }
    EXPECT_EQ(sheet.book->Formats().value(format), QStringLiteral("dd/mm/yyyy"));
    EXPECT_FALSE(sheet.book->Uses1904());
    EXPECT_EQ(sheet.book->DateOfSerial(38548), QDate(2005, 7, 15));
    // Serials 1 and 61 are 60 apart but their dates only 59 days, because the 1900 system counts a
    // 29 February 1900 that never was. A conversion without that correction would be a day off on
    // one side of it.
    EXPECT_EQ(sheet.book->DateOfSerial(61), QDate(1900, 3, 1));
    // The fraction is the time of day, 0.75 being 18:00, and must not move the date.
    EXPECT_EQ(sheet.book->DateOfSerial(40000.75), QDate(2009, 7, 6));
    EXPECT_EQ(sheet.book->DateOfSerial(1), QDate(1900, 1, 1));
    EXPECT_TRUE(sheet.book->FormulaCellsFound());
}

TEST(BiffWorkbookTest, Dates1904AndAHiddenFirstSheet)
{
    const Sheet dates = Read(ReadFixture(QStringLiteral("date1904.xls")));
    ASSERT_EQ(dates.globals, BiffWorkbook::Ok);
    EXPECT_TRUE(dates.book->Uses1904());
    // 7 Jul 2013 is serial 40000 in the 1904 system (xlrd: 40000.0, datemode 1).
    EXPECT_EQ(At(dates, 1, 0).toDouble(), 40000.0);
    // The same serial gives 6 July 2009 in the 1900 system, 1462 days earlier, so a lost date mode
    // would show here.
    EXPECT_EQ(dates.book->DateOfSerial(40000), QDate(2013, 7, 7));

    const Sheet hidden = Read(ReadFixture(QStringLiteral("hidden.xls")));
    ASSERT_EQ(hidden.globals, BiffWorkbook::Ok);
    EXPECT_EQ(At(hidden, 1, 0).toDouble(), 7.0);
}

// Every third string ends in a character that needs two bytes, the others in one that fits a
// single byte, so widths mix within the table. At 13 characters and a 3-byte head each, the
// strings need at least 16000 bytes, more than the 8224 a BIFF8 record can hold, so the table runs
// on into CONTINUE records.
TEST(BiffWorkbookTest, ThousandSharedStrings)
{
    const Sheet sheet = Read(ReadFixture(QStringLiteral("strings.xls")));
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    ASSERT_TRUE(sheet.blocks);
    ASSERT_EQ(sheet.rows.size(), 1000);
    for (int i = 0; i < 1000; ++i) {
        const QString expected =
            QStringLiteral("string %1 ").arg(i, 4, 10, QLatin1Char('0')) + (i % 3 == 0 ? QChar(0x0416) : QChar(0x00E9));
        ASSERT_EQ(At(sheet, i, 0).toString(INT_MAX), expected) << i;
        ASSERT_EQ(At(sheet, i, 1).toDouble(), double(i)) << i;
    }
}

TEST(BiffWorkbookTest, LargeWorkbookThroughMsatSectors)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), { TestPaths::Data(QStringLiteral("xls/make_fixtures.py")), path });
    // Waits up to ten minutes. It also returns false when Python can't be started, so a machine
    // without it fails this test and doesn't skip it.
    ASSERT_TRUE(python.waitForFinished(600000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // One SAT sector maps 128 sectors, or 64 KB, so the 109 locations in the header reach 7143424
    // bytes. A file above 7 MB needs more of them, and those are listed in MSAT sectors.
    ASSERT_GT(bytes.size(), 7 * 1024 * 1024);
    // More SAT sectors than the header's 109 entries.
    EXPECT_GT(qFromLittleEndian<qint32>(bytes.constData() + 44), 109);
    const Sheet sheet = Read(bytes);
    ASSERT_EQ(sheet.globals, BiffWorkbook::Ok);
    ASSERT_TRUE(sheet.blocks);
    ASSERT_EQ(sheet.rows.size(), 65536);
    // Samples a few rows, among them the first and the last, because At searches from the top on
    // each call. Row 1, column 14 should hold 1 + 0.875 + 0.001 = 1.876.
    for (int r : { 0, 1, 4095, 65535 }) {
        for (int c : { 0, 14 })
            EXPECT_DOUBLE_EQ(At(sheet, r, c).toDouble(), r + c / 16.0 + 0.001) << r << " " << c;
    }
}

// Truncations at every 512 bytes and seeded byte mutations of each workbook end in a status.
TEST(BiffWorkbookTest, DamagedWorkbooksEndInAStatus)
{
    // A fixed seed gives the same mutations on each run, so a failure can be repeated. The
    // generator is shared by the four files, so a change to the list or the counts also changes
    // what later files get.
    std::mt19937 random(20261217);
    for (const char* name : { "types.xls", "date1904.xls", "hidden.xls", "strings.xls" }) {
        const QByteArray file = ReadFixture(QString::fromLatin1(name));
        // Starts with an empty file and cuts at sector borders. The results are dropped: the test
        // passes when each Read returns, whatever its status.
        for (int size = 0; size < file.size(); size += 512)
            Read(file.left(size));
        for (int i = 0; i < 300; ++i) {
            QByteArray mutated = file;
            // Between 1 and 8 writes, which may hit the same byte twice or put back the value
            // already there.
            const int changes = 1 + int(random() % 8);
            for (int k = 0; k < changes; ++k)
                mutated[int(random() % quint32(mutated.size()))] = char(random());
            Read(mutated);
        }
    }
}
} // namespace
