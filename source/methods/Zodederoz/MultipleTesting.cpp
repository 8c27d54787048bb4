#include "MultipleTesting.h"

#include <algorithm>
#include <numeric>

MultipleTesting::Correction MultipleTesting::FromText(const QString& text)
{
    if (text == QLatin1String("Extended Simes"))
        return ExtendedSimes;
    if (text == QLatin1String("FDR"))
        return FalseDiscoveryRate;
    return None;
}

QVector<int> MultipleTesting::AscendingOrder(const QVector<double>& p)
{
    QVector<int> order(p.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&p](int a, int b) { return p[a] < p[b]; });
    return order;
}

QVector<bool> MultipleTesting::Significant(const QVector<double>& p, double alpha, Correction correction)
{
    const int m = p.size();
    QVector<bool> significant(m, false);
    if (correction == None) {
        for (int i = 0; i < m; ++i)
            significant[i] = p[i] < alpha;
        return significant;
    }
    const QVector<int> order = AscendingOrder(p);
    if (correction == ExtendedSimes) {
        // From the largest p down with rank 1, 2, ...: the first one below alpha / rank and all
        // smaller ones are significant.
        for (int k = m - 1; k >= 0; --k) {
            const int rank = m - k;
            if (p[order[k]] < alpha / rank) {
                for (int j = 0; j <= k; ++j)
                    significant[order[j]] = true;
                break;
            }
        }
        return significant;
    }
    // From the largest p down with k = m, m - 1, ...: the first one below alpha k / m sets the
    // threshold; without one the walk ends at the smallest p, whose threshold it then fails.
    int k = m;
    while (k > 1 && !(p[order[k - 1]] < alpha * k / m))
        --k;
    const double threshold = alpha * k / m;
    for (int i = 0; i < m; ++i)
        significant[i] = p[i] < threshold;
    return significant;
}
