// Geographically weighted regression on baltim's house sales run as the host runs it, on a headless
// project: kernels, neighbour sets, local fits and the cross-validated bandwidth against the fits
// worked in R from the formulas (gwr.R); another output geography; the same datasets on 1, 2 and
// 8 threads; bad input refused or skipped with its message, leaving no dataset behind.

#include "LocalStatsFixture.h"
#include "FormatSignificant.h"
#include "GWRBandwidth.h"
#include "GWRNeighbourGrid.h"
#include "GWRReference.h"
#include "GWRRun.h"
#include "MVectorDataSource.h"
#include "RegressionModelManager.h"
#include "PoolSizes.h"

#include <QRegularExpression>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const GWRReference& Reference() { return GWRReference::Get(); }

struct GWRSettings
{
    int source = -1;
    int model = -1;
    int output = -1;
    QString type = QStringLiteral("Linear");
    QString neighbours = QStringLiteral("Nearest neighbor");
    double range = 10.0;
    qint64 count = 20;
    QString kernel = QStringLiteral("Equal weights");
    QString bandwidthMethod = QStringLiteral("Specify");
    double bandwidth = 100.0;
    bool givenRange = false;
    double minimum = 1.0;
    double maximum = 100.0;
    qint64 steps = 100;
    int weightDataset = -1;
    qint64 start = 0;
    qint64 end = 100;
    bool termOutputs = true;
    bool variableOutputs = false;

    QVector<MethodParameter> Values() const
    {
        const auto yes = [](bool on) { return TextValue(on ? QStringLiteral("Yes") : QStringLiteral("No")); };
        return { IntegerValue(source),
                 IntegerValue(model),
                 TextValue(output >= 0 ? QStringLiteral("Specify") : QStringLiteral("Same as source")),
                 IntegerValue(output),
                 TextValue(type),
                 TextValue(neighbours),
                 DecimalValue(range),
                 IntegerValue(count),
                 TextValue(kernel),
                 TextValue(bandwidthMethod),
                 DecimalValue(bandwidth),
                 yes(givenRange),
                 DecimalValue(minimum),
                 DecimalValue(maximum),
                 IntegerValue(steps),
                 yes(weightDataset >= 0),
                 IntegerValue(weightDataset),
                 IntegerValue(start),
                 IntegerValue(end),
                 yes(termOutputs),
                 yes(variableOutputs),
                 TextValue(QStringLiteral("GWR")) };
    }
};

class GWRRunTest : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        LocalStatsTest::SetUp();
        RegressionModelManager::instance = new RegressionModelManager;
        ModelDataAccess::Current() = ModelDataAccess::FromProject();
        ASSERT_EQ(211, Reference().points.size()) << "gwr.txt not read";
    }
    void TearDown() override
    {
        delete RegressionModelManager::instance;
        RegressionModelManager::instance = nullptr;
        QThreadPool::globalInstance()->setMaxThreadCount(QThread::idealThreadCount());
        LocalStatsTest::TearDown();
    }

    int Model(int geography, int dependent, const QList<int>& independents, bool zeroIntercept = false)
    {
        QList<RegressionTerm> terms;
        for (int id : independents) {
            RegressionTerm term;
            term.datasetIds = { id };
            terms << term;
        }
        auto* model =
            new RegressionModel(geography, QStringLiteral("model"), dependent, independents, terms, zeroIntercept);
        RegressionModelManager::instance->AddRegressionModel(geography, model);
        return model->GetId();
    }

    // baltim's points with PRICE (or PRICE above its median) on NROOM, AGE and SQFT; for Poisson
    // NROOM on AGE, SQFT and NBATH.
    // With pointsBox the geography's rectangle is that of the points, as an imported one's is;
    // otherwise the fixture's box of 2000 by 2000.
    GWRSettings Baltim(const QString& family = QStringLiteral("linear"), bool pointsBox = false)
    {
        const GWRReference& r = Reference();
        QVector<QPointF> points;
        double left = HUGE_VAL, right = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
        for (const QVector<double>& p : r.points) {
            points << QPointF(p[0], p[1]);
            left = std::min(left, p[0]);
            right = std::max(right, p[0]);
            bottom = std::min(bottom, p[1]);
            top = std::max(top, p[1]);
        }
        const QRectF box(left, bottom, right - left, top - bottom);
        GWRSettings s;
        s.source = pointsBox ? BuildGeography(
                       box, 0, 100,
                       [&] {
            for (const QPointF& p : points)
                if (!VELT_AddPointToChain(unsigned(VELT_CreateNewObjectChain()), p, Span(0, 100)))
                    return false;
            return true;
                       })
            : PointGeography(points);
        QMap<QString, int> ids;
        const char* names[] = { "PRICE", "NROOM", "AGE", "SQFT", "HIGH", "NBATH" };
        for (int j = 0; j < 6; ++j)
            ids[QString::fromLatin1(names[j])] =
                Dataset(s.source, r.Column(j + 2), 0, 100, QString::fromLatin1(names[j]));
        const QStringList model = ModelNames(family);
        QList<int> independents;
        for (int j = 1; j < model.size(); ++j)
            independents << ids[model[j]];
        s.model = Model(s.source, ids[model[0]], independents);
        s.type = family == QLatin1String("logistic")  ? QStringLiteral("Logistic")
                 : family == QLatin1String("poisson") ? QStringLiteral("Poisson")
                                                      : QStringLiteral("Linear");
        return s;
    }

    // The response, then the three variables, of gwr.R's cases of the family.
    static QStringList ModelNames(const QString& family)
    {
        if (family == QLatin1String("poisson"))
            return { "NROOM", "AGE", "SQFT", "NBATH" };
        return { family == QLatin1String("logistic") ? "HIGH" : "PRICE", "NROOM", "AGE", "SQFT" };
    }

    // The settings of a case of gwr.R.
    static void Apply(const GWRCase& c, GWRSettings& s)
    {
        s.kernel = c.kernel == QLatin1String("adaptive")   ? QStringLiteral("Bisquare-Adaptive")
                   : c.kernel == QLatin1String("bisquare") ? QStringLiteral("Bisquare-Fixed")
                   : c.kernel == QLatin1String("gaussian") ? QStringLiteral("Gaussian")
                                                           : QStringLiteral("Equal weights");
        s.neighbours =
            c.neighbours == QLatin1String("knn") ? QStringLiteral("Nearest neighbor") : QStringLiteral("Range");
        s.count = qint64(c.size);
        s.range = c.size;
        s.bandwidth = c.bandwidth;
    }

    // One interval of the settings' nearest-neighbour search at time 50, read as the run reads it,
    // with a tree of its own (deleted by the caller).
    bool NearestInterval(const GWRSettings& s, GWRSourceRows& rows, GWRModelLayout& layout, GWRInterval& interval)
    {
        const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
        if (!model || rows.Read(*model, 50, false, -1) != DesignResult::Built)
            return false;
        layout.type = s.type;
        interval.rows = &rows;
        interval.layout = &layout;
        interval.kernel = GWRKernelOf(s.kernel);
        interval.rule.count = int(s.count);
        interval.tree = VELT_CreatePointTreeFromGeography(s.source, 50, PT_RotationMatrix());
        for (const QVector<double>& p : Reference().points) {
            interval.sourcePoints << QPointF(p[0], p[1]);
            interval.sourceHasPoint << true;
        }
        return interval.tree >= 0;
    }

    int Output(int geography, const QString& name)
    {
        const GeoProps props = VELT_GetGeographyProperties(geography);
        for (const DataId& id : props.datasetIds)
            if (VELT_GetDatasetProperties(id).name == name)
                return VELT_GetDatasetProperties(id).id;
        return -1;
    }

    QVector<double> OutputValues(int geography, const QString& name)
    {
        const int id = Output(geography, name);
        EXPECT_GE(id, 0) << name.toStdString();
        return id >= 0 ? Values(id, 50) : QVector<double>();
    }

    bool Logged(const QString& text) const
    {
        for (const QString& line : recorder.log)
            if (line.contains(text))
                return true;
        return false;
    }

    QString Log() const { return recorder.log.join(QLatin1Char('\n')); }

    MethodReport report;
};

