#pragma once
// Steps both mixed-model fits take alike: the lower factor of a repaired covariance, the test for a
// nearly singular one, and the look at the cancel button.

#include "velt_matrix.h"

// The lower Cholesky factor of a non-negative definite G, a zero pivot giving a zero column; under
// variance components the factor (and G) are kept diagonal.
velt_matrix CovarianceFactor(velt_matrix& G, bool vc);

// The smallest eigenvalue of G times sigma2 is below 1e-6.
bool NearlySingularCovariance(const velt_matrix& G, double sigma2);

bool MixedFitCancelled();
// The progress dialog's bar and text, when one is open (a fit may run without); false on a cancel.
bool ShowFitProgress(int percent, const char* text);
void ShowFitStage(const char* text);
