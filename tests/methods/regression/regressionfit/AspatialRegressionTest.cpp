// Aspatial regression run as the host runs it, on datasets of a headless project: the fitted
// means, residuals and standard errors it writes and the figures it keeps are R's (fits.R: lm and
// glm with predict(se.fit = TRUE)); bad input is refused or skipped with its message and leaves no
// dataset behind.

#include "LocalStatsFixture.h"
#include "AspatialRegression.h"
#include "ReferenceCases.h"
#include "RegressionModelManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reads the default reference file once, on the first call, and hands out references into that one
// static map. The name has to be a key of the file, because the iterator from find is dereferenced
// without a check against end.
const ReferenceCase& Case(const char* name)
{
    static const QMap<QString, ReferenceCase> cases = ReadReferenceCases();
    return *cases.find(QString::fromLatin1(name));
}

// Runs the method against a real project with its own model manager. A test builds a geography,
// datasets and a model with the helpers, passes Settings to RunAspatialRegression, then reads back
// datasets, log lines and workspace tables. GoogleTest constructs a new fixture object for each
// test, so report and workspace start out fresh.
class AspatialRegressionRun : public LocalStatsTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the manager and the data
        // access are set up on top of what the base provides.
        LocalStatsTest::SetUp();
        RegressionModelManager::instance = new RegressionModelManager;
        ModelDataAccess::Current() = ModelDataAccess::FromProject();
    }
    void TearDown() override
    {
        delete RegressionModelManager::instance;
        // Cleared after the delete so that nothing running later, the base TearDown included, sees
        // a pointer to the deleted manager.
        RegressionModelManager::instance = nullptr;
        LocalStatsTest::TearDown();
    }

    // Makes a text dataset with a single time slice from 0 to 100, one string per object in object
    // order. That slice contains time 50, at which the tests read results.
    int Texts(int geography, const QStringList& values, const QString& name)
    {
        const int id =
            VELT_NewVectorDataset(geography, name, MVectorDataset::TimeSlice, DataTypeCode::Text, 1, QString());
        EXPECT_TRUE(VELT_AddDataValues(id, 0, Span(0, 100), values.toVector(), QSet<int>(), true, true));
        return id;
    }

    // One term per entry: the dataset ids of the term; categorical terms take the reference value
    // and coding given.
    int Model(int geography, int dependent, const QVector<QList<int>>& terms, bool zeroIntercept = false,
              const QVector<QList<QString>>& references = {}, int coding = 0)
    {
        QList<RegressionTerm> modelTerms;
        QList<int> independents;
        for (int t = 0; t < terms.size(); ++t) {
            RegressionTerm term;
            term.datasetIds = terms[t];
            // QVector::value gives an empty list past the end, so a model of numeric terms can
            // leave references out altogether. When they are given, entry t belongs to term t.
            term.referenceValues = references.value(t);
            term.parameterization = coding;
            modelTerms << term;
            // Collects each dataset once, in order of first appearance. Terms {wool}, {tension}
            // and {wool, tension} therefore give three model terms but only two independents.
            for (int id : terms[t])
                if (!independents.contains(id))
                    independents << id;
        }
        auto* model =
            new RegressionModel(geography, QStringLiteral("model"), dependent, independents, modelTerms, zeroIntercept);
        RegressionModelManager::instance->AddRegressionModel(geography, model);
        return model->GetId();
    }

    // Builds the method's fourteen parameters, which are read by position, so their order and
    // count must stay as they are. The one criterion argument fills three neighbouring slots.
    static QVector<MethodParameter> Settings(int geography, int model, const QString& type,
                                             const QString& selection = QStringLiteral("Full model"),
                                             const QString& criterion = QStringLiteral("AIC"))
    {
        return { IntegerValue(geography), IntegerValue(model),
                 TextValue(type),         TextValue(selection),
                 TextValue(criterion),    TextValue(criterion),
                 TextValue(criterion),    DecimalValue(0.15),
                 DecimalValue(0.15),      TextValue(QStringLiteral("No")),
                 IntegerValue(-1),        IntegerValue(0),
                 IntegerValue(100),       TextValue(QStringLiteral("Aspatial regression results")) };
    }

    // Finds an output by its name among the datasets of the geography. The first match wins, and
    // -1 means there is none, so an input dataset must not share a name with an output.
    int Output(int geography, const char* name)
    {
        const GeoProps props = VELT_GetGeographyProperties(geography);
        for (const DataId& id : props.datasetIds)
            if (VELT_GetDatasetProperties(id).name == QLatin1String(name))
                return VELT_GetDatasetProperties(id).id;
        return -1;
    }

    // Looks for the text inside single log entries. A phrase split over two entries is not found.
    bool Logged(const QString& text) const
    {
        for (const QString& line : recorder.log)
            if (line.contains(text))
                return true;
        return false;
    }

    // Columbus crime on income and, unless left out, house value.
    int ColumbusModel(const ReferenceCase& c, int& geography, bool houseValue = true)
    {
        // The geography is passed back through the reference because Settings and Output need it
        // as well as the model id. Predictors start at columns[1], which pairs with beta[1];
        // beta[0] belongs to the intercept, which the model adds without a dataset.
        geography = Points(c.n());
        const int crime = Dataset(geography, c.y, 0, 100, QStringLiteral("CRIME"));
        const int income = Dataset(geography, c.columns[1], 0, 100, QStringLiteral("INC"));
        if (!houseValue)
            return Model(geography, crime, { { income } });
        const int value = Dataset(geography, c.columns[2], 0, 100, QStringLiteral("HOVAL"));
        return Model(geography, crime, { { income }, { value } });
    }

    // Filled by the run and read afterwards: tablesByInterval holds numbered tables of figures and
    // rowsByInterval the labelled rows, with one entry per time interval.
    RegressionWorkspace workspace;
    MethodReport report;
};

