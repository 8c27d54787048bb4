#pragma once
// Random point sets on a small integer grid, so coincident points and equal distances are common
// and every squared distance is exact; plus brute-force answers to neighbour questions.

#include <QPointF>
#include <QVector>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

inline QVector<QPointF> GridPoints(int count, int cells, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> cell(0, cells - 1);
    QVector<QPointF> points;
    for (int i = 0; i < count; ++i) {
        const int x = cell(generator);
        const int y = cell(generator);
        points.append(QPointF(x, y));
    }
    return points;
}

// Index -> point, the form the brute-force answers take.
inline std::map<int, QPointF> AsMapOf(const QVector<QPointF>& points)
{
    std::map<int, QPointF> map;
    for (int i = 0; i < points.size(); ++i)
        map[i] = points[i];
    return map;
}

inline double SquaredDistanceBetween(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The k nearest of the candidates (index -> point) with every point tied at the k-th distance;
// the points closer than the k-th distance weigh 1, the tied group shares the k - closer places.
inline std::map<int, double> BruteForceNearest(const QPointF& query, const std::map<int, QPointF>& candidates, int k)
{
    std::vector<double> distances;
    for (const auto& c : candidates)
        distances.push_back(SquaredDistanceBetween(query, c.second));
    std::sort(distances.begin(), distances.end());
    std::map<int, double> result;
    if (distances.empty())
        return result;
    const double kth = distances[size_t(std::min<int>(k, int(distances.size())) - 1)];
    int closer = 0;
    int tied = 0;
    for (double d : distances) {
        closer += d < kth;
        tied += d == kth;
    }
    const bool overfull = closer + tied > k;
    for (const auto& c : candidates) {
        const double d = SquaredDistanceBetween(query, c.second);
        if (d < kth)
            result[c.first] = 1.0;
        else if (d == kth)
            result[c.first] = overfull ? double(k - closer) / tied : 1.0;
    }
    return result;
}

inline std::set<int> BruteForceInRange(const QPointF& query, const std::map<int, QPointF>& candidates, double radius)
{
    std::set<int> result;
    for (const auto& c : candidates) {
        if (SquaredDistanceBetween(query, c.second) <= radius * radius)
            result.insert(c.first);
    }
    return result;
}
