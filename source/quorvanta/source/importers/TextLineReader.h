#pragma once
// Reads a file line by line through one buffer of its own; lines end at LF (a CR before it is left
// to the caller). Positions are 64-bit byte offsets. A line whose end is not found within the
// reader's limit ends the reading: its buffer would otherwise grow with the file, past what one
// buffer can hold.

#include <QByteArray>
#include <QFile>
#include <QString>

class TextLineReader
{
public:
    // Far beyond any table's row, and well inside what one buffer can hold.
    static constexpr int kLongestLine = 256 << 20;

    explicit TextLineReader(int longestLine = kLongestLine) : mLongestLine(longestLine) {}
    TextLineReader(const TextLineReader&) = delete;
    TextLineReader& operator=(const TextLineReader&) = delete;

    bool Open(const QString& path);
    void Close();
    bool IsOpen() const { return mFile.isOpen(); }

    // The next line without its LF; false at the end of the file or at a line whose end lies
    // beyond the limit. A last line without LF still counts; ended tells whether the line was
    // closed by an LF.
    bool ReadLine(QByteArray& line, bool* ended = nullptr);
    // The last ReadLine stopped at a line whose end lies beyond the limit.
    bool LineTooLong() const { return mLineTooLong; }
    // Offset of the next line to read.
    qint64 Position() const { return mBufferStart + mNext; }
    bool Seek(qint64 position);
    qint64 Size() const { return mFile.size(); }

private:
    bool Fill();

    QFile mFile;
    QByteArray mBuffer;
    qint64 mBufferStart = 0; // file offset of mBuffer[0]
    int mNext = 0;           // next unread byte in mBuffer
    bool mAtEnd = false;
    const int mLongestLine;
    bool mLineTooLong = false;
};
