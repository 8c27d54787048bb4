#pragma once
// The builder's record blocks, written one after another into large chunks. A build holds every
// record until it writes them all out; kept in chunks of their own, they do not share pages with the
// chains that outlive them, and going they leave whole chunks free. Beyond the budget, the oldest
// chunks move to a temporary file in the given folder, so that a very large build holds no more than
// the budget in memory.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

class RecordBlockArena
{
public:
    RecordBlockArena(const QString& folder, qint64 budget);
    ~RecordBlockArena();

    RecordBlockArena(const RecordBlockArena&) = delete;
    RecordBlockArena& operator=(const RecordBlockArena&) = delete;

    // Stores a copy of the bytes; returns the block's id, one above the previous one.
    int Add(const QByteArray& bytes);
    // A copy of the block; false for an id that names none.
    bool Read(int id, QByteArray& bytes) const;
    // The block without a copy where it is in memory (a copy read from the file otherwise). Valid until
    // the next Add or Clear.
    bool View(int id, QByteArray& bytes) const;
    // Forgets every block and gives back the memory and the file.
    void Clear();

    int Count() const { return int(mPlaces.size()); }
    // Bytes of the chunks held in memory.
    qint64 HeldBytes() const { return mHeld; }

private:
    struct Place
    {
        qint32 chunk;
        qint32 size;
        qint64 offset;
    };
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        qint64 capacity = 0;
        qint64 used = 0;
        // Where the chunk lies in the file once it has moved there; -1 while it is in memory.
        qint64 fileOffset = -1;
    };

    // A chunk with room for size more bytes, made when the last one has none.
    Chunk& ChunkWithRoom(qint64 size);
    // Moves the oldest chunks in memory, the last one apart, to the file while the budget is passed.
    void KeepWithinBudget();
    bool ReadFromFile(const Chunk& chunk, const Place& place, QByteArray& bytes) const;

    QString mFolder;
    qint64 mBudget;
    qint64 mHeld = 0;
    // The next chunk's size: chunks start small, so that a small build takes little, and grow to a limit.
    qint64 mNextChunkSize;
    size_t mFirstInMemory = 0;
    std::vector<Chunk> mChunks;
    std::vector<Place> mPlaces;
    mutable QFile mFile;
    qint64 mFileEnd = 0;
};