// The tolerance is relative for expected values beyond 1 in size and absolute below that: at 1e-9
// an expected 50 may be off by 5e-8, an expected 0.01 by 1e-9. A NaN on either side fails, since
// no comparison with NaN is true.
void ExpectClose(const QVector<double>& expected, const QVector<double>& actual, double tolerance, const char* what)
{
    // Keeps the loop from indexing past the end of the shorter vector. The assertion leaves only
    // this helper, so the calling test carries on after a size mismatch.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(actual[i] - expected[i]), tolerance * std::max(1.0, std::fabs(expected[i])))
            << what << " of object " << i << ": expected " << expected[i] << " got " << actual[i];
}

TEST_F(AspatialRegressionRun, ColumbusCrimeOnIncomeAndHouseValueIsLm)
{
    const ReferenceCase& c = Case("columbus_lm");
    int geography = -1;
    const int model = ColumbusModel(c, geography);
    ASSERT_TRUE(RunAspatialRegression(Settings(geography, model, QStringLiteral("Linear")), &report, &workspace));

    const int mean = Output(geography, "Estimated mean");
    const int residuals = Output(geography, "Residuals");
    const int errors = Output(geography, "Std err of mean");
    // The report must name exactly these three datasets in this order. An output that is missing
    // shows up here too, because Output then gives -1.
    EXPECT_EQ((QVector<int> { mean, residuals, errors }), report.datasetIds);
    ExpectClose(c.Figure(QStringLiteral("fitted")), Values(mean, 50), 1e-9, "mean");
    QVector<double> expectedResiduals;
    for (int i = 0; i < c.n(); ++i)
        expectedResiduals << c.y[i] - c.Figure(QStringLiteral("fitted"))[i];
    ExpectClose(expectedResiduals, Values(residuals, 50), 1e-9, "residual");
    ExpectClose(c.Figure(QStringLiteral("sefit")), Values(errors, 50), 1e-9, "standard error");

    // In a linear run table 1 holds R², adjusted R², F and its p-value in that order. A table that
    // is absent comes back empty and fails the size check in ExpectClose.
    const QVector<double> statistics = workspace.tablesByInterval.first().value(1);
    ExpectClose({ c.Value(QStringLiteral("r2")), c.Value(QStringLiteral("adjr2")), c.Value(QStringLiteral("F")),
                  c.Value(QStringLiteral("Fp")) },
                statistics, 1e-8, "model statistics");
    // Table 3 has four numbers per parameter with the estimate second, so the intercept and the
    // two slopes are at indices 1, 5 and 9 of the 12.
    const QVector<double> parameters = workspace.tablesByInterval.first().value(3);
    ASSERT_EQ(12, parameters.size());
    for (int j = 0; j < 3; ++j)
        EXPECT_NEAR(c.Figure(QStringLiteral("beta"))[j], parameters[4 * j + 1],
                    1e-9 * std::fabs(parameters[4 * j + 1]));
    EXPECT_TRUE(Logged(QStringLiteral("<td><b>INC</b></td>")));
    EXPECT_TRUE(Logged(QStringLiteral("Analysis of Variance:")));

    // The residual map: the residual dataset from green at the smallest residual through white at
    // zero to purple at the largest.
    ASSERT_EQ(1, recorder.mapSchemes.size());
    const ColorSchemeInfo& scheme = recorder.mapSchemes.first();
    EXPECT_EQ(1, scheme.type);
    EXPECT_EQ(QVector<int> { residuals }, scheme.dataIds);
    EXPECT_EQ((QVector<QRgb> { 0xff1b7837u, 0xffffffffu, 0xff762a83u }), scheme.colors);
    // The starting values lie far outside the data, so the first residual replaces both of them.
    double smallest = 1e300, largest = -1e300;
    for (double r : expectedResiduals) {
        smallest = std::min(smallest, r);
        largest = std::max(largest, r);
    }
    ASSERT_EQ(3, scheme.values.size());
    EXPECT_NEAR(smallest, scheme.values[0], 1e-9);
    // The middle stop must be exactly zero, not merely close, whereas the outer stops come from
    // computed residuals and get a tolerance.
    EXPECT_EQ(0.0, scheme.values[1]);
    EXPECT_NEAR(largest, scheme.values[2], 1e-9);
    EXPECT_TRUE(recorder.maps.first().endsWith(QStringLiteral("Residuals")));
}

