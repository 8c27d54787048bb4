#pragma once
// Random relabellings for the permutation tests and Monte Carlo runs of the method plug-ins, drawn
// from the library's uniform generator: permutations of object ids, optionally leaving objects
// with missing values in place, and weighted draws of ids without replacement.

#include "quenderwick_export.h"

#include "IdShuffler.h"
#include "VELT_MissingData.h"

#include <QVector>

// Seeds the uniform generator and replaces the Gaussian stream by a new one with the same seed;
// the int is taken as its 32-bit pattern.
QUENDERWICK_EXPORT void VELT_SetRandomSeed(int seed);

// A uniform random permutation of 0 .. n-1 (a Fisher-Yates shuffle from the front, n-1 outputs).
QUENDERWICK_EXPORT QVector<int> VELT_ShuffleIds(unsigned n);
// Every id the record marks keeps its place; the others are permuted among themselves. A record
// that marks nothing gives the plain shuffle.
QUENDERWICK_EXPORT QVector<int> VELT_ShuffleIds(unsigned n, const VELT_MissingData& missing);
// Up to n distinct indices into the weights, each draw proportional to the weights not yet drawn;
// empty when n exceeds the number of weights. Rounding may end the draw early, so callers use the
// length of the result. No weights, or weights summing to exactly 0, fail "weightSum".
QUENDERWICK_EXPORT QVector<int> VELT_ChooseRandomIds(int n, const QVector<double>& weights);
