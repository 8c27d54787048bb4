// Turnbull and Besag-Newell on NY8 (Cases, POP8) and sids (SID74, BIR74) as points, against the
// figures that tests/data/clusters/reference.R works out in plain R from the methods' formulas:
// clusters and statistics to 1e-12, Monte Carlo P values within 4 binomial standard errors of the
// script's 99,999 runs.

#include "ClusterFixture.h"

#include "TestPaths.h"

#include <QFile>
#include <QTextStream>

namespace {
// Runs is handed to both methods and, with ScriptRuns, sets the tolerance in ExpectSameP.
// ScriptRuns has to match the run count behind the script's files, or the P value checks become
// too strict or too loose.
constexpr int ScriptRuns = 99999;
constexpr int Runs = 9999;

// The header line is dropped and blank lines are skipped, so row i belongs to object i. A file
// that can't be opened records a failure and gives an empty list, which the row counts asserted in
// the tests then catch.
QList<QStringList> Rows(const QString& name)
{
    QFile file(TestPaths::Data(QStringLiteral("clusters/")) + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
    QList<QStringList> rows;
    QTextStream in(&file);
    in.readLine();
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            rows << line.split(QLatin1Char(','));
    }
    return rows;
}

// Object -> (member, weight) as the script lists them ("id:weight;...").
QVector<QPair<int, double>> Members(const QString& text)
{
    QVector<QPair<int, double>> members;
    // "4:1;7:0.25" gives (4, 1) and (7, 0.25); an id without a weight counts whole. split keeps
    // empty parts, so the result has at least one member and last() may be called on it.
    for (const QString& member : text.split(QLatin1Char(';'))) {
        const QStringList parts = member.split(QLatin1Char(':'));
        members.append({ parts[0].toInt(), parts.size() > 1 ? parts[1].toDouble() : 1.0 });
    }
    return members;
}

// The two estimates of one P value differ by at most 4 standard errors of their difference, once
// the difference of their expectations is taken off: (c + 1)/(M + 1) with c ~ Binomial(M, p) has
// the expectation p + (1 - p)/(M + 1), which for P values near 0 the fewer runs lift the more.
void ExpectSameP(double script, double ours, const std::string& what)
{
    const double p = script;
    // For p = 0.05 the standard error is sqrt(0.0475 * 0.00011) = 0.0023, so about 0.009 is
    // allowed. For p = 0.00001 four errors are 0.00013 and the lift is 0.00009, too large a share
    // to ignore. At p = 1 both vanish and the 1e-12 leaves room for rounding.
    const double se = std::sqrt(p * (1 - p) * (1.0 / Runs + 1.0 / ScriptRuns));
    const double lift = (1 - p) * (1.0 / (Runs + 1) - 1.0 / (ScriptRuns + 1));
    EXPECT_LE(std::fabs(ours - script - lift), 4 * se + 1e-12) << what << ": " << ours << " against " << script;
}

// The name and the numbers also form the names of the script's files, so a new threshold or k
// needs a file worked out for it.
struct Layer
{
    const char* name;
    int threshold;
    int k;
};
} // namespace

class ReferenceTest : public ClusterTest, public ::testing::WithParamInterface<Layer>
{
protected:
    void SetUp() override
    {
        ClusterTest::SetUp();
        const Layer layer = GetParam();
        const QList<QStringList> rows = Rows(QStringLiteral("%1_points.csv").arg(QLatin1String(layer.name)));
        QVector<QPointF> points;
        QVector<double> cases, populations;
        QRectF box;
        for (const QStringList& row : rows) {
            points << QPointF(row[0].toDouble(), row[1].toDouble());
            cases << row[2].toDouble();
            populations << row[3].toDouble();
            // united ignores a null rectangle, so each point enters as a 1 by 1 square. Points (0,
            // 0) and (5, 3) give a box from (0, 0) to (6, 4), before the margin of 10.
            box = box.isNull() ? QRectF(points.last(), QSizeF(1, 1)) : box.united(QRectF(points.last(), QSizeF(1, 1)));
        }
        // Objects are created in row order, which lets the tests compare object i with row i and
        // member ids with the script's ids directly.
        geography = BuildGeography(box.adjusted(-10, -10, 10, 10), 0, 100, [&] {
            for (const QPointF& p : points)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                    return false;
            return true;
        });
        ASSERT_GE(geography, 0);
        n = points.size();
        casesId = Dataset(geography, cases, 0, 100, QStringLiteral("cases"));
        populationId = Dataset(geography, populations, 0, 100, QStringLiteral("population"));
    }

    int geography = -1, casesId = -1, populationId = -1, n = 0;
};

