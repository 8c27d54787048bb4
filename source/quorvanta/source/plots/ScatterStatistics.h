#pragma once
// The statistics of a scatterplot's points at one time: counts, means, standard deviations,
// Pearson's r, Spearman's rho and the least-squares line of y on x. Samples with a value that is
// not finite are left out, as the plotted points leave them out.

#include <QString>
#include <QStringList>

#include <vector>

// y = intercept + slope * x; shown only when both r and the slope are finite numbers.
struct LeastSquaresLine
{
    bool valid = false;
    double intercept = 0.0;
    double slope = 0.0;
};

struct ScatterSummary
{
    long long count = 0;
    double meanX = 0.0;
    double sdX = 0.0;
    double meanY = 0.0;
    double sdY = 0.0;
    double r = 0.0;
    double rho = 0.0;
    LeastSquaresLine line;
};

class ScatterStatistics
{
public:
    void Reserve(size_t count);
    // False, and nothing counted, when x or y is not finite.
    bool Add(double x, double y);
    size_t Count() const { return mX.size(); }

    ScatterSummary Summarize() const;

    // The seven lines of the statistics text; with no summary (a graph without layer) every value
    // is "-".
    static QStringList Lines(const ScatterSummary* summary, const QString& xTitle, const QString& yTitle);

    // 1-based ranks in which tied values (exactly equal) share the mean of the ranks they occupy.
    static std::vector<double> MidRanks(const std::vector<double>& values);

private:
    std::vector<double> mX;
    std::vector<double> mY;
};
