// The discriminant rule against R's MASS on iris and on an unbalanced part of it (multivariate.R):
// lda's and qda's posteriors with equal and proportional priors within 1e-9 (within 1e-7 for iris
// moved a million units off, which MASS's posteriors do not see), their classes and the
// row percentages of table(true, predicted); far objects, ties and one class worked by hand; the
// 3 by 3 mean over present pixels as the script's base-R focal mean with na.rm = TRUE.

#include "DiscriminantRule.h"
#include "GridSmoothing.h"
#include "MultivariateReference.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct MassCase
{
    const char* data;
    const char* name;
    bool pooled;
    bool equalPriors;
    // Added to every measurement: the rules see only deviations from the class means, so the
    // posteriors of MASS on the data as it stands hold for the shifted data too.
    double offset = 0.0;
    double tolerance = 1e-9;
};

class MassReference : public ::testing::TestWithParam<MassCase>
{
};

TEST_P(MassReference, PosteriorsClassesAndTableAreMass)
{
    const MassCase& param = GetParam();
    const MultivariateCase& data = ReferenceCase(param.data);
    const MultivariateCase& r = ReferenceCase(param.name);
    ASSERT_EQ(5, data.columns.size());
    const int n = data.rows();
    const QVector<double>& code = data.columns[4];
    QVector<QVector<int>> classes(3);
    for (int i = 0; i < n; ++i)
        classes[int(code[i]) - 1] << i;
    QVector<ClassSample> samples;
    for (const QVector<int>& members : classes) {
        ClassSample sample;
        sample.size = members.size();
        sample.rows = velt_matrix(members.size(), 4);
        for (int m = 0; m < members.size(); ++m)
            for (int j = 0; j < 4; ++j)
                sample.rows(m, j) = data.columns[j][members[m]] + param.offset;
        samples << sample;
    }
    QVector<int> skipped;
    const DiscriminantRule rule = FitDiscriminantRule(samples, param.equalPriors, param.pooled, skipped);
    EXPECT_TRUE(skipped.isEmpty());
    ASSERT_EQ(3, rule.classes.size());
    EXPECT_EQ(param.pooled, rule.classes[0].linear.size() == 4);
    QVector<QVector<double>> table(3, QVector<double>(3, 0.0));
    for (int i = 0; i < n; ++i) {
        double x[4], scores[3], posteriors[3];
        for (int j = 0; j < 4; ++j)
            x[j] = data.columns[j][i] + param.offset;
        ClassScores(rule, x, scores);
        const ClassAssignment a = AssignClass(scores, 3, posteriors);
        const QVector<double> expected = r.Row(QStringLiteral("posterior"), i, 3);
        double entropy = 0.0;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(expected[k], posteriors[k], param.tolerance) << "object " << i << " class " << k;
            if (expected[k] > 0)
                entropy -= expected[k] * std::log(expected[k]) / std::log(3.0);
        }
        EXPECT_EQ(int(r.Figure(QStringLiteral("class"))[i]) - 1, a.best) << "object " << i;
        EXPECT_NEAR(*std::max_element(expected.begin(), expected.end()), a.probability, param.tolerance);
        EXPECT_NEAR(entropy, a.entropy, param.tolerance);
        table[int(code[i]) - 1][a.best] += 100.0 / classes[int(code[i]) - 1].size();
    }
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r.Row(QStringLiteral("table"), k, 3)[c], table[k][c], 1e-9) << k << " as " << c;
}

INSTANTIATE_TEST_SUITE_P(
    Iris, MassReference,
    ::testing::Values(MassCase { "iris_data", "iris_lda_equal", true, true },
                      MassCase { "iris_data", "iris_lda_proportional", true, false },
                      MassCase { "iris_data", "iris_qda_equal", false, true },
                      MassCase { "iris_data", "iris_qda_proportional", false, false },
                      MassCase { "iris_unbalanced_data", "iris_unbalanced_lda_equal", true, true },
                      MassCase { "iris_unbalanced_data", "iris_unbalanced_lda_proportional", true, false },
                      MassCase { "iris_unbalanced_data", "iris_unbalanced_qda_equal", false, true },
                      MassCase { "iris_unbalanced_data", "iris_unbalanced_qda_proportional", false, false },
                      // Three setosas, fewer than the four variables: the linear rule keeps them.
                      MassCase { "iris_small_data", "iris_small_lda_equal", true, true },
                      MassCase { "iris_small_data", "iris_small_lda_proportional", true, false },
                      // Measurements a million units from the origin, as coordinates or elevations
                      // are, recorded to a tenth: the covariances must come from deviations.
                      MassCase { "iris_data", "iris_lda_equal", true, true, 1e6, 1e-7 },
                      MassCase { "iris_data", "iris_qda_equal", false, true, 1e6, 1e-7 }),
    [](const ::testing::TestParamInfo<MassCase>& info) {
    return std::string(info.param.name) + (info.param.offset != 0.0 ? "_offset" : "");
    });

