#pragma once
// A 32-bit MT19937 generator whose state it owns, so that copies can be moved ahead over a fixed
// number of outputs without drawing them. Its outputs are those of std::mt19937 with the same
// seed. A jump is the polynomial x^steps reduced modulo the generator's characteristic polynomial;
// applied to the state it sums the states the generator passes through in one cycle of its degree,
// which takes a millisecond or two however long the jump is. Threads can so each draw their own
// stretch of one sequence, and together give the outputs a single generator would.

#include "quenderwick_export.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

class QUENDERWICK_EXPORT MersenneTwisterJump
{
public:
    // The jump over `steps` outputs. Working it out takes some milliseconds; Over shares one per
    // length for the whole process.
    explicit MersenneTwisterJump(quint64 steps);
    static std::shared_ptr<const MersenneTwisterJump> Over(quint64 steps);

    quint64 Steps() const { return mSteps; }

private:
    friend class MersenneTwisterEngine;

    quint64 mSteps;
    // Bit i (word i / 64, bit i % 64) is the coefficient of x^i.
    std::vector<quint64> mPolynomial;
};

class QUENDERWICK_EXPORT MersenneTwisterEngine
{
public:
    static constexpr int StateWords = 624;

    // The published linear initialisation of the state from the seed.
    explicit MersenneTwisterEngine(quint32 seed = 5489u);

    quint32 operator()();
    // The next count outputs in order.
    void Fill(quint32* outputs, std::size_t count);
    // Moves on as jump.Steps() outputs would.
    void Jump(const MersenneTwisterJump& jump);

private:
    void Regenerate();

    // The last block of words made; mPosition of them have been output. Between calls the
    // position is never 0, so the block's first word, of which a jump gets only the top bit
    // right, is never output again.
    quint32 mState[StateWords];
    int mPosition;
};