TEST_F(AspatialRegressionRun, BirthWeightLogisticWithATextRaceIsGlm)
{
    const ReferenceCase& c = Case("birthwt_logit");
    const int geography = Points(c.n());
    const int low = Dataset(geography, c.y, 0, 100, QStringLiteral("low"));
    const int age = Dataset(geography, c.columns[1], 0, 100, QStringLiteral("age"));
    const int weight = Dataset(geography, c.columns[2], 0, 100, QStringLiteral("lwt"));
    QStringList race;
    // Turns the two indicator columns back into one text factor, so that the method has to do the
    // coding itself. A 1 in column 3 gives "2", a 1 in column 4 gives "3", and zeros in both give
    // "1", the level used as reference below.
    for (int i = 0; i < c.n(); ++i)
        race << (c.columns[3][i] == 1.0   ? QStringLiteral("2")
                 : c.columns[4][i] == 1.0 ? QStringLiteral("3")
                                          : QStringLiteral("1"));
    const int races = Texts(geography, race, QStringLiteral("race"));
    const int smoke = Dataset(geography, c.columns[5], 0, 100, QStringLiteral("smoke"));
    // References line up with the terms: only the third, race, is categorical and names its level,
    // while the numeric terms carry empty lists.
    const int model = Model(geography, low, { { age }, { weight }, { races }, { smoke } }, false,
                            { {}, {}, { QStringLiteral("1") }, {} });
    ASSERT_TRUE(RunAspatialRegression(Settings(geography, model, QStringLiteral("Logistic")), &report, &workspace));
    ExpectClose(c.Figure(QStringLiteral("fitted")), Values(Output(geography, "Estimated mean"), 50), 1e-6, "mean");
    ExpectClose(c.Figure(QStringLiteral("sefit")), Values(Output(geography, "Std err of mean"), 50), 1e-6, "error");
    const QVector<double> parameters = workspace.tablesByInterval.first().value(3);
    // The intercept's row has four numbers, every other row seven, the odds ratio fifth.
    ASSERT_EQ(4 + 5 * 7, parameters.size());
    // The row of parameter j > 0 starts at 4 + 7(j - 1) and its estimate is one further on, so the
    // estimates are at 1, 5, 12, 19, 26 and 33. The odds ratio is three after the estimate, at 8
    // for j = 1.
    for (int j = 0; j < c.k(); ++j) {
        const int at = j == 0 ? 1 : 4 + 7 * (j - 1) + 1;
        EXPECT_NEAR(c.Figure(QStringLiteral("beta"))[j], parameters[at],
                    1e-6 * std::max(1.0, std::fabs(parameters[at])));
        if (j > 0) {
            // The intercept has no odds ratio, so the reference list is one shorter than beta and
            // is indexed with j - 1.
            EXPECT_NEAR(c.Figure(QStringLiteral("oddsratio"))[j - 1], parameters[at + 3], 1e-6 * parameters[at + 3]);
        }
    }
    // What table 1 contains depends on the regression type. For a logistic run it begins with the
    // null deviance and the residual deviance.
    const QVector<double> properties = workspace.tablesByInterval.first().value(1);
    EXPECT_NEAR(c.Value(QStringLiteral("nulldeviance")), properties[0], 1e-6 * properties[0]);
    EXPECT_NEAR(c.Value(QStringLiteral("deviance")), properties[1], 1e-6 * properties[1]);
    EXPECT_TRUE(Logged(QStringLiteral("race=2")));
    // Logistic runs get the map only.
    EXPECT_EQ(1, recorder.maps.size());
    EXPECT_TRUE(recorder.graphs.isEmpty());
}

