// Best-subset and stepwise selection against leaps and MASS (tests/data/regression/selection.R):
// the ten best subsets of boston_tracts' twelve numeric terms by C(p) and by adjusted R² as
// leaps::regsubsets ranks its exhaustive search, and the steps that addterm/dropterm's partial F
// and likelihood-ratio tests take forward and backward, on boston_tracts and on birthwt, and the
// paths of stepAIC through logistic candidates with fitted probabilities within 1e-9 of 1.

#include "ReferenceCases.h"
#include "TermSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

// The cases of selection.R, and of extreme-selection.R (stepAIC's paths through candidates whose
// fitted probabilities come within 1e-9 of 1).
const ReferenceCase& Case(const char* name)
{
    static const QMap<QString, ReferenceCase> cases = [] {
        QMap<QString, ReferenceCase> all = ReadReferenceCases(QStringLiteral("regression/selection.txt"));
        const QMap<QString, ReferenceCase> extreme =
            ReadReferenceCases(QStringLiteral("regression/extreme-selection.txt"));
        for (auto it = extreme.begin(); it != extreme.end(); ++it)
            all.insert(it.key(), it.value());
        return all;
    }();
    const auto it = cases.find(QString::fromLatin1(name));
    if (it == cases.end())
        throw std::runtime_error(std::string("missing reference case ") + name);
    return *it;
}

SubsetDesign Design(const ReferenceCase& c)
{
    SubsetDesign design(c.type, c.zeroIntercept, c.X(), c.W(), c.Y(), c.termColumns);
    EXPECT_EQ(SubsetFitFailure::None, design.Prepare());
    return design;
}

QVector<bool> Flags(const QVector<double>& figure, int from)
{
    QVector<bool> flags;
    for (int i = from; i < figure.size(); ++i)
        flags.append(figure[i] != 0.0);
    return flags;
}

void ExpectRelative(double expected, double actual, double tolerance, const std::string& what)
{
    EXPECT_LE(std::fabs(actual - expected), tolerance * std::max(std::fabs(expected), 1e-300))
        << what << ": expected " << expected << " got " << actual;
}

struct RankingCase
{
    const char* criterion;
    const char* key;
};

class BestSubsets : public ::testing::TestWithParam<RankingCase>
{
};

