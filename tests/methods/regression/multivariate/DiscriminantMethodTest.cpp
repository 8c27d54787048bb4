// Discriminant analysis run as the host runs it, on datasets of a headless project: iris's classes,
// probabilities and resubstitution tables are MASS's (multivariate.R), another geography is
// classified through its same-named datasets, and bad input is told and leaves no dataset behind.

#include "DiscriminantMethod.h"
#include "MultivariateFixture.h"
#include "PoolSizes.h"
#include "ReportCells.h"

#include <gtest/gtest.h>

namespace {

// Ordered by the class codes of the reference data, which start at 1: code c is Species[c - 1].
const QStringList Species = { QStringLiteral("setosa"), QStringLiteral("versicolor"), QStringLiteral("virginica") };
// In the order of the first four reference columns; the fifth column holds the class code. Another
// geography is matched to the model by these names.
const QStringList VariableNames = { QStringLiteral("SL"), QStringLiteral("SW"), QStringLiteral("PL"),
                                    QStringLiteral("PW") };

// Shared ground of the runs below: it builds the method's parameter vector, the iris geography and
// the table rows searched for in the log.
class DiscriminantMethodRun : public MultivariateTest
{
protected:
    // The method reads its parameters by position, so the order here is the contract: ten values,
    // with smoothing at index 5, the interval at 7 and 8 and the result name at 9. RasterSettings
    // overwrites indexes 5 and 9, and a bad-input case cuts the vector to nine.
    static QVector<MethodParameter> Settings(int training, int model, int target, bool pooled, bool equal,
                                             bool match = false, qint64 start = 0, qint64 end = 100)
    {
        return { IntegerValue(training),
                 IntegerValue(model),
                 IntegerValue(target),
                 TextValue(pooled ? QStringLiteral("Yes") : QStringLiteral("No")),
                 TextValue(equal ? QStringLiteral("Equal") : QStringLiteral("Proportional")),
                 TextValue(QStringLiteral("No")),
                 TextValue(match ? QStringLiteral("Yes") : QStringLiteral("No")),
                 IntegerValue(start),
                 IntegerValue(end),
                 TextValue(QStringLiteral("Discriminant results")) };
    }

    // The iris table as points: the four measures, the species as text and as its number.
    int Iris(const MultivariateCase& c, int& textGroup, int& integerGroup, QList<int>& variables)
    {
        const int geography = Points(c.rows());
        // Appends the dataset ids in column order; the list is handed to the model as it stands,
        // so it must be empty on entry.
        for (int j = 0; j < 4; ++j)
            variables << Dataset(geography, c.columns[j], 0, 100, VariableNames[j]);
        QStringList names;
        QVector<int> codes;
        for (double code : c.columns[4]) {
            names << Species[int(code) - 1];
            codes << int(code);
        }
        // Both forms of the group are created on the same points, and the caller picks one for the
        // model. The datasets are otherwise identical, so a text and an integer run differ in
        // their labels alone.
        textGroup = TextDataset(geography, names, QStringLiteral("SPECIES"));
        integerGroup = IntegerDataset(geography, codes, QStringLiteral("CODE"));
        return geography;
    }