// Effect coding with the last levels (B, H) as references fits the same saturated model as R's
// contr.sum, so the fitted means and the deviance are glm's.
TEST_F(AspatialRegressionRun, WarpbreaksPoissonWithEffectCodedFactorsIsGlm)
{
    // Only fitted means and deviance are compared. They do not depend on how the factors are
    // coded, whereas the coefficients do.
    const ReferenceCase& c = Case("warpbreaks_pois_sum");
    const int geography = Points(c.n());
    const int breaks = Dataset(geography, c.y, 0, 100, QStringLiteral("breaks"));
    QStringList wool, tension;
    // Recovers the level names from sum-to-zero columns. The last level has -1 rather than 1 in
    // its columns, so it is recognised by elimination: neither L nor M means H.
    for (int i = 0; i < c.n(); ++i) {
        wool << (c.columns[1][i] == 1.0 ? QStringLiteral("A") : QStringLiteral("B"));
        tension << (c.columns[2][i] == 1.0   ? QStringLiteral("L")
                    : c.columns[3][i] == 1.0 ? QStringLiteral("M")
                                             : QStringLiteral("H"));
    }
    const int wools = Texts(geography, wool, QStringLiteral("wool"));
    const int tensions = Texts(geography, tension, QStringLiteral("tension"));
    // The third term is the interaction. It lists two datasets and one reference level for each,
    // in the same order. The coding of -1 is applied to all three terms.
    const int model =
        Model(geography, breaks, { { wools }, { tensions }, { wools, tensions } }, false,
              { { QStringLiteral("B") }, { QStringLiteral("H") }, { QStringLiteral("B"), QStringLiteral("H") } }, -1);
    ASSERT_TRUE(RunAspatialRegression(Settings(geography, model, QStringLiteral("Poisson")), &report, &workspace));
    ExpectClose(c.Figure(QStringLiteral("fitted")), Values(Output(geography, "Estimated mean"), 50), 1e-6, "mean");
    const QVector<double> fit = workspace.tablesByInterval.first().value(1);
    ASSERT_EQ(3, fit.size());
    // Residual degrees of freedom: the 54 observations of R's warpbreaks less 6 parameters, namely
    // the intercept, 1 for wool, 2 for tension and 2 for their interaction.
    EXPECT_EQ(48.0, fit[0]);
    EXPECT_NEAR(c.Value(QStringLiteral("deviance")), fit[1], 1e-6 * fit[1]);
    ASSERT_EQ(1, recorder.graphs.size());
}

// Runs the same Columbus model as the plain linear test but lets the method choose the terms, with
// AIC as criterion from the default of Settings. Matching the full model's fitted means shows that
// neither term was dropped.
TEST_F(AspatialRegressionRun, BestSubsetKeepsTheSmallestAicAndReportsIt)
{
    const ReferenceCase& c = Case("columbus_lm");
    int geography = -1;
    const int model = ColumbusModel(c, geography);
    ASSERT_TRUE(RunAspatialRegression(
        Settings(geography, model, QStringLiteral("Linear"), QStringLiteral("Best subset")), &report, &workspace));
    EXPECT_TRUE(Logged(QStringLiteral("Best Subset Summary:")));
    // Both terms give the smallest AIC (extractAIC 241.70 against the single-term fits): the fit is lm's.
    ExpectClose(c.Figure(QStringLiteral("fitted")), Values(Output(geography, "Estimated mean"), 50), 1e-9, "mean");
    EXPECT_TRUE(Logged(QStringLiteral("Final model parameters:")));
}

// One row of the table of bad inputs: which data to build, what the log must say, and how far the
// run gets.
struct BadInput
{
    // Selects the branch that builds the data and also becomes the test's name. It must equal one
    // of the strings compared in the test body; otherwise no geography is made and the test stops
    // at its guard.
    const char* what;
    // Matched as a part of a log entry, so it may be just the beginning of the full message.
    const char* message;
    // Refused before any dataset exists (a warning box), or run and left without results.
    bool refused;
};

class AspatialRegressionBadInput : public AspatialRegressionRun, public ::testing::WithParamInterface<BadInput>
{
};

