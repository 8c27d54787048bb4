// Spatial regression run as the host runs it, on columbus's values in a headless project with
// queen weights read from spatialreg.R's GWT files: the datasets it writes are the lag, error and
// least-squares fits R's spatialreg and lm give, the report's tables carry their figures, and bad
// input is refused or skipped with its message, a failed run leaving no dataset behind.

#include "../multivariate/MultivariateFixture.h"
#include "SpatialReference.h"
#include "SpatialRegression.h"
#include "SpatialRegressionReport.h"
#include "VELT_Progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Looks a reference case up by name and returns it by reference, not as a copy. The name must be
// one the table holds, because the result of find is dereferenced directly.
const SpatialReference& Reference(const char* name) { return *SpatialReferences().find(QString::fromLatin1(name)); }

// Builds the inputs for a run and keeps the ids it made in its members, so a test can name the
// geography, response and weight set after a helper has returned. Helpers have to run before those
// members are read; until then the ids are -1.
class SpatialRegressionRun : public MultivariateTest
{
protected:
    void TearDown() override
    {
        // Some tests swap this probe for a tiny limit or for one that requests a cancel. Setting
        // it to the largest qint64 stops that from reaching the next test in the same process,
        // where a run could be refused or canceled for no reason of its own.
        AvailableMemoryProbe() = [] { return std::numeric_limits<qint64>::max(); };
        MultivariateTest::TearDown();
    }

    // Registers a regression model with the manager and returns its id. Each inner list of terms
    // becomes one term, and the independents are the distinct dataset ids over all terms in the
    // order first met: terms { 5 } and { 5, 7 } give two terms but the independents 5, 7.
    int Model(int geography, int dependent, const QVector<QList<int>>& terms, bool zeroIntercept = false)
    {
        QList<RegressionTerm> modelTerms;
        QList<int> independents;
        for (const QList<int>& ids : terms) {
            RegressionTerm term;
            term.datasetIds = ids;
            modelTerms << term;
            for (int id : ids)
                if (!independents.contains(id))
                    independents << id;
        }
        auto* model = new RegressionModel(geography, QStringLiteral("crime model"), dependent, independents, modelTerms,
                                          zeroIntercept);
        // The run is handed only the model's id, so the model must be registered under the same
        // geography before the settings are used.
        RegressionModelManager::instance->AddRegressionModel(geography, model);
        return model->GetId();
    }

    // Puts the run's seven settings in their fixed order: geography, model, type, weight set,
    // start, end, results name. Tests replace single entries by position, 1 for the model and 3
    // for the weight set, so a change of order here has to be followed there.
    static QVector<MethodParameter> Settings(int geography, int model, const QString& type, int weights,
                                             qint64 start = 0, qint64 end = 100)
    {
        return { IntegerValue(geography),
                 IntegerValue(model),
                 TextValue(type),
                 IntegerValue(weights),
                 IntegerValue(start),
                 IntegerValue(end),
                 TextValue(QStringLiteral("Spatial regression results")) };
    }

    // CRIME on INC and HOVAL, with the case's queen weights as an imported set.
    QVector<MethodParameter> Columbus(const char* name, const QString& type)
    {
        const SpatialReference& c = Reference(name);
        geography = Points(c.n());
        // The response and both terms span 0 to 100, the same as the default start and end in
        // Settings, so the run has a single interval and reports one set of tables.
        dependent = Dataset(geography, c.Figure(QStringLiteral("y")), 0, 100, QStringLiteral("CRIME"));
        // Columns are taken from 1 on; the index matches the reference's coefficients, so
        // columns[1] is the INC that is later compared with entry 1 of lag.beta.
        const int income = Dataset(geography, c.columns[1], 0, 100, QStringLiteral("INC"));
        const int value = Dataset(geography, c.columns[2], 0, 100, QStringLiteral("HOVAL"));
        weights = GwtWeights(geography, c.GwtPath(), QStringLiteral("queen"));
        return Settings(geography, Model(geography, dependent, { { income }, { value } }), type, weights);
    }

