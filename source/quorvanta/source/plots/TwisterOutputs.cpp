/*
 * Reads a generator's state through its text form, serves outputs from that copy block by block,
 * and writes the state back on destruction. Draw and Skip share one position in the block and call
 * Regenerate only when it is used up. Until the destructor runs the engine itself still stands
 * where it was, so it must outlive this object and not be drawn from meanwhile.
 */
#include "plots/TwisterOutputs.h"

#include "velt_error.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr int StateSize = 624;
constexpr int Shift = 397;

quint32 Twist(quint32 current, quint32 next, quint32 ahead)
{
    const quint32 y = (current & 0x80000000u) | (next & 0x7fffffffu);
    // Subtracting the low bit from zero gives all ones for an odd y and zero for an even one,
    // which applies the constant without a branch.
    return ahead ^ (y >> 1) ^ ((0u - (y & 1u)) & 0x9908b0dfu);
}

quint32 Temper(quint32 y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
}

} // namespace

// The engine's text form is its 624 state words followed by the position of the next one.
TwisterOutputs::TwisterOutputs(std::mt19937& engine) : mEngine(&engine)
{
    std::stringstream text;
    text << engine;
    for (quint32& word : mMark.state)
        text >> word;
    text >> mMark.next;
    // A position of 624 is valid: the block is used up and the next draw regenerates it.
    VELT_ASSERT(!text.fail() && mMark.next >= 0 && mMark.next <= StateSize);
}

TwisterOutputs::TwisterOutputs(const Mark& mark) : mMark(mark) {}

TwisterOutputs::~TwisterOutputs()
{
    if (!mEngine)
        return;
    std::stringstream text;
    for (quint32 word : mMark.state)
        text << word << ' ';
    text << mMark.next;
    text >> *mEngine;
}

void TwisterOutputs::Regenerate()
{
    quint32* s = mMark.state.data();
    constexpr int Lag = StateSize - Shift;
    // Three runs in which no word reads one the same run writes.
    for (int i = 0; i < Lag; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i + Shift]);
    for (int i = Lag; i < 2 * Lag; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i - Lag]);
    for (int i = 2 * Lag; i < StateSize - 1; ++i)
        s[i] = Twist(s[i], s[i + 1], s[i - Lag]);
    // The last word wraps round to s[0], which by now holds its new value, so this has to come
    // after the runs.
    s[StateSize - 1] = Twist(s[StateSize - 1], s[0], s[Shift - 1]);
    mMark.next = 0;
}

void TwisterOutputs::Draw(quint32* outputs, size_t count)
{
    while (count > 0) {
        if (mMark.next == StateSize)
            Regenerate();
        // From position 620, a request for 10 takes 4 words, regenerates, then takes 6 and leaves
        // the position at 6.
        const size_t take = std::min(count, size_t(StateSize - mMark.next));
        const quint32* words = mMark.state.data() + mMark.next;
        for (size_t i = 0; i < take; ++i)
            outputs[i] = Temper(words[i]);
        outputs += take;
        count -= take;
        mMark.next += int(take);
    }
}

void TwisterOutputs::Skip(size_t count)
{
    while (count > 0) {
        if (mMark.next == StateSize)
            Regenerate();
        const size_t take = std::min(count, size_t(StateSize - mMark.next));
        count -= take;
        mMark.next += int(take);
    }
}
