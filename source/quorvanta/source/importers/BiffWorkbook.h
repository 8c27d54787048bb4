#pragma once
// The BIFF8 records of an Excel 97-2003 "Workbook" stream: the workbook globals (shared strings,
// cell formats, number formats, date system, the first worksheet), the worksheet's row index, and
// the cells of one block of rows as values with their number-format index. The stream is outside
// input: every read is bounded by its record and the stream, counts by the bytes that could hold
// them; a damaged stream gives a status, never a read past the data. Formula cells are noted but
// not read; STRING and unknown records are skipped by their length.

#include "MDatum.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class BiffWorkbook
{
public:
    enum Status {
        Ok,
        Damaged,     // a record, string or offset that the stream cannot hold
        Unsupported, // not BIFF8
        NoData       // no worksheet, or no DIMENSIONS record
    };

    struct SheetCell
    {
        int column = 0;
        MDatum value;
        int format = 0; // number-format index
    };
    struct SheetRow
    {
        int row = 0;
        QMap<int, SheetCell> cells;
    };

    BiffWorkbook(const QByteArray& stream, bool littleEndian);

    Status ReadGlobals();
    // The worksheet's rows come in blocks of up to 32: through the INDEX record's DBCELL records
    // when the sheet has them, otherwise (as some writers leave them out) as runs of the sheet's
    // records that each start at a 32nd ROW record.
    int BlockCount() const;
    // The rows with at least one value of a block, in order; false when the block is damaged.
    bool ReadBlock(int block, QList<SheetRow>& rows);
    static QString Message(Status status);

    // A 32-bit RK number: an integer or a double, either possibly divided by 100.
    static MDatum RkValue(quint32 rk);
    // The day of a date serial number in the workbook's date system; its fraction is dropped. An
    // invalid date for serials beyond the calendar.
    QDate DateOfSerial(double serial) const { return DateOfSerial(serial, mDate1904); }
    static QDate DateOfSerial(double serial, bool date1904);

    const QStringList& SharedStrings() const { return mSharedStrings; }
    const QVector<int>& XfFormats() const { return mXfFormats; }
    const QMap<int, QString>& Formats() const { return mFormats; }
    bool Uses1904() const { return mDate1904; }
    int LastColumn() const { return mLastColumn; }
    bool FormulaCellsFound() const { return mFormulaCellsFound; }

private:
    class Reader;

    void ReadSharedStrings(Reader& in);
    void ReadFormats(Reader& in);
    Status ReadSheetIndex(Reader& in);
    bool ReadRowBlock(qint64 dbCellOffset, QList<SheetRow>& rows);
    bool ReadRecordRun(qint64 start, qint64 end, QList<SheetRow>& rows);
    void ReadRowCells(Reader& in, qint64 end, int colMac, SheetRow& row);
    // Reads the cell record whose data the reader is at into the rows (under its own row, or under
    // `row` when that is not negative); the column after its cells, -1 for records without cells.
    int ReadCell(Reader& in, int id, qint64& end, QMap<int, SheetRow>& rows, int row);
    int FormatOfXf(int xf) const;

    QByteArray mStream;
    bool mLittleEndian;
    QStringList mSharedStrings;
    QVector<int> mXfFormats;
    QMap<int, QString> mFormats;
    bool mDate1904 = false;
    qint64 mSheetOffset = 0;
    QVector<qint64> mDbCellOffsets;
    QVector<qint64> mRunStarts; // without DBCELL records: each run's start, then the sheet's end
    int mLastColumn = 0;
    bool mFormulaCellsFound = false;
};
