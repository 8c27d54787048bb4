/*
 * Extracts the workbook stream from a compound document held in memory. ReadWorkbookStream checks
 * the signature and the header, then ReadTables builds the sector tables, and FindAndCopy walks
 * the directory and copies the stream out. Chain turns a start sector into a list of sectors, and
 * Gather copies the bytes of such a list. The header fields must be set before the tables are
 * read, and the tables before the directory, because each step locates its data with the results
 * of the one before.
 */
#include "importers/CompoundDocument.h"

#include <QtEndian>

#include <cstring>
#include <new>

namespace {
constexpr qint32 kEndOfChain = -2;
constexpr qint32 kFreeSector = -1;
constexpr int kHeaderSize = 512;
constexpr int kHeaderMsatEntries = 109;
constexpr int kDirectoryEntrySize = 128;
constexpr quint64 kSignature = Q_UINT64_C(0xD0CF11E0A1B11AE1);
} // namespace

QString CompoundDocument::Message(Status status)
{
    switch (status) {
    case NotCompoundDocument:
        return QStringLiteral("Sorry, this is not a valid Excel workbook file or the version is not supported.\n"
                              "Quorvanta supports Excel workbook versions 1997-2003");
    case OldWorkbook: return QStringLiteral("This version of the Excel file format is not supported");
    case NoWorkbook: return QStringLiteral("Couldn't find Workbook stream");
    case Damaged: return QStringLiteral("Sorry, there was a problem reading this Excel file.");
    case Ok: break;
    }
    return QString();
}

