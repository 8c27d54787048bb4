// Box plot quartiles, fences and statistics lines: the halves rule by hand for small counts, against
// R's medians of the halves and boxplot.stats on columbus and meuse, and the lines' "-" rules.

#include "ReferenceRecords.h"
#include "plots/BoxPlotStatistics.h"
#include "plots/BoxQuartiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Each case reads only the first count squares, an ascending prefix as OfSorted needs. The
// expected values are whole numbers or halves, which doubles hold exactly, so plain equality is
// enough.
TEST(BoxQuartiles, MediansOfTheHalvesWithoutTheMedianForOddCounts)
{
    // The squares 1, 4, 9, ..., 64, so that every mean of two neighbours differs from both.
    const double squares[] = { 1, 4, 9, 16, 25, 36, 49, 64 };
    struct Case
    {
        size_t count;
        double first, median, third;
    };
    // Five values show the rule best: the median 9 is left out, the halves are 1, 4 and 16, 25,
    // and their medians 2.5 and 20.5. Keeping 9 in both halves would give 4 and 16 instead. A
    // single value has no halves and stands for all three results.
    const Case cases[] = {
        { 1, 1, 1, 1 },         { 2, 1, 2.5, 4 },
        { 3, 1, 4, 9 },         { 4, 2.5, 6.5, 12.5 }, // (x0 + x1) / 2, (x1 + x2) / 2, (x2 + x3) / 2
        { 5, 2.5, 9, 20.5 },                           // (x0 + x1) / 2, x2, (x3 + x4) / 2
        { 6, 4, 12.5, 25 },                            // x1, (x2 + x3) / 2, x4
        { 7, 4, 16, 36 },                              // x1, x3, x5
        { 8, 6.5, 20.5, 42.5 },                        // (x1 + x2) / 2, (x3 + x4) / 2, (x5 + x6) / 2
    };
    for (const Case& c : cases) {
        const BoxQuartiles box = BoxQuartiles::OfSorted(squares, c.count);
        EXPECT_EQ(c.first, box.first) << c.count;
        EXPECT_EQ(c.median, box.median) << c.count;
        EXPECT_EQ(c.third, box.third) << c.count;
    }
}

TEST(BoxQuartiles, FencesAndWhatIsInsideTheBox)
{
    // The quartiles are 2.5 and 12.5, so the range is 10 and the fences lie 1.5 * 10 = 15 beyond
    // them, at -12.5 and 27.5.
    const double values[] = { 1, 4, 9, 16 };
    const BoxQuartiles box = BoxQuartiles::OfSorted(values, 4);
    EXPECT_EQ(10.0, box.InterquartileRange());
    EXPECT_EQ(2.5 - 15.0, box.LowerFence());
    EXPECT_EQ(12.5 + 15.0, box.UpperFence());
    // Inside is strict at both ends: a value equal to a quartile lies on the edge of the box and
    // does not count, while one just 1e-9 below the third quartile does.
    EXPECT_FALSE(box.Inside(2.5));
    EXPECT_TRUE(box.Inside(4));
    EXPECT_TRUE(box.Inside(12.5 - 1e-9));
    EXPECT_FALSE(box.Inside(12.5));
    EXPECT_FALSE(box.Inside(16));
    const double one = 3;
    // With one value the quartiles coincide, the range is 0 and both fences fall on the value
    // itself. Nothing can lie strictly between equal quartiles, so even that value is not inside.
    const BoxQuartiles flat = BoxQuartiles::OfSorted(&one, 1);
    EXPECT_EQ(3.0, flat.LowerFence());
    EXPECT_EQ(3.0, flat.UpperFence());
    EXPECT_FALSE(flat.Inside(3));
}

