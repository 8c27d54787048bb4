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
    mPieces.resize(size_t((n + PieceSize - 1) / PieceSize));
    QVector<int> firsts;
    for (int first = 0; first < n; first += PieceSize)
        firsts.append(first);
    QMutex failureLock;
    QString failure;
    QtConcurrent::blockingMap(firsts, [&](const int& first) {
        Piece& piece = mPieces[size_t(first / PieceSize)];
        const int last = std::min(n, first + PieceSize);
        piece.start.assign(size_t(last - first) + 1, 0);
        piece.found.assign(size_t(last - first), 0);
        piece.data.clear();
        QVector<int> found;
        try {
            for (int d = first; d < last; ++d) {
                if (takes(d)) {
                    found.clear();
                    piece.found[size_t(d - first)] =
                        FindKrigingNeighbors(d, k.destPoints.value(d), k, search, found) ? 1 : 0;
                    piece.data.insert(piece.data.end(), found.cbegin(), found.cend());
                }
                piece.start[size_t(d - first) + 1] = int(piece.data.size());
            }
        } catch (const std::exception& e) {
            QMutexLocker lock(&failureLock);
            if (failure.isEmpty())
                failure = QString::fromUtf8(e.what());
        }
        piece.data.shrink_to_fit();
    });
    if (!failure.isEmpty())
        throw std::logic_error(failure.toStdString());
}

bool SimulationDataNeighbours::Find(int destination, QVector<int>& data) const
{
    data.clear();
    if (destination < 0 || size_t(destination / PieceSize) >= mPieces.size())
        return false;
    const Piece& piece = mPieces[size_t(destination / PieceSize)];
    const size_t local = size_t(destination % PieceSize);
    if (local >= piece.found.size())
        return false;
    const auto begin = piece.data.cbegin() + piece.start[local];
    const auto end = piece.data.cbegin() + piece.start[local + 1];
    data.resize(int(end - begin));
    std::copy(begin, end, data.begin());
    return piece.found[local] != 0;
}

qint64 SimulationDataNeighbours::ExpectedBytes(int destinations, const SearchSettings& search)
{
    // A weight set's rows may be of any length.
    if (search.useWeightSet)
        return std::numeric_limits<qint64>::max();
    const int sectors = search.searchType == SearchSettings::Quadrant ? 4
        : search.searchType == SearchSettings::Octant                 ? 8
                                                                      : 1;
    // An index and a start per destination, a flag, and each kept datum's index.
    return qint64(destinations) * (9 + 4 * qint64(sectors) * std::max(search.maxObservations, 0));
}
