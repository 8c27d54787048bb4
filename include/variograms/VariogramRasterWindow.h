#pragma once
// What the raster path of the variogram computations precomputes once per grid: the distance and
// direction of every (column offset, row offset) and, for a largest distance, how many rows up and
// down each column offset reaches; and the weighted mean of one image by another.

#include <QVector>

#include <functional>

class VariogramRasterWindow
{
public:
    // Entry r x columns + c: distance sqrt((c w)^2 + (r h)^2) and angle atan((r h) / (c w)), pi/2 for
    // c = 0, of the offset of c columns and r rows. Rows are computed in parallel.
    static void PixelOffsetTables(int columns, int rows, double cellWidth, double cellHeight, QVector<float>& distances,
                                  QVector<float>& angles);
    // The same tables one column offset after another on the calling thread, asking the progress
    // with the percentage done after each; false, with both tables empty, once it answers false.
    static bool PixelOffsetTables(int columns, int rows, double cellWidth, double cellHeight, QVector<float>& distances,
                                  QVector<float>& angles, const std::function<bool(int percent)>& progress);

    // One entry per column, -1 beyond the last column offset k with k w <= d; entry k is the largest
    // row offset within d in that column, d / h for k = 0, sqrt(d^2 - (k w)^2) / h otherwise, truncated.
    // A reach beyond what an int holds (a flat cell, a far distance) is the largest int.
    static QVector<int> SearchExtents(int columns, double cellWidth, double cellHeight, double distance);

    // Sum of value x weight over sum of weight over the pixels present in both; 0 when the weights add
    // up to 0 (the mean is then undefined and no pair has a weight either). defined tells which.
    static double WeightedMean(const QVector<double>& values, const QVector<double>& weights,
                               const QVector<bool>& presentInBoth, bool* defined = nullptr);
};
