/*
 * Converts a record's box, key and ids to and from a fixed little-endian layout, and joins that
 * layout with an object's bytes into one block. FromBytes has to read every field at the offset
 * where ToBytes puts it. MakeBlock appends the object as a QDataStream byte array, whose length is
 * big-endian, and SplitBlock takes the two apart again.
 */
#include "coreHilbertRecord.h"

#include <QDataStream>
#include <QtEndian>

#include <cstring>

namespace {
void PutDouble(char* out, double value)
{
    quint64 bits;
    // Copying the bit pattern keeps values such as -0.0 and NaN exactly as they are.
    std::memcpy(&bits, &value, sizeof bits);
    qToLittleEndian(bits, out);
}

double GetDouble(const char* in)
{
    const quint64 bits = qFromLittleEndian<quint64>(in);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

coreHilbertRecord::coreHilbertRecord() : mIndex(0), mReserved(-1), mRecordId(-1), mChainId(-1) {}

coreHilbertRecord::coreHilbertRecord(int recordId, int chainId, const RectInT& box, quint64 key)
    : mBounds(box), mIndex(key), mReserved(-1), mRecordId(recordId), mChainId(chainId)
{
}

void coreHilbertRecord::ToBytes(char* out) const
{
    PutDouble(out + 0, mBounds.xmin);
    PutDouble(out + 8, mBounds.xmax);
    PutDouble(out + 16, mBounds.ymin);
    PutDouble(out + 24, mBounds.ymax);
    PutDouble(out + 32, mBounds.tmin);
    PutDouble(out + 40, mBounds.tmax);
    out[48] = char(mBounds.closedEnds);
    // Callers pass uninitialised buffers, so the padding is cleared to give equal records equal
    // bytes.
    out[49] = out[50] = out[51] = 0;
    qToLittleEndian(mIndex, out + kKeyOffset);
    qToLittleEndian(mReserved, out + 60);
    qToLittleEndian(mRecordId, out + kRecordIdOffset);
    qToLittleEndian(mChainId, out + 68);
}

coreHilbertRecord coreHilbertRecord::FromBytes(const char* in)
{
    coreHilbertRecord r;
    r.mBounds.xmin = GetDouble(in + 0);
    r.mBounds.xmax = GetDouble(in + 8);
    r.mBounds.ymin = GetDouble(in + 16);
    r.mBounds.ymax = GetDouble(in + 24);
    r.mBounds.tmin = GetDouble(in + 32);
    r.mBounds.tmax = GetDouble(in + 40);
    r.mBounds.closedEnds = static_cast<unsigned char>(in[48]);
    r.mIndex = qFromLittleEndian<quint64>(in + kKeyOffset);
    r.mReserved = qFromLittleEndian<qint32>(in + 60);
    r.mRecordId = qFromLittleEndian<qint32>(in + kRecordIdOffset);
    r.mChainId = qFromLittleEndian<qint32>(in + 68);
    return r;
}

QByteArray coreHilbertRecord::MakeBlock(const coreHilbertRecord& core, const QByteArray& objectBytes)
{
    QByteArray block(kStoredSize, Qt::Uninitialized);
    core.ToBytes(block.data());
    // Append starts after the fixed part; writing from offset 0 would overwrite it.
    QDataStream out(&block, QIODevice::WriteOnly | QIODevice::Append);
    out << objectBytes;
    return block;
}

bool coreHilbertRecord::SplitBlock(const QByteArray& block, coreHilbertRecord& core, QByteArray& objectBytes)
{
    if (block.size() < kStoredSize + 4)
        return false;
    const quint32 length = qFromBigEndian<quint32>(block.constData() + kStoredSize);
    // QDataStream writes this length for a null array, with no bytes behind it.
    if (length == 0xFFFFFFFFu) {
        objectBytes = QByteArray();
    } else {
        if (length > quint32(block.size() - kStoredSize - 4))
            return false;
        objectBytes = block.mid(kStoredSize + 4, int(length));
    }
    // Filled only after the checks have passed, so a refused block leaves both outputs untouched.
    core = FromBytes(block.constData());
    return true;
}
