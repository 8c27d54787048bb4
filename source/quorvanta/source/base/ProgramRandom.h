#pragma once
// The program's own Mersenne Twister, apart from the data library's generator.

#include <QtGlobal>

#include <random>

class ProgramRandom
{
public:
    static std::mt19937& Generator();
    static void Seed(quint32 seed);
};
