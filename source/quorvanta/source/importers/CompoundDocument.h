#pragma once
// Reads one stream out of a compound document (the container of Excel 97-2003 workbooks): the
// header, the master and sector allocation tables, the short-sector table, the directory, and the
// stream's sector chain. The file is outside input: every sector number is checked against its
// table and the file, every chain is bounded by its table's length and every size by the chain
// that holds it, so a damaged file gives a status, never a read past the data, a loop or an
// allocation beyond the file's size.

#include <QByteArray>
#include <QString>
#include <QVector>

class CompoundDocument
{
public:
    enum Status {
        Ok,
        NotCompoundDocument, // wrong signature
        Damaged,             // a table, chain or size that the file cannot hold
        OldWorkbook,         // a "Book" stream: a workbook older than 97
        NoWorkbook           // no "Workbook" stream
    };

    // The stream named "Workbook" of the document held in `file`; littleEndian tells the
    // document's byte order, in which the stream's records are read too.
    static Status ReadWorkbookStream(const QByteArray& file, QByteArray& workbook, bool& littleEndian);
    // The user's message for a status other than Ok.
    static QString Message(Status status);

private:
    explicit CompoundDocument(const QByteArray& file) : mFile(file) {}

    quint16 Read16(qint64 offset) const;
    qint32 Read32(qint64 offset) const;
    // The file offset of a sector, -1 when the sector does not lie whole in the file.
    qint64 SectorOffset(qint32 sector) const;
    // The sectors of the chain from `start` through the table, in order; false when a number lies
    // outside the table or the file, or the chain is longer than the table (a loop).
    bool Chain(const QVector<qint32>& table, qint32 start, QVector<qint32>& chain, bool shortSectors) const;
    bool ReadTables();
    // Copies `size` bytes from the units of the chain (unit k at origin + k x unit of the source);
    // false when the chain is too short or a unit lies outside the source.
    static bool Gather(const QByteArray& source, const QVector<qint32>& chain, int unit, qint64 origin, qint64 size,
                       QByteArray& stream);
    Status FindAndCopy(QByteArray& workbook);

    const QByteArray& mFile;
    bool mLittleEndian = true;
    int mSectorSize = 512;
    int mShortSectorSize = 64;
    qint32 mSatSectors = 0;
    qint32 mFirstDirectorySector = -2;
    qint32 mCutOff = 4096;
    qint32 mFirstSsatSector = -2;
    qint32 mFirstMsatSector = -2;
    QVector<qint32> mMsat;
    QVector<qint32> mSat;
    QVector<qint32> mSsat;
    QByteArray mShortContainer;
};