// Builds the input that the row names, runs the method once and then makes the same checks for
// each row: the run returns false, the message is logged, and datasets, maps and report are as if
// it had not run.
TEST_P(AspatialRegressionBadInput, IsToldAndLeavesNothing)
{
    const BadInput& bad = GetParam();
    // A std::string makes the comparisons below compare characters; comparing two const char
    // pointers would compare addresses.
    const std::string what = bad.what;
    QVector<MethodParameter> values;
    int geography = -1;
    const QVector<double> x { 1, 2, 3, 4, 5, 6, 7, 8 };
    if (what == "logistic dependent 0, 1, 2") {
        geography = Points(8);
        const int y = Dataset(geography, { 0, 1, 2, 0, 1, 0, 1, 1 });
        values = Settings(geography, Model(geography, y, { { Dataset(geography, x, 0, 100, QStringLiteral("x1")) } }),
                          QStringLiteral("Logistic"));
    } else if (what == "as many objects as columns") {
        // Three objects against three columns, the intercept and two slopes, leave 3 - 3 = 0
        // residual degrees of freedom. Equality is turned down just as a shortage is.
        geography = Points(3);
        const int y = Dataset(geography, { 1, 2, 4 });
        const int a = Dataset(geography, { 1, 0, 2 }, 0, 100, QStringLiteral("a"));
        const int b = Dataset(geography, { 0, 3, 1 }, 0, 100, QStringLiteral("b"));
        values = Settings(geography, Model(geography, y, { { a }, { b } }), QStringLiteral("Linear"));
    } else if (what == "every response missing") {
        geography = Points(8);
        // The input is well formed, so it passes the checks made up front. That nothing is left to
        // fit comes out only when the interval is run.
        const int y = Dataset(geography, QVector<double>(8, NAN));
        values = Settings(geography, Model(geography, y, { { Dataset(geography, x, 0, 100, QStringLiteral("x1")) } }),
                          QStringLiteral("Linear"));
    } else if (what == "separated logistic data") {
        geography = Points(8);
        // The response is 0 up to x = 4 and 1 from x = 5, so x separates the two groups perfectly.
        // The likelihood then has no finite maximum, the slope keeps growing, and Newton-Raphson
        // cannot settle.
        const int y = Dataset(geography, { 0, 0, 0, 0, 1, 1, 1, 1 });
        values = Settings(geography, Model(geography, y, { { Dataset(geography, x, 0, 100, QStringLiteral("x1")) } }),
                          QStringLiteral("Logistic"));
    } else if (what == "27 terms for best subset") {
        geography = Points(40);
        // A constant response is enough here, because the count of 27 terms, one above the limit,
        // is refused before anything is fitted.
        const int y = Dataset(geography, QVector<double>(40, 1.0));
        QVector<QList<int>> terms;
        for (int t = 0; t < 27; ++t) {
            QVector<double> v(40);
            for (int i = 0; i < 40; ++i)
                v[i] = std::sin(i * (t + 1.0));
            terms << QList<int> { Dataset(geography, v, 0, 100, QStringLiteral("x%1").arg(t)) };
        }
        values =
            Settings(geography, Model(geography, y, terms), QStringLiteral("Linear"), QStringLiteral("Best subset"));
    } else if (what == "a short parameter vector") {
        geography = Points(8);
        const int y = Dataset(geography, { 1, 3, 2, 5, 4, 6, 8, 7 });
        values = Settings(geography, Model(geography, y, { { Dataset(geography, x, 0, 100, QStringLiteral("x1")) } }),
                          QStringLiteral("Linear"));
        // Model and data are in order and only the last parameter, the results title, is cut off.
        // The refusal can therefore come from nothing but the count.
        values.resize(13);
    } else if (what == "zero intercept with a text term") {
        geography = Points(8);
        const int y = Dataset(geography, x);
        const int g = Texts(geography, { "a", "b", "a", "b", "a", "b", "a", "b" }, QStringLiteral("g"));
        values = Settings(geography, Model(geography, y, { { g } }, true, { { QStringLiteral("a") } }),
                          QStringLiteral("Linear"));
    }
    // Stops a table row that matched no branch, which would otherwise run with an empty parameter
    // vector.
    ASSERT_GE(geography, 0) << what;
    // Taken after the inputs exist and before the run, so a difference afterwards can only be a
    // dataset the run left behind.
    const QStringList before = DatasetNames(geography);
    EXPECT_FALSE(RunAspatialRegression(values, &report, &workspace)) << what;
    EXPECT_TRUE(Logged(QString::fromLatin1(bad.message))) << what << "\n"
                                                          << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(before, DatasetNames(geography)) << what;
    EXPECT_TRUE(recorder.maps.isEmpty()) << what;
    // The datasets a failed run made are gone again, and the report names none.
    EXPECT_TRUE(report.datasetIds.isEmpty()) << what;
    // Input that gets past the first checks ends with this further message, because no interval
    // produced a result.
    if (!bad.refused)
        EXPECT_TRUE(Logged(QStringLiteral("could not create any valid (non-empty) datasets"))) << what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AspatialRegressionBadInput,
    ::testing::Values(
        BadInput { "logistic dependent 0, 1, 2",
                   "The dependent variable for logistic regression can only contain values of 0 and 1", true },
        BadInput { "as many objects as columns", "There are fewer data than variables in time interal", false },
        BadInput { "every response missing", "Aspatial regression: No data for time interval", false },
        BadInput { "separated logistic data", "Newton-Raphson iteration failed to converge in the interval", false },
        BadInput { "27 terms for best subset", "Best subset selection cannot take more than 26 terms", true },
        BadInput { "zero intercept with a text term",
                   "The zero-intercept option can't be used for terms that are purely categorical", true },
        BadInput { "a short parameter vector",
                   "<b>Aspatial regression:</b> incorrect number of input parameters (13 instead of 14)", true }),
    [](const ::testing::TestParamInfo<BadInput>& info) {
    // GoogleTest allows only letters, digits and underscores in these names, and they must differ
    // from row to row. "logistic dependent 0, 1, 2" becomes "logistic_dependent_0__1__2".
    std::string name;
    // The cast matters because std::isalnum is undefined for negative values, which a plain char
    // can hold.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
    });