    int geography = -1;
    int dependent = -1;
    int weights = -1;
    RegressionWorkspace workspace;
};

// Compares two series within a tolerance that is relative for large values and absolute for small
// ones. At 1e-6 an expected 200 may be off by 2e-4, while an expected 0.01 may be off by 1e-6. A
// NaN on either side fails, since no comparison with NaN holds.
void ExpectClose(const QVector<double>& expected, const QVector<double>& actual, double tolerance, const char* what)
{
    // A table row that is missing arrives here as an empty vector and fails on its size, before
    // any element is read. The assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_LE(std::fabs(actual[i] - expected[i]), tolerance * std::max(1.0, std::fabs(expected[i])))
            << what << " of object " << i << ": expected " << expected[i] << " got " << actual[i];
}

// Subtracts b from a element by element. The length comes from a, so b must have at least as many
// values.
QVector<double> Difference(const QVector<double>& a, const QVector<double>& b)
{
    QVector<double> d;
    for (int i = 0; i < a.size(); ++i)
        d << a[i] - b[i];
    return d;
}

// Returns the first table with this title, or null when there is none, so callers assert before
// using it. The pointer refers into the workspace's own list and must not be kept across another
// run that could change that list.
const ModelProperties* Table(const RegressionWorkspace& workspace, const char* title)
{
    for (const ModelProperties& table : workspace.modelProperties)
        if (table.title == QLatin1String(title))
            return &table;
    return nullptr;
}