    // The row of a resubstitution table as the report writes it.
    static QString TableRow(const QString& label, const QVector<double>& cells)
    {
        // Built with the AddTableCell of ReportCells.h, so numbers are formatted by the shared
        // routine and a whole row can be searched for as one string. A wrong cell, order or label
        // makes the search fail.
        QString row = QStringLiteral("<tr>");
        AddTableCell(row, label, true, nullptr);
        for (double cell : cells)
            AddTableCell(row, cell, false, nullptr);
        return row + QStringLiteral("</tr>");
    }
};

// Equal within 1e-9, or both missing.
void ExpectCloseOrMissing(const QVector<double>& expected, const QVector<double>& actual, const char* what)
{
    // Ends this helper on a size mismatch, before any index could run past the shorter vector; the
    // calling test goes on.
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (int i = 0; i < expected.size(); ++i) {
        // NaN is near nothing, itself included, so a missing value needs its own check. A number
        // where a gap is expected fails, and so does a gap where a number is expected.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << what << " at " << i;
        else
            EXPECT_NEAR(expected[i], actual[i], 1e-9) << what << " at " << i;
    }
}

struct IrisRun
{
    // Names the reference case with the expected figures; its beginning also decides which data
    // set is loaded.
    const char* name;
    bool pooled;
    bool equal;
    bool textGroup;
};

class DiscriminantIris : public DiscriminantMethodRun, public ::testing::WithParamInterface<IrisRun>
{
};

TEST_P(DiscriminantIris, ClassesProbabilitiesAndTablesAreMass)
{
    const IrisRun& run = GetParam();
    const QString name = QString::fromLatin1(run.name);
    // The expected figures and the data are separate reference cases. Every name beginning with
    // iris_unbalanced shares one data case, and the others use the balanced one.
    const MultivariateCase& data =
        ReferenceCase(name.startsWith(QLatin1String("iris_unbalanced")) ? "iris_unbalanced_data" : "iris_data");
    const MultivariateCase& r = ReferenceCase(run.name);
    int text = -1, integer = -1;
    QList<int> variables;
    const int geography = Iris(data, text, integer, variables);
    // The type of the group dataset decides the type of the class output: species names for text,
    // codes for integers. The checks below branch the same way.
    const int model = DiscrimModelOf(geography, run.textGroup ? text : integer, variables);
    ASSERT_TRUE(RunDiscriminant(Settings(geography, model, geography, run.pooled, run.equal), &report))
        << LogText().toStdString();
    const int classes = Output(geography, QStringLiteral("Most likely class"));
    const int probability = Output(geography, QStringLiteral("Maximum probability"));
    const int entropy = Output(geography, QStringLiteral("Entropy"));
    // The ids are reported as class, probability, entropy. The raster tests rely on this order
    // when they index datasetIds by 0, 1 and 2.
    EXPECT_EQ((QVector<int> { classes, probability, entropy }), report.datasetIds);
    const int n = data.rows();
    // Time 50 lies inside the interval [0, 100] over which inputs and results hold.
    const QVector<double> probabilities = Values(probability, 50);
    const QVector<double> entropies = Values(entropy, 50);
    const QStringList texts = run.textGroup ? Texts(classes, 50) : QStringList();
    const QVector<double> codes = run.textGroup ? QVector<double>() : Values(classes, 50);
    for (int i = 0; i < n; ++i) {
        const int expected = int(r.Figure(QStringLiteral("class"))[i]);
        if (run.textGroup)
            EXPECT_EQ(Species[expected - 1], texts[i]) << i;
        else
            EXPECT_EQ(expected, codes[i]) << i;
        const QVector<double> posterior = r.Row(QStringLiteral("posterior"), i, 3);
        // Entropy is divided by ln 3, the logarithm of the class count, so it runs from 0 for
        // certainty to 1 for three equal posteriors. Posteriors (0.5, 0.5, 0) give ln 2 / ln 3 =
        // 0.631. Zeros are skipped because 0 * log(0) is NaN in floating point.
        double h = 0.0;
        for (double p : posterior)
            if (p > 0)
                h -= p * std::log(p) / std::log(3.0);
        EXPECT_NEAR(*std::max_element(posterior.begin(), posterior.end()), probabilities[i], 1e-9) << i;
        EXPECT_NEAR(h, entropies[i], 1e-9) << i;
    }
    for (int k = 0; k < 3; ++k) {
        // Rows are labelled as the group dataset labels its classes: the species name, or "1" to
        // "3" for the integer codes.
        const QString label = run.textGroup ? Species[k] : QString::number(k + 1);
        EXPECT_TRUE(Logged(TableRow(label, r.Row(QStringLiteral("table"), k, 3)))) << k << "\n"
                                                                                   << LogText().toStdString();
    }
    EXPECT_TRUE(Logged(QStringLiteral("Data classes vs model classes:")));
    EXPECT_TRUE(Logged(QStringLiteral("Error percentages by group:")));
    // The linear function exists just for a pooled covariance matrix. With one matrix per class
    // the rule is quadratic, and the heading must then be absent.
    EXPECT_EQ(run.pooled, Logged(QStringLiteral("Linear discriminant function:")));
    EXPECT_EQ(QStringLiteral("Discriminant analysis"), VELT_GetDatasetMetaData(classes, QStringLiteral("Origin")));
}

INSTANTIATE_TEST_SUITE_P(Mass, DiscriminantIris,
                         ::testing::Values(IrisRun { "iris_lda_equal", true, true, true },
                                           IrisRun { "iris_qda_equal", false, true, false },
                                           IrisRun { "iris_unbalanced_lda_proportional", true, false, false },
                                           IrisRun { "iris_unbalanced_qda_proportional", false, false, true },
                                           IrisRun { "iris_unbalanced_qda_equal", false, true, true }),
                         [](const ::testing::TestParamInfo<IrisRun>& info) {
    // The suffix tells from the test name which label type ran. Names must be unique within the
    // suite and hold letters, digits and underscores.
    return std::string(info.param.name) + (info.param.textGroup ? "_text" : "_integer");
});

// A second geography holding the same-named measures of three iris flowers is classified by the
// rule learnt on iris; its report has the headline only.
TEST_F(DiscriminantMethodRun, AnotherGeographyIsClassifiedThroughSameNamedDatasets)
{
    const MultivariateCase& data = ReferenceCase("iris_data");
    const MultivariateCase& r = ReferenceCase("iris_lda_equal");
    int text = -1, integer = -1;
    QList<int> variables;
    const int training = Iris(data, text, integer, variables);
    const int model = DiscrimModelOf(training, text, variables);
    const int target = Points(3);
    // Rows of the iris table, spread over it. What is expected for them is the class the reference
    // rule gives and not the flower's own species, so a flower the rule misplaces must come back
    // misplaced.
    const int picks[3] = { 0, 70, 133 };
    // The datasets are created from the last variable to the first, so a method that paired them
    // with the model by position instead of by name would classify from swapped measures.
    for (int j = 3; j >= 0; --j) {
        QVector<double> values;
        for (int i : picks)
            values << data.columns[j][i];
        Dataset(target, values, 0, 100, VariableNames[j]);
    }
    ASSERT_TRUE(RunDiscriminant(Settings(training, model, target, true, true), &report)) << LogText().toStdString();
    const QStringList classes = Texts(Output(target, QStringLiteral("Most likely class")), 50);
    const QVector<double> probabilities = Values(Output(target, QStringLiteral("Maximum probability")), 50);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Species[int(r.Figure(QStringLiteral("class"))[picks[k]]) - 1], classes[k]);
        // The same measures under the same rule must give the posterior of the original iris row,
        // hence the lookup by picks[k] and not by k.
        const QVector<double> posterior = r.Row(QStringLiteral("posterior"), picks[k], 3);
        EXPECT_NEAR(*std::max_element(posterior.begin(), posterior.end()), probabilities[k], 1e-9);
    }
    EXPECT_TRUE(Logged(QStringLiteral("Discriminant analysis results for time interval")));
    EXPECT_FALSE(Logged(QStringLiteral("Error percentages by group:")));
    // Output gives -1 where no such dataset exists: the results belong to the target, and the
    // training geography must stay as it was.
    EXPECT_EQ(-1, Output(training, QStringLiteral("Most likely class")));
}

