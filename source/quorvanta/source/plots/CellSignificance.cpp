/*
 * Turns per-cell P values into a yes or no per cell under the chosen correction. Without
 * correction the P values are compared with alpha here; otherwise a library routine returns the
 * numbers of the significant cells, which are then marked in the result. Cells without a value
 * reach those routines as missing, so their P values or flags need no special value.
 */
#include "plots/CellSignificance.h"

#include "StatisticsAPI.h"
#include "VELT_MissingData.h"

std::vector<bool> CellSignificance::Find(int correction, double alpha, const std::vector<double>& pValues,
                                         const std::vector<bool>& hasValue, const QVector<QVector<bool>>& flags)
{
    const int cells = int(pValues.size());
    std::vector<bool> significant(size_t(cells), false);
    VELT_MissingData missing(MissingData::Vector, cells);
    for (int cell = 0; cell < cells; ++cell)
        if (!hasValue[size_t(cell)])
            missing.setMissing(cell);
    // With every cell missing there is nothing to test, so the corrections are not called.
    if (missing.missingCount() == cells)
        return significant;

    const QVector<double> p(pValues.begin(), pValues.end());
    QVector<int> found;
    switch (correction) {
    case NoCorrection:
        for (int cell = 0; cell < cells; ++cell)
            significant[size_t(cell)] = hasValue[size_t(cell)] && pValues[size_t(cell)] < alpha;
        return significant;
    case Bonferroni: found = VELT_PerformBonferroniCorrection(p, missing, alpha); break;
    case Holm: found = VELT_PerformHolmCorrection(p, missing, alpha); break;
    case FalseDiscoveryRate: found = VELT_PerformFDRCorrection(p, missing, alpha); break;
    // Without kept flags this correction finds no cell, which is why the permutation test must
    // have run with keepFlags.
    case JointEmpiricalFrequency:
        if (!flags.isEmpty())
            found = VELT_PerformJEFCorrection(flags, missing, alpha, 0.0);
        break;
    default: break;
    }
    for (int cell : found)
        if (cell >= 0 && cell < cells)
            significant[size_t(cell)] = true;
    return significant;
}
