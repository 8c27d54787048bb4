// Values that the cluster methods refuse, and runs that end without results: each gives its message
// and leaves no dataset and no cluster set behind.

#include "ClusterFixture.h"

#include "CoreApplicationEnvironment.h"
#include "MVectorDataset.h"
#include "ProgressCanceller.h"

#include <optional>

// Builds five unit squares and three points with matching case and population datasets, then puts
// each refused or canceled run through one table-driven test. Every row starts from the same eight
// valid values and changes one thing in them, in the geography or in the timing of Cancel. The
// test records the dataset names, runs the method, looks for the message and compares the names
// again. The rows share the geographies and the recorder, so the state one row leaves must be
// reset around the next.
class RefusalTest : public ClusterTest
{
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        // Four squares in a row and an island that touches none of them. The island's 100 people
        // cannot reach a threshold of 250, which brings up the skipped-list line that one cancel
        // case waits for.
        geography = Squares({ { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 10, 10 } });
        points = PointGeography({ { 0, 0 }, { 1, 0 }, { 3, 0 } });
        cases = Dataset(geography, { 1, 2, 3, 4, 5 }, 0, 100, QStringLiteral("cases"));
        // The total is 500, so a threshold of 501 is the smallest that exceeds it.
        populations = Dataset(geography, { 100, 100, 100, 100, 100 }, 0, 100, QStringLiteral("pop"));
        pointCases = Dataset(points, { 1, 2, 3 }, 0, 100, QStringLiteral("cases"));
        pointPopulations = Dataset(points, { 100, 100, 100 }, 0, 100, QStringLiteral("pop"));
    }

    int geography = -1, points = -1, cases = -1, populations = -1, pointCases = -1, pointPopulations = -1;
};

namespace {
// The event loop through which the progress dialog lets a press of Cancel in.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// Both methods take eight values in the same order; the fifth differs in meaning, the population
// threshold for Turnbull and the case count k for BesagAndNewell.
QVector<MethodParameter> Values8(int cases, int populations, const MethodParameter& fifth, qint64 runs)
{
    return { IntegerValue(cases),
             IntegerValue(populations),
             IntegerValue(0),
             IntegerValue(100),
             fifth,
             IntegerValue(runs),
             DecimalValue(0.05),
             TextValue(QStringLiteral("out")) };
}
} // namespace