void ExpectNear(double expected, double actual, double tolerance, const std::string& what)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << ": expected missing, got " << actual;
        return;
    }
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(1.0, std::fabs(expected)))
        << what << ": expected " << expected << " got " << actual;
}

// The kernels worked by hand: bisquare (1 - d²/b²)² inside the bandwidth and 0 from it on, also
// beyond it where the unclipped formula would grow again (at 1.5b it would give 1.5625); Gaussian
// exp(-d²/b²).
TEST(GWRKernelTable, GivesTheWeightsWorkedByHand)
{
    struct Row
    {
        const char* kernel;
        double d, b, weight;
    } rows[] = { { "Bisquare-Fixed", 0.0, 2.0, 1.0 },
                 { "Bisquare-Fixed", 1.0, 2.0, 0.5625 },
                 { "Bisquare-Adaptive", 1.0, 2.0, 0.5625 },
                 { "Bisquare-Fixed", 2.0, 2.0, 0.0 },
                 { "Bisquare-Fixed", 3.0, 2.0, 0.0 },
                 { "Bisquare-Adaptive", 4.0, 2.0, 0.0 },
                 { "Gaussian", 0.0, 2.0, 1.0 },
                 { "Gaussian", 2.0, 2.0, std::exp(-1.0) },
                 { "Gaussian", 3.0, 2.0, std::exp(-2.25) },
                 { "Equal weights", 50.0, 2.0, 1.0 },
                 { "anything else", 3.0, 2.0, 1.0 } };
    for (const Row& row : rows)
        EXPECT_DOUBLE_EQ(row.weight, KernelWeight(GWRKernelOf(QString::fromLatin1(row.kernel)), row.d * row.d, row.b))
            << row.kernel << " at " << row.d;
}

TEST(GWRKernelTable, CandidatesSpreadOverTheRangeWithBothEnds)
{
    EXPECT_EQ((QVector<double> { 6, 10, 14, 18, 22, 26, 30, 34, 38, 42 }), BandwidthCandidates(6, 42, 10));
    EXPECT_EQ((QVector<double> { 5 }), BandwidthCandidates(5, 9, 1));
    EXPECT_EQ((QVector<double> { 5, 9 }), BandwidthCandidates(5, 9, 2));
    EXPECT_TRUE(BandwidthCandidates(5, 9, 0).isEmpty());
}

// The neighbour sets of R's cases: the location first, then every other point within the range,
// or the k nearest with those tied with the k-th; FNN orders them, so they are compared as sets.
TEST_F(GWRRunTest, NeighbourSetsHoldTheLocationFirstAndTheNeighboursOfR)
{
    const GWRSettings s = Baltim();
    const int tree = VELT_CreatePointTreeFromGeography(s.source, 50, PT_RotationMatrix());
    ASSERT_GE(tree, 0);
    for (const char* name : { "equal_knn30", "adaptive_knn20", "gaussian_range30" }) {
        const GWRCase& c = Reference().cases[QString::fromLatin1(name)];
        ASSERT_EQ(211, c.locations.size()) << name;
        NeighbourRule rule;
        rule.nearest = c.neighbours == QLatin1String("knn");
        rule.count = int(c.size);
        rule.range = c.size;
        for (const GWRLocation& l : c.locations) {
            NeighbourSet set;
            ASSERT_TRUE(FindNeighbours(tree, QPointF(l.x, l.y), l.index, true, rule, set));
            ASSERT_FALSE(set.ids.isEmpty());
            EXPECT_EQ(l.index, set.ids[0]) << name;
            EXPECT_EQ(0.0, set.squaredDistances[0]) << name;
            QVector<int> ours = set.ids, theirs = l.ids;
            std::sort(ours.begin() + 1, ours.end());
            std::sort(theirs.begin() + 1, theirs.end());
            EXPECT_EQ(theirs, ours) << name << " at " << l.index;
        }
    }
    VELT_DeletePointTree(tree);
}

// The run's grid of the tree's points of a geography holds all of them and gives the tree's sets
// in the tree's order, for R's nearest counts and for every point.
TEST_F(GWRRunTest, NeighbourGridOfTheGeographyGivesTheTreesSets)
{
    const GWRSettings s = Baltim();
    const int tree = VELT_CreatePointTreeFromGeography(s.source, 50, PT_RotationMatrix());
    ASSERT_GE(tree, 0);
    const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromTree(tree, 211);
    ASSERT_TRUE(grid);
    EXPECT_EQ(211, grid->Count());
    const GWRCase& c = Reference().cases[QStringLiteral("adaptive_knn20")];
    ASSERT_EQ(211, c.locations.size());
    for (const int count : { 20, 30, 211 }) {
        NeighbourRule rule;
        rule.count = count;
        for (const GWRLocation& l : c.locations) {
            NeighbourSet fromTree, fromGrid;
            ASSERT_TRUE(FindNeighbours(tree, QPointF(l.x, l.y), l.index, true, rule, fromTree));
            ASSERT_TRUE(FindNeighbours(tree, grid.get(), QPointF(l.x, l.y), l.index, true, rule, fromGrid));
            EXPECT_EQ(fromTree.ids, fromGrid.ids) << count << " at " << l.index;
            EXPECT_EQ(fromTree.squaredDistances, fromGrid.squaredDistances) << count << " at " << l.index;
        }
    }
    VELT_DeletePointTree(tree);
}