quint16 CompoundDocument::Read16(qint64 offset) const
{
    const uchar* p = reinterpret_cast<const uchar*>(mFile.constData()) + offset;
    return mLittleEndian ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

qint32 CompoundDocument::Read32(qint64 offset) const
{
    const uchar* p = reinterpret_cast<const uchar*>(mFile.constData()) + offset;
    return mLittleEndian ? qFromLittleEndian<qint32>(p) : qFromBigEndian<qint32>(p);
}

// With 512-byte sectors, sector 2 starts at 3 x 512 = 1536, and the file must hold at least 2048
// bytes for it to count as whole.
qint64 CompoundDocument::SectorOffset(qint32 sector) const
{
    if (sector < 0)
        return -1;
    // The header takes the place of sector -1, whatever the sector size.
    const qint64 offset = (qint64(sector) + 1) * mSectorSize;
    return offset + mSectorSize <= mFile.size() ? offset : -1;
}

// Follows the table from sector to sector, where each entry holds the number of the next one. A
// start of kEndOfChain gives an empty chain and succeeds; any other negative number fails.
bool CompoundDocument::Chain(const QVector<qint32>& table, qint32 start, QVector<qint32>& chain,
                             bool shortSectors) const
{
    chain.clear();
    for (qint32 sector = start; sector != kEndOfChain;) {
        // A chain without a loop visits each table entry at most once, so one that wants more
        // sectors than the table has entries must be repeating itself.
        if (sector < 0 || sector >= table.size() || chain.size() >= table.size())
            return false;
        // Short sectors are numbered within the root entry's container and not within the file, so
        // a file offset would mean nothing for them; Gather checks their bounds instead.
        if (!shortSectors && SectorOffset(sector) < 0)
            return false;
        chain.append(sector);
        sector = table[sector];
    }
    return true;
}

// The order is fixed: the MSAT lists the sectors of the SAT, and the SSAT is itself a chain
// through the SAT.
bool CompoundDocument::ReadTables()
{
    const qint64 sectorsInFile = mFile.size() / mSectorSize;
    // Header MSAT, then the MSAT sectors, each ending in the number of the next.
    for (int i = 0; i < kHeaderMsatEntries && i < mSatSectors; ++i)
        mMsat.append(Read32(76 + 4 * i));
    // Entries are 4 bytes, so a 512-byte sector holds 128 of them; in an MSAT sector that is 127
    // entries and the link to the next sector.
    const int perSector = mSectorSize / 4;
    qint64 msatSectorsRead = 0;
    for (qint32 sector = mFirstMsatSector; sector != kEndOfChain && mMsat.size() < mSatSectors;) {
        const qint64 offset = SectorOffset(sector);
        // The count of sectors read is what ends a loop here: a sector whose first entry is free
        // adds nothing to mMsat, so the loop's own size condition might never stop it.
        if (offset < 0 || ++msatSectorsRead > sectorsInFile)
            return false;
        for (int i = 0; i < perSector - 1 && mMsat.size() < mSatSectors; ++i) {
            const qint32 entry = Read32(offset + 4 * i);
            if (entry == kFreeSector)
                break;
            mMsat.append(entry);
        }
        sector = Read32(offset + 4 * (perSector - 1));
        // A free-sector mark in the link position ends the list just as kEndOfChain does.
        if (sector == kFreeSector)
            break;
    }
    // SAT: every sector of the MSAT whole.
    mSat.reserve(mMsat.size() * perSector);
    // The entries were stored unchecked, so a negative or too large number is caught here by
    // SectorOffset.
    for (qint32 sector : mMsat) {
        const qint64 offset = SectorOffset(sector);
        if (offset < 0)
            return false;
        for (int i = 0; i < perSector; ++i)
            mSat.append(Read32(offset + 4 * i));
    }
    // SSAT through the SAT.
    QVector<qint32> chain;
    if (mFirstSsatSector != kEndOfChain) {
        if (!Chain(mSat, mFirstSsatSector, chain, false))
            return false;
        for (qint32 sector : chain) {
            // Chain has already found an offset for each of these sectors, so it cannot be -1
            // here.
            const qint64 offset = SectorOffset(sector);
            for (int i = 0; i < perSector; ++i)
                mSsat.append(Read32(offset + 4 * i));
        }
    }
    return true;
}

// Searches the directory for the stream, then picks the standard or the short sectors by its size.
// The output may be partly filled when this fails; the caller clears it.
CompoundDocument::Status CompoundDocument::FindAndCopy(QByteArray& workbook)
{
    QVector<qint32> chain;
    if (!Chain(mSat, mFirstDirectorySector, chain, false))
        return Damaged;
    const int perSector = mSectorSize / kDirectoryEntrySize;
    qint64 workbookEntry = -1;
    qint64 rootEntry = -1;
    for (qint32 sector : chain) {
        const qint64 offset = SectorOffset(sector);
        // The search ends at the first "Workbook" entry, so a "Book" entry gives OldWorkbook only
        // when it comes earlier in the directory.
        for (int i = 0; i < perSector && workbookEntry < 0; ++i) {
            const qint64 entry = offset + qint64(i) * kDirectoryEntrySize;
            QString name;
            for (int c = 0; c < 32; ++c) {
                const quint16 unit = Read16(entry + 2 * c);
                // Names are padded with zero units, which must stay out of the string or the
                // comparisons below would fail.
                if (unit != 0)
                    name.append(QChar(unit));
            }
            // The first directory entry is the root, whose chain holds the short sectors.
            if (rootEntry < 0)
                rootEntry = entry;
            if (name == QLatin1String("Book"))
                return OldWorkbook;
            if (name == QLatin1String("Workbook"))
                workbookEntry = entry;
        }
        if (workbookEntry >= 0)
            break;
    }
    if (workbookEntry < 0)
        return NoWorkbook;

    // Within a directory entry, the first sector is at byte 116 and the stream size at byte 120.
    const qint32 start = Read32(workbookEntry + 116);
    const qint32 size = Read32(workbookEntry + 120);
    if (size < 0)
        return Damaged;
    // With a cut-off of 4096, a stream of 4096 bytes is in standard sectors and one of 4095 in
    // short sectors.
    if (size >= mCutOff) {
        if (!Chain(mSat, start, chain, false))
            return Damaged;
        // Standard sectors are addressed in the file, after its header.
        return Gather(mFile, chain, mSectorSize, mSectorSize, size, workbook) ? Ok : Damaged;
    }
    // A small stream lives in short sectors inside the root entry's chain of standard sectors.
    QVector<qint32> rootChain;
    if (!Chain(mSat, Read32(rootEntry + 116), rootChain, false))
        return Damaged;
    QByteArray container;
    container.reserve(rootChain.size() * mSectorSize);
    for (qint32 sector : rootChain)
        container.append(mFile.constData() + SectorOffset(sector), mSectorSize);
    if (!Chain(mSsat, start, chain, true))
        return Damaged;
    return Gather(container, chain, mShortSectorSize, 0, size, workbook) ? Ok : Damaged;
}

bool CompoundDocument::Gather(const QByteArray& source, const QVector<qint32>& chain, int unit, qint64 origin,
                              qint64 size, QByteArray& stream)
{
    // Checked before the resize, so that a false size cannot cause a large allocation. Three units
    // of 64 bytes hold 192: a size of 150 is copied as 64 + 64 + 22, while a size of 200 fails.
    if (qint64(chain.size()) * unit < size)
        return false;
    stream.resize(int(size));
    qint64 written = 0;
    for (qint32 sector : chain) {
        const qint64 n = qMin<qint64>(unit, size - written);
        if (n <= 0)
            break;
        const qint64 offset = origin + qint64(sector) * unit;
        if (offset + n > source.size())
            return false;
        std::memcpy(stream.data() + written, source.constData() + offset, size_t(n));
        written += n;
    }
    return true;
}

CompoundDocument::Status CompoundDocument::ReadWorkbookStream(const QByteArray& file, QByteArray& workbook,
                                                              bool& littleEndian)
{
    workbook.clear();
    if (file.size() < 8 || qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(file.constData())) != kSignature)
        return NotCompoundDocument;
    if (file.size() <= kHeaderSize)
        return Damaged;
    CompoundDocument document(file);
    const uchar* header = reinterpret_cast<const uchar*>(file.constData());
    // The byte-order mark reads FF FE in a big-endian document.
    document.mLittleEndian = qFromBigEndian<quint16>(header + 28) != 0xFFFE;
    // The byte order has to be known before the first Read16 or Read32, as both depend on it.
    littleEndian = document.mLittleEndian;
    const quint16 shift = document.Read16(30);
    const quint16 shortShift = document.Read16(32);
    // Checking the exponents first keeps the shifts below in range: 9 gives 512-byte and 12 gives
    // 4096-byte sectors, and 6 gives 64-byte short sectors.
    if ((shift != 9 && shift != 12) || shortShift != 6)
        return Damaged;
    document.mSectorSize = 1 << shift;
    document.mShortSectorSize = 1 << shortShift;
    document.mSatSectors = document.Read32(44);
    document.mFirstDirectorySector = document.Read32(48);
    document.mCutOff = document.Read32(56);
    document.mFirstSsatSector = document.Read32(60);
    document.mFirstMsatSector = document.Read32(68);
    // No more SAT sectors than the file holds sectors.
    if (document.mSatSectors < 0 || document.mSatSectors > file.size() / document.mSectorSize)
        return Damaged;
    try {
        if (!document.ReadTables())
            return Damaged;
        const Status status = document.FindAndCopy(workbook);
        // Gather can fail after it has resized and partly filled the output, so the caller is
        // given an empty stream and not a partial one.
        if (status != Ok)
            workbook.clear();
        return status;
    } catch (const std::bad_alloc&) {
        workbook.clear();
        return Damaged;
    }
}
