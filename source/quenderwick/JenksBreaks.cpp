#include "JenksBreaks.h"

#include <algorithm>
#include <limits>
#include <vector>

QList<double> CalculateJenksBreaks(int breakCount, const QVector<double>& values, ProgressCallback progress)
{
    const int n = values.size();
    if (n == 0)
        return QList<double>();
    if (breakCount <= 2)
        return QList<double> { values[0], values[n - 1] };
    const int k = breakCount - 1;

    // cost(c, j): least total cost of the first j values in c classes (1-based j); split(c, j): the
    // last position of the next-to-last class. One class needs no split.
    std::vector<double> previous(static_cast<size_t>(n) + 1, 0.0);
    std::vector<double> current(static_cast<size_t>(n) + 1, 0.0);
    std::vector<int> split(static_cast<size_t>(k + 1) * static_cast<size_t>(n + 1), 1);
    auto Split = [&](int c, int j) -> int& { return split[static_cast<size_t>(c) * static_cast<size_t>(n + 1) + j]; };

    // The within-class cost of j .. i is accumulated from i downward with a running mean and sum of
    // squared deviations, so each range costs O(1) and no n × n table is kept.
    {
        double mean = 0.0;
        double squares = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double x = values[j - 1];
            const double delta = x - mean;
            mean += delta / j;
            squares += delta * (x - mean);
            previous[j] = squares;
        }
    }

    const double total = static_cast<double>(k - 1) * n;
    double done = 0.0;
    int reported = -1;
    for (int c = 2; c <= k; ++c) {
        current[1] = 0.0;
        Split(c, 1) = 1;
        for (int j = 2; j <= n; ++j, done += 1.0) {
            if (progress) {
                const int percent = static_cast<int>(done * 100.0 / total);
                if (percent != reported) {
                    reported = percent;
                    if (!progress(percent, "Creating Jenks classes..."))
                        return QList<double>();
                }
            }
            // Candidates m = j-1 down to 1, the last class being m+1 .. j; scanning downward, an
            // equal cost still replaces the best, so the smallest m wins a tie.
            double best = std::numeric_limits<double>::infinity();
            int bestM = 1;
            double mean = 0.0;
            double squares = 0.0;
            int count = 0;
            for (int m = j - 1; m >= 1; --m) {
                const double x = values[m];
                ++count;
                const double delta = x - mean;
                mean += delta / count;
                squares += delta * (x - mean);
                const double candidate = previous[m] + squares;
                if (candidate <= best) {
                    best = candidate;
                    bestM = m;
                }
            }
            current[j] = best;
            Split(c, j) = bestM;
        }
        previous.swap(current);
    }
    if (progress && !progress(100, "Creating Jenks classes..."))
        return QList<double>();

    QList<double> inner;
    for (int c = k, j = n; c > 1; --c) {
        const int m = Split(c, j);
        // A single value split into several classes has no value above it: its breaks are itself.
        inner.prepend((values[m - 1] + values[std::min(m, n - 1)]) / 2);
        j = m;
    }
    QList<double> breaks { values[0] };
    breaks += inner;
    breaks.append(values[n - 1]);
    return breaks;
}