struct FitCase
{
    const char* name;
    double tolerance;
};

class GWRLocalFits : public GWRRunTest, public ::testing::WithParamInterface<FitCase>
{
};

// Every location's coefficients, their standard errors and p values, the fitted value with its
// standard error, the residual, R² and term R², and the weighted means, deviations and correlations
// are R's; logistic and Poisson fits (generalized) have no R².
TEST_P(GWRLocalFits, AreThoseOfRAtEveryLocation)
{
    const GWRCase& c = Reference().cases[QString::fromLatin1(GetParam().name)];
    const double tolerance = GetParam().tolerance;
    const bool generalized = c.family != QLatin1String("linear");
    GWRSettings s = Baltim(c.family);
    Apply(c, s);
    s.variableOutputs = true;
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    const QStringList names = ModelNames(c.family);
    const QString y = names[0];
    QVector<QVector<double>> variableMeans, variableDeviations, correlations;
    for (int v = 1; v < names.size(); ++v) {
        const QString& variable = names[v];
        variableMeans << OutputValues(s.source, QStringLiteral("Weighted mean of ") + variable);
        variableDeviations << OutputValues(s.source, QStringLiteral("Weighted std dev of ") + variable);
        correlations << OutputValues(s.source, QStringLiteral("Correlation b/t %1 and %2").arg(variable, y));
    }
    QVector<QVector<double>> coefficients { OutputValues(s.source, QStringLiteral("Intercept")) };
    QVector<QVector<double>> errors, pValues, termRSquares;
    for (int k = 1; k <= 3; ++k) {
        if (!generalized)
            termRSquares << OutputValues(s.source, QStringLiteral("R-square of coefficient %1").arg(k));
        coefficients << OutputValues(s.source, QStringLiteral("Coefficient %1").arg(k));
        errors << OutputValues(s.source, QStringLiteral("Coefficient %1 std error").arg(k));
        pValues << OutputValues(s.source, QStringLiteral("Coefficient %1 P value").arg(k));
    }
    const QVector<double> estimate = OutputValues(s.source, QStringLiteral("Estimated mean of ") + y);
    const QVector<double> residuals = OutputValues(s.source, QStringLiteral("Residuals"));
    const QVector<double> meanErrors = OutputValues(s.source, QStringLiteral("Std err of mean"));
    const QVector<double> means = OutputValues(s.source, QStringLiteral("Weighted mean of ") + y);
    const QVector<double> deviations = OutputValues(s.source, QStringLiteral("Weighted std dev of ") + y);
    const QVector<double> r2 = generalized ? QVector<double>() : OutputValues(s.source, QStringLiteral("R-square"));
    EXPECT_EQ(generalized, Output(s.source, QStringLiteral("R-square")) < 0);
    int noFit = 0, separated = 0;
    for (const GWRLocation& l : c.locations) {
        const int i = l.index;
        const std::string at = std::string(GetParam().name) + " at " + std::to_string(i);
        // A local fit that glm does not converge on (separated data) has no values.
        separated += l.Separated();
        if (!l.fitted || l.Separated()) {
            noFit += !l.fitted;
            EXPECT_TRUE(std::isnan(estimate[i])) << at;
            EXPECT_TRUE(std::isnan(coefficients[1][i])) << at;
            EXPECT_TRUE(std::isnan(means[i])) << at;
            continue;
        }
        for (int j = 0; j < 4; ++j)
            ExpectNear(l.Beta(j), coefficients[j][i], tolerance, at + " beta" + std::to_string(j));
        for (int j = 1; j < 4; ++j) {
            ExpectNear(l.Error(j), errors[j - 1][i], tolerance, at + " se" + std::to_string(j));
            EXPECT_NEAR(l.P(j), pValues[j - 1][i], tolerance) << at << " p" << j;
        }
        ExpectNear(l.Fitted(), estimate[i], tolerance, at + " fitted");
        ExpectNear(l.Residual(), residuals[i], tolerance, at + " residual");
        ExpectNear(l.FittedError(), meanErrors[i], tolerance, at + " fitted error");
        ExpectNear(l.Mean(), means[i], tolerance, at + " mean");
        ExpectNear(l.Deviation(), deviations[i], tolerance, at + " deviation");
        if (!generalized) {
            ExpectNear(l.RSquare(), r2[i], tolerance, at + " R2");
            for (int j = 0; j < 3; ++j)
                ExpectNear(l.TermRSquare(j), termRSquares[j][i], tolerance, at + " term R2");
        }
        for (int j = 0; j < 3; ++j) {
            ExpectNear(l.VariableMean(j), variableMeans[j][i], tolerance, at + " variable mean");
            ExpectNear(l.VariableDeviation(j), variableDeviations[j][i], tolerance, at + " variable deviation");
            ExpectNear(l.Correlation(j), correlations[j][i], tolerance, at + " correlation");
        }
    }
    if (noFit > 0) {
        EXPECT_TRUE(Logged(QStringLiteral("%1 locations had too few data for a local fit").arg(noFit)))
            << Log().toStdString();
    }
    if (separated > 0) {
        EXPECT_TRUE(Logged(QStringLiteral("Newton-Raphson iteration failed to converge in the interval")));
        EXPECT_TRUE(Logged(QStringLiteral("at %1 locations").arg(separated))) << Log().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Baltim, GWRLocalFits,
                         ::testing::Values(FitCase { "equal_knn30", 1e-9 }, FitCase { "adaptive_knn20", 1e-9 },
                                           FitCase { "bisquare_knn40", 1e-9 }, FitCase { "gaussian_range30", 1e-9 },
                                           FitCase { "logistic_gaussian", 1e-6 }, FitCase { "poisson_adaptive", 1e-6 }),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// Local logistic fits of gwr-logistic.R on sixteen points in two groups of eight, Gaussian weights
// (b = 8) over each location's 7 nearest neighbours, which are its own group. In the first group
// the farthest dose has a fitted probability between 1 - 1.4e-9 and 1 - 8.9e-11, and every local
// fit is glm's with the kernel weights as prior weights; in the second y is 0 below x = 4.5 and 1
// above, no local fit converges, and those locations have no values. On 1, 2 and the default
// number of threads.
TEST_F(GWRRunTest, LocalLogisticFitsNextToOneAreGlmAndSeparatedSetsDoNotConverge)
{
    QFile file(TestPaths::Data(QStringLiteral("gwr/gwr-logistic.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QVector<QPointF> points;
    QVector<double> x, y;
    // Per location R's b0, b1, se0, se1, p0, p1, fitted probability, its standard error and the
    // probability nearest 0 or 1; empty where the local set is separated.
    QVector<QVector<double>> fits;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.isEmpty())
            continue;
        if (f[0] == QLatin1String("point") && f.size() == 6) {
            points << QPointF(f[2].toDouble(), f[3].toDouble());
            x << f[4].toDouble();
            y << f[5].toDouble();
        } else if (f[0] == QLatin1String("loc")) {
            fits << QVector<double>();
        } else if (f[0] == QLatin1String("fit") && !fits.isEmpty()) {
            for (int i = 1; i < f.size(); ++i)
                fits.last() << f[i].toDouble();
        }
    }
    ASSERT_EQ(16, points.size());
    ASSERT_EQ(16, fits.size());
    for (const int threads : PoolSizes()) {
        const PoolSizeScope size(threads);
        recorder.log.clear();
        GWRSettings s;
        s.source = PointGeography(points);
        s.model = Model(s.source, Dataset(s.source, y, 0, 100, QStringLiteral("Y")),
                        { Dataset(s.source, x, 0, 100, QStringLiteral("X")) });
        s.type = QStringLiteral("Logistic");
        s.count = 7;
        s.kernel = QStringLiteral("Gaussian");
        s.bandwidth = 8;
        MethodReport run;
        ASSERT_TRUE(RunGWR(s.Values(), &run)) << Log().toStdString();
        const QVector<double> intercept = OutputValues(s.source, QStringLiteral("Intercept"));
        const QVector<double> slope = OutputValues(s.source, QStringLiteral("Coefficient 1"));
        const QVector<double> error = OutputValues(s.source, QStringLiteral("Coefficient 1 std error"));
        const QVector<double> p = OutputValues(s.source, QStringLiteral("Coefficient 1 P value"));
        const QVector<double> estimate = OutputValues(s.source, QStringLiteral("Estimated mean of Y"));
        const QVector<double> meanError = OutputValues(s.source, QStringLiteral("Std err of mean"));
        ASSERT_EQ(16, slope.size());
        int separated = 0;
        for (int i = 0; i < 16; ++i) {
            const std::string at = std::to_string(threads) + " threads at " + std::to_string(i);
            const QVector<double>& r = fits[i];
            if (r.isEmpty()) {
                ++separated;
                EXPECT_TRUE(std::isnan(intercept[i])) << at;
                EXPECT_TRUE(std::isnan(slope[i])) << at;
                EXPECT_TRUE(std::isnan(estimate[i])) << at;
                continue;
            }
            ASSERT_EQ(9, r.size()) << at;
            EXPECT_LT(1.0 - r[8], 1e-8) << at;
            ExpectNear(r[0], intercept[i], 1e-9, at + " b0");
            ExpectNear(r[1], slope[i], 1e-9, at + " b1");
            ExpectNear(r[3], error[i], 1e-9, at + " se1");
            ExpectNear(r[5], p[i], 1e-9, at + " p1");
            ExpectNear(r[6], estimate[i], 1e-9, at + " fitted");
            ExpectNear(r[7], meanError[i], 1e-9, at + " se of fitted");
        }
        EXPECT_EQ(8, separated);
        EXPECT_TRUE(Logged(QStringLiteral("Newton-Raphson iteration failed to converge in the interval")));
        EXPECT_TRUE(Logged(QStringLiteral("at 8 locations"))) << Log().toStdString();
    }
}

// With equal weights and every other point a neighbour each local fit is the global one.
// With a weight dataset each row weighs its value: the weighted global fit everywhere.
TEST_F(GWRRunTest, EqualWeightsOverEveryPointGiveTheGlobalLmEverywhere)
{
    for (bool weighted : { false, true }) {
        GWRSettings s = Baltim();
        s.count = 210;
        if (weighted) {
            QVector<double> w = Reference().Column(5);
            for (double& value : w)
                value /= 10;
            s.weightDataset = Dataset(s.source, w, 0, 100, QStringLiteral("w"));
        }
        MethodReport run;
        ASSERT_TRUE(RunGWR(s.Values(), &run)) << Log().toStdString();
        const QVector<double>& global = weighted ? Reference().globalWeighted : Reference().global;
        for (int k = 0; k < 4; ++k) {
            const QVector<double> values =
                OutputValues(s.source, k == 0 ? QStringLiteral("Intercept") : QStringLiteral("Coefficient %1").arg(k));
            ASSERT_EQ(211, values.size());
            for (int i = 0; i < values.size(); ++i)
                ExpectNear(global[k], values[i], 1e-9,
                           (weighted ? "weighted beta" : "beta") + std::to_string(k) + " at " + std::to_string(i));
        }
    }
}

// Each interval is fitted on its own values: a response doubled over the second half of the time
// doubles every coefficient there, and the times outside the range asked for are left alone.
TEST_F(GWRRunTest, EachIntervalIsFittedOnItsOwnValues)
{
    GWRSettings s = Baltim();
    s.kernel = QStringLiteral("Bisquare-Adaptive");
    const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
    QVector<double> doubled = Reference().Column(2);
    for (double& value : doubled)
        value *= 2;
    const int y = Dataset(s.source, Reference().Column(2), 0, 40, QStringLiteral("Y"));
    QSet<int> none;
    ASSERT_TRUE(VELT_AddDataValues(y, 0, Span(60, 100), doubled, none, true, true));
    s.model = Model(s.source, y, model->GetIndependentIds());
    s.end = 80;
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    const int slope = Output(s.source, QStringLiteral("Coefficient 2"));
    const QVector<double> first = Values(slope, 20), second = Values(slope, 70);
    ASSERT_EQ(211, first.size());
    ASSERT_EQ(211, second.size());
    for (int i = 0; i < 211; ++i)
        EXPECT_NEAR(2 * first[i], second[i], 1e-9 * std::max(1.0, std::fabs(second[i]))) << i;
    EXPECT_TRUE(std::isnan(Values(slope, 50)[0]));
    EXPECT_TRUE(std::isnan(Values(slope, 90)[0]));
}

// The scores of every candidate of R's leave-one-out search, the locations it left out for too
// few data, and the bandwidth chosen by the run.
TEST_F(GWRRunTest, CrossValidationScoresAndChoosesAsR)
{
    struct Search
    {
        const char* name;
        const char* kernel;
        int count;
    } searches[] = { { "cv_gaussian_knn40", "Gaussian", 40 }, { "cv_bisquare_knn60", "Bisquare-Fixed", 60 } };
    for (const Search& search : searches) {
        const QVector<GWRCandidate>& candidates = Reference().candidates[QString::fromLatin1(search.name)];
        ASSERT_EQ(10, candidates.size()) << search.name;
        GWRSettings s = Baltim();
        s.kernel = QString::fromLatin1(search.kernel);
        s.count = search.count;
        s.bandwidthMethod = QStringLiteral("Calculate optimum");
        s.givenRange = true;
        s.minimum = candidates.first().bandwidth;
        s.maximum = candidates.last().bandwidth;
        s.steps = candidates.size();

        // The scores straight from the search, on the interval's rows.
        GWRSourceRows rows;
        GWRModelLayout layout;
        GWRInterval interval;
        ASSERT_TRUE(NearestInterval(s, rows, layout, interval));
        for (const GWRCandidate& candidate : candidates) {
            const CandidateScore score = ScoreBandwidth(interval, candidate.bandwidth);
            EXPECT_TRUE(score.scored) << search.name << " " << candidate.bandwidth;
            // The narrowest Gaussian candidates weigh far neighbours by e^-25 and less: the two
            // solutions part in the tenth digit there.
            ExpectNear(candidate.score, score.score, 1e-8, std::string(search.name) + " score");
            EXPECT_EQ(candidate.leftOut, score.leftOut) << search.name << " " << candidate.bandwidth;
        }
        // Scored together, more candidates than one pass over the objects takes: each as R's.
        QVector<double> repeated;
        for (int round = 0; round < 13; ++round)
            for (const GWRCandidate& candidate : candidates)
                repeated << candidate.bandwidth;
        QVector<CandidateScore> scores;
        ASSERT_TRUE(ScoreBandwidths(
            interval, repeated, [](int) { return true; }, scores));
        ASSERT_EQ(repeated.size(), scores.size());
        for (int p = 0; p < scores.size(); ++p) {
            const GWRCandidate& candidate = candidates[p % candidates.size()];
            EXPECT_TRUE(scores[p].scored) << search.name << " " << p;
            ExpectNear(candidate.score, scores[p].score, 1e-8, std::string(search.name) + " score together");
            EXPECT_EQ(candidate.leftOut, scores[p].leftOut) << search.name << " " << p;
        }
        VELT_DeletePointTree(interval.tree);

        ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
        const double best = Reference().best[QString::fromLatin1(search.name)];
        EXPECT_TRUE(Logged(QStringLiteral(": %1").arg(best, 0, 'f', 6))) << Log().toStdString();
        EXPECT_TRUE(Logged(QStringLiteral("Optimum bandwidth in the interval"))) << Log().toStdString();
        recorder.log.clear();
    }
}

// Without a given range the search runs from the smallest distance between a point and its
// nearest other one to half the diagonal of the points' rectangle, both as R finds them (gwr.R's
// range line). Its candidates score as R's; the narrowest, whose weights underflow everywhere, leaves
// every object out and has no score, so the choice is the best of the others, as in R.
TEST_F(GWRRunTest, WithoutAGivenRangeTheSearchRunsOverRsRange)
{
    const QVector<GWRCandidate>& candidates = Reference().candidates[QStringLiteral("cv_gaussian_knn40_auto")];
    ASSERT_EQ(10, candidates.size());
    ASSERT_EQ(211, candidates.first().leftOut);
    GWRSettings s = Baltim(QStringLiteral("linear"), true);
    s.kernel = QStringLiteral("Gaussian");
    s.count = 40;
    s.bandwidthMethod = QStringLiteral("Calculate optimum");
    s.givenRange = false;
    s.steps = candidates.size();

    GWRSourceRows rows;
    GWRModelLayout layout;
    GWRInterval interval;
    ASSERT_TRUE(NearestInterval(s, rows, layout, interval));
    double minimum = 0.0, maximum = 0.0;
    AutomaticBandwidthRange(interval, VELT_GetGeographyProperties(s.source).bounds, minimum, maximum);
    // The grid of the tree's points, as the run takes it, finds the same nearest pair.
    const std::unique_ptr<NeighbourGrid> grid = NeighbourGrid::FromTree(interval.tree, 211);
    ASSERT_TRUE(grid);
    interval.grid = grid.get();
    double gridMinimum = 0.0, gridMaximum = 0.0;
    AutomaticBandwidthRange(interval, VELT_GetGeographyProperties(s.source).bounds, gridMinimum, gridMaximum);
    EXPECT_EQ(minimum, gridMinimum);
    VELT_DeletePointTree(interval.tree);
    EXPECT_NEAR(Reference().rangeMinimum, minimum, 1e-12);
    EXPECT_NEAR(Reference().rangeMaximum, maximum, 1e-12 * Reference().rangeMaximum);

    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    const QRegularExpression scored(QStringLiteral("of ([0-9.]+): Cross-Validation score is ([0-9.]+)"));
    QVector<double> bandwidths, scores;
    for (const QString& line : recorder.log) {
        const QRegularExpressionMatch m = scored.match(line);
        if (m.hasMatch()) {
            bandwidths << m.captured(1).toDouble();
            scores << m.captured(2).toDouble();
        }
    }
    ASSERT_EQ(candidates.size() - 1, scores.size()) << Log().toStdString();
    for (int p = 1; p < candidates.size(); ++p) {
        EXPECT_NEAR(candidates[p].bandwidth, bandwidths[p - 1], 5e-7) << p;
        // Six decimals logged.
        EXPECT_NEAR(candidates[p].score, scores[p - 1], 5e-7 + 1e-10 * candidates[p].score) << p;
    }
    EXPECT_TRUE(Logged(QStringLiteral("211 locations with too few data were left out for bandwidth %1")
                           .arg(candidates.first().bandwidth, 0, 'f', 6)))
        << Log().toStdString();
    const double best = Reference().best[QStringLiteral("cv_gaussian_knn40_auto")];
    const QString chosen = QStringLiteral(": %1").arg(best, 0, 'f', 6);
    EXPECT_TRUE(std::any_of(recorder.log.cbegin(), recorder.log.cend(), [&chosen](const QString& line) {
        return line.startsWith(QStringLiteral("Optimum bandwidth in the interval")) && line.endsWith(chosen);
    })) << Log().toStdString();
}

// 50 points of another geography: no location is one of the sources, so nothing is left out of
// its own fit and the estimated mean is the fitted value of the nearest source's row.
TEST_F(GWRRunTest, AnotherOutputGeographyGetsRsValuesWithoutResiduals)
{
    const GWRCase& c = Reference().cases[QStringLiteral("other_gaussian_knn30")];
    ASSERT_EQ(50, c.locations.size());
    GWRSettings s = Baltim();
    Apply(c, s);
    QVector<QPointF> targets;
    for (const GWRLocation& l : c.locations)
        targets << QPointF(l.x, l.y);
    s.output = PointGeography(targets);
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    EXPECT_LT(Output(s.output, QStringLiteral("Residuals")), 0);
    const QVector<double> estimate = OutputValues(s.output, QStringLiteral("Estimated mean of PRICE"));
    const QVector<double> slope = OutputValues(s.output, QStringLiteral("Coefficient 2"));
    const QVector<double> error = OutputValues(s.output, QStringLiteral("Coefficient 2 std error"));
    const QVector<double> r2 = OutputValues(s.output, QStringLiteral("R-square"));
    for (const GWRLocation& l : c.locations) {
        ASSERT_TRUE(l.fitted);
        const std::string at = "target " + std::to_string(l.index);
        ExpectNear(l.Fitted(), estimate[l.index], 1e-9, at + " fitted");
        ExpectNear(l.Beta(2), slope[l.index], 1e-9, at + " beta2");
        ExpectNear(l.Error(2), error[l.index], 1e-9, at + " se2");
        ExpectNear(l.RSquare(), r2[l.index], 1e-9, at + " R2");
    }
    // The descriptions name the terms without quotes, and the datasets sit at the top level.
    MVectorDataSource* data = VectorGeography(s.output)->GetVectorDataSource();
    const int coefficient = Output(s.output, QStringLiteral("Coefficient 1"));
    EXPECT_EQ(QStringLiteral("Regression slope for term NROOM"), data->GetShortDescription(coefficient));
    EXPECT_EQ(QStringLiteral("Proportion of the variance explained by term NROOM"),
              data->GetShortDescription(Output(s.output, QStringLiteral("R-square of coefficient 1"))));
    EXPECT_TRUE(VELT_GetDatasetProperties(coefficient).hierarchyPath.isEmpty())
        << VELT_GetDatasetProperties(coefficient).hierarchyPath.toStdString();
    QString settings;
    ASSERT_TRUE(VELT_GetLongDescription(coefficient, settings));
    EXPECT_TRUE(settings.contains(QStringLiteral("Output geography = built\n\nRegression type = Linear\n")))
        << settings.toStdString();
}

// Every dataset is the same to the bit whether the locations and the candidates share out over
// one, two or eight threads.
TEST_F(GWRRunTest, EveryPoolSizeGivesIdenticalDatasets)
{
    QVector<QVector<QVector<double>>> runs;
    for (int threads : PoolSizes()) {
        const PoolSizeScope size(threads);
        GWRSettings s = Baltim();
        s.kernel = QStringLiteral("Gaussian");
        s.count = 40;
        s.bandwidthMethod = QStringLiteral("Calculate optimum");
        s.steps = 7;
        s.variableOutputs = true;
        MethodReport run;
        ASSERT_TRUE(RunGWR(s.Values(), &run)) << Log().toStdString();
        QVector<QVector<double>> datasets;
        for (int id : run.datasetIds)
            datasets << Values(id, 50);
        runs << datasets;
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    ASSERT_GT(runs[0].size(), 20);
    for (int d = 0; d < runs[0].size(); ++d)
        for (int i = 0; i < runs[0][d].size(); ++i) {
            const double one = runs[0][d][i];
            for (int r = 1; r < runs.size(); ++r) {
                const double other = runs[r][d][i];
                EXPECT_TRUE(one == other || (std::isnan(one) && std::isnan(other)))
                    << "dataset " << d << " object " << i << ": " << one << " and " << other;
            }
        }
}

struct BadInput
{
    const char* what;
    const char* message;
    // Refused before any dataset exists, or run and left without results.
    bool refused;
};

class GWRBadInput : public GWRRunTest, public ::testing::WithParamInterface<BadInput>
{
};

TEST_P(GWRBadInput, IsToldAndLeavesNothing)
{
    const BadInput& bad = GetParam();
    const std::string what = bad.what;
    GWRSettings s =
        Baltim(what == "logistic dependent 0.3 and 1.7" ? QStringLiteral("logistic") : QStringLiteral("linear"));
    if (what == "provisional geography") {
        VectorGeography(s.source)->GetMetaData().setTag(QStringLiteral("Usage"), QStringLiteral("Dummy"));
    } else if (what == "logistic dependent 0.3 and 1.7") {
        QVector<double> y;
        for (int i = 0; i < 211; ++i)
            y << (i % 2 ? 1.7 : 0.3);
        const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
        s.model = Model(s.source, Dataset(s.source, y, 0, 100, QStringLiteral("odd")), model->GetIndependentIds());
    } else if (what == "neighbour count above the object count") {
        s.count = 211;
    } else if (what == "minimum bandwidth above maximum") {
        s.kernel = QStringLiteral("Gaussian");
        s.bandwidthMethod = QStringLiteral("Calculate optimum");
        s.givenRange = true;
        s.minimum = 30;
        s.maximum = 20;
    } else if (what == "every value missing") {
        const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
        s.model = Model(s.source, Dataset(s.source, QVector<double>(211, NAN), 0, 100, QStringLiteral("none")),
                        model->GetIndependentIds());
    } else if (what == "cancel during the cross-validation") {
        s.kernel = QStringLiteral("Gaussian");
        s.count = 30;
        s.bandwidthMethod = QStringLiteral("Calculate optimum");
        s.steps = 5;
        recorder.cancelOnLog = QStringLiteral("Cross-Validation score is");
    }
    QVector<MethodParameter> values = s.Values();
    if (what == "a short parameter vector")
        values.resize(21);
    const QStringList before = DatasetNames(s.source);
    EXPECT_FALSE(RunGWR(values, &report)) << what;
    EXPECT_TRUE(Logged(QString::fromLatin1(bad.message))) << what << "\n" << Log().toStdString();
    EXPECT_EQ(before, DatasetNames(s.source)) << what;
    EXPECT_TRUE(report.datasetIds.isEmpty()) << what;
    EXPECT_TRUE(recorder.maps.isEmpty()) << what;
    // Refusals stop before the search or the fits, whose log lines the others reach.
    EXPECT_EQ(bad.refused, !Logged(QStringLiteral("in the interval"))) << what << "\n" << Log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, GWRBadInput,
    ::testing::Values(
        BadInput { "provisional geography",
                   "Geographically weighted regression can't be run on a provisional geography.", true },
        BadInput { "logistic dependent 0.3 and 1.7",
                   "The dependent variable for logistic regression can only contain values of 0 and 1", true },
        BadInput { "neighbour count above the object count",
                   "The neighbor count can't be greater than the 210 objects available", true },
        BadInput { "minimum bandwidth above maximum",
                   "The minimum bandwidth can't be greater than the maximum bandwidth", true },
        BadInput { "every value missing", "could not create any valid (non-empty) datasets", false },
        BadInput { "cancel during the cross-validation", "Geographically weighted regression canceled", false },
        BadInput { "a short parameter vector",
                   "<b>Geographically weighted regression:</b> incorrect number of input parameters (21 instead of 22)",
                   true }),
    [](const ::testing::TestParamInfo<BadInput>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
    });

// A location whose neighbours within the range are fewer than the columns plus one gets no fit and
// is counted in the log; every other location is fitted. Eleven points near y = 1 + 2x and one far
// off: the far one has only itself within the range.
TEST_F(GWRRunTest, ALocationWithTooFewNeighboursIsSkippedAndTheRunGoesOn)
{
    QVector<QPointF> points;
    QVector<double> x, y;
    for (int i = 0; i < 11; ++i) {
        points << QPointF(i, 0);
        x << i;
        y << 1 + 2 * i + (i % 3 == 0 ? 0.1 : -0.05);
    }
    points << QPointF(500, 0);
    x << 3;
    y << 7;
    GWRSettings s;
    s.source = PointGeography(points);
    s.model = Model(s.source, Dataset(s.source, y, 0, 100, QStringLiteral("y")),
                    { Dataset(s.source, x, 0, 100, QStringLiteral("x")) });
    s.neighbours = QStringLiteral("Range");
    s.range = 20;
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    EXPECT_TRUE(Logged(QStringLiteral("1 locations had too few data for a local fit"))) << Log().toStdString();
    const QVector<double> slope = OutputValues(s.source, QStringLiteral("Coefficient 1"));
    ASSERT_EQ(12, slope.size());
    EXPECT_TRUE(std::isnan(slope[11]));
    // The other eleven see each other with equal weights: the least-squares slope of the eleven,
    // by hand Sxy / Sxx with x̄ = 5 and Sxx = 110.
    double sxy = 0.0, ybar = 0.0;
    for (int i = 0; i < 11; ++i)
        ybar += y[i] / 11;
    for (int i = 0; i < 11; ++i)
        sxy += (x[i] - 5) * (y[i] - ybar);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(sxy / 110, slope[i], 1e-12) << i;
}

// Cross-validation on another output geography still leaves each source object out of the fit
// that predicts it, so it chooses the bandwidth it chooses on the source geography.
TEST_F(GWRRunTest, CrossValidationForAnotherGeographyLeavesTheObjectOut)
{
    const QVector<GWRCandidate>& candidates = Reference().candidates[QStringLiteral("cv_gaussian_knn40")];
    GWRSettings s = Baltim();
    s.kernel = QStringLiteral("Gaussian");
    s.count = 40;
    s.bandwidthMethod = QStringLiteral("Calculate optimum");
    s.givenRange = true;
    s.minimum = candidates.first().bandwidth;
    s.maximum = candidates.last().bandwidth;
    s.steps = candidates.size();
    s.output = PointGeography({ QPointF(900, 540), QPointF(950, 560) });
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    const double best = Reference().best[QStringLiteral("cv_gaussian_knn40")];
    EXPECT_TRUE(Logged(QStringLiteral(": %1").arg(best, 0, 'f', 6))) << Log().toStdString();
    EXPECT_NE(best, candidates.first().bandwidth);
}

// The settings text: two blanks before "=" in the neighbour method line, none before "=" in the
// steps line, an empty line after a specified output geography, bandwidth lines only for the
// fixed kernels, and the weight dataset named.
TEST_F(GWRRunTest, TheSettingsTextListsWhatTheRunWasAsked)
{
    GWRSettings s = Baltim();
    s.kernel = QStringLiteral("Gaussian");
    s.count = 40;
    s.bandwidthMethod = QStringLiteral("Calculate optimum");
    s.givenRange = true;
    s.minimum = 6;
    s.maximum = 42.5;
    s.steps = 10;
    s.output = PointGeography({ QPointF(900, 540) });
    QString start, end;
    VELT_GetTimeString(DateOnly, 0, start);
    VELT_GetTimeString(DateOnly, 100, end);
    const auto number = [](double v) { return FormatSignificant(v, 10); };
    const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
    const QString specified = GWRDescription(s.Values());
    const QString expected = QStringLiteral("Source geography = built\nRegression model = model\n"
                                            "Output geography = built\n\nRegression type = Linear\n"
                                            "Neighbor method  = Nearest neighbor\nNeighbor count  = %1\n"
                                            "Regression weighting method  = Gaussian\n"
                                            "Bandwidth method = Calculate optimum\nSet optimum bandwidth range = Yes\n"
                                            "Min bandwidth = %2\nMax bandwidth = %3\nBandwidth steps= %4\n"
                                            " Use weight dataset = No\n Start time = %5\n End time = %6\n"
                                            "Output regression term datasets = Yes\n"
                                            "Output independent variable datasets = No\n")
                                 .arg(number(40), number(6), number(42.5), number(10), start, end)
                             + model->GetDescription();
    ASSERT_TRUE(specified.startsWith(QStringLiteral("Created by Geographically Weighted Regression method on ")));
    EXPECT_EQ(expected, specified.mid(specified.indexOf(QLatin1Char('\n')) + 1));

    GWRSettings same = s;
    same.output = -1;
    same.kernel = QStringLiteral("Bisquare-Adaptive");
    same.neighbours = QStringLiteral("Range");
    same.range = 12.5;
    same.weightDataset = Dataset(s.source, QVector<double>(211, 1.0), 0, 100, QStringLiteral("w"));
    const QString text = GWRDescription(same.Values());
    EXPECT_TRUE(text.contains(QStringLiteral("\nOutput geography = Same as source\nRegression type = Linear\n"
                                             "Neighbor method  = Range\nNeighbor range  = %1\n"
                                             "Regression weighting method  = Bisquare-Adaptive\n"
                                             " Use weight dataset = Yes\n Weight dataset = w\n")
                                  .arg(number(12.5))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Bandwidth")));
}

// A raster output geography gets at each cell the values of a point at the cell's centre, and
// negative infinity, the raster's missing value, where a cell has no local fit.
TEST_F(GWRRunTest, ARasterOutputTakesTheValuesAtTheCellCentres)
{
    GWRSettings s = Baltim();
    s.neighbours = QStringLiteral("Range");
    s.range = 25;
    s.kernel = QStringLiteral("Gaussian");
    s.bandwidth = 15;
    // Three columns and two rows over baltim, the top right cell far beyond every sale.
    const QRectF box(860, 500, 300, 100);
    s.output =
        VELT_CreateNewRasterGeography(QStringLiteral("cells"), 2, 3, box, Span(0, 100), DateOnly, QString(), QString());
    ASSERT_GE(s.output, 0);
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    const int slope = Output(s.output, QStringLiteral("Coefficient 3"));
    const int estimate = Output(s.output, QStringLiteral("Estimated mean of PRICE"));
    ASSERT_GE(slope, 0);
    ASSERT_GE(estimate, 0);

    // The first column's centres as points; the other columns lie beyond the range of every sale.
    GWRSettings points = s;
    const QVector<QPointF> centres { QPointF(910, 575), QPointF(910, 525) };
    points.output = PointGeography(centres);
    ASSERT_GE(points.output, 0);
    MethodReport pointReport;
    ASSERT_TRUE(RunGWR(points.Values(), &pointReport)) << Log().toStdString();
    const QVector<double> pointSlopes = OutputValues(points.output, QStringLiteral("Coefficient 3"));
    const QVector<double> pointEstimates = OutputValues(points.output, QStringLiteral("Estimated mean of PRICE"));
    ASSERT_EQ(2, pointSlopes.size());
    for (int cell = 0; cell < 6; ++cell) {
        const unsigned column = unsigned(cell % 3), row = unsigned(cell / 3);
        double value = 0.0, fitted = 0.0;
        const bool has = VELT_GetRasterValue(slope, 0, column, row, 50, value);
        const bool hasFitted = VELT_GetRasterValue(estimate, 0, column, row, 50, fitted);
        if (column > 0) {
            EXPECT_FALSE(has && value != -std::numeric_limits<double>::infinity()) << cell << " " << value;
            continue;
        }
        ASSERT_TRUE(has && hasFitted) << cell;
        EXPECT_EQ(pointSlopes[int(row)], value) << cell;
        EXPECT_EQ(pointEstimates[int(row)], fitted) << cell;
    }
}

// "Specify" with the source geography itself is the same geography: the same datasets, residuals
// and own objects first, only the settings text telling them apart.
TEST_F(GWRRunTest, SpecifyingTheSourceItselfGivesTheSameDatasets)
{
    GWRSettings s = Baltim();
    s.kernel = QStringLiteral("Bisquare-Adaptive");
    MethodReport same;
    ASSERT_TRUE(RunGWR(s.Values(), &same)) << Log().toStdString();
    s.output = s.source;
    MethodReport specified;
    ASSERT_TRUE(RunGWR(s.Values(), &specified)) << Log().toStdString();
    ASSERT_EQ(same.datasetIds.size(), specified.datasetIds.size());
    for (int d = 0; d < same.datasetIds.size(); ++d) {
        EXPECT_EQ(VELT_GetDatasetProperties(same.datasetIds[d]).hierarchyPath,
                  VELT_GetDatasetProperties(specified.datasetIds[d]).hierarchyPath);
        const QVector<double> a = Values(same.datasetIds[d], 50), b = Values(specified.datasetIds[d], 50);
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))) << d << " " << i;
    }
    EXPECT_GE(Output(s.source, QStringLiteral("Residuals")), 0);
}

// A cancel while the locations of a later interval are fitted ends the run and takes back every
// dataset it made, also those that earlier intervals had written.
TEST_F(GWRRunTest, ACancelDuringTheLocationsLeavesNothing)
{
    GWRSettings s = Baltim();
    const RegressionModel* model = RegressionModelManager::instance->GetRegressionModel(s.source, s.model);
    const int y = Dataset(s.source, Reference().Column(2), 0, 40, QStringLiteral("Y"));
    QSet<int> none;
    ASSERT_TRUE(VELT_AddDataValues(y, 0, Span(60, 100), Reference().Column(2), none, true, true));
    s.model = Model(s.source, y, model->GetIndependentIds());
    const QStringList before = DatasetNames(s.source);
    // The interval between the two has no response; its log line presses cancel.
    recorder.cancelOnLog = QStringLiteral("No data in the interval");
    EXPECT_FALSE(RunGWR(s.Values(), &report));
    EXPECT_TRUE(Logged(QStringLiteral("Geographically weighted regression canceled"))) << Log().toStdString();
    EXPECT_EQ(before, DatasetNames(s.source));
    EXPECT_TRUE(report.datasetIds.isEmpty());
    EXPECT_TRUE(recorder.maps.isEmpty());
}

// A polygon output geography is fitted at each polygon's centroid: squares give the values of
// points at their centres.
TEST_F(GWRRunTest, PolygonsAreFittedAtTheirCentroids)
{
    GWRSettings s = Baltim();
    s.kernel = QStringLiteral("Gaussian");
    s.bandwidth = 12;
    s.count = 30;
    const QVector<QPointF> centres { QPointF(900, 540), QPointF(930.5, 560.25), QPointF(960, 515) };
    s.output = BuildGeography(QRectF(-1000, -1000, 2000, 2000), 0, 100, [&] {
        for (const QPointF& c : centres)
            if (!VELT_AddPolygonToChain(unsigned(VELT_CreateNewObjectChain()), RectRing(c.x() - 3, c.y() - 2, 6, 4),
                                        Span(0, 100)))
                return false;
        return true;
    });
    ASSERT_GE(s.output, 0);
    ASSERT_TRUE(RunGWR(s.Values(), &report)) << Log().toStdString();
    GWRSettings points = s;
    points.output = PointGeography(centres);
    MethodReport pointReport;
    ASSERT_TRUE(RunGWR(points.Values(), &pointReport)) << Log().toStdString();
    for (const char* name : { "Coefficient 1", "Estimated mean of PRICE", "Std err of mean" }) {
        const QVector<double> polygons = OutputValues(s.output, QString::fromLatin1(name));
        const QVector<double> expected = OutputValues(points.output, QString::fromLatin1(name));
        ASSERT_EQ(3, polygons.size()) << name;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(std::isnan(expected[i])) << name << " " << i;
            EXPECT_DOUBLE_EQ(expected[i], polygons[i]) << name << " " << i;
        }
    }
}

} // namespace
