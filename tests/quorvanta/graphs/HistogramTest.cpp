// The histogram: its bins by the widening rule and R's hist() counts on columbus and meuse, its
// statistics against e1071, the bins that follow selections made anywhere, the bars of each time
// stamp, the tool tip, bad datasets refused with their message, and its record with the settings a
// user can give it, corrupt ones refused.

#include "../mapcanvas/MapFixture.h"

#include "GraphRecords.h"
#include "LoadingVersionScope.h"
#include "PluginGeographies.h"
#include "RasterAPI.h"
#include "TestPaths.h"
#include "VELT_Progress.h"
#include "VersionNumbers.h"
#include "base/ProgramServices.h"
#include "graphwindows/HistogramSetup.h"
#include "graphwindows/MGraphWindow.h"
#include "map/MGeoLayerCanvas.h"
#include "plots/HistogramBars.h"
#include "plots/HistogramBins.h"
#include "plots/MHistogramLayer.h"
#include "plots/MHistogramWidget.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QFont>
#include <QTextStream>

#include <cmath>
#include <limits>

#include "QtWaitsFailTests.h"

namespace {

// Registered while the program's static objects are set up, so it is in place before the first
// test runs. GoogleTest takes ownership of the object, so nothing here may delete it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ShellApplication);

// What R printed (tests/data/graphs/histogram.R).
struct RBins
{
    // Also the key into the values map and the name under which the bins test looks up its
    // dataset.
    QString name;
    int bins = 0;
    double lower = 0;
    double upper = 0;
    // One count per bin from the lowest up, taken from the rest of the record's line, so the
    // length varies with the bin count.
    QVector<int> counts;
};

struct RStats
{
    // ReadReference fills this struct by position from a brace list, so the members must stay in
    // the order of the fields in a "stats" line: n, mean, sd, cv, skewness, kurtosis.
    int n = 0;
    double mean = 0, sd = 0, cv = 0, skewness = 0, kurtosis = 0;
};

struct RReference
{
    // A list and not a map, because the twelve records share four variable names: a map by name
    // would keep just the last bin count of a variable.
    QList<RBins> bins;
    QMap<QString, RStats> stats;
    // Values stand in the order of the file's rows, so index i is the value of object i once they
    // are put on a geography.
    QMap<QString, QVector<double>> values;
};

// Reads one record per line, told apart by its first word; blank lines and unknown words are
// passed over. A file that cannot be opened fails the test but still returns an empty reference,
// which is why the tests that loop over the records first assert how many there are.
RReference ReadReference()
{
    RReference r;
    QFile file(TestPaths::Data(QStringLiteral("graphs/histogram.out")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        if (f[0] == QLatin1String("bins")) {
            RBins b;
            b.name = f[1];
            b.bins = f[2].toInt();
            b.lower = f[3].toDouble();
            b.upper = f[4].toDouble();
            // Fields 0 to 4 are the tag, name, bin count and the two bounds; what follows are the
            // counts.
            for (int i = 5; i < f.size(); ++i)
                b.counts << f[i].toInt();
            r.bins << b;
        } else if (f[0] == QLatin1String("stats")) {
            r.stats[f[1]] = { f[2].toInt(),    f[3].toDouble(), f[4].toDouble(),
                              f[5].toDouble(), f[6].toDouble(), f[7].toDouble() };
        } else if (f[0] == QLatin1String("columbus")) {
            // A row holds one object, its three columns going to three vectors in step, so the
            // same index means the same object in CRIME, HOVAL and INC.
            r.values[QStringLiteral("CRIME")] << f[1].toDouble();
            r.values[QStringLiteral("HOVAL")] << f[2].toDouble();
            r.values[QStringLiteral("INC")] << f[3].toDouble();
        } else if (f[0] == QLatin1String("meuse")) {
            // The value sits in the fourth field; the two before it are not needed here.
            r.values[QStringLiteral("zinc")] << f[3].toDouble();
        }
    }
    return r;
}

// The tolerance scales with the reference value: 1e-12 against 35 allows 3.5e-11. The floor of
// 1e-300 keeps the limit from becoming exactly zero for a reference of 0, yet leaves it so small
// that practically only 0 passes. A NaN on either side gives false.
bool Relative(double ours, double theirs, double tolerance)
{
    return std::fabs(ours - theirs) <= tolerance * std::max(std::fabs(theirs), 1e-300);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

TEST(HistogramBins, BoundsWidenByTheirOwnMagnitude)
{
    struct Case
    {
        double bound;
        int direction;
        // Kept positive; the direction of -1 or 1 gives it its sign, so one size serves the lower
        // and the upper bound.
        double shift;
    };
    // 10^(trunc(log10|b|) - 15): 35.1 has one digit before the tenth's place, 0.5 none (log10 is
    // -0.3, truncated to 0), 0.004 two negative (-2.4 truncated to -2), -250 two.
    for (const Case& c : { Case { 35.1, -1, 1e-14 }, Case { 35.1, 1, 1e-14 }, Case { 0.5, -1, 1e-15 },
                           Case { 0.004, 1, 1e-17 }, Case { -250, -1, 1e-13 }, Case { -250, 1, 1e-13 } }) {
        // The shift is smaller than the bound's last place in some cases: the nearest double to the
        // moved bound, which still lies beyond it.
        const double widened = WidenedBound(c.bound, c.direction);
        // Compared exactly, since both sides round to the same double: near 35.1 doubles lie
        // 7.1e-15 apart, so a shift of 1e-14 moves the bound by one place.
        EXPECT_EQ(widened, c.bound + c.direction * c.shift) << c.bound;
        // Multiplying by the direction makes "further out" positive for both bounds, so a shift
        // lost in rounding would show here as 0.
        EXPECT_GT((widened - c.bound) * c.direction, 0) << c.bound;
    }
    // The logarithm of 0 is not finite, so the rule gives no shift for it, and the bound stays
    // where it is in both directions.
    EXPECT_EQ(WidenedBound(0, -1), 0.0);
    EXPECT_EQ(WidenedBound(0, 1), 0.0);
}

TEST(HistogramBins, RangesAndBinsOfThePartsCases)
{
    struct Case
    {
        const char* what;
        // The two factories part ways on equal bounds: OverDataBounds spreads 7 .. 7 to 6 .. 8 and
        // keeps its ten bins, while OverBounds leaves 5 .. 5 as it is and falls back to one bin.
        HistogramBins bins;
        double lower, upper;
        int count;
    };
    const Case cases[] = {
        // A constant dataset spans value - 1 .. value + 1; its bins stay.
        { "constant", HistogramBins::OverDataBounds(7, 7, 10), 6, 8, 10 },
        { "zero bounds stay", HistogramBins::OverDataBounds(0, 0, 4), -1, 1, 4 },
        // 30 bins over 1e-12 would be 3.3e-14 wide: one bin over the range.
        { "too narrow", HistogramBins::OverBounds(1, 1 + 1e-12, 30), 1, 1 + 1e-12, 1 },
        { "equal user bounds", HistogramBins::OverBounds(5, 5, 10), 5, 5, 1 },
        { "user bounds as they stand", HistogramBins::OverBounds(0, 10, 5), 0, 10, 5 },
    };
    for (const Case& c : cases) {
        // Exact comparison: the spread bounds 6 and 8 and the user's bounds must not get the small
        // widening that ordinary data bounds receive.
        EXPECT_EQ(c.bins.lower, c.lower) << c.what;
        EXPECT_EQ(c.bins.upper, c.upper) << c.what;
        EXPECT_EQ(c.bins.count, c.count) << c.what;
    }
}

TEST(HistogramBins, ValuesFallIntoBinsByTheSlackenedWidth)
{
    // Five bins 2 wide. The slack in the divisor makes 10 / 2 come out just under 5, so the upper
    // bound lands in bin 4 instead of one past the end. Bins are thereby closed above and open
    // below, except the first, which also takes its lower bound; this is how R's hist() counts by
    // default.
    const HistogramBins five = HistogramBins::OverBounds(0, 10, 5);
    struct Case
    {
        double value;
        // -1 means that the value falls in no bin.
        int bin;
    };
    // floor((v - 0) / (2 + 1e-15)): the upper bound itself still counts in the last bin, a value on
    // an inner break in the bin below it, everything outside or not finite in none.
    for (const Case& c :
         { Case { 0, 0 }, Case { 1.9, 0 }, Case { 2.1, 1 }, Case { 4, 1 }, Case { 9.99, 4 }, Case { 10, 4 },
           Case { -1e-300, -1 }, Case { 10.000001, -1 }, Case { kNaN, -1 }, Case { kInf, -1 }, Case { -kInf, -1 } })
        EXPECT_EQ(five.BinOf(c.value), c.bin) << c.value;
    // A constant 7 over 6 .. 8 in ten bins: 1 / (0.2 + 1e-15) = 4.99999999999997, bin 4.
    EXPECT_EQ(HistogramBins::OverDataBounds(7, 7, 10).BinOf(7), 4);
}

TEST(HistogramBins, StatisticsOfHandWorkedSamples)
{
    struct Case
    {
        // The not finite values in the table must be left out of n as well as of the sums: NaN, 5
        // and infinity count as the single value 5.
        QVector<double> values;
        int n;
        double mean, sd, skewness, kurtosis;
    };
    // 1..4: variance 5/3; third moment 0; m2 = 1.25, m4 = 2.5625, g2 = -1.36, G2 = (5 g2 + 6) 3 / 2 = -1.2.
    // 1, 2, 2, 7: mean 3, squares 4 + 1 + 1 + 16 = 22, sd sqrt(22/3); cubes -8 - 1 - 1 + 64 = 54,
    // g1 = 13.5 / 5.5^1.5, G1 = g1 sqrt(12) / 2; fourths 16 + 1 + 1 + 256 = 274, g2 = 68.5 / 30.25 - 3,
    // G2 = (5 g2 + 6) 3 / 2.
    const double g1 = 13.5 / std::pow(5.5, 1.5), g2 = 68.5 / 30.25 - 3;
    // The last four rows are the degenerate samples. One value has no spread and gives zeros
    // throughout except for its mean, and an empty sample gives zeros for everything, not NaN.
    const Case cases[] = {
        { { 1, 2, 3, 4 }, 4, 2.5, std::sqrt(5.0 / 3), 0, -1.2 },
        { { 1, 2, 2, 7 }, 4, 3, std::sqrt(22.0 / 3), g1 * std::sqrt(12.0) / 2, (5 * g2 + 6) * 3 / 2 },
        { { 5 }, 1, 5, 0, 0, 0 },
        { { kNaN, 5, kInf }, 1, 5, 0, 0, 0 },
        { { 2, 2, 2 }, 3, 2, 0, 0, 0 },
        { {}, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const DistributionStatistics s = DistributionStatistics::Of(c.values);
        EXPECT_EQ(s.n, c.n);
        EXPECT_NEAR(s.mean, c.mean, 1e-14);
        EXPECT_NEAR(s.deviation, c.sd, 1e-14);
        // Three equal values have a zero second moment, so the ratios would be 0 / 0, and the
        // correction for kurtosis divides by n - 3 besides. The row therefore fixes only n, mean
        // and deviation.
        if (!(c.n == 3 && c.sd == 0)) {
            EXPECT_NEAR(s.skewness, c.skewness, 1e-13) << c.n;
            EXPECT_NEAR(s.kurtosis, c.kurtosis, 1e-13) << c.n;
        }
    }
}

TEST(HistogramBins, StatisticsEqualRsOnColumbusAndMeuse)
{
    const RReference r = ReadReference();
    // Guards the loop below, which would pass without checking anything if the reference came back
    // empty.
    ASSERT_EQ(r.stats.size(), 4);
    for (auto it = r.stats.cbegin(); it != r.stats.cend(); ++it) {
        // A name without rows yields an empty vector and so n = 0, which the comparison with R's n
        // reports.
        const DistributionStatistics s = DistributionStatistics::Of(r.values.value(it.key()));
        const RStats& e = it.value();
        EXPECT_EQ(s.n, e.n) << it.key().toStdString();
        EXPECT_TRUE(Relative(s.mean, e.mean, 1e-12)) << it.key().toStdString();
        EXPECT_TRUE(Relative(s.deviation, e.sd, 1e-12)) << it.key().toStdString();
        EXPECT_TRUE(Relative(s.Variation(), e.cv, 1e-12)) << it.key().toStdString();
        EXPECT_TRUE(Relative(s.skewness, e.skewness, 1e-12)) << it.key().toStdString();
        EXPECT_TRUE(Relative(s.kurtosis, e.kurtosis, 1e-12)) << it.key().toStdString();
    }
}

// Gives each test its own exposed graph window and a list that records warnings. Tests build their
// input in a chain: Points makes the geography, Values puts a dataset on it, Open makes the
// histogram in the window, and Counts or SelectedCounts read the bars back. A failed assertion in
// SetUp keeps the test's body from running.
class HistogramTest : public MapFixture
{
protected:
    void SetUp() override
    {
        MapFixture::SetUp();
        // Records the warning as "title: text" in place of showing it, which lets a test compare
        // it. The lambda holds this fixture, so TearDown has to take it out again before the
        // fixture goes.
        ProgramServices::warningBox = [this](const QString& title, const QString& text) {
            warnings << title + ": " + text;
        };
        window = new MGraphWindow;
        // The fixture deletes the window itself in TearDown; closing it must not do so earlier,
        // while a test may still read it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->InitializeWindow();
        window->resize(600, 400);
        window->show();
        // The bars are later checked on grabbed pixels, which needs a window that is really on
        // screen with its final size.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        // The window goes first, while the warning hook and the base fixture's data are still
        // there for anything its destruction touches; the base fixture comes last.
        delete window;
        ProgramServices::warningBox = nullptr;
        MapFixture::TearDown();
    }

    // A geography of n points, existing from 0 to 100.
    MGeoVectorData* Points(int n, const QString& name)
    {
        // The extent is n wide and 1 high, so the points at x = 0 to n - 1 lie within it. The
        // index is passed along with each chain, and tests use it to tell which value and which
        // selection belong to a point.
        VELTBuilder builder(RectInT(Rect2D { 0, double(n), 0, 1 }, timeRange(0, 100, true, true)), nullptr, nullptr);
        for (int i = 0; i < n; ++i)
            builder.CreateChain({ new KRPoint(i, 0.5) }, { Range("[0,100]") }, i);
        return Register(builder, name);
    }

    // A dataset with one slice of values per stamp.
    static DataId Values(MGeoVectorData* geography, const QString& name, const QList<QVector<double>>& slices,
                         const QList<TimeStamp>& stamps = { TimeStamp(0, 100, true, true) },
                         const QSet<int>& missing = {})
    {
        // Slices and stamps are walked in step, so there must be at least as many stamps as
        // slices. The one set of missing objects applies to each slice. With no slices the dataset
        // is created but has no stamp, which the bad dataset test relies on.
        MVectorDataSource* source = geography->GetVectorDataSource();
        const int id = source->NewVectorDataset(name, DataTypeCode::Decimal, MVectorDataset::TimeSlice, 1);
        for (int i = 0; i < slices.size(); ++i)
            EXPECT_TRUE(source->AddTimeSliceValues(id, 0, stamps[i], slices[i], missing, true, true));
        return DataId(id);
    }

    // Returns null when the setup refuses the dataset or when the window's graph is of another
    // type, so callers assert the pointer before using it. Opening again uses the same window, and
    // a pointer from an earlier call should not be used after that.
    MHistogramWidget* Open(MGeoData* geography, const DataId& dataset, int bins)
    {
        VELT_Progress progress("Histogram", "Creating histogram...", "Cancel");
        if (!HistogramSetup::Open(window, geography, dataset, bins, QString()))
            return nullptr;
        return dynamic_cast<MHistogramWidget*>(window->GetGraphWidget());
    }

    // Each shown bar's count of objects, or of selected objects.
    static QVector<int> PerBar(const MHistogramWidget* graph, bool selected)
    {
        QVector<int> counts;
        // Null when no bars are shown. The result is then an empty list, which differs from a list
        // of zeros, so a comparison fails rather than crashing.
        const HistogramBars* shown = graph->GetHistogramLayer()->ShownBars();
        for (int b = 0; shown && b < shown->BinCount(); ++b)
            counts << (selected ? shown->Selected(b) : shown->Count(b));
        return counts;
    }
    static QVector<int> Counts(const MHistogramWidget* graph) { return PerBar(graph, false); }
    static QVector<int> SelectedCounts(const MHistogramWidget* graph) { return PerBar(graph, true); }

    // Turns null if the window is destroyed by someone else, so the delete in TearDown then does
    // nothing.
    QPointer<MGraphWindow> window;
    // Grows over the whole test; a test that checks single cases has to clear it in between.
    QStringList warnings;
};

TEST_F(HistogramTest, BinCountsEqualRsHistOnColumbusAndMeuse)
{
    const RReference r = ReadReference();
    // The sizes 49 and 155 match the rows of the two tables, one point for each value.
    MGeoVectorData* columbus = Points(49, QStringLiteral("columbus"));
    MGeoVectorData* meuse = Points(155, QStringLiteral("meuse"));
    QMap<QString, DataId> ids;
    for (const char* field : { "CRIME", "HOVAL", "INC" })
        ids[field] = Values(columbus, field, { r.values.value(field) });
    ids["zinc"] = Values(meuse, "zinc", { r.values.value("zinc") });
    // Three records for each variable on average; as with the statistics, the check keeps an empty
    // reference from passing.
    ASSERT_EQ(r.bins.size(), 12);
    for (const RBins& expected : r.bins) {
        MGeoVectorData* geography = expected.name == QLatin1String("zinc") ? meuse : columbus;
        MHistogramWidget* graph = Open(geography, ids.value(expected.name), expected.bins);
        ASSERT_TRUE(graph) << expected.name.toStdString();
        const std::string what = QStringLiteral("%1 in %2 bins").arg(expected.name).arg(expected.bins).toStdString();
        // The bounds include the widening, so the tolerance of 1e-15 is no more than a few last
        // places of a double and would show a bound widened by the wrong power of ten.
        EXPECT_TRUE(Relative(graph->GetLowerBound(), expected.lower, 1e-15)) << what;
        EXPECT_TRUE(Relative(graph->GetUpperBound(), expected.upper, 1e-15)) << what;
        EXPECT_EQ(Counts(graph), expected.counts) << what;
        // The vertical scale is the largest count.
        EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect().height(),
                  *std::max_element(expected.counts.begin(), expected.counts.end()))
            << what;
    }
}

TEST_F(HistogramTest, TheDefaultBinCountFollowsTheObjectCount)
{
    const RReference r = ReadReference();
    MGeoVectorData* columbus = Points(49, QStringLiteral("columbus"));
    MGeoVectorData* few = Points(20, QStringLiteral("few"));
    const DataId crime = Values(columbus, "CRIME", { r.values.value("CRIME") });
    // Nineteen ones and a single 2, so that the number of distinct values, 2, lies below the
    // truncated root of 20 and decides the result.
    QVector<double> twoValues(20, 1.0);
    twoValues[3] = 2.0;
    const DataId two = Values(few, "two", { twoValues });
    // sqrt(49) = 7; sqrt(20) = 4.47 gives 4, but only 2 distinct values.
    EXPECT_EQ(HistogramSetup::DefaultBinCount(columbus, crime), 7);
    EXPECT_EQ(HistogramSetup::DefaultBinCount(few, two), 2);
}

TEST_F(HistogramTest, BadDatasetsGiveTheirMessageAndNoGraph)
{
    // Title and text as the fixture's hook joins them. The comparison is exact, including the two
    // blanks between the sentences.
    const QString invalid = QStringLiteral(
        "Invalid dataset: The histogram could not be created.  The dataset is empty or contains no valid values.");
    struct Case
    {
        const char* what;
        QVector<double> values;
        // Indices of objects, not values.
        QSet<int> missing;
        bool noStamp;
        // Empty means that a graph is expected, and only then are the counts looked at.
        QString message;
        QVector<int> counts;
    };
    // Missing and not finite values must not take part in the bounds either. If the zeros of "one
    // value" did, the range would be 0 to 5 instead of 4 to 6. In "finite among not finite" the
    // bounds come from 1 and 3, so these two land in the first and the last of four bins.
    const Case cases[] = {
        { "all missing", { 1, 2, 3, 4 }, { 0, 1, 2, 3 }, false, invalid, {} },
        // 4 .. 6 and 2 .. 4 in bins of 0.5: the value on the middle break, 1 / (0.5 + 1e-15) =
        // 1.999999999999996, counts in bin 1.
        { "one value", { 5, 0, 0, 0 }, { 1, 2, 3 }, false, QString(), { 0, 1, 0, 0 } },
        { "constant", { 3, 3, 3, 3 }, {}, false, QString(), { 0, 4, 0, 0 } },
        { "only not finite", { kNaN, kInf, -kInf, kNaN }, {}, false, invalid, {} },
        { "finite among not finite", { kNaN, 1, kInf, 3 }, {}, false, QString(), { 1, 0, 0, 1 } },
        { "no stamp", {}, {}, true, invalid, {} },
    };
    int made = 0;
    for (const Case& c : cases) {
        // Without this a refused case would also see the messages of the cases before it.
        warnings.clear();
        MGeoVectorData* geography = Points(4, QStringLiteral("bad%1").arg(made++));
        const DataId id = c.noStamp
                              ? Values(geography, "empty", {}, {})
                              : Values(geography, "v", { c.values }, { TimeStamp(0, 100, true, true) }, c.missing);
        MHistogramWidget* graph = Open(geography, id, 4);
        if (c.message.isEmpty()) {
            ASSERT_TRUE(graph) << c.what;
            EXPECT_TRUE(warnings.isEmpty()) << c.what;
            EXPECT_EQ(Counts(graph), c.counts) << c.what;
        } else {
            EXPECT_FALSE(graph) << c.what;
            // The refused cases after the first follow one that left a graph in the window, so
            // this also checks that a refusal does not leave the former graph standing.
            EXPECT_FALSE(window->GetGraphWidget()) << c.what;
            // Comparing the whole list also demands that the message comes exactly once.
            EXPECT_EQ(warnings, QStringList { c.message }) << c.what;
        }
    }
}

TEST_F(HistogramTest, SelectionsMadeAnywhereMoveTheirObjectsBetweenTheBinsCounts)
{
    MGeoVectorData* geography = Points(8, QStringLiteral("eight"));
    // User bounds 0 .. 4 in four bins: objects 0, 1 in bin 0; 2 in 1; 3, 4, 5 in 2; 6, 7 in 3.
    const DataId id = Values(geography, "v", { { 0.5, 0.7, 1.5, 2.1, 2.2, 2.9, 3.5, 4 } });
    MHistogramWidget* graph = Open(geography, id, 4);
    ASSERT_TRUE(graph);
    // The first argument turns off the dataset's own bounds of 0.5 to 4, which would give bins
    // 0.875 wide. The call to CalculateHistogram after it counts the objects again over the new
    // bounds.
    graph->SetBounds(false, 0, 4);
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    EXPECT_EQ(Counts(graph), (QVector<int> { 2, 1, 3, 2 }));
    MAttributes* selection = geography->GetAttributes(0);
    // The selection is changed on the geography's attributes, not through the graph, so the counts
    // below show that the bars follow it by themselves. Objects 1, 3, 5 and 7 fall in bins 0, 2, 2
    // and 3.
    selection->SetAttributeIds(1, QVector<unsigned> { 1, 3, 5, 7 }, true);
    EXPECT_EQ(SelectedCounts(graph), (QVector<int> { 1, 0, 2, 1 }));
    // Object 3 is selected already and must not be counted twice; only object 4 adds to bin 2.
    selection->SetAttributeIds(1, QVector<unsigned> { 3, 4 }, true);
    EXPECT_EQ(SelectedCounts(graph), (QVector<int> { 1, 0, 3, 1 }));
    // Objects 0 and 2 come on and object 1 goes off. Bin 0 keeps its count of 1 although its
    // selected object has changed, and bin 1 gains one; 0, 2, 3, 4, 5 and 7 remain, six in all.
    selection->ToggleAttributeIds(1, QSet<unsigned> { 0, 1, 2 });
    EXPECT_EQ(SelectedCounts(graph), (QVector<int> { 1, 1, 3, 1 }));
    EXPECT_EQ(graph->GetHistogramLayer()->GetSelectedCount(), 6);
    selection->SetAllAttribute(1, false);
    EXPECT_EQ(SelectedCounts(graph), (QVector<int> { 0, 0, 0, 0 }));
    // A bin's objects selected through the layer, for every view of the geography.
    EXPECT_TRUE(graph->GetHistogramLayer()->SelectBin(2, true));
    // Starting from an empty selection, the ids are exactly the members of bin 2.
    EXPECT_EQ(selection->GetIdsByState(1, true), (QVector<unsigned> { 3, 4, 5 }));
}

TEST_F(HistogramTest, StatisticsLinesForAllAndSelectedData)
{
    // A widget with no dataset still has to give its lines, here with dashes and "Number of
    // points" in place of "Number of data".
    MHistogramWidget empty;
    QStringList placeholder = { "Number of points: -", "Minimum: -",       "Maximum: -",        "Mean: -",
                                "Std dev.: -",         "Coef. of var.: -", "Coef. of skew.: -", "Coef. of kurt.: -" };
    EXPECT_EQ(empty.GetStatEntries(false, 0), placeholder);
    EXPECT_EQ(empty.GetStatEntries(true, 0), placeholder);

    MGeoVectorData* geography = Points(4, QStringLiteral("four"));
    const DataId id = Values(geography, "v", { { 1, 2, 3, 4 } });
    MHistogramWidget* graph = Open(geography, id, 4);
    ASSERT_TRUE(graph);
    graph->SetTime(0);
    QStringList all = graph->GetStatEntries(false, 0);
    ASSERT_EQ(all.size(), 8);
    EXPECT_EQ(all[0], QStringLiteral("Number of data: 4"));
    // The expected text goes through the same formatter, so the test fixes the value and the label
    // but not how a number is written.
    EXPECT_EQ(all[3], QStringLiteral("Mean: ") + FormatNumberToWidth(2.5, 8));
    EXPECT_EQ(all[6], QStringLiteral("Coef. of skew.: ") + FormatNumberToWidth(0, 8));
    // With nothing selected the count is a real 0, while the other lines get dashes, since no
    // value exists for them.
    EXPECT_EQ(graph->GetStatEntries(true, 0),
              (QStringList { "Number of data: 0", "Minimum: -", "Maximum: -", "Mean: -", "Std dev.: -",
                             "Coef. of var.: -", "Coef. of skew.: -", "Coef. of kurt.: -" }));
    geography->GetAttributes(0)->SetAttributeIds(1, QVector<unsigned> { 2 }, true);
    const QStringList one = graph->GetStatEntries(true, 0);
    EXPECT_EQ(one[0], QStringLiteral("Number of data: 1"));
    EXPECT_EQ(one[1], QStringLiteral("Minimum: ") + FormatNumberToWidth(3, 8));
    // One selected value has a deviation of 0, not a dash: only an empty set is without
    // statistics.
    EXPECT_EQ(one[4], QStringLiteral("Std dev.: ") + FormatNumberToWidth(0, 8));
}

TEST_F(HistogramTest, ToolTipTellsTheBarsRangeAndCount)
{
    MGeoVectorData* geography = Points(20, QStringLiteral("twenty"));
    // Objects 12 to 19 keep 0.25; the first twelve run from 0.51 to 0.95. With the break at 0.5
    // that makes bars of 8 and 12.
    QVector<double> values(20, 0.25);
    for (int i = 0; i < 12; ++i)
        values[i] = 0.51 + i * 0.04;
    const DataId id = Values(geography, "v", { values });
    MHistogramWidget* graph = Open(geography, id, 2);
    ASSERT_TRUE(graph);
    graph->SetBounds(false, 0, 1);
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    // The point is in the plot's own units: x on the value axis, y as a count. A y of 3 lies
    // inside both bars.
    EXPECT_EQ(graph->BarText(QPointF(0.75, 3)), QStringLiteral("Bin range: 0.5-1 Object count: 12"));
    EXPECT_EQ(graph->BarText(QPointF(0.25, 3)), QStringLiteral("Bin range: 0-0.5 Object count: 8"));
    // At a height of 11 the point is above the left bar of 8, so there is no text, although the
    // bar to the right reaches that high.
    EXPECT_EQ(graph->BarText(QPointF(0.25, 11)), QString());
}

TEST_F(HistogramTest, EachTimeStampShowsItsOwnBarsOnOneScale)
{
    MGeoVectorData* geography = Points(4, QStringLiteral("stamped"));
    // Half-open stamps leave times 10 and 20 to the later stamp, so no time belongs to two slices;
    // the last one is closed to include its end.
    const QList<TimeStamp> stamps = { TimeStamp(0, 10, true, false), TimeStamp(10, 20, true, false),
                                      TimeStamp(20, 30, true, true) };
    const DataId id = Values(geography, "v", { { 1, 1, 1, 4 }, { 1, 2, 3, 4 }, { 4, 4, 4, 4 } }, stamps);
    MHistogramWidget* graph = Open(geography, id, 4);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetHistogramLayer()->AllBars().size(), 3);
    // Over 1 .. 4 widened: the largest bin of any stamp holds 4 objects.
    EXPECT_EQ(graph->GetLayerCanvas()->GetWorldRect().height(), 4);
    struct Step
    {
        qint64 time;
        QVector<int> counts;
    };
    MGeoLayerCanvas* canvas = graph->GetLayerCanvas();
    // Taken from the bars rather than computed as 0.75, because the bounds are widened a little
    // beyond 1 and 4.
    const double w = graph->GetHistogramLayer()->ShownBars()->Bins().width;
    const double lower = graph->GetLowerBound();
    // Grey where a bar stands half a unit below the height, white above the bar.
    auto heightAt = [&](int bin) {
        // A fresh grab on each call, so repeated calls see later repaints. Pixels are sampled at
        // the middle of the bin at heights 0.5, 1.5 and so on until a white one; a bar of 3 gives
        // 3. The limit of 4 keeps the samples within the vertical scale.
        const QImage image = canvas->viewport()->grab().toImage();
        int height = 0;
        while (height < 4
               && image.pixelColor(canvas->mapFromScene(QPointF(lower + (bin + 0.5) * w, height + 0.5)))
                      != QColor(Qt::white))
            ++height;
        return height;
    };
    // Time 5 comes twice, at the start and after the others, so the bars of a stamp must also
    // return when time goes backwards.
    for (const Step& s : { Step { 5, { 3, 0, 0, 1 } }, Step { 15, { 1, 1, 1, 1 } }, Step { 25, { 0, 0, 0, 4 } },
                           Step { 5, { 3, 0, 0, 1 } } }) {
        graph->SetTime(s.time);
        EXPECT_EQ(Counts(graph), s.counts) << s.time;
        // Object 3 holds the value 4 in each slice, so its bin stays the last one at all the
        // times.
        EXPECT_EQ(graph->GetHistogramLayer()->GetObjectBin(3), 3) << s.time;
        // Painting follows later than the call to SetTime, so the height is polled. Bin 0 suits
        // this because its height differs between neighbouring steps, 3, 1, 0 and 3; once it is
        // right, the repaint has happened and bin 3 can be read directly.
        QTRY_COMPARE_WITH_TIMEOUT(heightAt(0), s.counts[0], 5000);
        EXPECT_EQ(heightAt(3), s.counts[3]) << s.time;
    }
}

class HistogramRecordTest : public HistogramTest
{
protected:
    // The graph window's record with the histogram in it, read back as a project reads it.
    std::unique_ptr<MGraphWindow> RoundTrip(bool& read) { return ReadWindowRecord(SavedRecord(*window), read); }
};

TEST_F(HistogramRecordTest, FixedScaleAndUserBoundsComeBack)
{
    MGeoVectorData* geography = Points(8, QStringLiteral("eight"));
    const DataId id = Values(geography, "v", { { 0.5, 0.7, 1.5, 2.1, 2.2, 2.9, 3.5, 4 } });
    MHistogramWidget* graph = Open(geography, id, 4);
    ASSERT_TRUE(graph);
    graph->SetBounds(false, 0, 4);
    // A top of 9 cannot be mistaken for a computed one, since the largest bin holds 3 objects.
    graph->SetFixedScale(true, 9);
    ASSERT_TRUE(graph->CalculateHistogram(graph->GetHistogramLayer()));
    bool read = false;
    std::unique_ptr<MGraphWindow> back = RoundTrip(read);
    ASSERT_TRUE(back);
    EXPECT_TRUE(read);
    auto* restored = dynamic_cast<MHistogramWidget*>(back->GetGraphWidget());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->GetDataId(), id);
    EXPECT_FALSE(restored->GetUseDatasetBounds());
    EXPECT_EQ(restored->GetLowerBound(), 0);
    EXPECT_EQ(restored->GetUpperBound(), 4);
    // The width comes from the user's bounds and the height from the fixed top, so one comparison
    // covers both settings.
    EXPECT_EQ(restored->GetLayerCanvas()->GetWorldRect(), QRectF(0, 0, 4, 9));
    EXPECT_EQ(Counts(restored), (QVector<int> { 2, 1, 3, 2 }));
    EXPECT_EQ(restored->GetYAxisTitle(), QStringLiteral("Frequency"));
    EXPECT_EQ(restored->GetXAxisTitle(), QStringLiteral("v"));
}

TEST_F(HistogramRecordTest, SettingsNoDialogGivesAreRefusedAsCorrupt)
{
    MGeoVectorData* geography = Points(4, QStringLiteral("four"));
    const DataId id = Values(geography, "v", { { 1, 2, 3, 4 } });
    struct Case
    {
        const char* what;
        // Changes one setting on a graph that is otherwise valid, so a refusal can be put down to
        // that setting.
        std::function<void(MHistogramWidget*)> spoil;
    };
    // The values go in through the setters and no histogram is calculated before saving, so the
    // billion bins are only written to the record, and it is the reading that must refuse them.
    const Case cases[] = {
        { "no X ticks", [](MHistogramWidget* g) { g->SetXTickCount(0); } },
        { "one Y tick", [](MHistogramWidget* g) { g->SetYTickCount(1); } },
        { "a billion bins", [](MHistogramWidget* g) { g->SetBinCount(1000000000); } },
        { "no bins", [](MHistogramWidget* g) { g->SetBinCount(0); } },
        { "descending bounds", [](MHistogramWidget* g) { g->SetBounds(false, 4, 1); } },
        { "infinite bound", [](MHistogramWidget* g) { g->SetBounds(false, 0, kInf); } },
        { "scale top of 0", [](MHistogramWidget* g) { g->SetFixedScale(true, 0); } },
    };
    for (const Case& c : cases) {
        // Opened anew for each case so that the settings of earlier cases do not pile up.
        MHistogramWidget* graph = Open(geography, id, 4);
        ASSERT_TRUE(graph) << c.what;
        c.spoil(graph);
        bool read = true;
        EXPECT_FALSE(RoundTrip(read)) << c.what;
        // Passed over by its length: the project goes on after it.
        EXPECT_TRUE(read) << c.what;
    }
}

// A raster's pixels are counted stamp by stamp through the raster's intervals; the bars follow the
// realization and count again after objects were removed; records of the versions before and
// after the one that added the bounds.
TEST_F(HistogramTest, ARastersPixelsAreCountedStampByStamp)
{
    // Four pixels over an extent of 6 by 8. The ids returned are negative on failure, hence the
    // checks before they are used.
    const int grid = VELT_CreateNewRasterGeography(QStringLiteral("grid"), 2, 2, QRectF(0, 0, 6, 8), Span(0, 100),
                                                   DateOnly, QString(), QString());
    ASSERT_GE(grid, 0);
    const int pixels = VELT_NewRasterDataset(grid, QStringLiteral("z"), DataTypeCode::RasterDecimal, 64, 1, QString());
    ASSERT_GE(pixels, 0);
    // -9 marks the missing pixel.
    ASSERT_TRUE(
        VELT_AddRasterValues(pixels, 0, Span(0, 50, true, false), QVector<double> { 1, 2, 7, -9 }, -9.0, true, false));
    // Together with the first slice this sets the range of 1 to 7; the value -9 given as missing
    // must not lower it.
    ASSERT_TRUE(VELT_AddRasterValues(pixels, 0, Span(50, 100), QVector<double> { 7, 7, 6, 1 }, -9.0, true, false));
    MHistogramWidget* graph = Open(controller.GetGeoData().value(grid), DataId(pixels), 2);
    ASSERT_TRUE(graph) << qPrintable(warnings.join('\n'));
    // Two bins 3 wide over 1 to 7, found in both stamps: 1 and 2 below 4, 6 and 7 above.
    EXPECT_EQ(graph->GetHistogramLayer()->AllBars().size(), 2);
    graph->SetTime(20);
    // The counts add up to 3, as the missing pixel is in no bin.
    EXPECT_EQ(Counts(graph), (QVector<int> { 2, 1 }));
    graph->SetTime(70);
    EXPECT_EQ(Counts(graph), (QVector<int> { 1, 3 }));
}

TEST_F(HistogramTest, TheBarsFollowTheRealization)
{
    MGeoVectorData* four = Points(4, QStringLiteral("four"));
    ASSERT_TRUE(four);
    MVectorDataSource* source = four->GetVectorDataSource();
    // Built by hand because Values makes datasets with a single realization; the second argument
    // of AddTimeSliceValues below is the realization's index.
    const int id = source->NewVectorDataset(QStringLiteral("v"), DataTypeCode::Decimal, MVectorDataset::TimeSlice, 2);
    const TimeStamp stamp(0, 100, true, true);
    ASSERT_TRUE(source->AddTimeSliceValues(id, 0, stamp, QVector<double> { 1, 2, 6, 7 }, {}, true, true));
    ASSERT_TRUE(source->AddTimeSliceValues(id, 1, stamp, QVector<double> { 1, 1, 2, 7 }, {}, true, true));
    MHistogramWidget* graph = Open(four, DataId(id), 2);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->GetRealizationCount(), 2);
    // Bins 3 wide over 1 to 7.
    EXPECT_EQ(Counts(graph), (QVector<int> { 2, 2 }));
    // No call to CalculateHistogram is needed here: changing the realization has to bring the new
    // counts by itself. The values 1, 1 and 2 are below 4, and 7 is above.
    graph->SetRealization(1);
    EXPECT_EQ(Counts(graph), (QVector<int> { 3, 1 }));
    graph->SetRealization(0);
    EXPECT_EQ(Counts(graph), (QVector<int> { 2, 2 }));
}

