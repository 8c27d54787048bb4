/*
 * Packs byte blocks into growing chunks and moves full memory to a file once a budget is passed.
 * Add copies a block to the last chunk and records its place under the next id, then lets
 * KeepWithinBudget write out the oldest chunks. A place stays right after such a move, because
 * offsets count from the chunk's start; View and Read look at the chunk's fileOffset to choose
 * between memory and file.
 */
#include "RecordBlockArena.h"

#include "velt_error.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr qint64 kFirstChunkBytes = qint64(64) << 10;
constexpr qint64 kLargestChunkBytes = qint64(4) << 20;
} // namespace

RecordBlockArena::RecordBlockArena(const QString& folder, qint64 budget)
    : mFolder(folder), mBudget(std::max<qint64>(0, budget)), mNextChunkSize(kFirstChunkBytes)
{
}

RecordBlockArena::~RecordBlockArena() { Clear(); }

// Looks at the last chunk alone, so room left in earlier ones stays unused. Chunk sizes double
// from 64 KiB to 4 MiB in six steps. The reference holds until the vector of chunks next grows or
// is cleared.
RecordBlockArena::Chunk& RecordBlockArena::ChunkWithRoom(qint64 size)
{
    if (!mChunks.empty()) {
        Chunk& last = mChunks.back();
        if (last.fileOffset < 0 && last.capacity - last.used >= size)
            return last;
    }
    // A block larger than a chunk takes a chunk of its own size.
    const qint64 capacity = std::max(mNextChunkSize, size);
    mNextChunkSize = std::min(mNextChunkSize * 2, kLargestChunkBytes);
    Chunk chunk;
    chunk.bytes.reset(new char[size_t(capacity)]);
    chunk.capacity = capacity;
    mChunks.push_back(std::move(chunk));
    mHeld += capacity;
    return mChunks.back();
}

int RecordBlockArena::Add(const QByteArray& bytes)
{
    VELT_ASSERT_MSG(mPlaces.size() < size_t(std::numeric_limits<qint32>::max()), "Too many record blocks");
    const qint64 size = bytes.size();
    // The bytes may lie in a chunk of this arena: they are copied before any chunk moves to the file.
    Chunk& chunk = ChunkWithRoom(size);
    if (size > 0)
        std::memcpy(chunk.bytes.get() + chunk.used, bytes.constData(), size_t(size));
    mPlaces.push_back(Place { qint32(mChunks.size() - 1), qint32(size), chunk.used });
    chunk.used += size;
    KeepWithinBudget();
    return int(mPlaces.size() - 1);
}

void RecordBlockArena::KeepWithinBudget()
{
    // The last chunk stays in memory because Add still fills it, so even a budget of 0 keeps one
    // chunk. Held bytes count capacity, not use.
    while (mHeld > mBudget && mFirstInMemory + 1 < mChunks.size()) {
        Chunk& oldest = mChunks[mFirstInMemory];
        if (!mFile.isOpen()) {
            QString name;
            {
                // Only names and creates the file, which is then reopened to be read and written.
                QTemporaryFile maker(
                    QDir(mFolder.isEmpty() ? QDir::tempPath() : mFolder).filePath(QStringLiteral("RBXXXXXX.tmp")));
                maker.setAutoRemove(false);
                const bool created = maker.open();
                VELT_ASSERT_MSG(created, "Couldn't create the record blocks' file");
                name = maker.fileName();
            }
            mFile.setFileName(name);
            if (!mFile.open(QIODevice::ReadWrite)) {
                QFile::remove(name);
                VELT_FAIL("Couldn't open the record blocks' file");
            }
        }
        // The seek is needed each time, since reads share the file and move its position.
        const bool written = mFile.seek(mFileEnd) && mFile.write(oldest.bytes.get(), oldest.used) == oldest.used;
        VELT_ASSERT_MSG(written, "Couldn't write the record blocks' file");
        oldest.fileOffset = mFileEnd;
        mFileEnd += oldest.used;
        mHeld -= oldest.capacity;
        oldest.bytes.reset();
        ++mFirstInMemory;
    }
}

bool RecordBlockArena::ReadFromFile(const Chunk& chunk, const Place& place, QByteArray& bytes) const
{
    // With a chunk at 65000 in the file and a block at 120 in the chunk, the read starts at 65120.
    // The flush comes first because written bytes may still be buffered.
    bytes.resize(place.size);
    return mFile.flush() && mFile.seek(chunk.fileOffset + place.offset)
           && mFile.read(bytes.data(), place.size) == place.size;
}

bool RecordBlockArena::Read(int id, QByteArray& bytes) const
{
    if (!View(id, bytes))
        return false;
    // A view shares the chunk's bytes: the copy must outlive the chunk.
    bytes = QByteArray(bytes.constData(), bytes.size());
    return true;
}

bool RecordBlockArena::View(int id, QByteArray& bytes) const
{
    if (id < 0 || size_t(id) >= mPlaces.size()) {
        bytes.clear();
        return false;
    }
    const Place& place = mPlaces[size_t(id)];
    const Chunk& chunk = mChunks[size_t(place.chunk)];
    if (chunk.fileOffset >= 0)
        return ReadFromFile(chunk, place, bytes);
    // The array points straight into the chunk, without a copy and without a terminating zero.
    bytes = QByteArray::fromRawData(chunk.bytes.get() + place.offset, place.size);
    return true;
}

void RecordBlockArena::Clear()
{
    // Swapping with an empty vector releases the capacity too, which clear() would keep. Ids start
    // from 0 again afterwards.
    std::vector<Chunk>().swap(mChunks);
    std::vector<Place>().swap(mPlaces);
    mHeld = 0;
    mFirstInMemory = 0;
    mNextChunkSize = kFirstChunkBytes;
    if (mFile.isOpen()) {
        mFile.close();
        mFile.remove();
    }
    mFileEnd = 0;
}