TEST_F(SpatialRegressionRun, ColumbusLagModelGivesLagsarlmsMeansAndFigures)
{
    const SpatialReference& c = Reference("columbus_W");
    const auto figure = [&](const char* key) { return c.Figure(QString::fromLatin1(key)); };
    // The settings are built as an argument, so Columbus has already filled in geography and
    // dependent by the time the lines below use them.
    ASSERT_TRUE(RunSpatialRegression(Columbus("columbus_W", QStringLiteral("Spatial lag")), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();

    const int mean = Output(geography, "Estimated mean");
    const int lesage = Output(geography, "LeSage-Pace estimate");
    const int residuals = Output(geography, "Residuals");
    const int errors = Output(geography, "Std err of mean");
    // The report lists the new datasets in this order, not just as a set: mean, LeSage-Pace
    // estimate, residuals, standard errors.
    EXPECT_EQ((QVector<int> { mean, lesage, residuals, errors }), report.datasetIds);
    ExpectClose(figure("lag.mean"), Values(mean, 50), 1e-6, "reduced-form mean");
    ExpectClose(figure("lag.fitted"), Values(lesage, 50), 1e-6, "rho W y + X b");
    ExpectClose(figure("lag.residuals"), Values(residuals, 50), 1e-6, "residual");
    ExpectClose(figure("lag.sefit"), Values(errors, 50), 1e-6, "standard error of the mean");

    // One interval yields three tables. The count is asserted because the lines below index the
    // list directly.
    ASSERT_EQ(3, workspace.modelProperties.size());
    EXPECT_EQ(QStringLiteral("Model properties"), workspace.modelProperties[0].title);
    EXPECT_EQ(QStringLiteral("Model parameters"), workspace.modelProperties[1].title);
    EXPECT_EQ(QStringLiteral("Regression Diagnostics"), workspace.modelProperties[2].title);
    const ModelProperties& properties = workspace.modelProperties[0];
    // The lists are compared in order, so a new property has to be added here at its sorted place
    // and not at the end.
    EXPECT_EQ((QStringList { "AIC", "LogLikely", "R-squared", "SIC", "Sig-Sq(ML)", "Square corr" }),
              properties.rows.keys());
    ExpectClose({ c.Value(QStringLiteral("lag.loglik")) }, properties.rows.value(QStringLiteral("LogLikely")), 1e-6,
                "log-likelihood");
    // AIC grows by 2 for each estimated parameter. With the log-likelihood already shown to agree,
    // the 2.0 taken off means that the run counts one parameter fewer than the reference does.
    ExpectClose({ c.Value(QStringLiteral("lag.aic")) - 2.0 }, properties.rows.value(QStringLiteral("AIC")), 1e-6,
                "AIC");
    const ModelProperties& parameters = workspace.modelProperties[1];
    // A parameter row holds estimate, standard error, test statistic and p value; mid(0, 2)
    // compares the first two only.
    ExpectClose({ c.Value(QStringLiteral("lag.rho")), c.Value(QStringLiteral("lag.rhose")) },
                parameters.rows.value(QStringLiteral("Rho")).mid(0, 2), 1e-6, "rho");
    ExpectClose({ figure("lag.beta")[1], figure("lag.se")[1] }, parameters.rows.value(QStringLiteral("INC")).mid(0, 2),
                1e-6, "INC");
    const ModelProperties& diagnostics = workspace.modelProperties[2];
    // The leading 1.0 is the degrees of freedom, one because the test restricts a single
    // parameter, rho = 0. The statistic and its p value follow.
    ExpectClose({ 1.0, c.Value(QStringLiteral("lag.lr"), 0), c.Value(QStringLiteral("lag.lr"), 1) },
                diagnostics.rows.value(QStringLiteral("Likelihood Ratio Test")), 1e-6, "likelihood ratio");
    ExpectClose({ 1.0, c.Value(QStringLiteral("lag.lmerr"), 0), c.Value(QStringLiteral("lag.lmerr"), 1) },
                diagnostics.rows.value(QStringLiteral("Lagrange Multiplier Test")), 1e-6, "LM error");

    // These look for fragments of the logged HTML report: its heading, the row of the spatial
    // parameter, and the weight set's name as a row label.
    EXPECT_TRUE(Logged(QStringLiteral("<u>Spatial regression results for time interval")));
    EXPECT_TRUE(Logged(QStringLiteral("<td><b>Rho</b></td>")));
    EXPECT_TRUE(Logged(QStringLiteral("<td><b>queen</b></td>")));
    EXPECT_TRUE(Logged(QStringLiteral("\n\nLagrange Multiplier Test on Spatial Error Dependence:\n")));
    const DatasetProps props = VELT_GetDatasetProperties(residuals);
    // Results are filed below the response they explain. For a response with id 12 and path P the
    // expected path is P/<12>/Spatial regression results, the last part being the final entry of
    // the settings.
    EXPECT_EQ(QStringLiteral("%1/<%2>/Spatial regression results")
                  .arg(VELT_GetDatasetProperties(dependent).hierarchyPath)
                  .arg(dependent),
              props.hierarchyPath);
    EXPECT_EQ(QStringLiteral("Spatial regression"), VELT_GetDatasetMetaData(residuals, QStringLiteral("Origin")));
    // Four datasets are written but just one map is opened, and it shows the residuals.
    ASSERT_EQ(1, recorder.maps.size());
    EXPECT_EQ(QVector<int> { residuals }, recorder.mapSchemes.first().dataIds);
}

// One regression type as the settings spell it, with what its run should write. The two keys name
// reference figures, except where the test treats them as markers for a figure it has to work out.
struct TypeCase
{
    const char* type;
    // Four where the LeSage-Pace estimate is among the outputs, three for least squares, which has
    // none.
    int outputs;
    const char* firstParameter;
    // The value "fitted" is a marker, not a figure's name: the expected residuals are then y minus
    // ols.fitted.
    const char* residualKey;
    // The value "err.u" means that the expected mean is y minus that figure; other values are read
    // from the reference as they stand.
    const char* meanKey;
};

class SpatialRegressionTypes : public SpatialRegressionRun, public ::testing::WithParamInterface<TypeCase>
{
};

TEST_P(SpatialRegressionTypes, WritesItsDatasetsAndLeadsItsParametersWithItsOwn)
{
    const TypeCase& t = GetParam();
    const SpatialReference& c = Reference("columbus_B");
    ASSERT_TRUE(RunSpatialRegression(Columbus("columbus_B", QString::fromLatin1(t.type)), &report, &workspace))
        << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(t.outputs, report.datasetIds.size());
    // Ties the dataset to the count in both directions: it must exist when four outputs are
    // expected and be absent when three are.
    EXPECT_EQ(t.outputs == 4, Output(geography, "LeSage-Pace estimate") >= 0);
    const QVector<double> observed = c.Figure(QStringLiteral("y"));
    const QVector<double> residuals = Values(Output(geography, "Residuals"), 50);
    // Least squares is held to 1e-9 here, the spatial fits to 1e-6.
    if (QLatin1String(t.residualKey) == QLatin1String("fitted"))
        ExpectClose(Difference(observed, c.Figure(QStringLiteral("ols.fitted"))), residuals, 1e-9, t.type);
    else
        ExpectClose(c.Figure(QString::fromLatin1(t.residualKey)), residuals, 1e-6, t.type);
    // The error model's mean is X b = y - u.
    const QVector<double> mean = QLatin1String(t.meanKey) == QLatin1String("err.u")
                                     ? Difference(observed, c.Figure(QStringLiteral("err.u")))
                                     : c.Figure(QString::fromLatin1(t.meanKey));
    ExpectClose(mean, Values(Output(geography, "Estimated mean"), 50), 1e-6, t.type);
    const ModelProperties* parameters = Table(workspace, "Model parameters");
    ASSERT_TRUE(parameters);
    EXPECT_TRUE(parameters->rows.contains(QString::fromLatin1(t.firstParameter))) << t.type;
    EXPECT_TRUE(parameters->rows.contains(QStringLiteral("Intercept")));
    EXPECT_TRUE(Logged(QStringLiteral("<tr><td><b>%1</b></td>").arg(QString::fromLatin1(t.firstParameter))));
}

// "Spatial Lag" with a capital L and the dialog's least-squares entry are both least squares.
INSTANTIATE_TEST_SUITE_P(Types, SpatialRegressionTypes,
                         ::testing::Values(TypeCase { "Spatial lag", 4, "Rho", "lag.residuals", "lag.mean" },
                                           TypeCase { "Spatial error", 4, "Lambda", "err.u", "err.u" },
                                           TypeCase { "Ordinary least squares", 3, "Intercept", "fitted",
                                                      "ols.fitted" },
                                           TypeCase { "Spatial Lag", 3, "Intercept", "fitted", "ols.fitted" }),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return std::to_string(info.index); });

// Queen contiguity on NY8 keeps to a narrow band once reordered, and the fits work on the band only:
// a run is not refused for want of the memory that dense N x N matrices would take (seven of
// 281 x 281 doubles).
TEST_F(SpatialRegressionRun, ContiguityWeightsNeedNoDenseMemory)
{
    const SpatialReference& c = Reference("ny8_W");
    // Each pass builds its own geography, datasets and weight set, so the outputs looked up at the
    // end of a pass belong to that pass and cannot be left over from the one before.
    for (const QString& type : { QStringLiteral("Spatial lag"), QStringLiteral("Spatial error") }) {
        geography = Points(c.n());
        dependent = Dataset(geography, c.Figure(QStringLiteral("y")), 0, 100, QStringLiteral("Z"));
        QVector<QList<int>> terms;
        // Starts at 1, as Columbus does, and makes each remaining column a term of its own.
        for (int j = 1; j < c.k(); ++j)
            terms << QList<int> { Dataset(geography, c.columns[j], 0, 100, QStringLiteral("x%1").arg(j)) };
        weights = GwtWeights(geography, c.GwtPath(), QStringLiteral("queen"));
        // This is 4,421,815 bytes, one less than seven dense matrices of 281 x 281 doubles
        // (4,421,816). A run that asked for the dense amount would be refused, so success shows
        // that it asks for less.
        AvailableMemoryProbe() = [] { return qint64(7) * 281 * 281 * 8 - 1; };
        // Keeps the log printed on a failure to the current type's run.
        recorder.log.clear();
        EXPECT_TRUE(RunSpatialRegression(Settings(geography, Model(geography, dependent, terms), type, weights),
                                         &report, &workspace))
            << type.toStdString() << "\n"
            << recorder.log.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(Output(geography, "Estimated mean"), 0) << type.toStdString();
    }
}

TEST_F(SpatialRegressionRun, LeastSquaresReportsItsDiagnostics)
{
    const SpatialReference& c = Reference("columbus_B");
    ASSERT_TRUE(
        RunSpatialRegression(Columbus("columbus_B", QStringLiteral("Ordinary least squares")), &report, &workspace));
    const ModelProperties* properties = Table(workspace, "Model properties");
    ASSERT_TRUE(properties);
    // The order is case-sensitive, which puts AIC before Adjusted R-squared.
    EXPECT_EQ((QStringList { "AIC", "Adjusted R-squared", "F value", "LogLikely", "P value", "R-squared", "RSS", "SIC",
                             "Sig-Sq", "Sig-Sq(ML)" }),
              properties->rows.keys());
    const ModelProperties* diagnostics = Table(workspace, "Regression Diagnostics");
    ASSERT_TRUE(diagnostics);
    ExpectClose({ c.Value(QStringLiteral("moran"), 0), c.Value(QStringLiteral("moran"), 1),
                  c.Value(QStringLiteral("moran"), 2) },
                diagnostics->rows.value(QStringLiteral("Moran's I (error)")), 1e-9, "Moran");
    // Two degrees of freedom here, because SARMA tests the lag and the error dependence together.
    ExpectClose({ 2.0, c.Value(QStringLiteral("lm.SARMA"), 0), c.Value(QStringLiteral("lm.SARMA"), 1) },
                diagnostics->rows.value(QStringLiteral("Lagrange Multiplier (SARMA)")), 1e-9, "SARMA");
    // The reference keeps White's figures in another order than the report's row: its entry 1
    // comes first in the row and its entry 0 second.
    ExpectClose({ c.Value(QStringLiteral("white"), 1), c.Value(QStringLiteral("white"), 0),
                  c.Value(QStringLiteral("white"), 2) },
                diagnostics->rows.value(QStringLiteral("White")), 1e-9, "White");
    ExpectClose({ c.Value(QStringLiteral("ols.kappa")) },
                diagnostics->rows.value(QStringLiteral("Multicollinearity condition number")), 1e-9, "kappa");
    EXPECT_TRUE(Logged(QStringLiteral("\n\nTest on Normality of Errors:\n")));
}

// No regression is run. The description is made from the settings alone, which carry ids, so the
// model and weight set that Columbus registers are needed for their names to appear.
TEST_F(SpatialRegressionRun, DescriptionNamesTheRunsSettings)
{
    const QVector<MethodParameter> values = Columbus("columbus_W", QStringLiteral("Spatial error"));
    const QString text = SpatialRegressionDescription(values);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Created by spatial regression method on "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<br> Regression model = crime model<br>Regression type = Spatial "
                                             "error<br>Spatial weights = queen<br> Start time = ")))
        << text.toStdString();
    QVector<MethodParameter> unknown = values;
    // An id that Columbus did not create. The description still comes out, with nothing between
    // the equals sign and the line break where the name would stand.
    unknown[3] = IntegerValue(weights + 77);
    EXPECT_TRUE(SpatialRegressionDescription(unknown).contains(QStringLiteral("Spatial weights = <br>")));
}