TEST_F(HistogramTest, RemovedObjectsLeaveTheBars)
{
    MGeoVectorData* four = Points(4, QStringLiteral("four"));
    ASSERT_TRUE(four);
    MHistogramWidget* graph = Open(four, Values(four, "v", { { 1, 2, 6, 7 } }), 2);
    ASSERT_TRUE(graph);
    EXPECT_EQ(Counts(graph), (QVector<int> { 2, 2 }));
    // Without the object valued 1 the bins are 2.5 wide over 2 to 7: 2 below 4.5, 6 and 7 above.
    four->RemoveObjects({ 0 });
    // The slot is called by its name, so the argument types must match its signature as written.
    // The window lives in this thread, so the call runs at once and the bars are up to date on the
    // next line.
    QMetaObject::invokeMethod(window, "ObjectsWereRemovedSlot", Q_ARG(int, four->GetId()),
                              Q_ARG(QSet<int>, QSet<int> { 0 }));
    EXPECT_EQ(Counts(graph), (QVector<int> { 1, 2 }));
    // A tolerance is needed because the bound is the smallest remaining value, 2, moved outwards
    // by about 1e-15.
    EXPECT_EQ(graph->GetLowerBound() < 2.0 + 1e-9 && graph->GetLowerBound() > 2.0 - 1e-9, true);
}

