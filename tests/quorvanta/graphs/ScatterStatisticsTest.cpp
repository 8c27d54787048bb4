// Scatterplot statistics: Pearson's r, Spearman's rho and the least-squares line against R's cor and
// lm on columbus and meuse, hand-worked cases, and the rules for what reads "-" and when the line
// is drawn.

#include "ReferenceRecords.h"
#include "plots/ScatterStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();

ScatterSummary Summarize(const std::vector<double>& x, const std::vector<double>& y)
{
    ScatterStatistics statistics;
    for (size_t i = 0; i < x.size(); ++i)
        statistics.Add(x[i], y[i]);
    return statistics.Summarize();
}

TEST(ScatterStatistics, MatchRsCorAndLmOnColumbusAndMeuse)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("scatter.out"));
    const QList<QStringList> pairs = records.Named("pair");
    ASSERT_EQ(13, pairs.size());
    for (const QStringList& pair : pairs) {
        ASSERT_EQ(13, pair.size());
        const std::vector<double>& x = records.values[pair[1]];
        const std::vector<double>& y = records.values[pair[2]];
        ASSERT_FALSE(x.empty());
        ASSERT_EQ(x.size(), y.size());
        ScatterStatistics statistics;
        if (pair[3] == QLatin1String("all")) {
            for (size_t i = 0; i < x.size(); ++i)
                statistics.Add(x[i], y[i]);
        } else {
            ASSERT_TRUE(records.selections.contains(pair[3]));
            for (int i : records.selections[pair[3]])
                statistics.Add(x[size_t(i)], y[size_t(i)]);
        }
        const ScatterSummary summary = statistics.Summarize();
        const std::string what = pair.mid(1, 3).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(pair[4].toLongLong(), summary.count) << what;
        const double actual[] = { summary.meanX, summary.sdX, summary.meanY,          summary.sdY,
                                  summary.r,     summary.rho, summary.line.intercept, summary.line.slope };
        const char* names[] = { "mean x", "sd x", "mean y", "sd y", "r", "rho", "intercept", "slope" };
        for (int k = 0; k < 8; ++k)
            EXPECT_PRED3(NearRelative, actual[k], pair[5 + k].toDouble(), 1e-12) << what << ": " << names[k];
        EXPECT_TRUE(summary.line.valid) << what;
    }
}