// One row of the bad-input table. The text in what selects the change made to the good input and
// also becomes the test's name, so it must match a comparison in the test body letter for letter;
// otherwise the unchanged input would run.
struct BadInput
{
    const char* what;
    const char* message;
    // The run fails and leaves nothing; otherwise it succeeds, telling the message on the way.
    bool fails;
};

class DiscriminantBadInput : public DiscriminantMethodRun, public ::testing::WithParamInterface<BadInput>
{
};

// Eight points in two groups, a and b varying.
TEST_P(DiscriminantBadInput, IsToldAndLeavesNoPartialDataset)
{
    // A std::string, so that the comparisons below look at the text and not at pointers.
    const std::string what = GetParam().what;
    const int geography = Points(8);
    const int a = Dataset(geography, { 1, 2, 4, 3, 9, 8, 7, 9.5 }, 0, 100, QStringLiteral("a"));
    const int b = Dataset(geography, { 3, 1, 2, 2.5, 7, 9, 8, 6 }, 0, 100, QStringLiteral("b"));
    int target = geography;
    QVector<int> codes = { 1, 1, 1, 1, 2, 2, 2, 2 };
    int group = -1;
    QList<int> variables = { a, b };
    if (what == "a target without same-named datasets") {
        // The target has "a" but "B" instead of "b". The run must fail, which pins that names are
        // matched with their case.
        target = Points(4);
        Dataset(target, { 1, 2, 3, 4 }, 0, 100, QStringLiteral("a"));
        Dataset(target, { 1, 2, 3, 4 }, 0, 100, QStringLiteral("B"));
    } else if (what == "a class with as many objects as variables") {
        // Two objects in two variables span a single direction, so class 1 has a singular
        // covariance matrix and is skipped. Class 2 keeps six objects and carries the run.
        codes = { 1, 1, 2, 2, 2, 2, 2, 2 };
    } else if (what == "labels 1000 and -5") {
        // Labels need not be small, positive or consecutive. The expected heading lists -5 before
        // 1000, so classes are ordered by value and not by first appearance.
        codes = { 1000, 1000, 1000, 1000, -5, -5, -5, -5 };
    } else if (what == "one class") {
        // A single class is accepted: there is nothing to separate, and every object belongs to
        // it.
        codes = QVector<int>(8, 3);
    } else if (what == "every variable constant") {
        // Both variables are replaced by constants, so nothing is left to tell classes apart and
        // the run must stop.
        variables = { Dataset(geography, QVector<double>(8, 2.0), 0, 100, QStringLiteral("c")),
                      Dataset(geography, QVector<double>(8, -1.0), 0, 100, QStringLiteral("d")) };
    } else if (what == "a decimal group variable") {
        // The values are whole numbers, but the dataset's type is decimal; the type decides, not
        // the content. Setting group here also keeps the integer dataset below from being made.
        group = Dataset(geography, { 1, 1, 1, 1, 2, 2, 2, 2 }, 0, 100, QStringLiteral("g"));
    } else if (what == "no common time") {
        // This variable holds over [200, 300] and the other over [0, 100], so they share no
        // moment. The run finds nothing wrong with a single step, yet ends without results and
        // must report failure.
        variables = { Dataset(geography, { 1, 2, 4, 3, 9, 8, 7, 9.5 }, 200, 300, QStringLiteral("late")), b };
    } else if (what == "every class too small") {
        // Four classes of two objects each: every one meets the limit that drops class 1 in the
        // case above. With no class left the run fails instead of going on.
        codes = { 1, 1, 2, 2, 3, 3, 4, 4 };
    }
    if (group < 0)
        group = IntegerDataset(geography, codes, QStringLiteral("g"));
    const int model = DiscrimModelOf(geography, group, variables);
    // Taken once all inputs and the model exist, so any difference afterwards comes from the run.
    const QStringList before = DatasetNames(geography), targetBefore = DatasetNames(target);
    // Pooling is off, so every class needs a covariance matrix of its own; the cases with too few
    // objects depend on that.
    QVector<MethodParameter> values = Settings(geography, model, target, false, true);
    // Drops the last parameter, the result name. The count is checked before values are used, and
    // the message states both numbers.
    if (what == "a short parameter vector")
        values.resize(9);
    const bool ran = RunDiscriminant(values, &report);
    // Checked before the branch, because the message is due whether the run fails or goes on.
    EXPECT_TRUE(Logged(QString::fromLatin1(GetParam().message))) << what << "\n" << LogText().toStdString();
    if (GetParam().fails) {
        EXPECT_FALSE(ran) << what;
        EXPECT_EQ(before, DatasetNames(geography)) << what;
        EXPECT_EQ(targetBefore, DatasetNames(target)) << what;
        // Nothing was written, so there are no outputs for the checks below to read.
        return;
    }
    ASSERT_TRUE(ran) << what;
    // Read from the training geography, which is also the target in each case that succeeds; the
    // one case with a separate target fails.
    const QVector<double> classes = Values(Output(geography, QStringLiteral("Most likely class")), 50);
    const QVector<double> entropy = Values(Output(geography, QStringLiteral("Entropy")), 50);
    if (what == "a class with as many objects as variables" || what == "one class") {
        // The one class kept takes every object with certainty.
        const double kept = what == "one class" ? 3 : 2;
        // Entropy must be exactly 0. With one class the scale ln 1 is 0 as well, so a plain
        // division would give 0 / 0, and the resulting NaN would fail this comparison.
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(kept, classes[i]) << what << " " << i;
            EXPECT_EQ(0.0, entropy[i]) << what << " " << i;
        }
    } else {
        // Well apart: every object keeps its own label.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(double(codes[i]), classes[i]) << what << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DiscriminantBadInput,
    ::testing::Values(
        BadInput {
            "a target without same-named datasets",
            "The datasets used in the DA model must have identically named counterparts in the destination geography.",
            true },
        BadInput {
            "a class with as many objects as variables",
            "Discriminant analysis: Could not obtain covariance information for group with label 1 for time interval",
            false },
        BadInput { "labels 1000 and -5", "<td><b>-5</b></td><td><b>1000</b></td>", false },
        BadInput { "one class", "<td><b>Rate</b></td>", false },
        BadInput { "every variable constant",
                   "Discriminant analysis needs at least one analysis variable with more than one value", true },
        BadInput { "a decimal group variable",
                   "The group variable of a discriminant analysis model must hold integer or text values", true },
        BadInput { "no common time",
                   "Discriminant analysis completed but could not create any valid (non-empty) datasets", true },
        BadInput { "every class too small", "Discriminant analysis could not calculate covariances", true },
        BadInput { "a short parameter vector",
                   "<b>Discriminant analysis:</b> incorrect number of input parameters (9 instead of 10)", true }),
    [](const ::testing::TestParamInfo<BadInput>& info) {
    // Test names allow letters, digits and underscores, so every other character becomes an
    // underscore: "one class" turns into one_class. The cast matters because isalnum is undefined
    // for negative char values.
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
    });

