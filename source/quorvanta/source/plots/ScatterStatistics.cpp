#include "plots/ScatterStatistics.h"

#include <MDatum.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <future>
#include <limits>
#include <numeric>

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

double Mean(const std::vector<double>& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

// Sums of centred products, which keep their digits when the values lie far from 0.
struct CentredSums
{
    double xx = 0.0;
    double yy = 0.0;
    double xy = 0.0;
};

CentredSums Centred(const std::vector<double>& x, double meanX, const std::vector<double>& y, double meanY)
{
    CentredSums sums;
    for (size_t i = 0; i < x.size(); ++i) {
        const double dx = x[i] - meanX;
        const double dy = y[i] - meanY;
        sums.xx += dx * dx;
        sums.yy += dy * dy;
        sums.xy += dx * dy;
    }
    return sums;
}

QString Value(double value) { return std::isfinite(value) ? FormatNumberToWidth(value, 8) : QStringLiteral("-"); }

// An unsigned key that orders as the number does: a negative number has all its bits turned, any
// other only its sign bit. -0 and 0 get neighbouring keys, so equal values still stand together.
uint64_t SortKey(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t(1) << 63);
}

// Sorts the values with their positions in ascending order of value by a radix sort of their
// keys, 11 bits a pass: a selection's ranks are worked out at each change of selection, and this
// takes a few passes over the values where a comparison sort takes a score of them. A pass whose
// digit every key shares is skipped.
void SortByValue(std::vector<std::pair<double, uint32_t>>& values)
{
    constexpr int kBits = 11;
    constexpr uint64_t kMask = (uint64_t(1) << kBits) - 1;
    const size_t n = values.size();
    if (n < 2)
        return;
    std::vector<std::pair<double, uint32_t>> other(n);
    std::vector<size_t> starts(size_t(1) << kBits);
    for (int shift = 0; shift < 64; shift += kBits) {
        std::fill(starts.begin(), starts.end(), 0);
        for (const auto& entry : values)
            ++starts[(SortKey(entry.first) >> shift) & kMask];
        if (starts[(SortKey(values.front().first) >> shift) & kMask] == n)
            continue;
        size_t sum = 0;
        for (size_t& start : starts) {
            const size_t count = start;
            start = sum;
            sum += count;
        }
        for (const auto& entry : values)
            other[starts[(SortKey(entry.first) >> shift) & kMask]++] = entry;
        values.swap(other);
    }
}

} // namespace

void ScatterStatistics::Reserve(size_t count)
{
    mX.reserve(count);
    mY.reserve(count);
}

bool ScatterStatistics::Add(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    mX.push_back(x);
    mY.push_back(y);
    return true;
}

ScatterSummary ScatterStatistics::Summarize() const
{
    ScatterSummary summary;
    const size_t n = mX.size();
    summary.count = static_cast<long long>(n);
    if (n == 0)
        return summary;
    summary.meanX = Mean(mX);
    summary.meanY = Mean(mY);
    const CentredSums sums = Centred(mX, summary.meanX, mY, summary.meanY);
    // With one sample the divisor is 0 and every spread is not a number, as it should read.
    const double divisor = double(n) - 1.0;
    summary.sdX = n > 1 ? std::sqrt(sums.xx / divisor) : NotANumber;
    summary.sdY = n > 1 ? std::sqrt(sums.yy / divisor) : NotANumber;
    summary.r = n > 1 ? sums.xy / (std::sqrt(sums.xx) * std::sqrt(sums.yy)) : NotANumber;
    if (n > 1) {
        // The two rankings are independent: the second runs beside the first.
        std::future<std::vector<double>> ranksOfY = std::async(std::launch::async, [this] { return MidRanks(mY); });
        const std::vector<double> rankX = MidRanks(mX);
        const std::vector<double> rankY = ranksOfY.get();
        // The mean of n mid-ranks is (n + 1) / 2 exactly.
        const double meanRank = (double(n) + 1.0) / 2.0;
        const CentredSums ranks = Centred(rankX, meanRank, rankY, meanRank);
        summary.rho = ranks.xy / (std::sqrt(ranks.xx) * std::sqrt(ranks.yy));
    } else {
        summary.rho = NotANumber;
    }
    if (n > 1 && sums.xx > 0.0) {
        const double slope = sums.xy / sums.xx;
        if (std::isfinite(slope) && std::isfinite(summary.r)) {
            summary.line.valid = true;
            summary.line.slope = slope;
            summary.line.intercept = summary.meanY - slope * summary.meanX;
        }
    }
    return summary;
}

QStringList ScatterStatistics::Lines(const ScatterSummary* summary, const QString& xTitle, const QString& yTitle)
{
    const QStringList labels = { QStringLiteral("Number of points: "),       xTitle + QStringLiteral(" mean: "),
                                 xTitle + QStringLiteral(" std. dev.: "),    yTitle + QStringLiteral(" mean: "),
                                 yTitle + QStringLiteral(" std. dev.: "),    QStringLiteral("Corr. coeff. (r): "),
                                 QStringLiteral("Rank corr. coeff. (rho): ") };
    QStringList lines;
    if (!summary) {
        for (const QString& label : labels)
            lines << label + QStringLiteral("-");
        return lines;
    }
    lines << labels[0] + QString::number(summary->count);
    const bool any = summary->count > 0;
    const double values[] = { summary->meanX, summary->sdX, summary->meanY, summary->sdY, summary->r, summary->rho };
    for (int i = 0; i < 6; ++i)
        lines << labels[i + 1] + (any ? Value(values[i]) : QStringLiteral("-"));
    return lines;
}

std::vector<double> ScatterStatistics::MidRanks(const std::vector<double>& values)
{
    const size_t n = values.size();
    // Values beside their positions, sorted together: no lookup through the positions per comparison.
    std::vector<std::pair<double, uint32_t>> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = { values[i], uint32_t(i) };
    SortByValue(order);
    std::vector<double> ranks(n);
    size_t first = 0;
    while (first < n) {
        size_t last = first + 1;
        while (last < n && order[last].first == order[first].first)
            ++last;
        // Positions first .. last - 1 hold one value; their ranks first + 1 .. last have this mean.
        const double rank = double(first + last + 1) / 2.0;
        for (size_t k = first; k < last; ++k)
            ranks[order[k].second] = rank;
        first = last;
    }
    return ranks;
}
