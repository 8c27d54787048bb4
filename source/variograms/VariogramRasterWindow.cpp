/*
 * Precomputes what a search over raster pixels needs: the distance and direction of each pixel
 * offset, and how many rows a search distance spans at each column offset. Both ways of filling
 * the offset tables give the same layout, one on worker threads by row, the other by column with
 * progress. A weighted mean over paired values stands apart from these.
 */
#include "VariogramRasterWindow.h"

#include "VariogramWorkers.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

namespace {

// The distance and angle of the offset (dx, dy); straight up for no horizontal offset.
void OffsetEntry(int column, double dx, double dy, float& distance, float& angle)
{
    distance = float(std::sqrt(dx * dx + dy * dy));
    angle = float(column == 0 ? M_PI / 2 : std::atan(dy / dx));
}

} // namespace

// Offset (c, r) lands at r * columns + c. Both tables stay empty when a count is zero or negative
// or their product exceeds INT_MAX.
void VariogramRasterWindow::PixelOffsetTables(int columns, int rows, double cellWidth, double cellHeight,
                                              QVector<float>& distances, QVector<float>& angles)
{
    const qint64 size = qint64(std::max(columns, 0)) * std::max(rows, 0);
    distances.clear();
    angles.clear();
    if (size == 0 || size > INT_MAX)
        return;
    distances = QVector<float>(int(size));
    angles = QVector<float>(int(size));
    float* distance = distances.data();
    float* angle = angles.data();
    std::atomic<int> nextRow { 0 };
    VariogramWorkers::Run(0, [&](bool) {
        for (int r = nextRow++; r < rows; r = nextRow++) {
            const double dy = r * cellHeight;
            for (int c = 0; c < columns; ++c)
                OffsetEntry(c, c * cellWidth, dy, distance[qint64(r) * columns + c], angle[qint64(r) * columns + c]);
        }
    });
}

// Returns false only when progress does, and then empties both tables so that no half-filled one
// is left. Tables left empty by the size test still return true.
bool VariogramRasterWindow::PixelOffsetTables(int columns, int rows, double cellWidth, double cellHeight,
                                              QVector<float>& distances, QVector<float>& angles,
                                              const std::function<bool(int percent)>& progress)
{
    const qint64 size = qint64(std::max(columns, 0)) * std::max(rows, 0);
    distances.clear();
    angles.clear();
    if (size == 0 || size > INT_MAX)
        return true;
    distances = QVector<float>(int(size));
    angles = QVector<float>(int(size));
    for (int c = 0; c < columns; ++c) {
        const double dx = c * cellWidth;
        for (int r = 0; r < rows; ++r) {
            const int index = int(qint64(r) * columns + c);
            OffsetEntry(c, dx, r * cellHeight, distances[index], angles[index]);
        }
        if (!progress(int(qint64(c) * 100 / columns))) {
            distances.clear();
            angles.clear();
            return false;
        }
    }
    return true;
}

// For each column offset, the largest row offset within distance, or -1 for none. With cells 3
// wide and 2 high and distance 5, 5 / 2 gives 2, sqrt(25 - 9) / 2 gives 2, and 6 across is out of
// reach: 2, 2, -1.
QVector<int> VariogramRasterWindow::SearchExtents(int columns, double cellWidth, double cellHeight, double distance)
{
    QVector<int> extents(std::max(columns, 0), -1);
    auto rowsWithin = [&](double reach) {
        const double rowsReached = reach / cellHeight;
        // Written negated so that NaN, as from 0 / 0, also gives -1.
        if (!(rowsReached >= 0))
            return -1;
        return rowsReached >= double(INT_MAX) ? INT_MAX : int(rowsReached);
    };
    for (int k = 0; k < extents.size() && k * cellWidth <= distance; ++k) {
        const double across = k * cellWidth;
        extents[k] = rowsWithin(k == 0 ? distance : std::sqrt(distance * distance - across * across));
        if (extents[k] < 0)
            break;
    }
    return extents;
}

// Values 1 and 3 with weights 1 and 3 give 10 / 4 = 2.5. A zero weight sum returns 0.0, which only
// defined tells from a real mean of 0.
double VariogramRasterWindow::WeightedMean(const QVector<double>& values, const QVector<double>& weights,
                                           const QVector<bool>& presentInBoth, bool* defined)
{
    double weighted = 0.0;
    double weightSum = 0.0;
    const int count = std::min({ values.size(), weights.size(), presentInBoth.size() });
    for (int i = 0; i < count; ++i)
        if (presentInBoth.at(i)) {
            weighted += values.at(i) * weights.at(i);
            weightSum += weights.at(i);
        }
    if (defined)
        *defined = weightSum != 0.0;
    return weightSum != 0.0 ? weighted / weightSum : 0.0;
}