// A class whose text label has no object at the interval is skipped with its message; a cancel
// pressed then stops the classification and leaves no output.
TEST_F(DiscriminantMethodRun, ACancelWhileClassifyingLeavesNothing)
{
    const MultivariateCase& data = ReferenceCase("iris_data");
    int text = -1, integer = -1;
    QList<int> variables;
    const int geography = Iris(data, text, integer, variables);
    const int group = TextDataset(geography, QVector<QString>(data.rows(), QStringLiteral("setosa")).toList(),
                                  QStringLiteral("other"));
    // The label "rare" occurs over [200, 300] alone. The model therefore knows it as a class, but
    // the run over [0, 100] finds no object of it.
    ASSERT_TRUE(VELT_AddDataValues(group, 0, Span(200, 300), QVector<QString>(data.rows(), QStringLiteral("rare")),
                                   QSet<int>(), true, true));
    const int model = DiscrimModelOf(geography, group, variables);
    const QStringList before = DatasetNames(geography);
    // Tying the cancel to a logged message fixes the moment without timing: the covariances are
    // being gathered and no class has been written yet.
    recorder.cancelOnLog = QStringLiteral("Could not obtain covariance information for group with label rare");
    EXPECT_FALSE(RunDiscriminant(Settings(geography, model, geography, true, true), &report));
    EXPECT_TRUE(Logged(QStringLiteral("Discriminant analysis canceled")));
    EXPECT_FALSE(Logged(QStringLiteral("Discriminant analysis results for time interval")));
    // Equal name lists show that outputs created before the cancel, if there were some, were
    // removed again.
    EXPECT_EQ(before, DatasetNames(geography));
}

