// The principal components method run as the host runs it, on datasets of a headless project:
// boston_tracts' component scores are prcomp's (multivariate.R), the tables and maps follow from
// them, and bad input is told in the log and leaves no dataset behind.

#include "MultivariateFixture.h"
#include "PCAMethod.h"

#include <gtest/gtest.h>

namespace {

// The tests judge a run by what it leaves in four places: the geography's datasets, the report,
// the workspace, and the recorder's log and maps.
class PCAMethodRun : public MultivariateTest
{
protected:
    // The settings are read by position, so their order and their number, six, are part of what is
    // tested. The default window 0 to 100 is the span over which these tests store their datasets.
    static QVector<MethodParameter> Settings(int geography, int model, const QString& matrix, qint64 start = 0,
                                             qint64 end = 100)
    {
        return { IntegerValue(geography), IntegerValue(model), TextValue(matrix),
                 IntegerValue(start),     IntegerValue(end),   TextValue(QStringLiteral("PCA results")) };
    }

    // boston_tracts' ten columns as datasets of as many points, in one model.
    int BostonModel(const MultivariateCase& c, int& geography, QList<int>& variables)
    {
        // geography is overwritten but variables is appended to, so the caller passes an empty
        // list. The ids follow the column order of the reference, which the comparison of the
        // variable matrix relies on.
        geography = Points(c.rows());
        for (int j = 0; j < c.columns.size(); ++j)
            variables << Dataset(geography, c.columns[j], 0, 100, c.columnNames[j]);
        return PCAModelOf(geography, variables);
    }