TEST(BoxQuartiles, MatchRsMediansOfTheHalvesAndHingesOnColumbusAndMeuse)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("boxplot.out"));
    const QList<QStringList> boxes = records.Named("box");
    ASSERT_EQ(8, boxes.size());
    for (const QStringList& box : boxes) {
        // A row holds its tag, the dataset's name, the count and then nine expected numbers, from
        // field 3 to field 11.
        ASSERT_EQ(12, box.size());
        const std::vector<double>& values = records.values[box[1]];
        // The recorded count ties the values looked up by name to those the expected numbers were
        // computed from.
        ASSERT_EQ(box[2].toULongLong(), values.size());
        BoxPlotStatistics statistics;
        // The values go in as recorded, without sorting, so Summarize has to give the right
        // quartiles for any order of input.
        for (double value : values)
            statistics.Add(value);
        const BoxPlotSummary summary = statistics.Summarize();
        const std::string what = box[1].toStdString();
        // The order here must stay that of the row's fields and of names below, since all three
        // are paired by position only.
        const double actual[] = { summary.quartiles.first,
                                  summary.quartiles.median,
                                  summary.quartiles.third,
                                  summary.quartiles.LowerFence(),
                                  summary.quartiles.UpperFence(),
                                  summary.minimum,
                                  summary.maximum,
                                  summary.mean,
                                  summary.sd };
        const char* names[] = { "first quartile", "median",  "third quartile", "lower fence", "upper fence",
                                "minimum",        "maximum", "mean",           "sd" };
        for (int k = 0; k < 9; ++k)
            EXPECT_PRED3(NearRelative, actual[k], box[3 + k].toDouble(), 1e-12) << what << ": " << names[k];
    }
    const QList<QStringList> hinges = records.Named("hinges");
    ASSERT_EQ(4, hinges.size());
    for (const QStringList& hinge : hinges) {
        // A copy, because sorting must not touch the records, and OfSorted relies on ascending
        // input.
        std::vector<double> values = records.values[hinge[1]];
        std::sort(values.begin(), values.end());
        const BoxQuartiles box = BoxQuartiles::OfSorted(values.data(), values.size());
        // Hinges are sure to equal the medians of the halves only for even counts. For an odd
        // count R keeps the median in both halves: 1, 4, 9, 16, 25 has hinges 4 and 16, but
        // quartiles 2.5 and 20.5 here. A dataset added to these rows should therefore have an even
        // count.
        EXPECT_EQ(hinge[3].toDouble(), box.first) << hinge[1].toStdString();
        EXPECT_EQ(hinge[4].toDouble(), box.median) << hinge[1].toStdString();
        EXPECT_EQ(hinge[5].toDouble(), box.third) << hinge[1].toStdString();
    }
}

TEST(BoxPlotStatistics, LinesUseTheQuartilesOfTheDrawnBox)
{
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Infinity = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        std::vector<double> values;
        // Texts in the order of labels below. Values that are not finite are left out of the count
        // too, so six inputs with NaN and Infinity show "4". One value shows a deviation of "0.0",
        // not "-". The root of 6, 2.4494897..., appears as 2.44949, without the trailing zero that
        // rounding leaves.
        QStringList shown;
    };
    // 1, 2, 3, 4: the median is 2.5 and the quartiles 1.5 and 3.5, as the box shows them.
    // 8 values 1 .. 8: quartiles (2 + 3) / 2 and (6 + 7) / 2, median 4.5.
    // sd of 1 .. 4 is sqrt(5 / 3), of 1 .. 8 sqrt(6). Whole numbers are written with ".0".
    const Case cases[] = {
        { "none", {}, { "0", "-", "-", "-", "-", "-", "-", "-" } },
        { "only values that are not finite", { NaN, Infinity, -Infinity }, { "0", "-", "-", "-", "-", "-", "-", "-" } },
        { "one", { 7 }, { "1", "7.0", "7.0", "7.0", "0.0", "7.0", "7.0", "7.0" } },
        { "four", { 4, 1, 3, 2 }, { "4", "1.0", "4.0", "2.5", "1.290994", "1.5", "2.5", "3.5" } },
        { "four and not finite",
          { 4, NaN, 1, 3, Infinity, 2 },
          { "4", "1.0", "4.0", "2.5", "1.290994", "1.5", "2.5", "3.5" } },
        { "eight", { 8, 7, 6, 5, 4, 3, 2, 1 }, { "8", "1.0", "8.0", "4.5", "2.44949", "2.5", "4.5", "6.5" } },
    };
    const QStringList labels = { "Number of data: ", "Minimum: ",        "Maximum: ", "Mean: ",
                                 "Std dev.: ",       "First quartile: ", "Median: ",  "Third quartile: " };
    for (const Case& c : cases) {
        // Add accumulates, so each case needs its own statistics.
        BoxPlotStatistics statistics;
        for (double value : c.values)
            statistics.Add(value);
        const BoxPlotSummary summary = statistics.Summarize();
        QStringList expected;
        for (int i = 0; i < 8; ++i)
            expected << labels[i] + c.shown[i];
        // Joining the lines makes a failure print all eight at once, as text that the test library
        // can show.
        EXPECT_EQ(expected.join(QLatin1Char('|')).toStdString(),
                  BoxPlotStatistics::Lines(&summary).join(QLatin1Char('|')).toStdString());
    }
    // Without a summary even the count is "-", and its label reads "points" instead of "data"; a
    // summary of no values shows "0" there.
    EXPECT_EQ(QStringList({ "Number of points: -", "Minimum: -", "Maximum: -", "Mean: -", "Std dev.: -",
                            "First quartile: -", "Median: -", "Third quartile: -" }),
              BoxPlotStatistics::Lines(nullptr));
}

} // namespace
