#pragma once
// Which cells of a two-dimensional histogram are significant, from their permutation P values and
// a correction for testing many cells at once. Cells without a value are never significant.

#include <QVector>

#include <vector>

class CellSignificance
{
public:
    // The correction codes kept with a histogram.
    enum Correction { NoCorrection = 0, Bonferroni = 1, Holm = 2, FalseDiscoveryRate = 3, JointEmpiricalFrequency = 4 };

    // hasValue[cell] false marks the cells left out. The joint empirical frequency reads the
    // per-permutation flags of the test; the others its P values. With no correction a cell is
    // significant when its P value is below alpha; an unknown code finds none.
    static std::vector<bool> Find(int correction, double alpha, const std::vector<double>& pValues,
                                  const std::vector<bool>& hasValue, const QVector<QVector<bool>>& flags);
};