    // New for each test, but not for each pass of a loop inside one.
    RegressionWorkspace workspace;
};

TEST_F(PCAMethodRun, BostonScoresTablesAndMapsArePrcomps)
{
    for (const char* name : { "boston_correlation", "boston_covariance" }) {
        // Both passes run the same lines, so a failure has to say which case it belongs to.
        SCOPED_TRACE(name);
        const MultivariateCase& c = ReferenceCase(name);
        // A scale of 0 marks the case whose columns were not divided by their spread, which is the
        // covariance one.
        const bool covariance = c.Figure(QStringLiteral("scale")).value(0) == 0.0;
        const int n = c.rows(), p = c.columns.size();
        int geography = -1;
        QList<int> variables;
        const int model = BostonModel(c, geography, variables);
        // SetUp does not run again between the two passes, so whatever the first one left must be
        // cleared here; otherwise the counts of two maps and one set of model properties below
        // would include it.
        report = MethodReport();
        workspace = RegressionWorkspace();
        recorder.maps.clear();
        recorder.mapSchemes.clear();
        ASSERT_TRUE(
            RunPCA(Settings(geography, model,
                            covariance ? QStringLiteral("Covariance matrix") : QStringLiteral("Correlation matrix")),
                   &report, &workspace));
        // Output names count from 1 and end in a blank, while the figures and this list count from
        // 0.
        QVector<int> outputs;
        for (int k = 1; k <= p; ++k)
            outputs << Output(geography, QStringLiteral("Principal component %1 ").arg(k));
        // Also fixes the order: the report must list the ids by component, first to last.
        EXPECT_EQ(outputs, report.datasetIds);
        const double sd1 = std::sqrt(c.Figure(QStringLiteral("eigenvalues"))[0]);
        for (int k = 0; k < p; ++k) {
            ASSERT_GE(outputs[k], 0);
            EXPECT_EQ(QStringLiteral("PCA"), VELT_GetDatasetMetaData(outputs[k], QStringLiteral("Origin")));
            // Scores grow with the data, so the tolerance is scaled by the spread of the first
            // component, for all components alike: a first eigenvalue of 4 gives 2e-9. Time 50
            // lies inside the span of the data.
            ExpectCloseUpToSign(c.Row(QStringLiteral("scores"), k, n), Values(outputs[k], 50), 1e-9 * sd1,
                                "scores of component " + std::to_string(k + 1));
        }
        // The matrix is looked up under 50, the middle of the window 0 to 100. With no entry there
        // the list is empty and the size check fails.
        ExpectClose(c.Figure(QStringLiteral("matrix")), workspace.variableMatrices.value(50), 1e-9, "matrix");
        ASSERT_EQ(1, workspace.modelProperties.size());
        const ModelProperties& properties = workspace.modelProperties.first();
        EXPECT_EQ(QStringLiteral("Model properties"), properties.title);
        const QVector<double> eigenvalues = c.Figure(QStringLiteral("eigenvalues"));
        // The second number of an eigenvalue row is its share of the sum: eigenvalues 3 and 1
        // would give { 3, 0.75 } for the first.
        double total = 0.0;
        for (double value : eigenvalues)
            total += value;
        ExpectClose({ eigenvalues[0], eigenvalues[0] / total }, properties.rows.value(QStringLiteral("Eigenvalue_1")),
                    1e-9, "Eigenvalue_1");
        // The row holds one entry more than there are variables, 11 for ten columns.
        EXPECT_EQ(p + 1, properties.rows.value(QStringLiteral("Eigenvector_%1").arg(p)).size());
        // The text is sought within single log entries, so the line breaks must belong to the same
        // entry as the heading.
        EXPECT_TRUE(Logged(covariance ? QStringLiteral("\n\nCovariance matrix:\n")
                                      : QStringLiteral("\n\nCorrelation matrix:\n")));
        EXPECT_TRUE(Logged(covariance ? QStringLiteral("Eigenvectors of the covariance matrix:")
                                      : QStringLiteral("Eigenvectors of the Pearson correlation matrix:")));
        EXPECT_TRUE(Logged(QStringLiteral("<td><b>PTRATIO</b></td>")));

        // Maps of the first two components, green at the smallest score through white at zero to
        // purple at the largest.
        ASSERT_EQ(2, recorder.maps.size());
        EXPECT_TRUE(recorder.maps[0].endsWith(QStringLiteral(" PC 1")));
        EXPECT_TRUE(recorder.maps[1].endsWith(QStringLiteral(" PC 2")));
        // The ends of the scale are taken from the stored scores, not from the reference: the sign
        // of a component is free, and a flip would swap smallest and largest.
        const QVector<double> written = Values(outputs[0], 50);
        const ColorSchemeInfo& scheme = recorder.mapSchemes.first();
        EXPECT_EQ(QVector<int> { outputs[0] }, scheme.dataIds);
        EXPECT_EQ((QVector<QRgb> { 0xff1b7837u, 0xffffffffu, 0xff762a83u }), scheme.colors);
        ASSERT_EQ(3, scheme.values.size());
        EXPECT_EQ(*std::min_element(written.begin(), written.end()), scheme.values[0]);
        EXPECT_EQ(0.0, scheme.values[1]);
        EXPECT_EQ(*std::max_element(written.begin(), written.end()), scheme.values[2]);
    }
}

// Five points, a and b varying, object 2 missing in a, c the same everywhere: c never enters, so
// two components come out and the third output holds no value; object 2 has no score anywhere.
TEST_F(PCAMethodRun, ASingleValuedVariableAndAMissingObject)
{
    const int geography = Points(5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int a = Dataset(geography, { 1, 2, nan, 4, 7 }, 0, 100, QStringLiteral("a"));
    // The 5 belongs to the object that is missing in a. If it entered the mean or variance of b,
    // the eigenvalue worked out below would no longer match.
    const int b = Dataset(geography, { 2, 1, 5, 3, 3 }, 0, 100, QStringLiteral("b"));
    const int c = Dataset(geography, { 7, 7, 7, 7, 7 }, 0, 100, QStringLiteral("c"));
    const int model = PCAModelOf(geography, { a, b, c });
    ASSERT_TRUE(RunPCA(Settings(geography, model, QStringLiteral("Covariance matrix")), &report, &workspace));
    const QVector<double> first = Values(Output(geography, QStringLiteral("Principal component 1 ")), 50);
    const QVector<double> second = Values(Output(geography, QStringLiteral("Principal component 2 ")), 50);
    const QVector<double> third = Values(Output(geography, QStringLiteral("Principal component 3 ")), 50);
    ASSERT_EQ(5, first.size());
    EXPECT_TRUE(std::isnan(first[2]) && std::isnan(second[2]));
    for (double x : third)
        EXPECT_TRUE(std::isnan(x));
    // Objects 0, 1, 3, 4: a = 1, 2, 4, 7 and b = 2, 1, 3, 3; var a = 21/3 = 7, var b = 2.75/3 = 11/12,
    // cov = 5.5/3 = 11/6, so the eigenvalues solve l^2 - (7 + 11/12) l + (7 * 11/12 - (11/6)^2) = 0.
    const double trace = 7.0 + 11.0 / 12.0, det = 7.0 * 11.0 / 12.0 - (11.0 / 6.0) * (11.0 / 6.0);
    // In numbers: trace 7.9167 and det 3.0556 give a larger root of about 7.5098, a share of about
    // 0.9486.
    const double largest = (trace + std::sqrt(trace * trace - 4 * det)) / 2;
    ExpectClose({ largest, largest / trace },
                workspace.modelProperties.value(0).rows.value(QStringLiteral("Eigenvalue_1")), 1e-12, "Eigenvalue_1");
    // Sum of squares over n - 1 = 3 for the four complete objects. No mean is subtracted, so
    // scores that are not centred on 0 fail here too.
    double variance = 0.0;
    for (int i : { 0, 1, 3, 4 })
        variance += first[i] * first[i] / 3.0;
    EXPECT_NEAR(largest, variance, 1e-12);
}

TEST_F(PCAMethodRun, ACancelAtTheFirstCheckLeavesNothing)
{
    const MultivariateCase& c = ReferenceCase("boston_correlation");
    int geography = -1;
    QList<int> variables;
    const int model = BostonModel(c, geography, variables);
    // Taken once the inputs exist, so the comparison at the end sees only what the run itself
    // added.
    const QStringList before = DatasetNames(geography);
    // The cancel hangs on a text in the log and not on time, so it falls at the same point in
    // every run; the heading checked for below would come later.
    recorder.cancelOnLog = QStringLiteral("<td><b>Variable</b></td>");
    EXPECT_FALSE(RunPCA(Settings(geography, model, QStringLiteral("Correlation matrix")), &report, &workspace));
    EXPECT_TRUE(Logged(QStringLiteral("PCA canceled")));
    EXPECT_FALSE(Logged(QStringLiteral("Principal Components:")));
    EXPECT_EQ(before, DatasetNames(geography));
    EXPECT_TRUE(recorder.maps.isEmpty());
}

struct BadInput
{
    // Selects the branch in the test body and also becomes the test's name. A row renamed only in
    // the table matches no branch, and RunPCA is then called with no settings at all.
    const char* what;
    // A fragment that one log entry must contain, not the whole entry.
    const char* message;
};

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PCABadInput : public PCAMethodRun, public ::testing::WithParamInterface<BadInput>
{
};

TEST_P(PCABadInput, IsToldAndLeavesNothing)
{
    const std::string what = GetParam().what;
    int geography = Points(3);
    // Read before the first dataset is made and checked at the end to be empty, so the later lists
    // hold nothing from elsewhere.
    const QStringList before = DatasetNames(geography);
    const int a = Dataset(geography, { 1, 2, 4 }, 0, 100, QStringLiteral("a"));
    const int b = Dataset(geography, { 3, 1, 2 }, 0, 100, QStringLiteral("b"));
    QVector<MethodParameter> values;
    if (what == "fewer objects than variables") {
        // All four columns vary and none has a gap, so the count alone, 3 objects for 4 variables,
        // is what stops the run.
        const int c = Dataset(geography, { 5, 1, 0 }, 0, 100, QStringLiteral("c"));
        const int d = Dataset(geography, { 0, 1, 9 }, 0, 100, QStringLiteral("d"));
        values = Settings(geography, PCAModelOf(geography, { a, b, c, d }), QStringLiteral("Correlation matrix"));
    } else if (what == "every variable single-valued") {
        const int c = Dataset(geography, { 5, 5, 5 }, 0, 100, QStringLiteral("c"));
        const int d = Dataset(geography, { 1, 1, 1 }, 0, 100, QStringLiteral("d"));
        // a and b vary but stay out of the model; their presence in the geography must not help
        // the run.
        values = Settings(geography, PCAModelOf(geography, { c, d }), QStringLiteral("Correlation matrix"));
    } else if (what == "a window without data") {
        // The window starts at 200, after the data end at 100.
        values = Settings(geography, PCAModelOf(geography, { a, b }), QStringLiteral("Correlation matrix"), 200, 300);
    } else if (what == "every object missing") {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // An object needs a value in every variable, so one column without values leaves no
        // object, although a and b are complete.
        const int c = Dataset(geography, { nan, nan, nan }, 0, 100, QStringLiteral("c"));
        values = Settings(geography, PCAModelOf(geography, { a, b, c }), QStringLiteral("Correlation matrix"));
    } else if (what == "an unknown model") {
        // This branch stores no model and the manager is new for each test, so no id can be found.
        values = Settings(geography, 12345, QStringLiteral("Correlation matrix"));
    } else if (what == "five settings") {
        values = Settings(geography, PCAModelOf(geography, { a, b }), QStringLiteral("Correlation matrix"));
        values.removeLast();
    }
    // Includes the datasets the branch has just added; any difference after the run is then a
    // dataset RunPCA left behind.
    const QStringList inputs = DatasetNames(geography);
    EXPECT_FALSE(RunPCA(values, &report, &workspace)) << what;
    EXPECT_TRUE(Logged(QString::fromLatin1(GetParam().message))) << what << "\n" << LogText().toStdString();
    EXPECT_EQ(inputs, DatasetNames(geography)) << what;
    EXPECT_TRUE(report.datasetIds.isEmpty()) << what;
    EXPECT_TRUE(recorder.maps.isEmpty()) << what;
    EXPECT_TRUE(before.isEmpty());
}

// Messages that end in a bracket stop short of the interval, so its format is left open. Two rows
// expect a run that completes without a valid dataset, and that still has to return false.
INSTANTIATE_TEST_SUITE_P(
    Table, PCABadInput,
    ::testing::Values(
        BadInput { "fewer objects than variables", "Principal components analysis: No data for time interval [" },
        BadInput { "every variable single-valued",
                   "PCA completed but could not create any valid (non-empty) datasets" },
        BadInput { "a window without data", "PCA completed but could not create any valid (non-empty) datasets" },
        BadInput { "every object missing", "Principal components analysis: No data for time interval [" },
        BadInput { "an unknown model", "The PCA model cannot be found" },
        BadInput { "five settings",
                   "<b>Principal components:</b> incorrect number of input parameters (5 instead of 6)" }),
    [](const ::testing::TestParamInfo<BadInput>& info) {
    std::string name;
    // googletest accepts only letters, digits and underscores here, and names must be unique:
    // "five settings" becomes five_settings. The cast is needed because isalnum is undefined for
    // negative char values.
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
    });

} // namespace
