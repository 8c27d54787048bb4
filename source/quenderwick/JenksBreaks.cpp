#include "JenksBreaks.h"

#include <algorithm>
#include <array>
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

    // The cost of a class m+1 .. j from running totals of the values less their mean (which keeps
    // the totals small): squares minus sum squared over count. The last split of the best division
    // of the first j values never moves left as j grows, so each class count is solved by halving
    // the range of j and narrowing the range of splits to search: classes x values x log(values).
    double centre = 0.0;
    for (double x : values)
        centre += x;
    centre /= n;
    std::vector<double> sums(static_cast<size_t>(n) + 1, 0.0);
    std::vector<double> squareSums(static_cast<size_t>(n) + 1, 0.0);
    for (int j = 1; j <= n; ++j) {
        const double x = values[j - 1] - centre;
        sums[j] = sums[j - 1] + x;
        squareSums[j] = squareSums[j - 1] + x * x;
    }
    auto Cost = [&](int m, int j) {
        const double sum = sums[j] - sums[m];
        return std::max(0.0, squareSums[j] - squareSums[m] - sum * sum / (j - m));
    };
    // Solves j in [low, high] knowing that their splits lie in [from, to]; ties go to the smallest split.
    std::vector<std::array<int, 4>> pending;
    const double total = static_cast<double>(k - 1) * (n - 1);
    double done = 0.0;
    int reported = -1;
    for (int c = 2; c <= k; ++c) {
        current[1] = 0.0;
        Split(c, 1) = 1;
        pending.assign(1, { 2, n, 1, n - 1 });
        while (!pending.empty()) {
            const std::array<int, 4> range = pending.back();
            pending.pop_back();
            const int low = range[0], high = range[1], from = range[2], to = range[3];
            if (low > high)
                continue;
            if (progress) {
                const int percent = static_cast<int>(done * 100.0 / total);
                if (percent != reported) {
                    reported = percent;
                    if (!progress(percent, "Creating Jenks classes..."))
                        return QList<double>();
                }
            }
            done += 1.0;
            const int j = low + (high - low) / 2;
            double best = std::numeric_limits<double>::infinity();
            int bestM = std::min(from, j - 1);
            for (int m = from; m <= std::min(to, j - 1); ++m) {
                const double candidate = previous[m] + Cost(m, j);
                if (candidate < best) {
                    best = candidate;
                    bestM = m;
                }
            }
            current[j] = best;
            Split(c, j) = bestM;
            pending.push_back({ low, j - 1, from, bestM });
            pending.push_back({ j + 1, high, bestM, to });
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
