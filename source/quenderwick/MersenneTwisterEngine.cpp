#include "MersenneTwisterEngine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {
constexpr int StateWords = MersenneTwisterEngine::StateWords;
constexpr int Offset = 397;
// The dimension of the state: the top bit of the oldest word and 623 whole words.
constexpr int Degree = 19937;
// 64-bit words of a polynomial below the degree, and of one of degree Degree.
constexpr int PolynomialWords = (Degree + 64) / 64;

typedef std::vector<quint64> Polynomial;

inline quint32 Twist(quint32 upper, quint32 lower, quint32 far)
{
    const quint32 y = (upper & 0x80000000u) | (lower & 0x7FFFFFFFu);
    return far ^ (y >> 1) ^ ((lower & 1u) ? 0x9908B0DFu : 0u);
}

inline quint32 Temper(quint32 y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    return y ^ (y >> 18);
}

#ifdef __SSE2__
// Twist and Temper on four words side by side: the twist of word i reads words i + 1 and
// i + Offset (less StateWords), which four consecutive words never write.
inline __m128i Twist4(__m128i upper, __m128i lower, __m128i far)
{
    const __m128i y = _mm_or_si128(_mm_and_si128(upper, _mm_set1_epi32(int(0x80000000u))),
                                   _mm_and_si128(lower, _mm_set1_epi32(0x7FFFFFFF)));
    const __m128i odd = _mm_sub_epi32(_mm_setzero_si128(), _mm_and_si128(lower, _mm_set1_epi32(1)));
    return _mm_xor_si128(_mm_xor_si128(far, _mm_srli_epi32(y, 1)),
                         _mm_and_si128(odd, _mm_set1_epi32(int(0x9908B0DFu))));
}

inline __m128i Temper4(__m128i y)
{
    y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
    y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 7), _mm_set1_epi32(int(0x9D2C5680u))));
    y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 15), _mm_set1_epi32(int(0xEFC60000u))));
    return _mm_xor_si128(y, _mm_srli_epi32(y, 18));
}

inline __m128i Load4(const quint32* words) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words)); }

inline void Store4(quint32* words, __m128i value) { _mm_storeu_si128(reinterpret_cast<__m128i*>(words), value); }
#endif

inline bool Bit(const Polynomial& p, std::size_t i) { return (p[i >> 6] >> (i & 63)) & 1u; }

inline void Flip(Polynomial& p, std::size_t i) { p[i >> 6] ^= quint64(1) << (i & 63); }

// The 64 bits of p from bit `from` on; bits past its end are 0.
inline quint64 BitsFrom(const Polynomial& p, std::size_t from)
{
    const std::size_t word = from >> 6, bit = from & 63;
    quint64 bits = word < p.size() ? p[word] >> bit : 0;
    if (bit != 0 && word + 1 < p.size())
        bits |= p[word + 1] << (64 - bit);
    return bits;
}

// target += source * x^shift, as far as target reaches.
void AddShifted(Polynomial& target, const Polynomial& source, std::size_t shift)
{
    const std::size_t words = shift >> 6, bits = shift & 63;
    for (std::size_t i = 0; i < source.size() && i + words < target.size(); ++i) {
        if (!source[i])
            continue;
        target[i + words] ^= source[i] << bits;
        if (bits != 0 && i + words + 1 < target.size())
            target[i + words + 1] ^= source[i] >> (64 - bits);
    }
}