// The histogram's own record as a project of the version writes it, with no layer: the canvas, the
// axis fields, the histogram's fields, and a layer count of 0.
QByteArray OldHistogramRecord(int version, const DataId& dataset)
{
    // The order and the width of the written values are the format itself, which is why the
    // integers are cast to fixed sizes; a plain change of type would shift all that follows.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    // Canvas before 112001: the world's corners, four unused corners and an int; the font; a double.
    out << 0.0 << 7.0 << 0.0 << 9.0;
    for (int i = 0; i < 4; ++i)
        out << 0.0;
    out << qint32(0) << QFont() << 0.0;
    // Axis fields, with the four ints of versions up to 112000.
    out << qint32(5) << QFont() << qint32(1) << qint32(5) << qint32(3) << QStringLiteral("v")
        << QStringLiteral("Frequency");
    for (int i = 0; i < 4; ++i)
        out << qint32(0);
    // Dataset, bin count of 2 and the flag for the fixed scale; its top of 9 comes further down,
    // after the newer versions' own flag.
    out << dataset << qint32(2) << qint8(1);
    // Zero here means that the dataset's bounds are not used, so 1.5 and 6.5 below apply.
    if (version >= 101000)
        out << qint8(0);
    out << qint32(9);
    if (version >= 101000)
        out << 1.5 << 6.5;
    out << qint32(0);
    return buffer.data();
}

