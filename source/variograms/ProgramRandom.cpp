/*
 * Keeps one shared random generator, created on first use and reseedable.
 */
#include "ProgramRandom.h"

std::mt19937& ProgramRandom::Generator()
{
    static std::mt19937 generator;
    return generator;
}

void ProgramRandom::Seed(quint32 seed) { Generator().seed(seed); }