// The 15 x 20 raster of the R script, with missing pixels, and the 40 training points of its
// classes 1000 and -5, carried here as the labels given.
struct RasterScene
{
    // Ids stay -1 until Scene has created what they stand for.
    int training = -1;
    int model = -1;
    int raster = -1;
};

class DiscriminantRasterRun : public DiscriminantMethodRun
{
protected:
    // The raster holds the case's pixels over [0, 100]; a later case's over [101, 200].
    RasterScene Scene(const MultivariateCase& c, int thousand, int minusFive, const MultivariateCase* later = nullptr)
    {
        // Training points and raster are separate geographies. The model is learnt on the points
        // and later applied to the raster through the dataset names "a" and "b".
        RasterScene scene;
        const QVector<double> size = c.Figure(QStringLiteral("size"));
        EXPECT_EQ(2, size.size());
        scene.training = Points(40);
        const int a = Dataset(scene.training, c.Figure(QStringLiteral("train_a")), 0, 100, QStringLiteral("a"));
        const int b = Dataset(scene.training, c.Figure(QStringLiteral("train_b")), 0, 100, QStringLiteral("b"));
        QVector<int> labels;
        // Swaps the labels and leaves the grouping of the points alone, so the learnt rule is the
        // same for every pair and the expected classes can be translated instead of recomputed.
        for (double g : c.Figure(QStringLiteral("train_g")))
            labels << (g == 1000 ? thousand : minusFive);
        const int group = IntegerDataset(scene.training, labels, QStringLiteral("g"));
        scene.model = DiscrimModelOf(scene.training, group, { a, b });
        // size holds rows, then columns, while a QRectF takes width before height; hence size[1]
        // comes first there and pixels are one unit square. The geography must last until 200 when
        // a later slice is added.
        scene.raster = VELT_CreateNewRasterGeography(QStringLiteral("grid"), unsigned(size[0]), unsigned(size[1]),
                                                     QRectF(0, 0, size[1], size[0]), Span(0, later ? 200 : 100),
                                                     DateOnly, QString(), QString());
        EXPECT_GE(scene.raster, 0);
        // "b" is created before "a", against the model's order, so pairing by position would swap
        // the bands.
        for (const char* name : { "b", "a" }) {
            const int id = VELT_NewRasterDataset(scene.raster, QString::fromLatin1(name), DataTypeCode::RasterDecimal,
                                                 64, 1, QString());
            const std::pair<const MultivariateCase*, Interval> slices[] = { { &c, Span(0, 100) },
                                                                            { later, Span(101, 200) } };
            for (const auto& [slice, span] : slices) {
                // Without a later case its slice is a null pointer, and the raster gets the first
                // interval alone.
                if (!slice)
                    continue;
                // Works on a copy. The reference marks missing pixels with NaN, while the raster
                // is told that -9999 means no data, so no real pixel may hold that value.
                QVector<double> values = slice->Figure(QString::fromLatin1(name));
                for (double& x : values)
                    if (std::isnan(x))
                        x = -9999.0;
                EXPECT_TRUE(VELT_AddRasterValues(id, 0, span, values, -9999.0, true, true));
            }
        }
        return scene;
    }

