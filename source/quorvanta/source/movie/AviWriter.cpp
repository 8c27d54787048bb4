/*
 * Writes the movie front to back and goes back at the end for the sizes and counts that are not
 * known earlier. The calls go Open, SetFormat, WriteFrame for each frame, then Finish, and each
 * checks the state the earlier ones left. WriteHeaders puts zeros where a value is still open,
 * WriteFrame appends a chunk and remembers its offset, and WriteIndexAndSizes turns the offsets
 * into the index and patches the zeros.
 */
#include "movie/AviWriter.h"

#include <QtEndian>

namespace {

const int kDibHeaderSize = 40;
const quint32 kHasIndex = 0x10;
const quint32 kKeyFrame = 0x10;

// Byte positions of the fields Finish fills in.
const qint64 kRiffSizeAt = 4;
// The offsets follow from the layout in WriteHeaders: 12 bytes of RIFF header, 12 of list header
// and 8 of avih chunk header put the avih data at 32, and four 32-bit fields before the frame
// count give 48. A field added there shifts these values.
const qint64 kTotalFramesAt = 48;
const qint64 kStreamLengthAt = 140;
const qint64 kMoviSizeAt = 216;
const qint64 kMoviTagAt = 220;

void Put32(QByteArray& bytes, quint32 value)
{
    char le[4];
    qToLittleEndian(value, le);
    bytes.append(le, 4);
}

void Put16(QByteArray& bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

void PutTag(QByteArray& bytes, const char* tag) { bytes.append(tag, 4); }

quint32 Get32(const QByteArray& bytes, int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 Get16(const QByteArray& bytes, int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

} // namespace

AviWriter::~AviWriter() { Discard(); }

bool AviWriter::Open(const QString& path)
{
    // A movie in progress has to be finished or discarded before the writer can be used for
    // another one.
    if (mFile.isOpen())
        return false;
    mFile.setFileName(path);
    mHasFormat = false;
    mFrameCount = 0;
    mFrameOffsets.clear();
    return mFile.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

bool AviWriter::SetFormat(const QByteArray& dibHeader)
{
    if (!mFile.isOpen() || mHasFormat || dibHeader.size() < kDibHeaderSize)
        return false;
    const QByteArray header = dibHeader.left(kDibHeaderSize);
    const qint32 width = qint32(Get32(header, 4));
    const qint32 height = qint32(Get32(header, 8));
    const quint32 imageSize = Get32(header, 20);
    // The limit of 0x7FFF keeps both sizes within the 16-bit fields of the stream header's frame
    // rectangle, and a positive height means bottom-up rows.
    if (Get32(header, 0) != kDibHeaderSize || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF
        || Get16(header, 12) != 1 || Get16(header, 14) != 24 || Get32(header, 16) != 0)
        return false;
    // Rows are rounded up to 4 bytes: a width of 5 gives 120 bits, (120 + 31) >> 5 is 4, and the
    // stride is 16 bytes.
    const quint64 stride = ((quint64(width) * 24 + 31) >> 5) * 4;
    if (imageSize != stride * quint64(height))
        return false;
    mFormat = header;
    mWidth = width;
    mHeight = height;
    mImageSize = imageSize;
    if (!WriteHeaders())
        return false;
    // Set only after the headers are written, since WriteFrame relies on it to know that the file
    // position is inside the movi list.
    mHasFormat = true;
    return true;
}

bool AviWriter::WriteHeaders()
{
    QByteArray bytes;
    PutTag(bytes, "RIFF");
    Put32(bytes, 0);
    PutTag(bytes, "AVI ");

    PutTag(bytes, "LIST");
    // 4 bytes for the hdrl tag, 64 for the avih chunk and 124 for the whole strl list.
    Put32(bytes, 192);
    PutTag(bytes, "hdrl");
    PutTag(bytes, "avih");
    Put32(bytes, 56);
    Put32(bytes, 1000000); // one frame per second
    Put32(bytes, mImageSize);
    Put32(bytes, 0);
    Put32(bytes, kHasIndex);
    Put32(bytes, 0); // total frames
    Put32(bytes, 0);
    Put32(bytes, 1); // streams
    Put32(bytes, mImageSize);
    Put32(bytes, quint32(mWidth));
    Put32(bytes, quint32(mHeight));
    for (int i = 0; i < 4; ++i)
        Put32(bytes, 0);

    PutTag(bytes, "LIST");
    // 4 bytes for the strl tag, 64 for the strh chunk and 48 for the strf chunk.
    Put32(bytes, 116);
    PutTag(bytes, "strl");
    PutTag(bytes, "strh");
    Put32(bytes, 56);
    PutTag(bytes, "vids");
    Put32(bytes, 0); // handler
    Put32(bytes, 0); // flags
    Put16(bytes, 0); // priority
    Put16(bytes, 0); // language
    Put32(bytes, 0); // initial frames
    Put32(bytes, 1); // scale
    Put32(bytes, 1); // rate
    Put32(bytes, 0); // start
    Put32(bytes, 0); // length
    Put32(bytes, mImageSize);
    Put32(bytes, 0); // quality
    Put32(bytes, 0); // sample size
    Put16(bytes, 0);
    Put16(bytes, 0);
    Put16(bytes, quint16(mWidth));
    Put16(bytes, quint16(mHeight));
    PutTag(bytes, "strf");
    Put32(bytes, kDibHeaderSize);
    bytes.append(mFormat);

    PutTag(bytes, "LIST");
    Put32(bytes, 0); // movi size
    PutTag(bytes, "movi");
    Q_ASSERT(bytes.size() == kMoviTagAt + 4);
    mMoviTagPosition = kMoviTagAt;
    return mFile.write(bytes) == bytes.size();
}

bool AviWriter::WriteFrame(const char* pixels, qint64 size)
{
    if (!mFile.isOpen() || !mHasFormat || size != qint64(mImageSize) || !pixels)
        return false;
    const qint64 position = mFile.pos();
    const qint64 padded = size + (size & 1);
    // The chunk, the index entries so far with this one, and the index header must still fit.
    if (position + 8 + padded + 8 + 16 * qint64(mFrameCount + 1) > kMaxFileSize)
        return false;
    QByteArray head;
    PutTag(head, "00db");
    Put32(head, mImageSize);
    if (mFile.write(head) != head.size() || mFile.write(pixels, size) != size)
        return false;
    if (padded != size && mFile.write("\0", 1) != 1)
        return false;
    // Counted from the movi tag: the first frame's chunk starts at 224 and the tag sits at 220, so
    // its offset is 4.
    mFrameOffsets.append(quint32(position - mMoviTagPosition));
    ++mFrameCount;
    return true;
}

bool AviWriter::WriteIndexAndSizes()
{
    const qint64 indexAt = mFile.pos();
    QByteArray index;
    PutTag(index, "idx1");
    Put32(index, quint32(16 * mFrameCount));
    for (quint32 offset : qAsConst(mFrameOffsets)) {
        PutTag(index, "00db");
        Put32(index, kKeyFrame);
        Put32(index, offset);
        Put32(index, mImageSize);
    }
    if (mFile.write(index) != index.size())
        return false;
    // Taken before the patches, which move the file position.
    const qint64 end = mFile.pos();

    auto patch = [this](qint64 at, quint32 value) {
        QByteArray bytes;
        Put32(bytes, value);
        return mFile.seek(at) && mFile.write(bytes) == 4;
    };
    // The RIFF size leaves out its own tag and size field, hence end - 8, while the movi size
    // includes the movi tag.
    return patch(kRiffSizeAt, quint32(end - 8)) && patch(kTotalFramesAt, quint32(mFrameCount))
           && patch(kStreamLengthAt, quint32(mFrameCount)) && patch(kMoviSizeAt, quint32(indexAt - mMoviTagPosition))
           && mFile.flush();
}

bool AviWriter::Finish()
{
    if (!mFile.isOpen() || !mHasFormat || mFrameCount == 0) {
        Discard();
        return false;
    }
    if (!WriteIndexAndSizes()) {
        Discard();
        return false;
    }
    mFile.close();
    // Closing can still fail to write buffered data, so the error is read afterwards. Discard
    // would do nothing on a closed file, so the file is removed directly.
    if (mFile.error() != QFileDevice::NoError) {
        mFile.remove();
        return false;
    }
    return true;
}

void AviWriter::Discard()
{
    // Only a file this writer created and still holds open is removed.
    if (!mFile.isOpen())
        return;
    mFile.close();
    mFile.remove();
}
