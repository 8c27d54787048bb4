#include "Statistics.h"
#include "velt_error.h"
#include "StatisticsAPI.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// Expected sets: R's p.adjust(p, "bonferroni" / "holm" / "hochberg" / "BH") worked in Python from
// their definitions (cummax / cummin of scaled sorted p-values), then compared with alpha the way
// these corrections do: strictly below alpha, except Holm, which accepts equality. The result
// order is that of the walk: increasing index (Bonferroni), increasing p (Holm), decreasing p
// (Simes, FDR).

namespace {
QVector<double> P(std::initializer_list<double> values) { return QVector<double>(values); }

QVector<int> I(std::initializer_list<int> values) { return QVector<int>(values); }

VELT_MissingData NoneMissing() { return VELT_MissingData(MissingData::Vector, 0); }
} // namespace

TEST(Corrections, FourPValues)
{
    const QVector<double> p = P({ 0.01, 0.04, 0.03, 0.005 });
    const VELT_MissingData none = NoneMissing();
    EXPECT_EQ(I({ 0, 3 }), VELT_PerformBonferroniCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 3, 0 }), VELT_PerformHolmCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 1, 2, 0, 3 }), VELT_PerformSimesCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 1, 2, 0, 3 }), VELT_PerformFDRCorrection(p, none, 0.05));
}

TEST(Corrections, StepUpRescuesWhereStepDownStops)
{
    const QVector<double> p = P({ 0.02, 0.04, 0.045 });
    const VELT_MissingData none = NoneMissing();
    EXPECT_TRUE(VELT_PerformBonferroniCorrection(p, none, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformHolmCorrection(p, none, 0.05).isEmpty());
    EXPECT_EQ(I({ 2, 1, 0 }), VELT_PerformSimesCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 2, 1, 0 }), VELT_PerformFDRCorrection(p, none, 0.05));
}

TEST(Corrections, EightPValuesAgainstPAdjust)
{
    // p.adjust: bonferroni min 0.008 (index 1); holm 0.008, 0.056, ...; hochberg 0.008, 0.056, ...;
    // BH 0.008 (index 1), 0.032 (index 4), the rest at least 0.0672.
    const QVector<double> p = P({ 0.039, 0.001, 0.205, 0.041, 0.008, 0.06, 0.042, 0.074 });
    const VELT_MissingData none = NoneMissing();
    EXPECT_EQ(I({ 1 }), VELT_PerformBonferroniCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 1 }), VELT_PerformHolmCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 1 }), VELT_PerformSimesCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 4, 1 }), VELT_PerformFDRCorrection(p, none, 0.05));

    // hochberg and BH part ways: p.adjust hochberg 0.048, 0.06, 0.06, 0.6; BH 0.04, 0.04, 0.04, 0.6.
    const QVector<double> q = P({ 0.012, 0.02, 0.03, 0.6 });
    EXPECT_EQ(I({ 0 }), VELT_PerformSimesCorrection(q, none, 0.05));
    EXPECT_EQ(I({ 2, 1, 0 }), VELT_PerformFDRCorrection(q, none, 0.05));
}