TEST(ScatterStatistics, TiedValuesShareTheMeanOfTheirRanks)
{
    struct Case
    {
        std::vector<double> values;
        std::vector<double> ranks;
    };
    const Case cases[] = {
        { { 1, 2, 2, 3 }, { 1, 2.5, 2.5, 4 } },
        { { 3, 1, 2 }, { 3, 1, 2 } },
        { { 5, 5, 5 }, { 2, 2, 2 } },
        { { 2, 1, 2, 1, 2 }, { 4, 1.5, 4, 1.5, 4 } },
        { { -0.0, 0.0, 1 }, { 1.5, 1.5, 3 } },
        // Signs, magnitudes and ties together: -1e300 < -3 = -3 < -0 = 0 < 1e-300 < 2.
        { { -3, 2, -1e300, 0.0, -0.0, 1e-300, -3 }, { 2.5, 7, 1, 4.5, 4.5, 6, 2.5 } },
        { { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 5 }, { 3, 1, 2 } },
        // Values that differ only in their last bit are not tied.
        { { 1.0, std::nextafter(1.0, 2.0), 1.0 }, { 1.5, 3, 1.5 } },
        { { 7 }, { 1 } },
        { {}, {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ranks, ScatterStatistics::MidRanks(c.values));
}

TEST(ScatterStatistics, MidRanksOfManyValuesFollowTheirDefinition)
{
    // The mid-rank of v is the count of smaller values plus half of one more than the count of
    // values equal to it; rounded values of both signs give many ties.
    std::vector<double> values;
    unsigned state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1103515245u + 12345u;
        values.push_back(std::round((double(state % 200000) - 100000.0) / 97.0) * 0.25 * (i % 7 == 0 ? 1e9 : 1.0));
    }
    const std::vector<double> ranks = ScatterStatistics::MidRanks(values);
    ASSERT_EQ(ranks.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        size_t below = 0, equal = 0;
        for (double other : values) {
            below += other < values[i];
            equal += other == values[i];
        }
        ASSERT_EQ(ranks[i], double(below) + (double(equal) + 1.0) / 2.0) << i;
    }
}

TEST(ScatterStatistics, HandWorkedCases)
{
    struct Case
    {
        const char* what;
        std::vector<double> x, y;
        double r, rho, intercept, slope;
    };
    // (1, 2, 3) against (1, 8, 27): centred sums Sxy = 26, Sxx = 2, Syy = 362, so r = 26 / sqrt(724),
    // slope 13 and intercept 12 - 13 * 2; the ranks agree exactly.
    // (1, 2, 3, 4) against (4, 3, 2, 1): a perfect falling line.
    // (1, 2, 2, 3) against (1, 3, 2, 4): ranks (1, 2.5, 2.5, 4) and (1, 3, 2, 4), centred ranks
    // (-1.5, 0, 0, 1.5) and (-1.5, 0.5, -0.5, 1.5), so rho = 4.5 / sqrt(4.5 * 5); Sxy = 3, Sxx = 2,
    // Syy = 5, r = 3 / sqrt(10), slope 1.5, intercept 2.5 - 1.5 * 2.
    const Case cases[] = {
        { "line", { 1, 2, 3, 4 }, { 2, 4, 6, 8 }, 1.0, 1.0, 0.0, 2.0 },
        { "cubes", { 1, 2, 3 }, { 1, 8, 27 }, 26.0 / std::sqrt(724.0), 1.0, -14.0, 13.0 },
        { "falling", { 1, 2, 3, 4 }, { 4, 3, 2, 1 }, -1.0, -1.0, 5.0, -1.0 },
        { "ties", { 1, 2, 2, 3 }, { 1, 3, 2, 4 }, 3.0 / std::sqrt(10.0), 4.5 / std::sqrt(22.5), -0.5, 1.5 },
    };
    for (const Case& c : cases) {
        const ScatterSummary summary = Summarize(c.x, c.y);
        EXPECT_NEAR(c.r, summary.r, 1e-15) << c.what;
        EXPECT_NEAR(c.rho, summary.rho, 1e-15) << c.what;
        EXPECT_TRUE(summary.line.valid) << c.what;
        EXPECT_NEAR(c.intercept, summary.line.intercept, 1e-13) << c.what;
        EXPECT_NEAR(c.slope, summary.line.slope, 1e-14) << c.what;
    }
    EXPECT_LT(Summarize({ 1, 2, 3 }, { 1, 8, 27 }).r, 1.0);
}

TEST(ScatterStatistics, KeepTheirDigitsFarFromZero)
{
    // Shifting x by 10^9 moves neither its spread nor r: sd of (1, 2, 3, 4) is sqrt(5 / 3). A sum of
    // squares taken about 0 loses every digit of it.
    const double shift = 1e9;
    const ScatterSummary summary = Summarize({ shift + 1, shift + 2, shift + 3, shift + 4 }, { 2, 4, 6, 8 });
    EXPECT_NEAR(std::sqrt(5.0 / 3.0), summary.sdX, 1e-12);
    EXPECT_NEAR(1.0, summary.r, 1e-12);
    EXPECT_NEAR(2.0, summary.line.slope, 1e-12);
    EXPECT_NEAR(-2.0 * shift, summary.line.intercept, 1e-3);
}

TEST(ScatterStatistics, LeaveOutSamplesThatAreNotFinite)
{
    ScatterStatistics statistics;
    EXPECT_TRUE(statistics.Add(1, 2));
    EXPECT_FALSE(statistics.Add(NaN, 3));
    EXPECT_TRUE(statistics.Add(2, 4));
    EXPECT_FALSE(statistics.Add(5, Infinity));
    EXPECT_FALSE(statistics.Add(-Infinity, 1));
    EXPECT_TRUE(statistics.Add(3, 6));
    EXPECT_TRUE(statistics.Add(4, 8));
    const ScatterSummary summary = statistics.Summarize();
    EXPECT_EQ(4, summary.count);
    EXPECT_DOUBLE_EQ(2.5, summary.meanX);
    EXPECT_DOUBLE_EQ(5.0, summary.meanY);
    EXPECT_DOUBLE_EQ(1.0, summary.r);
    EXPECT_DOUBLE_EQ(1.0, summary.rho);
    EXPECT_TRUE(summary.line.valid);
    EXPECT_DOUBLE_EQ(2.0, summary.line.slope);
}

TEST(ScatterStatistics, LinesShowDashWhereAValueIsNotAvailable)
{
    struct Case
    {
        const char* what;
        std::vector<double> x, y;
        QStringList values;
        bool line;
    };
    // Whole numbers are written with ".0".
    const Case cases[] = {
        { "no sample", {}, {}, { "0", "-", "-", "-", "-", "-", "-" }, false },
        { "one sample", { 2 }, { 3 }, { "1", "2.0", "-", "3.0", "-", "-", "-" }, false },
        { "only samples that are not finite",
          { NaN, Infinity },
          { 1, 2 },
          { "0", "-", "-", "-", "-", "-", "-" },
          false },
        // sd x = 0: no line and no correlation.
        { "constant x", { 2, 2, 2 }, { 1, 2, 6 }, { "3", "2.0", "0.0", "3.0", "2.645751", "-", "-" }, false },
        // sd y = 0: the slope would be 0 but r is not a number, so the line is not drawn.
        { "constant y", { 1, 2, 3 }, { 5, 5, 5 }, { "3", "2.0", "1.0", "5.0", "0.0", "-", "-" }, false },
        { "line", { 1, 2, 3, 4 }, { 2, 4, 6, 8 }, { "4", "2.5", "1.290994", "5.0", "2.581989", "1.0", "1.0" }, true },
    };
    for (const Case& c : cases) {
        const ScatterSummary summary = Summarize(c.x, c.y);
        const QStringList lines = ScatterStatistics::Lines(&summary, QStringLiteral("CRIME"), QStringLiteral("INC"));
        const QStringList expected = { "Number of points: " + c.values[0],       "CRIME mean: " + c.values[1],
                                       "CRIME std. dev.: " + c.values[2],        "INC mean: " + c.values[3],
                                       "INC std. dev.: " + c.values[4],          "Corr. coeff. (r): " + c.values[5],
                                       "Rank corr. coeff. (rho): " + c.values[6] };
        EXPECT_EQ(expected.join(QLatin1Char('|')).toStdString(), lines.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(c.line, summary.line.valid) << c.what;
    }
    const QStringList empty = ScatterStatistics::Lines(nullptr, QStringLiteral("X"), QStringLiteral("Y"));
    EXPECT_EQ(QStringList({ "Number of points: -", "X mean: -", "X std. dev.: -", "Y mean: -", "Y std. dev.: -",
                            "Corr. coeff. (r): -", "Rank corr. coeff. (rho): -" }),
              empty);
}

} // namespace