TEST_F(RefusalTest, EachRefusalLeavesNothing)
{
    struct Case
    {
        const char* what;
        const char* key;
        bool onPoints;
        // Takes the vector by value, so a row edits its own copy of the valid values.
        std::function<QVector<MethodParameter>(QVector<MethodParameter>)> values;
        // Runs before the dataset names are recorded and before the method starts.
        std::function<void()> before;
        const char* message;
    };
    const auto keep = [](QVector<MethodParameter> v) { return v; };
    const auto nothing = [] {};
    // Presses Cancel once the bar passes a value: past the half that the clusters take, within the
    // runs; past the start, within the clusters.
    std::optional<ProgressCanceller> canceller;
    const QVector<Case> table {
        { "provisional geography", "Turnbull", false, keep,
          [&] { VectorGeography(geography)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy")); },
          "Turnbull's method can't be run on a provisional geography" },
        { "provisional geography", "BesagAndNewell", true,
          [](QVector<MethodParameter> v) {
        // The common fifth value of 250 exceeds the 6 cases on the points; with k = 2 the
        // provisional tag is the one reason left to refuse.
        v[4] = IntegerValue(2);
        return v;
         },
          [&] { VectorGeography(points)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy")); },
          "Besag and Newell can't be run on a provisional geography" },
        { "threshold above the total", "Turnbull", false,
          [](QVector<MethodParameter> v) {
        v[4] = IntegerValue(501);
        return v;
         },
          nothing, "Turnbull's method was unable to create any clusters.  See the log for more information" },
        { "threshold of 0", "Turnbull", false,
          [](QVector<MethodParameter> v) {
        v[4] = IntegerValue(0);
        return v;
         },
          nothing, "Turnbull's method: the population threshold must be at least 1" },
        { "k = 0.5", "BesagAndNewell", true,
          [](QVector<MethodParameter> v) {
        v[4] = DecimalValue(0.5);
        return v;
         },
          nothing, "the cluster case count (k) must be a whole number of at least 1" },
        { "k = 2.5", "BesagAndNewell", true,
          [](QVector<MethodParameter> v) {
        // Above 1 but not whole, so a check of the lower bound alone would let it through; 0.5
        // fails on both counts.
        v[4] = DecimalValue(2.5);
        return v;
         },
          nothing, "the cluster case count (k) must be a whole number of at least 1" },
        { "short vector", "Turnbull", false,
          [](QVector<MethodParameter> v) {
        v.resize(7);
        return v;
         },
          nothing, "<b>Turnbull's method:</b> incorrect number of input parameters (7 instead of 8)" },
        { "short vector", "BesagAndNewell", true,
          [](QVector<MethodParameter> v) {
        // Keeps the two datasets and the interval, so even the fifth value is gone and the count
        // has to be checked before it is read.
        v.resize(4);
        return v;
         },
          nothing, "<b>Besag and Newell's method:</b> incorrect number of input parameters (4 instead of 8)" },
        { "polygons", "BesagAndNewell", false,
          [](QVector<MethodParameter> v) {
        v[4] = IntegerValue(2);
        return v;
         },
          nothing, "Besag and Newell's method runs on point geographies only" },
        // The island's skipped-list line presses Cancel, which the first run sees.
        { "cancel during the runs", "Turnbull", false,
          [](QVector<MethodParameter> v) {
        // The row of squares holds 400 people and can reach 250, so clusters exist and the run
        // goes on past the island's log line.
        v[4] = IntegerValue(250);
        return v;
         },
          [&] { recorder.cancelOnLog = QStringLiteral("Some objects were skipped"); }, "Turnbull canceled" },
        // Pressed once the bar has moved on from the start, while the clusters are built.
        { "cancel while building the clusters", "Turnbull", true, keep, [&] { canceller.emplace(1); },
          "Turnbull canceled" },
        { "cancel during the runs", "BesagAndNewell", true,
          [](QVector<MethodParameter> v) {
        v[4] = IntegerValue(2);
        // More runs than the usual 99 leave the bar time to pass 51 while the runs are still
        // going.
        v[5] = IntegerValue(999);
        return v;
         },
          [&] { canceller.emplace(51); }, "Besag and Newell method canceled" },
        };
    for (const Case& c : table) {
        SCOPED_TRACE(std::string(c.key) + ": " + c.what);
        // A message left by an earlier row would otherwise satisfy this row's check.
        recorder.log.clear();
        recorder.cancelOnLog.clear();
        const int g = c.onPoints ? points : geography;
        c.before();
        const QStringList before = DatasetNames(g);
        const QVector<MethodParameter> values = c.values(Values8(
            c.onPoints ? pointCases : cases, c.onPoints ? pointPopulations : populations, IntegerValue(250), 99));
        EXPECT_FALSE(Run(c.key, values));
        // A refusal may arrive in the log or as a warning, and either counts.
        EXPECT_TRUE(LogHas(QString::fromUtf8(c.message)) || Warned(QString::fromUtf8(c.message)))
            << recorder.log.join('\n').toStdString() << Warnings().join('\n').toStdString();
        Warnings().clear();
        EXPECT_EQ(before, DatasetNames(g));
        EXPECT_TRUE(ClusterSets(g).isEmpty());
        EXPECT_TRUE(recorder.maps.isEmpty());
        if (canceller) {
            // One press shows that the bar did pass the value and that Cancel was what ended the
            // run.
            EXPECT_EQ(1, canceller->Presses());
            // The runs never came to the cluster count.
            EXPECT_FALSE(LogHas(QStringLiteral("Cluster count")));
            // Must be gone before the next row, whose progress bar it could otherwise cancel.
            canceller.reset();
        }
        // Later rows use the same geographies, so the Dummy tag of a provisional row must not stay
        // on them.
        VectorGeography(g)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral(""));
    }
}