// Two one-variable classes: class 0 of 0, 1, 2, 3 (mean 1.5) and class 1 of 10, 11, 12, 13
// (mean 11.5), each of variance 5/3, so the pooled variance is 5/3 as well.
QVector<ClassSample> TwoClasses()
{
    QVector<ClassSample> samples(2);
    for (int k = 0; k < 2; ++k) {
        samples[k].size = 4;
        samples[k].rows = velt_matrix(4, 1);
        for (int i = 0; i < 4; ++i)
            samples[k].rows(i, 0) = 10 * k + i;
    }
    return samples;
}

struct HandCase
{
    const char* what;
    double x;
    int best;
    double probability;
    double entropy;
};

TEST(DiscriminantAssignment, FarObjectsTiesAndNearObjectsByHand)
{
    QVector<int> skipped;
    const DiscriminantRule rule = FitDiscriminantRule(TwoClasses(), true, true, skipped);
    ASSERT_EQ(2, rule.classes.size());
    EXPECT_NEAR(3.0 / 5.0, rule.classes[0].inverse(0, 0), 1e-12);
    // The linear coefficients are the pooled inverse times each mean.
    EXPECT_NEAR(1.5 * 3.0 / 5.0, rule.classes[0].linear[0], 1e-12);
    EXPECT_NEAR(11.5 * 3.0 / 5.0, rule.classes[1].linear[0], 1e-12);
    // With equal variances the log odds of class 1 are (x - 6.5) * 10 * 3/5 = 6 (x - 6.5).
    const double odds = std::exp(6.0 * (7.0 - 6.5));
    const QVector<HandCase> cases = {
        { "midway: a tie goes to the first class", 6.5, 0, 0.5, 1.0 },
        { "half a unit past midway", 7.0, 1, odds / (1 + odds),
          -(std::log(1 / (1 + odds)) / (1 + odds) + odds * std::log(odds / (1 + odds)) / (1 + odds)) / std::log(2.0) },
        // exp(score) of both classes is 0 in doubles here; the posteriors are not.
        { "1e4 away", 1e4, 1, 1.0, 0.0 },
        { "1e4 the other way", -1e4, 0, 1.0, 0.0 },
    };
    for (const HandCase& c : cases) {
        double scores[2], posteriors[2];
        ClassScores(rule, &c.x, scores);
        const ClassAssignment a = AssignClass(scores, 2, posteriors);
        EXPECT_EQ(c.best, a.best) << c.what;
        EXPECT_NEAR(c.probability, a.probability, 1e-12) << c.what;
        EXPECT_NEAR(c.entropy, a.entropy, 1e-12) << c.what;
        EXPECT_NEAR(1.0, posteriors[0] + posteriors[1], 1e-12) << c.what;
    }
    // No finite score at all: no class.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double none[2] = { nan, -std::numeric_limits<double>::infinity() };
    EXPECT_EQ(-1, AssignClass(none, 2).best);
}

