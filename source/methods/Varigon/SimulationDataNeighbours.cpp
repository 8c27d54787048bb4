/*
 * Finds the neighbouring data of every accepted destination once, in parallel, and keeps them in
 * flat arrays for quick lookup. Each piece of consecutive destinations first fills lists of its
 * own; these are then joined into one data array, with a start per destination and a flag for the
 * search's answer. Lookups and prefetches only read the finished arrays. The memory they will take
 * can be estimated before building.
 */
#include "SimulationDataNeighbours.h"

#include "KrigingNeighbors.h"

#include <QMutex>
#include <QtConcurrent>

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

SimulationDataNeighbours::SimulationDataNeighbours(const KrigingSettings& k, const SearchSettings& search,
                                                   const std::function<bool(int)>& takes)
{
    const int n = k.destPoints.size();
    // Each piece's lists, one after another, and where each destination's ends.
    struct Piece
    {
        std::vector<int> ends;
        std::vector<int> data;
    };
    // Rounded up so that a short last piece counts: with n = 10 and a PieceSize of 4 there are 3
    // pieces, starting at 0, 4 and 8, the last holding two destinations.
    std::vector<Piece> pieces(size_t((n + PieceSize - 1) / PieceSize));
    // Tasks write their own elements without a lock. This works because each flag is a separate
    // element, not a packed bit.
    mFound.assign(size_t(n), 0);
    QVector<int> firsts;
    for (int first = 0; first < n; first += PieceSize)
        firsts.append(first);
    QMutex failureLock;
    QString failure;
    QtConcurrent::blockingMap(firsts, [&](const int& first) {
        Piece& piece = pieces[size_t(first / PieceSize)];
        const int last = std::min(n, first + PieceSize);
        piece.ends.assign(size_t(last - first), 0);
        QVector<int> found;
        try {
            for (int d = first; d < last; ++d) {
                if (takes(d)) {
                    found.clear();
                    mFound[size_t(d)] = FindKrigingNeighbors(d, k.destPoints.value(d), k, search, found) ? 1 : 0;
                    piece.data.insert(piece.data.end(), found.cbegin(), found.cend());
                }
                // Set for refused destinations too: their end equals the previous one, which makes
                // the list empty.
                piece.ends[size_t(d - first)] = int(piece.data.size());
            }
        } catch (const std::exception& e) {
            // The exception is caught inside the task because QtConcurrent does not carry ordinary
            // ones over unchanged. The first message is kept and thrown again on the calling
            // thread after all tasks have ended.
            QMutexLocker lock(&failureLock);
            if (failure.isEmpty())
                failure = QString::fromUtf8(e.what());
        }
    });
    if (!failure.isEmpty())
        throw std::logic_error(failure.toStdString());
    // The pieces joined, each copied on the pool to its own place.
    std::vector<qint64> offsets(pieces.size() + 1, 0);
    // Running totals: pieces of 3, 0 and 5 data start at 0, 3 and 3, and the final 8 is the size
    // of mData.
    for (size_t p = 0; p < pieces.size(); ++p)
        offsets[p + 1] = offsets[p] + qint64(pieces[p].data.size());
    // One entry more than there are destinations, so that the last list has an end as well.
    mStart.resize(size_t(n) + 1);
    mStart[0] = 0;
    mData.resize(size_t(offsets.back()));
    QtConcurrent::blockingMap(firsts, [&](const int& first) {
        const size_t p = size_t(first / PieceSize);
        Piece& piece = pieces[p];
        std::copy(piece.data.cbegin(), piece.data.cend(), mData.begin() + offsets[p]);
        // Turns ends within the piece into positions in mData: offset 3 with ends 2, 2, 5 writes
        // 5, 5, 8, the middle list being empty.
        for (size_t local = 0; local < piece.ends.size(); ++local)
            mStart[size_t(first) + local + 1] = offsets[p] + piece.ends[local];
        // Frees the piece as soon as it is copied, to limit the time both copies exist.
        piece = Piece();
    });
}

// Replaces the contents of data. False does not imply an empty list: whatever the search had
// collected is still returned with its negative answer.
bool SimulationDataNeighbours::Find(int destination, QVector<int>& data) const
{
    data.clear();
    if (destination < 0 || size_t(destination) >= mFound.size())
        return false;
    const auto begin = mData.cbegin() + mStart[size_t(destination)];
    const auto end = mData.cbegin() + mStart[size_t(destination) + 1];
    data.resize(int(end - begin));
    std::copy(begin, end, data.begin());
    return mFound[size_t(destination)] != 0;
}

void SimulationDataNeighbours::PrefetchStart(int destination) const
{
    if (destination < 0 || size_t(destination) >= mFound.size())
        return;
    __builtin_prefetch(&mStart[size_t(destination)]);
    __builtin_prefetch(&mFound[size_t(destination)]);
}

void SimulationDataNeighbours::PrefetchList(int destination) const
{
    // Reads mStart itself, so it gains from a PrefetchStart for the same destination some time
    // before.
    if (destination < 0 || size_t(destination) >= mFound.size())
        return;
    const int* begin = mData.data() + mStart[size_t(destination)];
    const int* end = mData.data() + mStart[size_t(destination) + 1];
    constexpr int PerLine = 64 / sizeof(int);
    for (const int* p = begin; p < end; p += PerLine)
        __builtin_prefetch(p);
    // A list need not begin on a cache line, so the stride can miss its last one: 18 ints starting
    // in a line's last slot touch three lines, but the loop reaches two.
    if (end > begin)
        __builtin_prefetch(end - 1);
}

qint64 SimulationDataNeighbours::ExpectedBytes(int destinations, const SearchSettings& search)
{
    // A weight set's rows may be of any length.
    if (search.useWeightSet)
        return std::numeric_limits<qint64>::max();
    // maxObservations is a quota per sector. With 1,000 destinations, quadrants and a quota of 4
    // the result is 1,000 * (9 + 4 * 4 * 4) = 73,000 bytes; the temporary pieces are not counted.
    const int sectors = search.searchType == SearchSettings::Quadrant ? 4
                        : search.searchType == SearchSettings::Octant ? 8
                                                                      : 1;
    // A start per destination, a flag, and each kept datum's index.
    return qint64(destinations) * (9 + 4 * qint64(sectors) * std::max(search.maxObservations, 0));
}