    // Quadratic rule with equal priors on the scene's raster. The end of the interval decides
    // which slices are classified: 100 takes the first, 200 both.
    QVector<MethodParameter> RasterSettings(const RasterScene& scene, bool smooth, const QString& folder,
                                            qint64 end = 100)
    {
        QVector<MethodParameter> values =
            Settings(scene.training, scene.model, scene.raster, false, true, false, 0, end);
        values[5] = TextValue(smooth ? QStringLiteral("Yes") : QStringLiteral("No"));
        values[9] = TextValue(folder);
        return values;
    }
};

// A 15 x 20 raster with missing pixels classified by the quadratic rule learnt on 40 points of
// the classes 1000 and -5: class, probability and entropy per pixel as the script's qda gives
// them, and with smoothing as its 3 by 3 mean of the posteriors over the pixels that have them.
TEST_F(DiscriminantRasterRun, ARasterIsClassifiedDirectlyAndFromSmoothedProbabilities)
{
    const MultivariateCase& c = ReferenceCase("raster_qda");
    const RasterScene scene = Scene(c, 1000, -5);
    const int rows = int(c.Figure(QStringLiteral("size"))[0]), columns = int(c.Figure(QStringLiteral("size"))[1]);
    for (bool smooth : { false, true }) {
        SCOPED_TRACE(smooth ? "smoothed" : "direct");
        // The pixels are classified and smoothed on the thread pool, alike on pools of every size.
        const QByteArray same = ExpectSameOnPoolSizes([&](int threads) {
            // Cleared before each run, so the ids read below belong to this run alone.
            report = MethodReport();
            // The name differs for each pool size and smoothing mode, so the results of one run
            // are kept apart from those of another.
            const QString folder =
                (smooth ? QStringLiteral("smoothed") : QStringLiteral("direct")) + QString::number(threads);
            EXPECT_TRUE(RunDiscriminant(RasterSettings(scene, smooth, folder), &report)) << LogText().toStdString();
            QByteArray bits;
            // Compared as bits: pools of different sizes must agree to the last digit and in every
            // missing pixel, which a tolerance would not show.
            for (int id : report.datasetIds)
                bits += BitsOf(Values(id, 50));
            return bits;
        });
        // Without this, runs that all produced nothing would count as alike.
        EXPECT_FALSE(same.isEmpty());
        ASSERT_EQ(3, report.datasetIds.size());
        // The label 1000 does not fit into 8 signed bits, so the class raster needs 16. From here
        // on, report holds the run on the last pool size.
        EXPECT_EQ(16, VELT_GetDatasetProperties(report.datasetIds[0]).bitDepth);
        const QString prefix = smooth ? QStringLiteral("smoothed_") : QString();
        const QVector<double> expectedClass = c.Figure(prefix + QStringLiteral("class"));
        const QVector<double> classes = Values(report.datasetIds[0], 50);
        // Fatal, so the loop does not index the expected values with a raster of another size.
        ASSERT_EQ(rows * columns, classes.size());
        for (int i = 0; i < classes.size(); ++i) {
            if (std::isnan(expectedClass[i]))
                EXPECT_TRUE(std::isnan(classes[i])) << "pixel " << i;
            else
                EXPECT_EQ(expectedClass[i], classes[i]) << "pixel " << i;
        }
        ExpectCloseOrMissing(c.Figure(prefix + QStringLiteral("probability")), Values(report.datasetIds[1], 50),
                             "probability");
        ExpectCloseOrMissing(c.Figure(prefix + QStringLiteral("entropy")), Values(report.datasetIds[2], 50), "entropy");
        // Another geography than the training one: the headline only.
        EXPECT_TRUE(Logged(QStringLiteral("Discriminant analysis results for time interval")));
        EXPECT_FALSE(Logged(QStringLiteral("Error percentages by group:")));
    }
}