// y = 1 + 2x exactly but for small deviations, with an identical copy of x and two columns of zeros:
// the zeros carry nothing and the copy depends on x, so the fit has an intercept and one slope,
// and a dataset named as HTML is shown as text.
TEST_F(AspatialRegressionRun, DependentAndEmptyColumnsGoAndNamesAreEscaped)
{
    const int geography = Points(6);
    const int y = Dataset(geography, { 3.1, 4.9, 7.0, 9.1, 10.9, 13.0 }, 0, 100, QStringLiteral("y"));
    const int x = Dataset(geography, { 1, 2, 3, 4, 5, 6 }, 0, 100, QStringLiteral("<b>x</b>"));
    const int copy = Dataset(geography, { 1, 2, 3, 4, 5, 6 }, 0, 100, QStringLiteral("copy"));
    const int zero = Dataset(geography, QVector<double>(6, 0.0), 0, 100, QStringLiteral("zero"));
    const int zero2 = Dataset(geography, QVector<double>(6, 0.0), 0, 100, QStringLiteral("zero2"));
    const int model = Model(geography, y, { { x }, { copy }, { zero }, { zero2 } });
    ASSERT_TRUE(RunAspatialRegression(Settings(geography, model, QStringLiteral("Linear")), &report, &workspace));
    const QVector<double> parameters = workspace.tablesByInterval.first().value(3);
    // Two rows of four numbers: of the five columns that went in, only the intercept and one slope
    // remain. The slope is about 1.98857 and the intercept 8 - 6.96 = 1.04. Since x and its copy
    // are equal, the slope is the same whichever of them is kept.
    ASSERT_EQ(8, parameters.size());
    // Least squares by hand: x̄ = 3.5, ȳ = 8, Sxy = 34.8, Sxx = 17.5.
    EXPECT_NEAR(34.8 / 17.5, parameters[5], 1e-12);
    EXPECT_NEAR(8.0 - 3.5 * 34.8 / 17.5, parameters[1], 1e-12);
    EXPECT_TRUE(Logged(QStringLiteral("&lt;b&gt;x&lt;/b&gt;")));
    // Finding the escaped name once does not rule out a raw one elsewhere, so each log entry is
    // searched.
    for (const QString& line : recorder.log)
        EXPECT_FALSE(line.contains(QStringLiteral("<b>x</b>"))) << line.toStdString();
}

// Uses the model with income alone. A cancelled run has to end like a failed one: it returns
// false, leaves the project's datasets as they were and names none in the report.
TEST_F(AspatialRegressionRun, ACancelInTheFirstIntervalLeavesNothing)
{
    const ReferenceCase& c = Case("columbus_lm");
    int geography = -1;
    const int model = ColumbusModel(c, geography, false);
    const QStringList before = DatasetNames(geography);
    // The recorder cancels as soon as this heading is logged, so the cancel arrives with the first
    // interval already under way rather than before the run starts.
    recorder.cancelOnLog = QStringLiteral("Aspatial regression results for time interval");
    EXPECT_FALSE(RunAspatialRegression(Settings(geography, model, QStringLiteral("Linear")), &report, &workspace));
    EXPECT_TRUE(Logged(QStringLiteral("Aspatial regression canceled")));
    EXPECT_EQ(before, DatasetNames(geography));
    EXPECT_TRUE(report.datasetIds.isEmpty());
    EXPECT_TRUE(recorder.maps.isEmpty());
}

} // namespace

