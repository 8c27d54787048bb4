#pragma once
// Writes an AVI (RIFF) movie of uncompressed frames: one "vids" stream at one frame per second,
// every frame a key frame, packed 24-bit bottom-up DIB pixels as CreateFrameBitmap makes them,
// and an idx1 index. Frames go to the file as they come; the headers and the index are completed
// by Finish. A movie that is not finished is deleted, so no partial file stays behind.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

class AviWriter
{
public:
    // Refuses a frame that would take the file past this size, which older readers need.
    static constexpr qint64 kMaxFileSize = 0x7FFFFFFF;

    AviWriter() = default;
    // Deletes an unfinished movie.
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates the file; false when it cannot be created.
    bool Open(const QString& path);
    // Takes the stream's format from a packed DIB's 40-byte header (24 bits, no compression);
    // false when the header is not one or the stream has its format already.
    bool SetFormat(const QByteArray& dibHeader);
    // Appends one frame of exactly the format's image size as the next key frame.
    bool WriteFrame(const char* pixels, qint64 size);
    // Completes the headers and the index; false, with the file deleted, when that fails or no
    // frame was written.
    bool Finish();
    // Closes and deletes the file unless it was finished.
    void Discard();

    int GetFrameCount() const { return mFrameCount; }
    bool IsOpen() const { return mFile.isOpen(); }

private:
    bool WriteHeaders();
    bool WriteIndexAndSizes();

    QFile mFile;
    bool mHasFormat = false;
    QByteArray mFormat;
    qint32 mWidth = 0;
    qint32 mHeight = 0;
    quint32 mImageSize = 0;
    int mFrameCount = 0;
    // Where the "movi" list's type tag sits; index offsets count from it.
    qint64 mMoviTagPosition = 0;
    QVector<quint32> mFrameOffsets;
};