TEST(DiscriminantRuleFit, ClassesWithoutACovarianceAreSkipped)
{
    // Class 1 has as many objects as variables (2 and 2), class 2 a variable without spread.
    QVector<ClassSample> samples(3);
    samples[0].size = 5;
    samples[0].rows = velt_matrix(5, 2);
    const double a[5][2] = { { 0, 1 }, { 1, 0 }, { 2, 3 }, { 3, 1 }, { 4, 4 } };
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 2; ++j)
            samples[0].rows(i, j) = a[i][j];
    samples[1].size = 2;
    samples[1].rows = velt_matrix(2, 2);
    samples[1].rows(0, 0) = 1;
    samples[1].rows(1, 1) = 1;
    samples[2].size = 10;
    samples[2].rows = velt_matrix(4, 2);
    for (int i = 0; i < 4; ++i) {
        samples[2].rows(i, 0) = i;
        samples[2].rows(i, 1) = 7;
    }
    QVector<int> skipped;
    const DiscriminantRule quadratic = FitDiscriminantRule(samples, false, false, skipped);
    EXPECT_EQ((QVector<int> { 1, 2 }), skipped);
    ASSERT_EQ(1, quadratic.classes.size());
    EXPECT_EQ(0, quadratic.classes[0].classIndex);
    EXPECT_DOUBLE_EQ(1.0, quadratic.classes[0].prior);
    // One class: every object is its, with entropy 0.
    double scores[1];
    const double x[2] = { 100, -50 };
    ClassScores(quadratic, x, scores);
    const ClassAssignment one = AssignClass(scores, 1);
    EXPECT_EQ(0, one.best);
    EXPECT_EQ(1.0, one.probability);
    EXPECT_EQ(0.0, one.entropy);

    // Pooled: the rule needs only each class's mean, so classes 1 and 2 stay, their spread going
    // into the pooled matrix; proportional priors count every training object, 5, 2 and 10 of 17.
    skipped.clear();
    const DiscriminantRule linear = FitDiscriminantRule(samples, false, true, skipped);
    EXPECT_TRUE(skipped.isEmpty());
    ASSERT_EQ(3, linear.classes.size());
    EXPECT_NEAR(5.0 / 17.0, linear.classes[0].prior, 1e-15);
    EXPECT_NEAR(2.0 / 17.0, linear.classes[1].prior, 1e-15);
    EXPECT_NEAR(10.0 / 17.0, linear.classes[2].prior, 1e-15);
    EXPECT_EQ(linear.classes[0].logDeterminant, linear.classes[1].logDeterminant);
    EXPECT_EQ(linear.classes[0].logDeterminant, linear.classes[2].logDeterminant);
    // One complete object: its mean, no spread. Without any complete object a class has no mean.
    QVector<ClassSample> single = samples;
    single[1].rows = velt_matrix(1, 2);
    single[1].rows(0, 0) = 3;
    single[1].rows(0, 1) = -1;
    single << ClassSample { velt_matrix(0, 2), 4 };
    skipped.clear();
    const DiscriminantRule lone = FitDiscriminantRule(single, true, true, skipped);
    EXPECT_EQ(QVector<int> { 3 }, skipped);
    ASSERT_EQ(3, lone.classes.size());
    EXPECT_EQ(3.0, lone.classes[1].mean[0]);
    EXPECT_EQ(-1.0, lone.classes[1].mean[1]);
    EXPECT_TRUE(std::isfinite(lone.classes[1].logDeterminant));
}

TEST(GridSmoothing, IsTheFocalMeanOverPresentPixels)
{
    const MultivariateCase& c = ReferenceCase("smoothing");
    ASSERT_EQ(2, c.Figure(QStringLiteral("size")).size());
    const int rows = int(c.Figure(QStringLiteral("size"))[0]), columns = int(c.Figure(QStringLiteral("size"))[1]);
    const QVector<double> image = c.Figure(QStringLiteral("image"));
    const QVector<double> expected = c.Figure(QStringLiteral("smoothed"));
    ASSERT_EQ(rows * columns, image.size());
    QVector<char> present(image.size());
    for (int i = 0; i < image.size(); ++i)
        present[i] = !std::isnan(image[i]);
    QVector<double> smoothed;
    QVector<char> smoothedPresent;
    SmoothGrid(rows, columns, image, present, smoothed, smoothedPresent);
    int missing = 0;
    for (int i = 0; i < image.size(); ++i) {
        EXPECT_EQ(!std::isnan(expected[i]), bool(smoothedPresent[i])) << "pixel " << i;
        if (smoothedPresent[i]) {
            EXPECT_NEAR(expected[i], smoothed[i], 1e-12) << "pixel " << i;
        }
        missing += !smoothedPresent[i];
    }
    // The script's 3 by 3 block of missing pixels leaves its centre without any value.
    EXPECT_EQ(1, missing);
    // A 1 by 1 raster is copied.
    SmoothGrid(1, 1, { 4.5 }, { 1 }, smoothed, smoothedPresent);
    EXPECT_EQ(QVector<double> { 4.5 }, smoothed);
}

} // namespace