TEST_P(ReferenceTest, TurnbullOnPoints)
{
    const Layer layer = GetParam();
    ASSERT_TRUE(Run("Turnbull", { IntegerValue(casesId), IntegerValue(populationId), IntegerValue(0), IntegerValue(100),
                                  IntegerValue(layer.threshold), IntegerValue(Runs), DecimalValue(0.05),
                                  TextValue(QStringLiteral("TB")) }));
    const QList<QStringList> rows =
        Rows(QStringLiteral("%1_turnbull_points_%2.csv").arg(QLatin1String(layer.name)).arg(layer.threshold));
    ASSERT_EQ(n, rows.size());
    const QVector<double> statistic = Values(report.datasetIds[0], 50);
    const QVector<double> p = Values(report.datasetIds[1], 50);
    const auto clusters = Clusters(ClusterSets(geography).value(QStringLiteral("TB clusters"), -1), n, 50);
    int fractional = 0;
    for (int i = 0; i < n; ++i) {
        const double expected = rows[i][1].toDouble();
        // The tolerance is relative above 1 and absolute below: an expected 2500 may be off by
        // 2.5e-9.
        EXPECT_NEAR(expected, statistic[i], 1e-12 * std::max(1.0, std::fabs(expected))) << "object " << i;
        ExpectSameP(rows[i][2].toDouble(), p[i], "P of object " + std::to_string(i));
        const QVector<QPair<int, double>> members = Members(rows[i][4]);
        // Equal sizes are asserted first because the loop indexes both lists by m; members must
        // also come in the script's order.
        ASSERT_EQ(members.size(), clusters[i].size()) << "object " << i;
        for (int m = 0; m < members.size(); ++m) {
            EXPECT_EQ(members[m].first, clusters[i][m].first) << "object " << i << " member " << m;
            // The cluster set keeps the shares as floats.
            EXPECT_NEAR(members[m].second, clusters[i][m].second, 1e-7) << "object " << i << " member " << m;
        }
        fractional += members.last().second < 1.0 ? 1 : 0;
    }
    // Nearly every cluster ends with a member taken in part.
    EXPECT_GT(fractional, n / 2);
}

TEST_P(ReferenceTest, BesagNewellOnPoints)
{
    const Layer layer = GetParam();
    ASSERT_TRUE(Run("BesagAndNewell", { IntegerValue(casesId), IntegerValue(populationId), IntegerValue(0),
                                        IntegerValue(100), IntegerValue(layer.k), IntegerValue(Runs),
                                        DecimalValue(0.05), TextValue(QStringLiteral("BN")) }));
    const QList<QStringList> rows =
        Rows(QStringLiteral("%1_besag_newell_%2.csv").arg(QLatin1String(layer.name)).arg(layer.k));
    ASSERT_EQ(n, rows.size());
    const QVector<double> sizes = Values(report.datasetIds[0], 50);
    const QVector<double> p = Values(report.datasetIds[1], 50);
    const auto clusters = Clusters(ClusterSets(geography).value(QStringLiteral("BN clusters"), -1), n, 50);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(rows[i][1].toDouble(), sizes[i]) << "object " << i;
        // Unlike Turnbull's, this P value has to agree to 1e-12, so sampling error has no place in
        // it. The cluster count's P value below gets the Monte Carlo tolerance.
        EXPECT_NEAR(rows[i][2].toDouble(), p[i], 1e-12) << "object " << i;
        QVector<int> ids;
        for (const auto& member : clusters[i])
            ids << member.first;
        QVector<int> expected;
        for (const QString& id : rows[i][3].split(QLatin1Char(';')))
            expected << id.toInt();
        EXPECT_EQ(expected, ids) << "object " << i;
    }
    for (const QStringList& row : Rows(QStringLiteral("besag_newell_counts.csv"))) {
        if (row[0] != QLatin1String(layer.name))
            continue;
        // One log entry holds both the count and its P value, separated by a line break. Without
        // such an entry value(0) is an empty string, and the check fails instead of reading out of
        // range.
        const QString line = recorder.log.filter(QStringLiteral("Cluster count at time=")).value(0);
        EXPECT_TRUE(line.contains(QStringLiteral(": %1\nCluster count P value: ").arg(row[2]))) << line.toStdString();
        const double ours = line.section(QStringLiteral("P value: "), 1).toDouble();
        ExpectSameP(row[3].toDouble(), ours, "cluster count P");
    }
}

INSTANTIATE_TEST_SUITE_P(SpData, ReferenceTest,
                         ::testing::Values(Layer { "ny8", 5000, 10 }, Layer { "sids", 10000, 20 }),
                         [](const ::testing::TestParamInfo<Layer>& info) { return std::string(info.param.name); });