// A failing case: the input to build and the message the run must log.
struct BadInput
{
    // Selects the branch that builds the input and labels failures, so it must match a string in
    // the test exactly. A misspelt one builds nothing, leaves geography at -1 and stops at the
    // assertion before the run.
    const char* what;
    // A fragment of the log is enough, which lets a case leave out parts that vary, such as names
    // and sizes.
    const char* message;
    // False where an interval before the failing one was reported.
    bool nothingReported = true;
};

class SpatialRegressionBadInput : public SpatialRegressionRun, public ::testing::WithParamInterface<BadInput>
{
};

// Builds the input its case names, then makes the same checks for all cases: the run returns
// false, logs the message, leaves the dataset names as they were and opens no map.
TEST_P(SpatialRegressionBadInput, IsToldAndLeavesNothing)
{
    // Held as a std::string so that the comparisons below go by content and not by pointer.
    const std::string what = GetParam().what;
    QVector<MethodParameter> values;
    QStringList texts;
    // Gives 31 distinct categories, c0 to c30, over 40 objects; c0 to c8 occur twice. That is one
    // more than the 30 allowed.
    for (int i = 0; i < 40; ++i)
        texts << QStringLiteral("c%1").arg(i % 31);
    // Writes GWT text that links each object to the next and the last to the first, so no object
    // lacks a neighbour. For n = 40 the lines run from "1 2 1" to "40 1 1"; the ids count from 1.
    const auto ring = [](int n) {
        QByteArray gwt;
        for (int i = 1; i <= n; ++i)
            gwt += QByteArray::number(i) + ' ' + QByteArray::number(i % n + 1) + " 1\n";
        return gwt;
    };
    if (what == "zero intercept, only categorical terms") {
        geography = Points(40);
        const int y = Dataset(geography, QVector<double>(40, 1.0));
        // The 40 values still hold 31 distinct categories, and the response is constant, yet the
        // message looked for is the one about the zero intercept.
        const int g = TextDataset(geography, texts.mid(0, 2) + texts.mid(0, 38), QStringLiteral("g"));
        values = Settings(geography, Model(geography, y, { { g } }, true), QStringLiteral("Spatial lag"),
                          GwtWeightsText(geography, ring(40)));
    } else if (what == "31 categories") {
        geography = Points(40);
        QVector<double> y;
        // A varying response, so that a constant one cannot be the reason for the refusal.
        for (int i = 0; i < 40; ++i)
            y << std::sin(i);
        const int g = TextDataset(geography, texts, QStringLiteral("g"));
        values = Settings(geography, Model(geography, Dataset(geography, y), { { g } }), QStringLiteral("Spatial lag"),
                          GwtWeightsText(geography, ring(40)));
    } else if (what == "32,768 rows") {
        // A grid of points, to stay inside the geography's extent.
        const int n = 32768;
        QVector<QPointF> grid;
        // Rows of 182 points, 5 apart, starting at -900: x runs up to 181 * 5 - 900 = 5 and y, for
        // the last index 32767 in row 180, up to 0.
        for (int i = 0; i < n; ++i)
            grid << QPointF((i % 182) * 5 - 900, (i / 182) * 5 - 900);
        geography = PointGeography(grid);
        QVector<double> x, y;
        for (int i = 0; i < n; ++i) {
            x << i % 7;
            y << std::sin(i);
        }
        values =
            Settings(geography, Model(geography, Dataset(geography, y), { { Dataset(geography, x, 0, 100, "x") } }),
                     QStringLiteral("Spatial lag"), GwtWeightsText(geography, ring(n)));
    } else if (what == "no object with neighbours") {
        // The only links join objects whose response is missing.
        geography = Points(20);
        QVector<double> y, x;
        for (int i = 0; i < 20; ++i) {
            // Objects 0 and 1 are the ids 1 and 2 of the GWT text below. Once they drop out for
            // their missing response, the other 18 have no link among them.
            y << (i < 2 ? NAN : std::sin(i));
            x << std::cos(i);
        }
        values =
            Settings(geography, Model(geography, Dataset(geography, y), { { Dataset(geography, x, 0, 100, "x") } }),
                     QStringLiteral("Spatial error"), GwtWeightsText(geography, "1 2 1\n2 1 1\n"));
    } else if (what == "a custom set without weights in the interval") {
        values = Columbus("columbus_W", QStringLiteral("Spatial lag"));
        MVectorData* vector = VectorGeography(geography);
        QString error;
        // The set holds from 0 to 40 only, while the run asks for 0 to 100, so it does not cover
        // the interval.
        const int early = AddGwtWeightSet(*vector, Reference("columbus_W").GwtPath(), QStringLiteral("early"),
                                          TimeStamp(0, 40, true, true), error);
        ASSERT_GE(early, 0) << error.toStdString();
        values[3] = IntegerValue(early);
    } else if (what == "a constant dependent") {
        values = Columbus("columbus_W", QStringLiteral("Spatial lag"));
        const int flat = Dataset(geography, QVector<double>(49, 3.5), 0, 100, QStringLiteral("flat"));
        // CRIME serves as the independent term here, so the flat response is the only constant
        // series in the model.
        values[1] = IntegerValue(Model(geography, flat, { { dependent } }));
    } else if (what == "a cancel while an interval has no data") {
        // A response over [0, 50] and a categorical term over [0, 100]: the second interval has no
        // response, and cancel is pressed as it is logged.
        values = Columbus("columbus_W", QStringLiteral("Spatial lag"));
        // Ending the response at 50 splits the run in two. The first interval is fitted and
        // reported, which is why this case expects tables in the workspace even though the run
        // fails and its datasets are gone.
        const int early =
            Dataset(geography, Reference("columbus_W").Figure(QStringLiteral("y")), 0, 50, QStringLiteral("early"));
        QStringList sides;
        for (int i = 0; i < 49; ++i)
            sides << (i % 2 ? QStringLiteral("a") : QStringLiteral("b"));
        const int side = TextDataset(geography, sides, QStringLiteral("side"));
        values[1] = IntegerValue(Model(geography, early, { { dependent }, { side } }));
        // The recorder requests the cancel when this text is logged, which places it between the
        // intervals and not inside a fit.
        recorder.cancelOnLog = QStringLiteral("No data for time interval");
    } else if (what == "too large for memory") {
        values = Columbus("columbus_W", QStringLiteral("Spatial error"));
        // 4096 bytes hold 512 doubles, too little for the error model on 49 objects.
        AvailableMemoryProbe() = [] { return qint64(4096); };
    } else if (what == "a cancel in the bisection") {
        values = Columbus("columbus_W", QStringLiteral("Spatial lag"));
        // The memory check comes just before the eigenvalues and the search; the cancel pressed
        // there is first seen by the search.
        AvailableMemoryProbe() = [] {
            VELT_Progress::RequestCancel();
            return std::numeric_limits<qint64>::max();
        };
    }
    ASSERT_GE(geography, 0) << what;
    // Taken after the inputs are built, because they are datasets of the same geography and would
    // otherwise count as leftovers.
    const QStringList before = DatasetNames(geography);
    EXPECT_FALSE(RunSpatialRegression(values, &report, &workspace)) << what;
    EXPECT_TRUE(Logged(QString::fromLatin1(GetParam().message))) << what << "\n"
                                                                 << recorder.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(before, DatasetNames(geography)) << what;
    EXPECT_TRUE(recorder.maps.isEmpty()) << what;
    // Compares both ways: a case marked false must have left tables behind, not merely be allowed
    // to.
    EXPECT_EQ(GetParam().nothingReported, workspace.modelProperties.isEmpty()) << what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpatialRegressionBadInput,
    ::testing::Values(
        BadInput { "zero intercept, only categorical terms",
                   "The zero-intercept option can't be user for terms that are purely categorical" },
        BadInput { "31 categories", " that have more than 30 categories" },
        BadInput { "32,768 rows",
                   "The spatial weights matrix bounds is too large.  Try reducing the size of the geography." },
        BadInput { "no object with neighbours", "No objects have neighbors in the specified spatial weight set" },
        BadInput { "a custom set without weights in the interval",
                   "Warning: Can't calculate new neighbors with custom weight set in the interval" },
        BadInput { "a constant dependent", "Spatial regression: The dependent variable is constant in the interval" },
        BadInput { "a cancel while an interval has no data", "Spatial regression canceled", false },
        BadInput { "too large for memory", "objects needs about" },
        BadInput { "a cancel in the bisection", "Spatial lag regression canceled" }),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::to_string(info.index); });

