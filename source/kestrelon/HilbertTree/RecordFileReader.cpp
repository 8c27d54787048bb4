#include "HilbertTree/RecordFileReader.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
constexpr size_t kBufferSize = 1 << 20;
}

// No larger than the file (and never empty): a small geography's records need no megabyte
// allocated and zeroed.
RecordFileReader::RecordFileReader(QFile& file)
    : mFile(file), mBuffer(size_t(std::clamp<qint64>(file.size(), 8, qint64(kBufferSize)))), mStart(0), mEnd(0)
{
}

bool RecordFileReader::Rewind()
{
    mStart = mEnd = 0;
    return mFile.seek(0);
}

bool RecordFileReader::Fill(qint64 n)
{
    if (qint64(mEnd - mStart) >= n)
        return true;
    // A length the rest of the file cannot hold is refused before any buffer grows for it.
    if (n - qint64(mEnd - mStart) > mFile.bytesAvailable())
        return false;
    std::memmove(mBuffer.data(), mBuffer.data() + mStart, mEnd - mStart);
    mEnd -= mStart;
    mStart = 0;
    if (size_t(n) > mBuffer.size())
        mBuffer.resize(size_t(n));
    while (qint64(mEnd) < n) {
        const qint64 read = mFile.read(mBuffer.data() + mEnd, qint64(mBuffer.size() - mEnd));
        if (read <= 0)
            return false;
        mEnd += size_t(read);
    }
    return true;
}

bool RecordFileReader::Next(qint32& id, const char*& block, int& size)
{
    if (!Fill(8))
        return false;
    const char* head = mBuffer.data() + mStart;
    const qint32 recordId = qFromBigEndian<qint32>(head);
    const quint32 length = qFromBigEndian<quint32>(head + 4);
    // The stream's null array, and lengths no array can have.
    if (length > quint32(0x7FFFFFF0))
        return false;
    if (!Fill(8 + qint64(length)))
        return false;
    id = recordId;
    block = mBuffer.data() + mStart + 8;
    size = int(length);
    mStart += 8 + length;
    return true;
}