// The characteristic polynomial of the generator's transition: the minimal polynomial, found by
// Berlekamp-Massey, of the lowest output bit over 2 * Degree outputs. The output bit is a linear
// function of the state and the characteristic polynomial is irreducible, so the two agree.
Polynomial CharacteristicPolynomial()
{
    const std::size_t n = 2 * std::size_t(Degree);
    const std::size_t words = n / 64 + 2;
    MersenneTwisterEngine generator(5489u);
    // Bit j holds output n - 1 - j, so that the sum over i of c_i s_(k - i) reads forwards.
    Polynomial reversed(words, 0);
    for (std::size_t k = 0; k < n; ++k)
        if (generator() & 1u)
            Flip(reversed, n - 1 - k);
    Polynomial connection(words, 0), previous(words, 0), saved;
    connection[0] = previous[0] = 1;
    std::size_t length = 0, shift = 1;
    for (std::size_t k = 0; k < n; ++k) {
        quint64 sum = 0;
        const std::size_t from = n - 1 - k;
        for (std::size_t w = 0; w * 64 <= length; ++w)
            sum ^= connection[w] & BitsFrom(reversed, from + 64 * w);
        if (!(__builtin_popcountll(sum) & 1)) {
            ++shift;
            continue;
        }
        const bool longer = 2 * length <= k;
        if (longer)
            saved = connection;
        AddShifted(connection, previous, shift);
        if (longer) {
            length = k + 1 - length;
            previous.swap(saved);
            shift = 1;
        } else {
            ++shift;
        }
    }
    if (length != std::size_t(Degree) || !Bit(connection, length))
        throw std::logic_error("MT19937 characteristic polynomial");
    // The recurrence's coefficients reversed: x^L C(1/x).
    Polynomial characteristic(PolynomialWords, 0);
    for (std::size_t j = 0; j <= length; ++j)
        if (Bit(connection, length - j))
            Flip(characteristic, j);
    return characteristic;
}

// Reduction modulo the characteristic polynomial, with its 64 shifts by 0 to 63 bits at hand so
// that a term is cancelled by whole-word additions.
class Modulus
{
public:
    Modulus()
    {
        const Polynomial characteristic = CharacteristicPolynomial();
        for (int s = 0; s < 64; ++s) {
            mShifted[s].assign(PolynomialWords + 1, 0);
            AddShifted(mShifted[s], characteristic, std::size_t(s));
        }
    }

    static const Modulus& Instance()
    {
        static const Modulus modulus;
        return modulus;
    }

    // p (terms up to x^top, with room for a shift of the modulus there) reduced below the degree.
    void Reduce(Polynomial& p, std::size_t top) const
    {
        for (std::size_t i = top + 1; i-- > std::size_t(Degree);) {
            if (!Bit(p, i))
                continue;
            const std::size_t e = i - Degree;
            const Polynomial& shifted = mShifted[e & 63];
            quint64* target = p.data() + (e >> 6);
            for (std::size_t w = 0; w < shifted.size(); ++w)
                target[w] ^= shifted[w];
        }
        p.resize(PolynomialWords);
    }

    // p^2 mod the characteristic polynomial: squaring spreads the bits apart over GF(2).
    Polynomial Squared(const Polynomial& p) const
    {
        Polynomial square(2 * PolynomialWords + 2, 0);
        for (std::size_t w = 0; w < p.size(); ++w) {
            square[2 * w] = Spread(p[w] & 0xFFFFFFFFu);
            square[2 * w + 1] = Spread(p[w] >> 32);
        }
        Reduce(square, 2 * std::size_t(Degree - 1));
        return square;
    }

    // p * x mod the characteristic polynomial.
    void TimesX(Polynomial& p) const
    {
        for (std::size_t w = p.size(); w-- > 1;)
            p[w] = (p[w] << 1) | (p[w - 1] >> 63);
        p[0] <<= 1;
        if (Bit(p, Degree))
            for (std::size_t w = 0; w < p.size(); ++w)
                p[w] ^= mShifted[0][w];
    }

private:
    static quint64 Spread(quint64 x)
    {
        x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
        x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;
        x = (x | (x << 4)) & 0x0F0F0F0F0F0F0F0Full;
        x = (x | (x << 2)) & 0x3333333333333333ull;
        return (x | (x << 1)) & 0x5555555555555555ull;
    }

    Polynomial mShifted[64];
};

struct SharedJump
{
    std::once_flag made;
    std::shared_ptr<const MersenneTwisterJump> jump;
};
} // namespace

