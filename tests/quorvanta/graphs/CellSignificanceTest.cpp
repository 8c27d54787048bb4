// Significant cells of a two-dimensional histogram: the corrections for many cells against R's
// p.adjust, the uncorrected rule, the joint empirical frequency by hand, and cells without value.

#include "ReferenceRecords.h"
#include "plots/CellSignificance.h"

#include <gtest/gtest.h>

namespace {

std::vector<int> Significant(const std::vector<bool>& flags)
{
    std::vector<int> cells;
    for (size_t i = 0; i < flags.size(); ++i)
        if (flags[i])
            cells.push_back(int(i));
    return cells;
}

TEST(CellSignificance, CorrectionsAgreeWithRsPAdjust)
{
    const ReferenceRecords records = ReferenceRecords::Read(QStringLiteral("histogram2d.out"));
    const QList<QStringList> cases = records.Named("adjust");
    ASSERT_EQ(14, cases.size());
    const QMap<QString, int> codes = { { QStringLiteral("bonferroni"), CellSignificance::Bonferroni },
                                       { QStringLiteral("holm"), CellSignificance::Holm },
                                       { QStringLiteral("BH"), CellSignificance::FalseDiscoveryRate } };
    for (const QStringList& line : cases) {
        ASSERT_TRUE(codes.contains(line[1]));
        const double alpha = line[2].toDouble();
        const int n = line[3].toInt();
        ASSERT_EQ(4 + 2 * n, line.size());
        std::vector<double> p;
        std::vector<bool> expected;
        for (int i = 0; i < n; ++i) {
            p.push_back(line[4 + i].toDouble());
            expected.push_back(line[4 + n + i] == QLatin1String("1"));
        }
        EXPECT_EQ(Significant(expected),
                  Significant(CellSignificance::Find(codes[line[1]], alpha, p, std::vector<bool>(size_t(n), true), {})))
            << line.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(CellSignificance, WithoutCorrectionAPValueMustLieBelowAlpha)
{
    const std::vector<double> p = { 0.05, 0.049, 0.001, 0.5, 0.001 };
    const std::vector<bool> hasValue = { true, true, true, true, false };
    EXPECT_EQ(std::vector<int>({ 1, 2 }),
              Significant(CellSignificance::Find(CellSignificance::NoCorrection, 0.05, p, hasValue, {})));
}

TEST(CellSignificance, CellsWithoutValueAndUnknownCodesFindNone)
{
    const std::vector<double> p = { 0.001, 0.001, 1.0 };
    const std::vector<bool> hasValue = { false, true, false };
    for (int code : { 1, 2, 3 })
        EXPECT_EQ(std::vector<int>({ 1 }), Significant(CellSignificance::Find(code, 0.05, p, hasValue, {}))) << code;
    const std::vector<bool> noValues(3, false);
    for (int code : { 0, 1, 2, 3, 4 })
        EXPECT_EQ(std::vector<int>(), Significant(CellSignificance::Find(code, 0.05, p, noValues, {}))) << code;
    for (int code : { -1, 5, 99 })
        EXPECT_EQ(std::vector<int>(), Significant(CellSignificance::Find(code, 0.05, p, hasValue, {}))) << code;
}

TEST(CellSignificance, JointEmpiricalFrequencyByHand)
{
    // Three cells over five permutations: cell 0 as extreme in permutation 0, cell 1 in 1 and 2,
    // cell 2 in 0, 3 and 4. Taking the cells from the least often extreme, the k first are judged
    // together by P_k = (1 + permutations in which any of them was as extreme) / 6:
    // P_1 = 2/6, P_2 = 4/6 (permutations 0, 1, 2), P_3 = 6/6. The significant cells are the k
    // first for the largest k before P_k first exceeds alpha.
    const QVector<QVector<bool>> flags = { { true, false, true },
                                           { false, true, false },
                                           { false, true, false },
                                           { false, false, true },
                                           { false, false, true } };
    const std::vector<double> p = { 2.0 / 6, 3.0 / 6, 4.0 / 6 };
    const std::vector<bool> all(3, true);
    struct Case
    {
        double alpha;
        std::vector<int> cells;
    };
    const Case cases[] = { { 0.3, {} }, { 1.0 / 3, { 0 } }, { 0.5, { 0 } }, { 0.7, { 0, 1 } }, { 1.0, { 0, 1, 2 } } };
    for (const Case& c : cases)
        EXPECT_EQ(c.cells, Significant(CellSignificance::Find(CellSignificance::JointEmpiricalFrequency, c.alpha, p,
                                                              all, flags)))
            << c.alpha;
    // A cell left out takes no part: cells 0 and 2 alone give P_1 = 2/6, P_2 = 4/6 (permutations 0, 3, 4).
    EXPECT_EQ(std::vector<int>({ 0 }), Significant(CellSignificance::Find(CellSignificance::JointEmpiricalFrequency,
                                                                          0.5, p, { true, false, true }, flags)));
    EXPECT_EQ(std::vector<int>({ 0, 2 }), Significant(CellSignificance::Find(CellSignificance::JointEmpiricalFrequency,
                                                                             0.7, p, { true, false, true }, flags)));
}

} // namespace
