/*
 * Provides the covariance factor and near-singularity test for the fits, and wraps the progress
 * dialog so that a fit without one runs on as if never cancelled.
 */
#include "MixedModelFitSteps.h"

#include "MatrixAPI.h"
#include "VELT_Progress.h"

#include <cmath>
#include <limits>

velt_matrix CovarianceFactor(velt_matrix& G, bool vc)
{
    const int q = G.rows();
    if (vc)
        for (int i = 0; i < q; ++i)
            for (int j = 0; j < q; ++j)
                if (i != j)
                    G(i, j) = 0.0;
    velt_matrix L(q, q);
    for (int j = 0; j < q; ++j) {
        double d = G(j, j);
        for (int k = 0; k < j; ++k)
            d -= L(j, k) * L(j, k);
        // A pivot that rounding leaves slightly negative counts as zero. For G = (4 2; 2 1) the
        // first column of L is 2, 1 and the second pivot is 1 - 1 = 0, which leaves the second
        // column zero.
        L(j, j) = d > 0.0 ? std::sqrt(d) : 0.0;
        for (int i = j + 1; i < q; ++i) {
            double s = G(i, j);
            for (int k = 0; k < j; ++k)
                s -= L(i, k) * L(j, k);
            L(i, j) = L(j, j) > 0.0 ? s / L(j, j) : 0.0;
        }
    }
    return L;
}

bool NearlySingularCovariance(const velt_matrix& G, double sigma2)
{
    if (G.rows() == 0)
        return false;
    // If the eigenvalues cannot be computed, the covariance is not reported as nearly singular.
    QVector<double> real, imaginary;
    if (!VELT_MatrixEigenvalues(G, real, imaginary))
        return false;
    double smallest = std::numeric_limits<double>::infinity();
    for (double value : real)
        smallest = std::min(smallest, value);
    return smallest * sigma2 < 1e-6;
}

bool MixedFitCancelled() { return VELT_Progress::UsingProgressBar() && VELT_Progress::ProgressBarCanceled(); }

bool ShowFitProgress(int percent, const char* text)
{
    return !VELT_Progress::UsingProgressBar() || VELT_Progress::UpdateProgress(percent, text);
}

void ShowFitStage(const char* text)
{
    if (VELT_Progress::UsingProgressBar())
        VELT_Progress::SetProgressText(text);
}