TEST_P(BestSubsets, RankTheTenBestAsLeaps)
{
    const ReferenceCase& c = Case("boston_subsets");
    const SubsetDesign design = Design(c);
    const BestSubsetResult result = RunBestSubsets(design, QString::fromLatin1(GetParam().criterion), nullptr);
    ASSERT_EQ(SubsetFitFailure::None, result.failure);
    ASSERT_EQ(10, result.best.size());
    for (int r = 0; r < 10; ++r) {
        const QVector<double> expected =
            c.Figure(QStringLiteral("%1best%2").arg(QLatin1String(GetParam().key)).arg(r + 1));
        EXPECT_EQ(Flags(expected, 1), result.best[r].terms) << "rank " << r + 1;
        double value = 0.0;
        bool smaller = false;
        ASSERT_TRUE(SubsetCriterion(QString::fromLatin1(GetParam().criterion), result.best[r].summary, value, smaller));
        ExpectRelative(expected[0], value, 1e-9, "rank " + std::to_string(r + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Leaps, BestSubsets,
                         ::testing::Values(RankingCase { "C(p)", "cp" },
                                           RankingCase { "Adjusted R-squared", "adjr2" }));

TEST(BestSubsets, TheResultDoesNotDependOnTheThreadCount)
{
    for (const char* name : { "birthwt_stepwise", "boston_subsets" }) {
        const SubsetDesign design = Design(Case(name));
        const BestSubsetResult one = RunBestSubsets(design, QStringLiteral("AIC"), nullptr, 1);
        const BestSubsetResult many = RunBestSubsets(design, QStringLiteral("AIC"), nullptr, 5);
        ASSERT_EQ(10, one.best.size()) << name;
        ASSERT_EQ(one.best.size(), many.best.size()) << name;
        for (int r = 0; r < one.best.size(); ++r) {
            EXPECT_EQ(one.best[r].terms, many.best[r].terms) << name;
            EXPECT_EQ(one.best[r].summary.aic, many.best[r].summary.aic) << name;
            EXPECT_EQ(one.best[r].summary.scoreChiSquare, many.best[r].summary.scoreChiSquare) << name;
        }
    }
}

TEST(BestSubsets, ACancelAtTheFirstProgressUpdateEndsTheRun)
{
    const SubsetDesign design = Design(Case("boston_subsets"));
    int calls = 0;
    const BestSubsetResult result = RunBestSubsets(design, QStringLiteral("AIC"), [&](int) { return ++calls > 1; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.best.isEmpty());
}

TEST(BestSubsets, UnknownCriteriaAndTooManyTermsRankNothing)
{
    const SubsetDesign design = Design(Case("boston_subsets"));
    EXPECT_TRUE(RunBestSubsets(design, QStringLiteral("Mallows"), nullptr).best.isEmpty());
    QVector<QVector<int>> terms(MaximumSubsetTerms + 1, QVector<int> { 1 });
    const ReferenceCase& c = Case("boston_subsets");
    SubsetDesign wide(c.type, false, c.X(), c.W(), c.Y(), terms);
    ASSERT_EQ(SubsetFitFailure::None, wide.Prepare());
    EXPECT_TRUE(RunBestSubsets(wide, QStringLiteral("AIC"), nullptr).best.isEmpty());
}

struct StepCase
{
    const char* caseName;
    const char* direction;
    bool linear;
};

class Stepwise : public ::testing::TestWithParam<StepCase>
{
};

TEST_P(Stepwise, TakesTheStepsOfAddtermAndDropterm)
{
    const StepCase& s = GetParam();
    const ReferenceCase& c = Case(s.caseName);
    const SubsetDesign design = Design(c);
    const bool forward = QLatin1String(s.direction) == QLatin1String("forward");
    // 1 - "P to enter" and 1 - "P to stay": 0.85 unless the case gives its own.
    const double level = c.figures.contains(QStringLiteral("levels")) ? c.Value(QStringLiteral("levels")) : 0.85;
    const StepwiseResult result = RunStepwise(design, forward, level, level, nullptr);
    ASSERT_EQ(SubsetFitFailure::None, result.failure);
    int rows = 0;
    while (c.figures.contains(QStringLiteral("%1%2").arg(QLatin1String(s.direction)).arg(rows + 1)))
        ++rows;
    ASSERT_GT(rows, 0);
    ASSERT_EQ(rows, result.rows.size());
    for (int r = 0; r < rows; ++r) {
        const QVector<double> e = c.Figure(QStringLiteral("%1%2").arg(QLatin1String(s.direction)).arg(r + 1));
        const StepwiseRow& row = result.rows[r];
        const std::string what = std::string(s.caseName) + " " + s.direction + " row " + std::to_string(r + 1);
        EXPECT_EQ(int(e[0]), row.moved) << what;
        EXPECT_EQ(int(e[1]), row.takenBack) << what;
        ExpectRelative(e[2], s.linear ? row.f : row.g, 1e-7, what + " test statistic");
        ExpectRelative(e[3], row.p, 1e-6, what + " p");
        if (s.linear) {
            ExpectRelative(e[4], row.partialRSquared, 1e-7, what + " partial R2");
            ExpectRelative(e[5], row.modelRSquared, 1e-9, what + " model R2");
            ExpectRelative(e[6], row.cp, 1e-8, what + " C(p)");
        }
    }
    EXPECT_EQ(Flags(c.Figure(QStringLiteral("%1selected").arg(QLatin1String(s.direction))), 0), result.selected);
}

INSTANTIATE_TEST_SUITE_P(Mass, Stepwise,
                         ::testing::Values(StepCase { "boston_subsets", "forward", true },
                                           StepCase { "boston_subsets", "backward", true },
                                           StepCase { "birthwt_stepwise", "forward", false },
                                           StepCase { "birthwt_stepwise", "backward", false },
                                           StepCase { "extreme_stepwise", "forward", false },
                                           StepCase { "extreme_stepwise", "backward", false }),
                         [](const ::testing::TestParamInfo<StepCase>& info) {
    return std::string(info.param.caseName) + "_" + info.param.direction;
});

// Worked by hand on five observations: y is close to 2·x1, and x2 is an exact copy of x1, so it
// adds no column once x1 is in. The two tie in the first step and x1, the earlier term, enters;
// x2 then contributes no column, its p is 1 and it never enters, and the run ends after one row.
TEST(Stepwise, ATermThatAddsNoColumnNeverEnters)
{
    velt_matrix X(5, 3, 1.0);
    velt_vector y(5);
    const double values[] = { 1, 2, 4, 8, 3 };
    const double noise[] = { 0.1, -0.1, 0.05, 0.0, -0.05 };
    for (int i = 0; i < 5; ++i) {
        X(i, 1) = values[i];
        X(i, 2) = values[i];
        y[i] = 2 * values[i] + noise[i];
    }
    SubsetDesign design(QStringLiteral("Linear"), false, X, velt_diagonal_matrix(5, 1.0), y, { { 1 }, { 2 } });
    ASSERT_EQ(SubsetFitFailure::None, design.Prepare());
    const StepwiseResult result = RunStepwise(design, true, 0.85, 0.85, nullptr);
    ASSERT_EQ(SubsetFitFailure::None, result.failure);
    ASSERT_EQ(1, result.rows.size());
    EXPECT_EQ(0, result.rows[0].moved);
    EXPECT_EQ((QVector<bool> { true, false }), result.selected);
}

} // namespace
