#include "importers/TextLineReader.h"

#include <cstring>

namespace {
constexpr int kChunk = 1 << 16;
}

bool TextLineReader::Open(const QString& path)
{
    Close();
    mFile.setFileName(path);
    return mFile.open(QIODevice::ReadOnly) && Seek(0);
}

void TextLineReader::Close()
{
    if (mFile.isOpen())
        mFile.close();
    mBuffer.clear();
    mBufferStart = 0;
    mNext = 0;
    mAtEnd = false;
    mLineTooLong = false;
}

bool TextLineReader::Seek(qint64 position)
{
    if (!mFile.isOpen() || !mFile.seek(position))
        return false;
    mBuffer.clear();
    mBufferStart = position;
    mNext = 0;
    mAtEnd = false;
    mLineTooLong = false;
    return true;
}

// Drops the bytes read and appends the next chunk; false when the file has no more.
bool TextLineReader::Fill()
{
    if (mAtEnd)
        return false;
    mBuffer.remove(0, mNext);
    mBufferStart += mNext;
    mNext = 0;
    const int kept = mBuffer.size();
    mBuffer.resize(kept + kChunk);
    const qint64 got = mFile.read(mBuffer.data() + kept, kChunk);
    mBuffer.resize(kept + int(got > 0 ? got : 0));
    if (got <= 0)
        mAtEnd = true;
    return got > 0;
}

bool TextLineReader::ReadLine(QByteArray& line, bool* ended)
{
    mLineTooLong = false;
    if (!mFile.isOpen())
        return false;
    int searchFrom = mNext;
    for (;;) {
        const char* begin = mBuffer.constData() + searchFrom;
        const void* lf = std::memchr(begin, '\n', size_t(mBuffer.size() - searchFrom));
        if (lf) {
            const int end = int(static_cast<const char*>(lf) - mBuffer.constData());
            line = mBuffer.mid(mNext, end - mNext);
            mNext = end + 1;
            if (ended)
                *ended = true;
            return true;
        }
        const int scanned = mBuffer.size() - mNext;
        if (scanned > mLongestLine) {
            mLineTooLong = true;
            return false;
        }
        if (!Fill()) {
            if (mBuffer.size() == mNext)
                return false;
            line = mBuffer.mid(mNext);
            mNext = mBuffer.size();
            if (ended)
                *ended = false;
            return true;
        }
        searchFrom = mNext + scanned;
    }
}