namespace {

// Forward stepwise selection on boston_tracts' twelve numeric terms through the method: its summary
// rows are the steps MASS's addterm takes (selection.R), and the final model keeps the terms it kept.
TEST_F(AspatialRegressionRun, ForwardStepwiseOnBostonTakesTheStepsOfAddterm)
{
    // Case() reads only the default file, so this test keeps its own static map for the selection
    // results.
    static const QMap<QString, ReferenceCase> cases = ReadReferenceCases(QStringLiteral("regression/selection.txt"));
    // On a const QMap operator[] returns a copy, and binding it to a const reference keeps that
    // copy alive to the end of the test.
    const ReferenceCase& c = cases[QStringLiteral("boston_subsets")];
    const int geography = Points(c.n());
    const int value = Dataset(geography, c.y, 0, 100, QStringLiteral("CMEDV"));
    QVector<QList<int>> terms;
    // Term t takes columns[t + 1], since column 0 stands for the intercept and has no term name.
    for (int t = 0; t < c.termNames.size(); ++t)
        terms << QList<int> { Dataset(geography, c.columns[t + 1], 0, 100, c.termNames[t]) };
    const int model = Model(geography, value, terms);
    ASSERT_TRUE(RunAspatialRegression(
        Settings(geography, model, QStringLiteral("Linear"), QStringLiteral("Forward stepwise")), &report, &workspace));
    EXPECT_TRUE(Logged(QStringLiteral("Forward Stepwise Summary:")));
    EXPECT_TRUE(Logged(QStringLiteral("Final model parameters:")));
    const QVector<RegressionResultRow> rows = workspace.rowsByInterval.first();
    int steps = 0;
    // The reference numbers its steps forward1, forward2 and so on, and the first missing number
    // ends the count. The expected number of steps thus comes from the file and not from the run.
    while (c.figures.contains(QStringLiteral("forward%1").arg(steps + 1)))
        ++steps;
    ASSERT_GE(rows.size(), steps);
    for (int r = 0; r < steps; ++r) {
        // Element 0 is the index of the term added at this step, element 2 its F and element 6 the
        // C(p). The run's row has C(p) at 2 and F at 3, so the two layouts must not be indexed
        // alike.
        const QVector<double> e = c.Figure(QStringLiteral("forward%1").arg(r + 1));
        EXPECT_EQ(r + 1, rows[r].number);
        EXPECT_EQ(c.termNames[int(e[0])] + QStringLiteral("-"), rows[r].label);
        ASSERT_EQ(5, rows[r].values.size());
        EXPECT_NEAR(e[2], rows[r].values[3], 1e-7 * e[2]) << "F of step " << r + 1;
        EXPECT_NEAR(e[6], rows[r].values[2], 1e-7 * e[6]) << "C(p) of step " << r + 1;
    }
    // The final parameter rows follow the steps and the model's Model and Error rows.
    int parameters = 0;
    // With 10 steps, rows 10 and 11 are Model and Error, and counting starts at row 12.
    for (int r = steps + 2; r < rows.size(); ++r)
        ++parameters;
    int kept = 0;
    for (double flag : c.Figure(QStringLiteral("forwardselected")))
        kept += flag != 0.0;
    // One row per kept term and one for the intercept.
    EXPECT_EQ(kept + 1, parameters);
}

// Two decimal bands of a raster of 3 rows and 4 columns (tests/data/regression/raster-bands.R):
// the run writes the raster's outputs, and they are the values the same bands give as points at
// the pixel centres, R's lm fit and predict(se.fit = TRUE) (raster-bands.txt). Pixel 5 has no
// response: it gets the predicted mean and its error, and no residual.
class AspatialRegressionRaster : public AspatialRegressionRun
{
protected:
    // The values run row by row, four to a row, so entry 5 is the second pixel of the second row.
    // Y() has its gap there, while X() has the value 6, and that is why a mean can still be
    // predicted for it.
    static QVector<double> X() { return { 1.5, 2.0, 3.25, 4.0, 5.5, 6.0, 7.75, 8.0, 9.5, 10.0, 11.25, 12.5 }; }
    static QVector<double> Y()
    {
        const double none = std::numeric_limits<double>::quiet_NaN();
        return { 3.1, 2.9, 4.6, 4.4, 6.2, none, 7.9, 7.1, 9.6, 8.8, 10.9, 11.3 };
    }

    // Adds a band with one time slice from start to end, so that a test can leave gaps in time
    // between slices. NaN entries are passed on as missing.
    int Band(int grid, const QVector<double>& values, const QString& name, qint64 start, qint64 end)
    {
        const int id = VELT_NewRasterDataset(grid, name, DataTypeCode::RasterDecimal, 64, 1, QString());
        const double marker = -1e300;
        QVector<double> image = values;
        // NaN is the only value that differs from itself. It is replaced by a marker far outside
        // the data, and the same marker is given to the call that stores the image.
        for (double& value : image)
            if (value != value)
                value = marker;
        EXPECT_TRUE(VELT_AddRasterValues(id, 0, Span(start, end), image, marker, true, true));
        return id;
    }

    // The raster's values of a dataset at the time 50, NaN where missing.
    static QVector<double> Pixels(int datasetId)
    {
        QVector<double> values;
        // Index to position: pixel 5 is column 5 % 4 = 1 and row 5 / 4 = 1.
        for (int pixel = 0; pixel < 12; ++pixel) {
            double value = 0.0;
            values << (VELT_GetRasterValue(datasetId, 0, unsigned(pixel % 4), unsigned(pixel / 4), 50, value)
                           ? value
                           : std::numeric_limits<double>::quiet_NaN());
        }
        return values;
    }

