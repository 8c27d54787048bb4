#pragma once
// Reads the records of a geography builder's record file (a big-endian record id, then the record
// block as a stream byte array) through one large buffer instead of one stream read per field.

#include <QFile>
#include <QtGlobal>

#include <vector>

class RecordFileReader
{
public:
    explicit RecordFileReader(QFile& file);

    // Starts again at the beginning of the file.
    bool Rewind();
    // The next record. The block points into the buffer and stays valid until the next call. False,
    // with nothing read, when the file ends inside the record or the block is a null array.
    bool Next(qint32& id, const char*& block, int& size);

private:
    // Makes n bytes from the read position available in the buffer.
    bool Fill(qint64 n);

    QFile& mFile;
    std::vector<char> mBuffer;
    size_t mStart;
    size_t mEnd;
};
