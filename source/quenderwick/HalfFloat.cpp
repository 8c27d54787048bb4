/*
 * Converts between double, half and float by moving the sign, exponent and fraction bits. The int
 * functions return 1 only when the layout check fails; a null pointer gives 0 with nothing
 * written.
 */
#include "HalfFloat.h"

#include <atomic>
#include <cstring>

namespace {
// Finds which 32-bit word of a double holds its sign and exponent, checking that 1.0 reads
// 0x3FF00000 there. Each conversion keeps its own result; a failed check repeats on every call.
struct DoubleLayout
{
    // Relaxed order is enough: the index is the only value shared, and each thread would find the
    // same one.
    std::atomic<int> highWord { -1 };

    bool Check()
    {
        if (highWord.load(std::memory_order_relaxed) >= 0)
            return true;
        const double one = 1.0;
        quint32 words[2];
        std::memcpy(words, &one, sizeof words);
        // The low word of 1.0 is zero, so the other word is the high one.
        const int index = words[0] == 0 ? 1 : 0;
        if (words[index] != 0x3FF00000u)
            return false;
        highWord.store(index, std::memory_order_relaxed);
        return true;
    }

    // Needs a successful Check() first, as the index is -1 until then.
    quint32 HighWord(double value) const
    {
        quint32 words[2];
        std::memcpy(words, &value, sizeof words);
        return words[highWord.load(std::memory_order_relaxed)];
    }
};

DoubleLayout toHalfLayout;
DoubleLayout toFloatLayout;
} // namespace

int ConvertDoubleToHalf(const double* value, quint16* half)
{
    if (!toHalfLayout.Check())
        return 1;
    if (!value || !half)
        return 0;
    // Only the high word is used, so the lowest 32 fraction bits play no part in rounding.
    const quint32 h = toHalfLayout.HighWord(*value);
    const quint32 s = (h >> 16) & 0x8000u;
    const quint32 E = (h >> 20) & 0x7FFu;
    const quint32 M = h & 0xFFFFFu;
    // Zeros and subnormal doubles become a zero of the same sign.
    if ((h & 0x7FFFFFFFu) == 0 || E == 0) {
        *half = static_cast<quint16>(s);
        return 0;
    }
    if (E == 0x7FF) {
        *half = static_cast<quint16>(M == 0 ? (s | 0x7C00u) : 0xFE00u);
        return 0;
    }
    // Changes the exponent bias from 1023 to 15: 1.0 has E = 1023, so e = 15 and the half is
    // 0x3C00.
    const int e = static_cast<int>(E) - 1008;
    quint32 result;
    if (e >= 31) {
        result = s | 0x7C00u;
    } else if (e >= 1) {
        // A carry out of the fraction moves into the exponent, up to infinity.
        result = ((static_cast<quint32>(e) << 10) | (M >> 10)) + ((M >> 9) & 1u);
        result |= s;
    } else if (e >= -11) {
        const quint32 m = M | 0x100000u;
        // The result counts steps of 2^-24: 2^-15 has e = 0, and 0x100000 >> 11 gives 512. At e =
        // -10 only the rounding bit is left, so 2^-25 becomes 1.
        const int shift = 11 - e;
        result = ((m >> shift) + ((m >> (shift - 1)) & 1u)) | s;
    } else {
        result = s;
    }
    *half = static_cast<quint16>(result);
    return 0;
}

int ConvertHalfToFloat(const quint16* half, float* value)
{
    if (!toFloatLayout.Check())
        return 1;
    if (!half || !value)
        return 0;
    const quint32 h = *half;
    const quint32 s = h & 0x8000u;
    const quint32 E = h & 0x7C00u;
    quint32 M = h & 0x3FFu;
    quint32 bits;
    if ((h & 0x7FFFu) == 0) {
        bits = h << 16;
    } else if (E == 0) {
        // A subnormal half becomes a normal float.
        int k = 0;
        // Ends because M is not zero here. The smallest half, M = 1, takes 10 shifts and gets
        // exponent 103, which is 2^-24.
        while ((M & 0x400u) == 0) {
            M <<= 1;
            ++k;
        }
        bits = (s << 16) | (static_cast<quint32>(113 - k) << 23) | ((M & 0x3FFu) << 13);
    } else if (E == 0x7C00u) {
        bits = M == 0 ? (s | 0x7F80u) << 16 : 0xFFC00000u;
    } else {
        // Adding 112 changes the bias from 15 to 127, so 0x3C00 gives exponent 127, which is 1.0.
        bits = (s << 16) | (((E >> 10) + 112) << 23) | (M << 13);
    }
    std::memcpy(value, &bits, sizeof bits);
    return 0;
}

bool ConvertHalfToDouble(const quint16* half, double* value)
{
    float f = 0.0f;
    if (ConvertHalfToFloat(half, &f) != 0)
        return false;
    if (half && value)
        *value = static_cast<double>(f);
    return true;
}
