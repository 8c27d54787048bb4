#pragma once
// The method dialogs of the tab methods: univariate kriging, sequential Gaussian simulation and
// P-field simulation.

#include "KrigingWidget.h"

#include <memory>

std::unique_ptr<KrigingWidget> MakeUnivariateKrigingDlg();
std::unique_ptr<KrigingWidget> MakeSGSDlg();
std::unique_ptr<KrigingWidget> MakePFieldDlg();