    int Grid()
    {
        // The extent is 4 wide and 3 high for 4 columns and 3 rows, so each pixel is a unit square
        // with its centre at half units. The point comparison relies on this.
        return VELT_CreateNewRasterGeography(QStringLiteral("grid"), 3, 4, QRectF(0, 0, 4, 3), Span(0, 100), DateOnly,
                                             QString(), QString());
    }
};

// Checks the raster run against R first, then repeats it on points and compares the two runs with
// each other. The fit rests on the 11 pixels that have a response, yet means and errors are
// expected for all 12.
TEST_F(AspatialRegressionRaster, BandsGiveTheMeansOfTheirPixelCentresAsPoints)
{
    // R: predict(lm(y ~ x), data.frame(x), se.fit = TRUE), raster-bands.txt.
    const QVector<double> fitted { 2.8379806189434191, 3.2259143482338226, 4.1957486714598309,  4.7776492653954357,
                                   5.9414504532666452, 6.3293841825570487, 7.6871522350734605,  7.8811190997186618,
                                   9.0449202875898713, 9.4328540168802739, 10.4026883401062822, 11.3725226633322904 };
    const QVector<double> seFit { 0.26275511525399936, 0.24621226338314109, 0.20781943970931896, 0.18764543616619078,
                                  0.15759583701577576, 0.15176366824068496, 0.15241243191744955, 0.15519240474925103,
                                  0.18318549598080971, 0.19587808503239959, 0.23240985478697088, 0.27354861324647423 };
    const int grid = Grid();
    ASSERT_GE(grid, 0);
    const int y = Band(grid, Y(), QStringLiteral("y"), 0, 100);
    const int x = Band(grid, X(), QStringLiteral("x"), 0, 100);
    ASSERT_TRUE(
        RunAspatialRegression(Settings(grid, Model(grid, y, { { x } }), QStringLiteral("Linear")), &report, &workspace))
        << recorder.log.join('\n').toStdString();
    const QVector<double> means = Pixels(Output(grid, "Estimated mean"));
    const QVector<double> errors = Pixels(Output(grid, "Std err of mean"));
    const QVector<double> residuals = Pixels(Output(grid, "Residuals"));
    ExpectClose(fitted, means, 1e-9, "raster mean");
    ExpectClose(seFit, errors, 1e-9, "raster standard error");
    for (int pixel = 0; pixel < 12; ++pixel)
        if (pixel == 5)
            EXPECT_TRUE(std::isnan(residuals[pixel]));
        else
            EXPECT_NEAR(Y()[pixel] - fitted[pixel], residuals[pixel], 1e-9) << pixel;

    // The same values at the pixel centres, row 0 at the top.
    QVector<QPointF> centres;
    // Points are made in pixel order, so both result vectors can be compared entry by entry. Row 0
    // is at the top, where y is largest: pixel 0 lies at (0.5, 2.5) and pixel 5 at (1.5, 1.5).
    for (int pixel = 0; pixel < 12; ++pixel)
        centres << QPointF(pixel % 4 + 0.5, 3 - (pixel / 4 + 0.5));
    const int points = PointGeography(centres);
    const int py = Dataset(points, Y(), 0, 100, QStringLiteral("y"));
    const int px = Dataset(points, X(), 0, 100, QStringLiteral("x"));
    MethodReport pointReport;
    RegressionWorkspace pointWorkspace;
    ASSERT_TRUE(RunAspatialRegression(Settings(points, Model(points, py, { { px } }), QStringLiteral("Linear")),
                                      &pointReport, &pointWorkspace));
    // Equality is exact here, so both runs must see the same numbers in the same order. Residuals
    // are left out because pixel 5 is NaN there, and NaN does not equal itself.
    EXPECT_EQ(Values(Output(points, "Estimated mean"), 50), means);
    EXPECT_EQ(Values(Output(points, "Std err of mean"), 50), errors);
}

// The residuals dataset goes out of the project after the first of two intervals is written, so the
// second interval's values cannot be stored: the run fails with that message and takes the
// datasets it made, values and all, out of the project again.
TEST_F(AspatialRegressionRaster, AWriteThatFailsEndsTheRunAndLeavesNoDataset)
{
    const int grid = Grid();
    ASSERT_GE(grid, 0);
    // The response covers 0 to 40 and then 60 to 100, which makes two intervals, while x covers
    // the whole time in one slice.
    const int y = Band(grid, Y(), QStringLiteral("y"), 0, 40);
    QVector<double> later = Y();
    later[0] = 3.4;
    EXPECT_TRUE(VELT_AddRasterValues(y, 0, Span(60, 100), later, -1e300, true, true));
    const int x = Band(grid, X(), QStringLiteral("x"), 0, 100);
    const int model = Model(grid, y, { { x } });
    bool removed = false;
    // The callback acts on the first analysis of variance entry only. The flag is set before the
    // removal, so neither a log entry during the removal nor the next interval's table can trigger
    // it again.
    recorder.onLog = [&](const QString& text) {
        if (!removed && text.contains(QStringLiteral("Analysis of Variance:"))) {
            removed = true;
            EXPECT_TRUE(VELT_RemoveDataset(Output(grid, "Residuals")));
        }
    };
    EXPECT_FALSE(RunAspatialRegression(Settings(grid, model, QStringLiteral("Linear")), &report, &workspace));
    // The callback refers to local variables of this test, so it is taken off before they go out
    // of scope.
    recorder.onLog = nullptr;
    // Confirms that the removal really happened; otherwise the failed run would have some other
    // cause.
    EXPECT_TRUE(removed);
    EXPECT_TRUE(Logged(QStringLiteral("Aspatial regression: the values of the output dataset \"Residuals\" could not "
                                      "be stored in the interval")))
        << recorder.log.join('\n').toStdString();
    // Only the two inputs remain. The mean and error datasets already made for the first interval
    // have to go as well, not just the one removed by the callback.
    EXPECT_EQ(QStringList({ QStringLiteral("x"), QStringLiteral("y") }), DatasetNames(grid));
    EXPECT_TRUE(recorder.maps.isEmpty());
}

} // namespace