TEST(Corrections, BoundaryComparisons)
{
    // alpha / n = 0.025 exactly: Bonferroni needs p < 0.025, Holm takes p <= 0.025.
    const QVector<double> p = P({ 0.025, 0.5 });
    const VELT_MissingData none = NoneMissing();
    EXPECT_TRUE(VELT_PerformBonferroniCorrection(p, none, 0.05).isEmpty());
    EXPECT_EQ(I({ 0 }), VELT_PerformHolmCorrection(p, none, 0.05));
    // Step-up thresholds alpha / (j + 1) and k alpha / n are strict too: 0.05 at the top fails both,
    // 0.025 at the second position fails Simes (0.025) and FDR (1 * 0.05 / 2).
    const QVector<double> q = P({ 0.05, 0.025 });
    EXPECT_TRUE(VELT_PerformSimesCorrection(q, none, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformFDRCorrection(q, none, 0.05).isEmpty());
}

TEST(Corrections, MissingObjectsAreNotConsidered)
{
    const QVector<double> p = P({ 0.001, 0.5 });
    const VELT_MissingData first(QSet<int> { 0 });
    EXPECT_TRUE(VELT_PerformBonferroniCorrection(p, first, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformHolmCorrection(p, first, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformSimesCorrection(p, first, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformFDRCorrection(p, first, 0.05).isEmpty());

    // With index 1 missing, n = 3 of the four-value case: alpha / 3 = 0.0167 keeps 0 and 3.
    const QVector<double> four = P({ 0.01, 0.04, 0.03, 0.005 });
    const VELT_MissingData second(QSet<int> { 1 });
    EXPECT_EQ(I({ 0, 3 }), VELT_PerformBonferroniCorrection(four, second, 0.05));
    EXPECT_EQ(I({ 2, 0, 3 }), VELT_PerformSimesCorrection(four, second, 0.05));

    VELT_MissingData all(MissingData::Vector, 0);
    all.setAllMissing(4);
    EXPECT_TRUE(VELT_PerformBonferroniCorrection(four, all, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformHolmCorrection(four, all, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformSimesCorrection(four, all, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformFDRCorrection(four, all, 0.05).isEmpty());
    EXPECT_TRUE(VELT_PerformJEFCorrection({ { true, false, true, false } }, all, 0.5, 0.0).isEmpty());

    // A default record marks nothing.
    EXPECT_EQ(I({ 0, 3 }), VELT_PerformBonferroniCorrection(four, VELT_MissingData(), 0.05));
}

TEST(Corrections, NotANumberSortsLastAndIsNeverSignificant)
{
    const QVector<double> p = P({ std::nan(""), 0.001, std::nan(""), 0.002 });
    const VELT_MissingData none = NoneMissing();
    EXPECT_EQ(I({ 1, 3 }), VELT_PerformBonferroniCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 1, 3 }), VELT_PerformHolmCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 3, 1 }), VELT_PerformSimesCorrection(p, none, 0.05));
    EXPECT_EQ(I({ 3, 1 }), VELT_PerformFDRCorrection(p, none, 0.05));
}

TEST(JEFCorrection, WorkedCases)
{
    const VELT_MissingData none = NoneMissing();
    // Counts 0 and 2; k = 1: p = 1/4 passes alpha 0.5; k = 2: 1/4 + 2/4 = 0.75 > 0.5 (by hand).
    EXPECT_EQ(I({ 0 }),
              VELT_PerformJEFCorrection({ { false, true }, { false, true }, { false, false } }, none, 0.5, 0.0));

    // Four objects over four randomizations, step 1/5; counts 3, 0, 1, 0 sort to 1, 3, 2, 0.
    // k = 1, 2: no run flags objects 1 or 3, p = 0.2. k = 3: run 2 flags object 2, p = 0.4.
    // k = 4: runs 0, 1, 2 flag objects among them, p = 0.8 > 0.5. Result (1, 3, 2) (by hand).
    const QVector<QVector<bool>> flags = {
        { true, false, false, false },
        { true, false, false, false },
        { true, false, true, false },
        { false, false, false, false },
    };
    EXPECT_EQ(I({ 1, 3, 2 }), VELT_PerformJEFCorrection(flags, none, 0.5, 0.0));
    // Proportion 0.5 lets k = 4 tolerate 2 flags per run: none has more, p = 0.2, all four pass.
    EXPECT_EQ(I({ 1, 3, 2, 0 }), VELT_PerformJEFCorrection(flags, none, 0.5, 0.5));
    // Object 2 missing: counts 3, 0, 0 sort to 1, 3, 0; at k = 3 runs 0 and 1 bring p to 0.6 > 0.5.
    EXPECT_EQ(I({ 1, 3 }), VELT_PerformJEFCorrection(flags, VELT_MissingData(QSet<int> { 2 }), 0.5, 0.0));
    // A run shorter than the first reads its absent flags as clear.
    EXPECT_EQ(I({ 1, 0 }), VELT_PerformJEFCorrection({ { false, false }, { true } }, none, 0.9, 0.0));
}

TEST(JEFCorrection, NoRandomizationsFails)
{
    try {
        VELT_PerformJEFCorrection({}, NoneMissing(), 0.05, 0.1);
        FAIL() << "no exception";
    } catch (const velt_error& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("numRandomizations"));
    }
}
