/*
 * Replays stored R results through the VELT_ distribution functions and correction procedures. A
 * tag picks the rows of one R function from the text file, and the tests turn the remaining fields
 * into numbers: arguments first, then the expected result or results. Row counts are asserted
 * before the loops, so adding or removing rows in the reference file means changing the counts
 * here too. The corrections return indexes rather than probabilities, so R's adjusted p-values are
 * first turned into sets of rejected indexes at a given alpha.
 */
#include "Statistics.h"
#include "StatisticsAPI.h"
#include "TestPaths.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

// Distribution functions and multiple-testing corrections against values R printed once
// (tests/data/distributions: reference.R made reference.txt). Tolerances are those of the
// algorithms: about 1e-9 relative for the incomplete gamma and beta functions and the Lanczos
// log-gamma behind them, 1.15e-9 relative for the normal quantile; the central t probability and
// the lower chi-square tail are checked to an absolute bound because they are formed as
// complements near 1.

namespace {
// Returns the rows with this tag in file order, without the tag itself, so l[0] in the tests is
// the first argument. An unopened file gives an empty list, which the callers' size assertions
// turn into a failure.
std::vector<std::vector<std::string>> ReferenceLines(const char* tag)
{
    std::vector<std::vector<std::string>> lines;
    QFile file(TestPaths::Data(QStringLiteral("distributions/reference.txt")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!file.atEnd()) {
        // simplified() drops the line end and collapses runs of blanks, so splitting at single
        // spaces gives no empty fields between columns. A blank line yields one empty field and is
        // skipped by the tag comparison.
        const QStringList fields = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.value(0) != QLatin1String(tag))
            continue;
        std::vector<std::string> line;
        for (int f = 1; f < fields.size(); ++f)
            line.push_back(fields[f].toStdString());
        lines.push_back(line);
    }
    return lines;
}

// std::stod and std::stoi throw on text that does not start with a number, so a malformed field
// cannot pass as zero.
double D(const std::string& s) { return std::stod(s); }

int N(const std::string& s) { return std::stoi(s); }
} // namespace

TEST(RReference, NormalDistributionAndQuantile)
{
    const auto pnorm = ReferenceLines("pnorm");
    ASSERT_EQ(18u, pnorm.size());
    for (const auto& l : pnorm) {
        double p = -1;
        ASSERT_TRUE(VELT_GetNormalP(D(l[0]), p)) << l[0];
        // The absolute term takes over in the far lower tail: at an expected 1e-10 the relative
        // part is only 1e-19, below the 2e-16 floor.
        EXPECT_NEAR(D(l[1]), p, D(l[1]) * 1e-9 + 2e-16) << "pnorm(" << l[0] << ")";
    }
    const auto qnorm = ReferenceLines("qnorm");
    ASSERT_EQ(15u, qnorm.size());
    for (const auto& l : qnorm) {
        double z = 0;
        ASSERT_TRUE(VELT_GetNormalQuantile(D(l[0]), z)) << l[0];
        // Quantiles below p = 0.5 are negative, hence fabs: a negative tolerance could never be
        // met.
        EXPECT_NEAR(D(l[1]), z, std::fabs(D(l[1])) * 1.15e-9 + 1e-15) << "qnorm(" << l[0] << ")";
    }
}

TEST(RReference, TFAndChiSquareDistributions)
{
    const auto t = ReferenceLines("tcentral");
    ASSERT_EQ(49u, t.size());
    for (const auto& l : t) {
        double p = -1;
        ASSERT_TRUE(VELT_GetTDistP(D(l[0]), N(l[1]), p)) << l[0] << " " << l[1];
        EXPECT_NEAR(D(l[2]), p, 1e-10) << "t " << l[0] << " df " << l[1];
        // The probability is symmetric in t.
        double negative = -1;
        ASSERT_TRUE(VELT_GetTDistP(-D(l[0]), N(l[1]), negative));
        // Exact equality, so the sign of t may not change even the last bit.
        EXPECT_EQ(p, negative);
    }
    const auto f = ReferenceLines("fupper");
    ASSERT_EQ(36u, f.size());
    for (const auto& l : f) {
        double p = -1;
        ASSERT_TRUE(VELT_GetFDistP(D(l[0]), N(l[1]), N(l[2]), p)) << l[0];
        EXPECT_NEAR(D(l[3]), p, D(l[3]) * 1e-9 + 1e-13) << "F " << l[0] << " df " << l[1] << ", " << l[2];
    }
    const auto chi = ReferenceLines("chisq");
    ASSERT_EQ(42u, chi.size());
    for (const auto& l : chi) {
        double lower = -1, upper = -1;
        ASSERT_TRUE(VELT_GetChiDistP(D(l[0]), N(l[1]), true, lower));
        ASSERT_TRUE(VELT_GetChiDistP(D(l[0]), N(l[1]), false, upper));
        EXPECT_NEAR(D(l[2]), lower, 1e-9) << "lower tail, x " << l[0] << " df " << l[1];
        EXPECT_NEAR(D(l[3]), upper, D(l[3]) * 1e-9 + 1e-15) << "upper tail, x " << l[0] << " df " << l[1];
    }
}

