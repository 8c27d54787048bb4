#pragma once
// The pairs of a variogram cloud: every pair of placed objects with values whose distance is at most
// the range, optionally only those whose axis lies in a direction window and a band, each with its
// distance and semivariance. Pairs are found per ego by the point tree's range query on several
// threads and kept in ego-then-neighbour order (the lower object index first), the same for any
// thread count. Above 100,000 pairs each ego keeps every k-th of its pairs by distance and by value
// difference, and its farthest and most different one.

#include <QPointF>
#include <QVector>

#include <vector>

class VariogramProgress;

struct VariogramCloudInput
{
    // Per object index; a position that is not finite means the object has no place.
    QVector<QPointF> positions;
    QVector<double> values;
    // The object has a value; values that are not finite count as missing too.
    QVector<bool> present;
    double range = 0.0;
    // Degrees counter-clockwise from the x axis; a tolerance of 90 or more means every direction.
    double angle = 0.0;
    double tolerance = 90.0;
    // Largest distance of the second object from the line through the first in the direction;
    // 0 or less means no band. Only with a direction window.
    double bandwidth = 0.0;
    int threads = 0;
    // The bytes the kept pairs may take; more refuses the cloud as out of memory.
    qint64 memoryBudget = qint64(1) << 30;
};

struct VariogramCloudPair
{
    int first;
    int second;
    double distance;
    double semivariance;
};

class VariogramCloudPairs
{
public:
    enum Outcome { Built, NoObjects, Cancelled, OutOfMemory };

    // Replaces pairs with the cloud; on anything but Built they are left empty. total, when given,
    // receives the number of pairs before thinning.
    static Outcome Run(const VariogramCloudInput& input, VariogramProgress* progress,
                       std::vector<VariogramCloudPair>& pairs, qint64* total = nullptr);

    // The thinning step for a total: 1 below 200,000 pairs.
    static qint64 ThinningStep(qint64 total);
    // Whether an offset lies in the window (either way along the axis) and the band of the input.
    static bool InDirection(const VariogramCloudInput& input, const QPointF& offset);
    // The indices of candidates kept with step k: every k-th by rank of distance and of difference,
    // and the last of each, ascending. Ties keep their candidate order.
    static std::vector<int> Thin(const std::vector<double>& squaredDistances, const std::vector<double>& differences,
                                 qint64 k);
};
