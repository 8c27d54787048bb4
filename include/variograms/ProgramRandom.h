#pragma once
// The program's own Mersenne Twister, apart from the data library's generator. It lives with the
// variogram computations, whose thinning draws from it; the program seeds it at start-up and its
// other draws (palettes, category colours, provisional geographies, the 2-D histogram's
// permutations) use the same one.

#include <QtGlobal>

#include <random>

class ProgramRandom
{
public:
    static std::mt19937& Generator();
    static void Seed(quint32 seed);
};