TEST(RReference, PoissonAndBinomialProbabilities)
{
    const auto poisson = ReferenceLines("poisbelow");
    ASSERT_EQ(20u, poisson.size());
    for (const auto& l : poisson) {
        double p = -1;
        ASSERT_TRUE(VELT_GetPoissonP(N(l[0]), D(l[1]), p));
        EXPECT_NEAR(D(l[2]), p, D(l[2]) * 1e-9) << "fewer than " << l[0] << " at mean " << l[1];
    }
    // Only cases without the normal approximation (np <= 20 or n(1 - p) <= 20).
    const auto exact = ReferenceLines("dbinom");
    ASSERT_EQ(7u, exact.size());
    for (const auto& l : exact) {
        double p = -1;
        ASSERT_TRUE(VELT_GetBinomialP(N(l[0]), N(l[1]), D(l[2]), p));
        // The normal approximation would miss this bound: for 50 of 100 at 0.5 it gives 0.0796557
        // against the exact 0.0795892, about 8e-4 relative.
        EXPECT_NEAR(D(l[3]), p, D(l[3]) * 1e-9) << "n " << l[0] << " k " << l[1] << " p " << l[2];
    }
    const auto atLeast = ReferenceLines("binomatleast");
    ASSERT_EQ(6u, atLeast.size());
    for (const auto& l : atLeast) {
        double p = -1;
        ASSERT_TRUE(VELT_GetCumBinomialP(N(l[0]), N(l[1]), D(l[2]), p));
        EXPECT_NEAR(D(l[3]), p, D(l[3]) * 1e-9) << "n " << l[0] << " at least " << l[1] << " p " << l[2];
    }
}

TEST(RReference, CorrectionsJudgeAsPAdjustAfterTheComparisonRules)
{
    const auto pLines = ReferenceLines("pvalues");
    ASSERT_EQ(1u, pLines.size());
    QVector<double> p;
    for (const std::string& v : pLines[0])
        p.append(D(v));
    std::map<std::string, std::vector<double>> adjusted;
    // The first field is the method name; the others are adjusted values in the order of the
    // p-values, so index i means the same hypothesis in both.
    for (const auto& l : ReferenceLines("padjust"))
        for (size_t i = 1; i < l.size(); ++i)
            adjusted[l[0]].push_back(D(l[i]));
    ASSERT_EQ(4u, adjusted.size());

    const VELT_MissingData none(MissingData::Vector, 0);
    // Sets make the comparison independent of the order in which a correction lists its indexes.
    auto asSet = [](const QVector<int>& v) { return std::set<int>(v.begin(), v.end()); };
    // Holm rejects while the adjusted value is at most alpha; the others need it strictly below.
    auto expected = [&](const std::string& method, double alpha, bool orEqual) {
        std::set<int> s;
        // An adjusted value of exactly 0.05 at alpha 0.05 is included for Holm but left out for
        // the other three.
        for (int i = 0; i < p.size(); ++i)
            if (adjusted.at(method)[i] < alpha || (orEqual && adjusted.at(method)[i] == alpha))
                s.insert(i);
        return s;
    };
    for (double alpha : { 0.025, 0.05, 0.1 }) {
        EXPECT_EQ(expected("bonferroni", alpha, false), asSet(VELT_PerformBonferroniCorrection(p, none, alpha)))
            << alpha;
        EXPECT_EQ(expected("holm", alpha, true), asSet(VELT_PerformHolmCorrection(p, none, alpha))) << alpha;
        // The Simes correction is held to R's Hochberg values.
        EXPECT_EQ(expected("hochberg", alpha, false), asSet(VELT_PerformSimesCorrection(p, none, alpha))) << alpha;
        EXPECT_EQ(expected("BH", alpha, false), asSet(VELT_PerformFDRCorrection(p, none, alpha))) << alpha;
    }
}
