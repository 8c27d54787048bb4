/*
 * Adds up member counts times weights for eight runs in one pass over the members.
 * LeadingWholeMembers counts the weight-1 members at the front, which marks where wholeEnd may
 * lie, and SumEightRuns adds in ints up to there and in doubles from there on. With SSE2 four
 * registers carry the eight sums; otherwise plain arrays do the same work in the same member
 * order.
 */
#include "ClusterSums.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

int LeadingWholeMembers(const ClusterMember* members, const ClusterMember* end)
{
    const ClusterMember* member = members;
    // The scan stops at the first other weight: weights 1, 1, 0.5, 1 give 2, and the last 1 is
    // left to the double loop so that the order of addition holds.
    while (member != end && member->weight == 1.0)
        ++member;
    return int(member - members);
}

void SumEightRuns(const ClusterMember* members, const ClusterMember* wholeEnd, const ClusterMember* end,
                  const int* counts, qint64 stride, double* sums)
{
#if defined(__SSE2__)
    // The whole members eight counts at a time in two registers, then the rest in doubles, two
    // runs to a register; the sums stay in registers from member to member.
    __m128i whole0 = _mm_setzero_si128(), whole4 = _mm_setzero_si128();
    const ClusterMember* member = members;
    for (; member != wholeEnd; ++member) {
        const int* row = counts + qint64(member->id) * stride;
        whole0 = _mm_add_epi32(whole0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row)));
        whole4 = _mm_add_epi32(whole4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4)));
    }
    // The conversion takes just the two low ints of a register, so the upper pair is moved down
    // first: s01 holds runs 0 and 1, s23 runs 2 and 3.
    __m128d s01 = _mm_cvtepi32_pd(whole0), s23 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(whole0, whole0));
    __m128d s45 = _mm_cvtepi32_pd(whole4), s67 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(whole4, whole4));
    for (; member != end; ++member) {
        const int* row = counts + qint64(member->id) * stride;
        const __m128d weight = _mm_set1_pd(member->weight);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4));
        s01 = _mm_add_pd(s01, _mm_mul_pd(_mm_cvtepi32_pd(low), weight));
        s23 = _mm_add_pd(s23, _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(low, low)), weight));
        s45 = _mm_add_pd(s45, _mm_mul_pd(_mm_cvtepi32_pd(high), weight));
        s67 = _mm_add_pd(s67, _mm_mul_pd(_mm_cvtepi32_pd(_mm_unpackhi_epi64(high, high)), weight));
    }
    _mm_storeu_pd(sums, s01);
    _mm_storeu_pd(sums + 2, s23);
    _mm_storeu_pd(sums + 4, s45);
    _mm_storeu_pd(sums + 6, s67);
#else
    int whole[8] = {};
    const ClusterMember* member = members;
    for (; member != wholeEnd; ++member) {
        const int* row = counts + qint64(member->id) * stride;
        for (int b = 0; b < 8; ++b)
            whole[b] += row[b];
    }
    // The whole sums overwrite whatever sums held, so the caller need not clear it; without whole
    // members this sets zeros.
    for (int b = 0; b < 8; ++b)
        sums[b] = whole[b];
    for (; member != end; ++member) {
        const int* row = counts + qint64(member->id) * stride;
        for (int b = 0; b < 8; ++b)
            sums[b] += row[b] * member->weight;
    }
#endif
}