// The same raster at two times with other pixels missing, each time classified by the one rule
// learnt and smoothed: every time has the classes, probabilities and entropies the script gives
// for its own pixels, its missing pixels its own.
TEST_F(DiscriminantRasterRun, EachTimeOfASmoothedRasterKeepsItsOwnMissingPixels)
{
    const MultivariateCase& early = ReferenceCase("raster_qda");
    const MultivariateCase& later = ReferenceCase("raster_qda_later");
    const RasterScene scene = Scene(early, 1000, -5, &later);
    // The end of 200 takes in both slices. The training data hold over [0, 100] alone, so the
    // second slice is classified by a rule learnt at an earlier time.
    ASSERT_TRUE(RunDiscriminant(RasterSettings(scene, true, QStringLiteral("smoothed"), 200), &report))
        << LogText().toStdString();
    ASSERT_EQ(3, report.datasetIds.size());
    // One moment inside each slice: 50 in [0, 100] and 150 in [101, 200].
    const std::pair<const MultivariateCase*, qint64> times[] = { { &early, 50 }, { &later, 150 } };
    for (const auto& [c, time] : times) {
        SCOPED_TRACE(time);
        const QVector<double> expectedClass = c->Figure(QStringLiteral("smoothed_class"));
        // Both times live in the same three datasets and are told apart by the moment asked for.
        // Missing pixels carried over from the first slice would show up here as gaps in the wrong
        // place.
        const QVector<double> classes = Values(report.datasetIds[0], time);
        ASSERT_EQ(expectedClass.size(), classes.size());
        for (int i = 0; i < classes.size(); ++i) {
            if (std::isnan(expectedClass[i]))
                EXPECT_TRUE(std::isnan(classes[i])) << "pixel " << i;
            else
                EXPECT_EQ(expectedClass[i], classes[i]) << "pixel " << i;
        }
        ExpectCloseOrMissing(c->Figure(QStringLiteral("smoothed_probability")), Values(report.datasetIds[1], time),
                             "probability");
        ExpectCloseOrMissing(c->Figure(QStringLiteral("smoothed_entropy")), Values(report.datasetIds[2], time),
                             "entropy");
    }
}