// Checks the accepted side of the category limit, then that a list one setting short is refused
// before it is used.
TEST_F(SpatialRegressionRun, ThirtyCategoriesAndAShortSettingListAreTakenAsTheyAre)
{
    geography = Points(40);
    QStringList texts;
    QVector<double> y;
    // Exactly 30 categories, c0 to c29, with c0 to c9 used twice. Objects 3 and 33 share c3 and
    // get 1.0 added, so the category has some effect on the response.
    for (int i = 0; i < 40; ++i) {
        texts << QStringLiteral("c%1").arg(i % 30);
        y << std::sin(i) + (i % 30 == 3 ? 1.0 : 0.0);
    }
    QByteArray gwt;
    for (int i = 1; i <= 40; ++i)
        gwt += QByteArray::number(i) + ' ' + QByteArray::number(i % 40 + 1) + " 1\n";
    const QVector<MethodParameter> values = Settings(
        geography, Model(geography, Dataset(geography, y), { { TextDataset(geography, texts, QStringLiteral("g")) } }),
        QStringLiteral("Ordinary least squares"), GwtWeightsText(geography, gwt));
    // The result is left unchecked, since the point is only that 30 categories do not bring up the
    // message about more than 30.
    RunSpatialRegression(values, &report, &workspace);
    EXPECT_FALSE(Logged(QStringLiteral("more than 30 categories")));
    // Drops the last entry, the results name, leaving the 6 settings the message counts.
    EXPECT_FALSE(RunSpatialRegression(values.mid(0, 6), &report, &workspace));
    EXPECT_TRUE(
        Logged(QStringLiteral("<b>Spatial regression:</b> incorrect number of input parameters (6 instead of 7)")));
}

} // namespace