TEST_F(HistogramTest, BoundsAreReadFromRecordsOfTheirVersionOn)
{
    const struct
    {
        int written;
        int read;
        // Whether the reader takes up the record exactly, to its last byte.
        bool whole;
        bool datasetBounds;
        double lower, upper;
    } cases[] = {
        // Before the bounds: the dataset's own bounds, whatever the widget held.
        { 100999, 100999, true, true, 0.0, 0.0 },
        { 101000, 101000, true, false, 1.5, 6.5 },
        // Read as the older version, the newer record's flag and bounds are left over.
        { 101000, 100999, false, true, 0.0, 0.0 },
    };
    for (const auto& c : cases) {
        // Must outlive the buffer, which works on this array through a pointer and keeps no copy.
        QByteArray bytes = OldHistogramRecord(c.written, DataId(5));
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QDataStream in(&buffer);
        // Sets the version that Restore goes by and has to exist before that call; it ends with
        // the loop's pass, so the next case starts clean.
        LoadingVersionScope scope(c.read);
        MHistogramWidget graph;
        graph.Restore(in);
        // Both halves count: reading too much spoils the stream's status, reading too little
        // leaves bytes before the end.
        EXPECT_EQ(in.status() == QDataStream::Ok && in.atEnd(), c.whole) << c.written << " read as " << c.read;
        // Read as the older version, the flag byte is taken as the first byte of the fixed top, so
        // the fields after it are displaced and there is nothing meaningful to compare.
        if (!c.whole)
            continue;
        EXPECT_EQ(graph.GetDataId(), DataId(5)) << c.written;
        EXPECT_EQ(graph.GetBinCount(), 2) << c.written;
        EXPECT_TRUE(graph.GetUseFixedScale()) << c.written;
        EXPECT_EQ(graph.GetFixedTop(), 9) << c.written;
        EXPECT_EQ(graph.GetUseDatasetBounds(), c.datasetBounds) << c.written;
        if (!c.datasetBounds) {
            EXPECT_EQ(graph.GetLowerBound(), c.lower);
            EXPECT_EQ(graph.GetUpperBound(), c.upper);
        }
    }
}
