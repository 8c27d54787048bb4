#pragma once
// The mixed model regression tab: a linear, logistic or Poisson mixed model of a mixed model of
// the lower level geography, fitted by ML or REML with Newton-Raphson or EM, over a time span.

#include "MethodDialog.h"

class MixedRegressionDlg : public MethodDialog
{
    Q_OBJECT

public:
    explicit MixedRegressionDlg(MethodEntryPoint entry);
};