namespace {

// p values below 1e-6 are shown and kept as 0 in red, below 0.05 in red, from 0.05 on plainly; a
// statistic without a number (a zero denominator) is shown as "-".
TEST_F(SpatialRegressionRun, ReportColoursItsPValuesAndShowsMissingNumbersAsADash)
{
    // The fit is filled in by hand and passed straight to the report, so each p value can sit
    // exactly at or next to a limit, which fitted data would not give.
    SpatialRegressionFit fit;
    fit.type = SpatialRegressionType::Lag;
    // Estimate, standard error, statistic and p value, with 0.5 / 0.1 = 5.0. The p value of 5e-7
    // lies below 1e-6 and so must become 0.
    fit.spatial = { 0.5, 0.1, 5.0, 0.0000005 };
    // 0.049 and 0.05 lie on either side of the red limit; 0.05 itself is no longer red. The rows
    // pair with names.columns by position, Intercept first and x second.
    fit.coefficients = { { 1.0, 0.5, 2.0, 0.049 }, { 2.0, 1.0, 2.0, 0.05 } };
    fit.remainingDependence = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
    SpatialReportNames names;
    names.interval = QStringLiteral("[0, 100]");
    names.columns = QStringList { QStringLiteral("Intercept"), QStringLiteral("x") };
    names.weightSet = QStringLiteral("w");
    QVector<ModelProperties> tables;
    ReportSpatialRegression(names, fit, tables);
    ASSERT_EQ(3, tables.size());
    // The stored table must hold an exact 0.0 as well, not just the logged text.
    EXPECT_EQ((QVector<double> { 0.5, 0.1, 5.0, 0.0 }), tables[1].rows.value(QStringLiteral("Rho")));
    EXPECT_TRUE(Logged(QStringLiteral("<tr><td><b>Rho</b></td><td>0.5</td><td>0.1</td><td>5.0</td><td><font "
                                      "color=red>0.0</font></td></tr>")));
    EXPECT_TRUE(Logged(QStringLiteral("<td><font color=red>0.049</font></td></tr>")));
    EXPECT_TRUE(Logged(QStringLiteral("<tr><td><b>x</b></td><td>2.0</td><td>1.0</td><td>2.0</td><td>0.05</td></tr>")));
    // The degrees of freedom are still printed as 1; only the statistic and its p value, both NaN,
    // turn into dashes.
    EXPECT_TRUE(Logged(QStringLiteral("<tr><td><b>w</b></td><td>1</td><td>-</td><td>-</td></tr>")));
    EXPECT_FALSE(Logged(QStringLiteral("<b>Note:</b>")));
}

} // namespace
