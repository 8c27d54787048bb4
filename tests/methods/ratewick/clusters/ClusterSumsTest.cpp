// Turnbull's sums of eight runs side by side against the plain sum of each run, member after
// member in double arithmetic: the same doubles, bit for bit, whether the leading members of
// weight 1 add up as whole numbers or not.

#include "ClusterSums.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ClusterSumsTest, SumsAreEachRunsPlainSumInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<ClusterMember> members;
        int leadingWhole;
    };
    const Case cases[] = {
        { "no members", {}, 0 },
        { "whole members only", { { 0, 1.0 }, { 3, 1.0 }, { 5, 1.0 }, { 1, 1.0 } }, 4 },
        { "a last member in part", { { 2, 1.0 }, { 0, 1.0 }, { 4, 1.0 }, { 6, 0.37 } }, 3 },
        { "one member in part", { { 5, 0.6 } }, 0 },
        { "a last ring of three sharing a third",
          { { 1, 1.0 }, { 2, 1.0 }, { 3, 1.0 / 3 }, { 4, 1.0 / 3 }, { 6, 1.0 / 3 } },
          2 },
        { "a whole member after a part", { { 0, 1.0 }, { 1, 0.1 }, { 2, 1.0 }, { 3, 0.7 }, { 7, 1.0 } }, 1 },
        { "the same object twice", { { 7, 1.0 }, { 7, 1.0 }, { 7, 0.3 } }, 2 },
    };
    // Eight objects with a row of counts each, sixteen runs to a row; the sums read runs 8 to 15.
    // Counts up to 10^8 leave whole sums of up to five members below the largest int.
    const int stride = 16;
    std::vector<int> counts(8 * stride);
    for (int object = 0; object < 8; ++object)
        for (int run = 0; run < stride; ++run)
            counts[size_t(object * stride + run)] =
                run % 5 == 4 ? 100000000 - object * 7 - run : (object * 131 + run * 17) % 23;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClusterMember* first = c.members.data();
        const ClusterMember* end = first + c.members.size();
        ASSERT_EQ(c.leadingWhole, LeadingWholeMembers(first, end));
        double plain[8];
        for (int b = 0; b < 8; ++b) {
            plain[b] = 0.0;
            for (const ClusterMember& member : c.members)
                plain[b] += counts[size_t(member.id * stride + 8 + b)] * member.weight;
        }
        for (const ClusterMember* wholeEnd : { first, first + c.leadingWhole }) {
            double sums[8];
            SumEightRuns(first, wholeEnd, end, counts.data() + 8, stride, sums);
            for (int b = 0; b < 8; ++b)
                EXPECT_EQ(plain[b], sums[b])
                    << "run " << b << ", " << (wholeEnd - first) << " members as whole numbers";
        }
    }
}