// The class raster is as narrow as the labels allow, the smallest value of its width kept for the
// pixels without a class: every label comes back as given, every missing pixel stays missing.
TEST_F(DiscriminantRasterRun, TheClassRasterIsAsNarrowAsItsLabelsAllow)
{
    const MultivariateCase& c = ReferenceCase("raster_qda");
    const struct
    {
        // The pairs sit on the edges of each width. In 8 bits -128 marks a missing pixel, so -127
        // and 127 still fit while -128 as a label moves to 16 bits. In the same way -32768 needs
        // 32 bits, and -2147483647 is the lowest label that fits there.
        int thousand, minusFive, bits;
    } cases[] = { { 1, 2, 8 },           { 127, -127, 8 },  { -128, 3, 16 },   { 1000, -5, 16 },
                  { 32767, -32767, 16 }, { -32768, 0, 32 }, { 40000, -5, 32 }, { 2147483647, -2147483647, 32 } };
    // The reference classes are 1000 and -5 in every case; the comparison below maps them to the
    // labels under test.
    const QVector<double> expectedClass = c.Figure(QStringLiteral("class"));
    for (const auto& labels : cases) {
        const std::string what = std::to_string(labels.thousand) + " and " + std::to_string(labels.minusFive);
        const RasterScene scene = Scene(c, labels.thousand, labels.minusFive);
        report = MethodReport();
        ASSERT_TRUE(RunDiscriminant(RasterSettings(scene, false, QStringLiteral("direct")), &report))
            << what << LogText().toStdString();
        ASSERT_EQ(3, report.datasetIds.size()) << what;
        EXPECT_EQ(labels.bits, VELT_GetDatasetProperties(report.datasetIds[0]).bitDepth) << what;
        const QVector<double> classes = Values(report.datasetIds[0], 50);
        ASSERT_EQ(expectedClass.size(), classes.size()) << what;
        // Mismatches are counted, so a wrong width gives one failure per label pair instead of one
        // for each of the raster's 300 pixels.
        int wrong = 0;
        for (int i = 0; i < classes.size(); ++i) {
            if (std::isnan(expectedClass[i]))
                wrong += !std::isnan(classes[i]);
            else
                wrong += classes[i] != (expectedClass[i] == 1000 ? labels.thousand : labels.minusFive);
        }
        EXPECT_EQ(0, wrong) << what;
    }
}

} // namespace