MersenneTwisterJump::MersenneTwisterJump(quint64 steps) : mSteps(steps)
{
    const Modulus& modulus = Modulus::Instance();
    // x^steps by squaring, from the top bit of steps down.
    Polynomial power(PolynomialWords, 0);
    power[0] = 1;
    bool started = false;
    for (int bit = 63; bit >= 0; --bit) {
        if (started)
            power = modulus.Squared(power);
        if ((steps >> bit) & 1u) {
            modulus.TimesX(power);
            started = true;
        }
    }
    mPolynomial = power;
}

std::shared_ptr<const MersenneTwisterJump> MersenneTwisterJump::Over(quint64 steps)
{
    static std::mutex guard;
    static std::map<quint64, std::shared_ptr<SharedJump>> jumps;
    std::shared_ptr<SharedJump> entry;
    {
        const std::lock_guard<std::mutex> lock(guard);
        std::shared_ptr<SharedJump>& slot = jumps[steps];
        if (!slot)
            slot = std::make_shared<SharedJump>();
        entry = slot;
    }
    // Threads asking for different lengths work them out at the same time.
    std::call_once(entry->made, [&] { entry->jump = std::make_shared<MersenneTwisterJump>(steps); });
    return entry->jump;
}

MersenneTwisterEngine::MersenneTwisterEngine(quint32 seed)
{
    mState[0] = seed;
    for (int i = 1; i < StateWords; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + quint32(i);
    mPosition = StateWords;
}

// The next block. Each of the first loops reads words at a fixed distance ahead or behind only,
// so the compiler may run it several words at a time.
void MersenneTwisterEngine::Regenerate()
{
    quint32* s = mState;
    int i = 0;
#ifdef __SSE2__
    for (; i + 4 <= StateWords - Offset; i += 4)
        Store4(s + i, Twist4(Load4(s + i), Load4(s + i + 1), Load4(s + i + Offset)));
#endif
    for (; i < StateWords - Offset; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + Offset]);
#ifdef __SSE2__
    for (; i + 4 <= StateWords - 1; i += 4)
        Store4(s + i, Twist4(Load4(s + i), Load4(s + i + 1), Load4(s + i + Offset - StateWords)));
#endif
    for (; i < StateWords - 1; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + Offset - StateWords]);
    s[StateWords - 1] = Twist(s[StateWords - 1], s[0], s[Offset - 1]);
    mPosition = 0;
}

quint32 MersenneTwisterEngine::operator()()
{
    if (mPosition >= StateWords)
        Regenerate();
    return Temper(mState[mPosition++]);
}

void MersenneTwisterEngine::Fill(quint32* outputs, std::size_t count)
{
    while (count > 0) {
        if (mPosition >= StateWords)
            Regenerate();
        const std::size_t run = std::min(count, std::size_t(StateWords - mPosition));
        const quint32* words = mState + mPosition;
        std::size_t k = 0;
#ifdef __SSE2__
        for (; k + 4 <= run; k += 4)
            Store4(outputs + k, Temper4(Load4(words + k)));
#endif
        for (; k < run; ++k)
            outputs[k] = Temper(words[k]);
        mPosition += int(run);
        outputs += run;
        count -= run;
    }
}

void MersenneTwisterEngine::Jump(const MersenneTwisterJump& jump)
{
    // The block is the window of the last StateWords words made; the window `steps` words later is
    // the sum, over the polynomial's terms x^i, of the window i words later. The position in the
    // block stays.
    constexpr std::size_t Run = 8 * StateWords;
    std::vector<quint32> words(Run + StateWords);
    std::copy(mState, mState + StateWords, words.begin());
    quint32 sum[StateWords] = {};
    std::size_t at = 0;
    for (int i = 0; i < Degree; ++i) {
        if ((jump.mPolynomial[std::size_t(i) >> 6] >> (i & 63)) & 1u) {
            const quint32* window = words.data() + at;
            for (int k = 0; k < StateWords; ++k)
                sum[k] ^= window[k];
        }
        words[at + StateWords] = Twist(words[at], words[at + 1], words[at + Offset]);
        if (++at == Run) {
            std::copy(words.begin() + Run, words.end(), words.begin());
            at = 0;
        }
    }
    std::copy(sum, sum + StateWords, mState);
}
